// The dialog manager at the keyboard: mnemonics (Alt+letter, and the letter
// alone where the focus takes no characters) and the default push button that
// follows the focus, typed as a person types them into a modeless dialog.
#include "SurfacePixels.h"
#include "WindowTestSupport.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
enum : WORD {
    IDC_LABEL = 100,
    IDC_NAME,
    IDC_ALL,
    IDC_GROUP,
    IDC_ONE,
    IDC_TWO,
    IDC_CHIPS,
    IDC_SIZE,
    IDC_NOPREFIX,
    IDC_LIST,
    IDC_SPEED,
    IDC_SPEED_EDIT,
    IDC_OFF_LABEL,
    IDC_OFF_EDIT,
    IDC_AFTER_OFF,
    IDC_OFF_BUTTON,
    IDC_WANTS,
    IDC_APPLY,
};

DialogItemTemplate Item(WORD id, const char* windowClass, const char* text, DWORD style, RECT rect)
{
    DialogItemTemplate item;
    item.id = id;
    item.windowClass.text = windowClass;
    item.title.text = text;
    item.style = CHILD | style;
    item.rect = rect;
    return item;
}

// Every kind of control a mnemonic reaches, in tab order.
DialogTemplate KeysDialog()
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialog.rect = RECT{0, 0, 220, 200};
    dialog.title = "Keys";
    dialog.items = {
        Item(IDC_LABEL, "Static", "&Name:", SS_LEFT, RECT{7, 7, 50, 15}),
        Item(IDC_NAME, "Edit", "first", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, RECT{55, 5, 150, 17}),
        Item(IDC_ALL, "Button", "&All", WS_TABSTOP | BS_AUTOCHECKBOX, RECT{7, 20, 80, 30}),
        Item(IDC_GROUP, "Button", "&Group", BS_GROUPBOX, RECT{7, 32, 100, 70}),
        Item(IDC_ONE, "Button", "&One", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, RECT{12, 42, 60, 52}),
        Item(IDC_TWO, "Button", "&Two", BS_AUTORADIOBUTTON, RECT{12, 55, 60, 65}),
        Item(IDC_CHIPS, "Static", "Fish && &Chips:", SS_LEFT, RECT{110, 32, 180, 40}),
        Item(IDC_SIZE, "Edit", "", WS_TABSTOP | WS_BORDER | WS_GROUP, RECT{110, 42, 180, 54}),
        Item(IDC_NOPREFIX, "Static", "&Zero:", SS_LEFT | SS_NOPREFIX, RECT{7, 75, 50, 83}),
        Item(IDC_LIST, "ListBox", "", WS_TABSTOP | WS_BORDER, RECT{55, 75, 150, 100}),
        Item(IDC_SPEED, "Static", "&Speed:", SS_LEFT, RECT{7, 105, 50, 113}),
        Item(IDC_SPEED_EDIT, "Edit", "", WS_TABSTOP | WS_BORDER, RECT{55, 103, 150, 115}),
        Item(IDC_OFF_LABEL, "Static", "&Kept:", SS_LEFT, RECT{7, 120, 50, 128}),
        Item(IDC_OFF_EDIT, "Edit", "", WS_TABSTOP | WS_BORDER | WS_DISABLED, RECT{55, 118, 100, 130}),
        Item(IDC_AFTER_OFF, "Edit", "", WS_TABSTOP | WS_BORDER, RECT{105, 118, 150, 130}),
        Item(IDC_OFF_BUTTON, "Button", "&Disabled", WS_TABSTOP | WS_DISABLED, RECT{7, 135, 57, 149}),
        Item(IDC_WANTS, "VNKeysHungry", "&Hungry", WS_TABSTOP, RECT{60, 135, 110, 149}),
        Item(IDC_APPLY, "Button", "A&pply", WS_TABSTOP, RECT{7, 178, 57, 192}),
        Item(IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{60, 178, 110, 192}),
        Item(IDCANCEL, "Button", "Cancel", WS_TABSTOP, RECT{113, 178, 163, 192}),
    };
    return dialog;
}

// A control that asks for every key (DLGC_WANTMESSAGE) and keeps the
// characters it is sent.
std::string g_hungryChars;

LRESULT HungryProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_WANTMESSAGE;
    if (message == WM_CHAR || message == WM_SYSCHAR) {
        g_hungryChars.push_back(static_cast<char>(wParam));
        return 0;
    }
    if (message == WM_LBUTTONDOWN)
        SetFocus(window);
    return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<WORD> g_clicked;

INT_PTR KeysProcedure(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        g_clicked.push_back(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Takes what is waiting through the dialog's keys, as a modeless dialog's loop does.
void PumpDialog(HWND dialog)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

class DialogKeys : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA hungry{};
        hungry.lpfnWndProc = &HungryProcedure;
        hungry.lpszClassName = "VNKeysHungry";
        RegisterClassA(&hungry);
        g_clicked.clear();
        g_hungryChars.clear();
        m_dialog = CreateDialogFromTemplate(nullptr, KeysDialog(), nullptr, &KeysProcedure, 0);
        ASSERT_NE(m_dialog, nullptr);
        ShowWindow(m_dialog, SW_SHOW);
        SetForegroundWindow(m_dialog);
        PumpDialog(m_dialog);
    }
    void TearDown() override
    {
        DestroyWindow(m_dialog);
        UnregisterClassA("VNKeysHungry", nullptr);
    }

    HWND Control(WORD id) const { return GetDlgItem(m_dialog, id); }
    WORD FocusId() const { return static_cast<WORD>(GetDlgCtrlID(GetFocus())); }
    void Focus(WORD id)
    {
        SendMessageA(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(id)), TRUE);
        PumpDialog(m_dialog);
    }
    // A key (a letter's virtual key is its capital), with Alt held or not.
    void Type(UINT key, bool alt)
    {
        InjectKeyStroke(key, alt ? std::vector<UINT>{VK_MENU} : std::vector<UINT>{});
        PumpDialog(m_dialog);
    }
    // The push buttons at the dialog's foot that look default.
    std::vector<WORD> LookingDefault() const
    {
        std::vector<WORD> looking;
        for (WORD id : {static_cast<WORD>(IDC_APPLY), static_cast<WORD>(IDOK), static_cast<WORD>(IDCANCEL)})
            if ((static_cast<DWORD>(GetWindowLongA(Control(id), GWL_STYLE)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                looking.push_back(id);
        return looking;
    }

    HWND m_dialog = nullptr;
};

struct MnemonicCase {
    const char* name;
    WORD focusFirst;
    bool alt;
    UINT key;
    WORD focusAfter;
    std::vector<WORD> clicked;
};

class Mnemonics : public DialogKeys, public testing::WithParamInterface<MnemonicCase> {};

TEST_P(Mnemonics, ReachTheirControl)
{
    const MnemonicCase& typed = GetParam();
    Focus(typed.focusFirst);
    Type(typed.key, typed.alt);
    EXPECT_EQ(FocusId(), typed.focusAfter);
    EXPECT_EQ(g_clicked, typed.clicked);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Mnemonics,
    testing::Values(
        // A label sends the focus on to the control after it in tab order.
        MnemonicCase{"LabelFocusesTheNextControl", IDOK, true, 'N', IDC_NAME, {}},
        MnemonicCase{"CheckBoxIsFocusedAndClicked", IDOK, true, 'A', IDC_ALL, {IDC_ALL}},
        MnemonicCase{"RadioButtonIsFocusedAndClicked", IDOK, true, 'T', IDC_TWO, {IDC_TWO}},
        MnemonicCase{"PushButtonIsPressed", IDOK, true, 'P', IDC_APPLY, {IDC_APPLY}},
        MnemonicCase{"GroupBoxFocusesItsFirstControl", IDOK, true, 'G', IDC_ONE, {}},
        MnemonicCase{"DoubledAmpersandIsPlainText", IDOK, true, 'C', IDC_SIZE, {}},
        // The letter alone works where the focus wants no characters: a button.
        MnemonicCase{"LetterAloneFromAButton", IDOK, false, 'P', IDC_APPLY, {IDC_APPLY}},
        // An edit wants characters: the letter is typed, nothing is pressed.
        MnemonicCase{"LetterAloneInAnEditIsTyped", IDC_SPEED_EDIT, false, 'P', IDC_SPEED_EDIT, {}},
        MnemonicCase{"NoPrefixLabelHasNone", IDOK, true, 'Z', IDOK, {}},
        MnemonicCase{"DisabledButtonIsPassedOver", IDOK, true, 'D', IDOK, {}},
        MnemonicCase{"LabelPassesOverADisabledControl", IDOK, true, 'K', IDC_AFTER_OFF, {}},
        // A control that wants every message keeps Alt+letter too.
        MnemonicCase{"ControlWantingEveryKeyKeepsIt", IDC_WANTS, true, 'A', IDC_WANTS, {}}),
    [](const testing::TestParamInfo<MnemonicCase>& info) { return std::string(info.param.name); });

TEST_F(DialogKeys, LabelMnemonicSelectsTheEditsText)
{
    Focus(IDOK);
    Type('N', true);
    DWORD start = 1;
    DWORD end = 0;
    SendMessageA(Control(IDC_NAME), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
}

TEST_F(DialogKeys, CheckBoxMnemonicTogglesIt)
{
    Focus(IDOK);
    Type('A', true);
    EXPECT_EQ(SendMessageA(Control(IDC_ALL), BM_GETCHECK, 0, 0), BST_CHECKED);
    Type('A', true);
    EXPECT_EQ(SendMessageA(Control(IDC_ALL), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(DialogKeys, RadioMnemonicChecksItAlone)
{
    Focus(IDOK);
    Type('O', true);
    Type('T', true);
    EXPECT_EQ(SendMessageA(Control(IDC_ONE), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(Control(IDC_TWO), BM_GETCHECK, 0, 0), BST_CHECKED);
}

// The same letter twice goes on from the focus to the next control with it.
TEST_F(DialogKeys, ARepeatedLetterGoesOnRoundTheTabOrder)
{
    SetWindowTextA(Control(IDC_CHIPS), "&Size:");
    Focus(IDC_NAME);
    Type('S', true);
    EXPECT_EQ(FocusId(), IDC_SIZE);
    Type('S', true);
    EXPECT_EQ(FocusId(), IDC_SPEED_EDIT);
    Type('S', true);
    EXPECT_EQ(FocusId(), IDC_SIZE);
}

TEST_F(DialogKeys, ControlWantingEveryKeyIsSentTheCharacter)
{
    Focus(IDC_WANTS);
    Type('A', true);
    EXPECT_EQ(g_hungryChars, "a");
}

// The push button that looks default (its frame) is the focused one, else the
// dialog's default; Enter presses the focused one.
TEST_F(DialogKeys, TheDefaultLookFollowsTheFocusAmongPushButtons)
{
    Focus(IDC_NAME);
    EXPECT_EQ(LookingDefault(), std::vector<WORD>{IDOK});
    Focus(IDCANCEL);
    EXPECT_EQ(LookingDefault(), std::vector<WORD>{IDCANCEL});
    Type(VK_RETURN, false);
    EXPECT_EQ(g_clicked, std::vector<WORD>{IDCANCEL});
    // A click takes the look along as the keys do.
    RECT apply{};
    GetWindowRect(Control(IDC_APPLY), &apply);
    InjectClick(VK_LBUTTON, POINT{apply.left + 5, apply.top + 5});
    PumpDialog(m_dialog);
    EXPECT_EQ(LookingDefault(), std::vector<WORD>{IDC_APPLY});
    Focus(IDC_SPEED_EDIT);
    EXPECT_EQ(LookingDefault(), std::vector<WORD>{IDOK});
    g_clicked.clear();
    Type(VK_RETURN, false);
    EXPECT_EQ(g_clicked, std::vector<WORD>{IDOK});
}

TEST_F(DialogKeys, SetDefIdMovesTheDefaultAndItsLook)
{
    Focus(IDC_NAME);
    SendMessageA(m_dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessageA(m_dialog, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    EXPECT_EQ(LookingDefault(), std::vector<WORD>{IDCANCEL});
    Type(VK_RETURN, false);
    EXPECT_EQ(g_clicked, std::vector<WORD>{IDCANCEL});
}

// The default button wears a frame in the window-frame colour round its
// raised edge; the others show the edge's light outer line there.
TEST_F(DialogKeys, TheDefaultButtonIsDrawnWithItsFrame)
{
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF edge = GetSysColor(COLOR_3DLIGHT);
    auto corner = [&](WORD id) {
        UpdateWindow(m_dialog);
        return ClientPixel(Control(id), 0, 0);
    };
    Focus(IDC_NAME);
    EXPECT_EQ(corner(IDOK), frame);
    EXPECT_EQ(corner(IDCANCEL), edge);
    Focus(IDCANCEL);
    EXPECT_EQ(corner(IDCANCEL), frame);
    EXPECT_EQ(corner(IDOK), edge);
}

}  // namespace
