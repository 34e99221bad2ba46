#include "platform/ui/CmdUI.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"

#include "support/DialogTemplateBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
constexpr WORD buttonAtom = 0x0080;
constexpr WORD editAtom = 0x0081;
constexpr WORD staticAtom = 0x0082;
constexpr WORD listAtom = 0x0083;
constexpr WORD comboAtom = 0x0085;
constexpr UINT IDC_NAME = 100;
constexpr UINT IDC_COUNT = 101;
constexpr UINT IDC_ALL = 102;
constexpr UINT IDC_FIRST_CHOICE = 103;
constexpr UINT IDC_LIST = 106;
constexpr UINT IDC_COMBO = 107;
constexpr UINT IDC_LABEL = 108;
constexpr UINT IDC_APPLY = 109;
constexpr UINT IDC_NOBODY = 110;

// The dialog every test here runs: a name, a count, a check box, three radio
// buttons, a list, a drop-down list, a label and four push buttons.
DialogTemplate SampleDialog()
{
    DialogTemplateBuilder::Font font;
    DialogTemplateBuilder builder(false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, RECT{0, 0, 200, 150},
                                  u"Sample", &font);
    builder.Item(IDC_NAME, editAtom, u"", CHILD | WS_TABSTOP | WS_BORDER, RECT{7, 7, 107, 21})
        .Item(IDC_COUNT, editAtom, u"", CHILD | WS_TABSTOP | WS_BORDER, RECT{7, 25, 57, 39})
        .Item(IDC_ALL, buttonAtom, u"&All", CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, RECT{7, 43, 87, 53})
        .Item(IDC_FIRST_CHOICE, buttonAtom, u"One", CHILD | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
              RECT{7, 57, 57, 67})
        .Item(IDC_FIRST_CHOICE + 1, buttonAtom, u"Two", CHILD | BS_AUTORADIOBUTTON, RECT{7, 69, 57, 79})
        .Item(IDC_FIRST_CHOICE + 2, buttonAtom, u"Three", CHILD | BS_AUTORADIOBUTTON, RECT{7, 81, 57, 91})
        .Item(IDC_LIST, listAtom, u"", CHILD | WS_TABSTOP | WS_GROUP | LBS_NOTIFY | LBS_SORT, RECT{110, 7, 190, 60})
        .Item(IDC_COMBO, comboAtom, u"", CHILD | WS_TABSTOP | CBS_DROPDOWNLIST, RECT{110, 65, 190, 120})
        .Item(IDC_LABEL, staticAtom, u"Label", CHILD, RECT{7, 95, 100, 103})
        .Item(IDC_APPLY, buttonAtom, u"Apply", CHILD | WS_TABSTOP, RECT{7, 128, 57, 142})
        .Item(IDC_NOBODY, buttonAtom, u"Nobody", CHILD | WS_TABSTOP, RECT{60, 128, 110, 142})
        .Item(IDOK, buttonAtom, u"OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{113, 128, 153, 142})
        .Item(IDCANCEL, buttonAtom, u"Cancel", CHILD | WS_TABSTOP, RECT{156, 128, 196, 142});
    return *ParseDialogTemplate(builder.Bytes().data(), builder.Bytes().size());
}

// A dialog whose initialisation and idle passes a test scripts.
class SampleDlg : public CDialog {
public:
    SampleDlg() { InitModalIndirect(SampleDialog()); }

    CString m_name = "first";
    int m_count = 3;
    int m_all = BST_CHECKED;
    int m_choice = 1;
    int m_listIndex = 1;
    CString m_combo = "beta";
    bool okAllowed = true;
    std::function<void(SampleDlg&)> onInit;
    std::function<void(SampleDlg&, LPARAM)> onIdle;
    int applied = 0;

    static const msg::MessageMap& Messages()
    {
        static const auto map = msg::map<SampleDlg>(
            CDialog::Messages(), msg::message(WM_KICKIDLE, &SampleDlg::OnKickIdle),
            msg::command(IDC_APPLY, &SampleDlg::OnApply), msg::update(IDOK, &SampleDlg::OnUpdateOK),
            msg::update(IDC_ALL, &SampleDlg::OnUpdateAll));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }

    BOOL OnInitDialog() override
    {
        for (LPCSTR item : {"gamma", "alpha", "beta"}) {
            SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendDlgItemMessage(IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        CDialog::OnInitDialog();
        if (onInit)
            onInit(*this);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Text(exchange, IDC_NAME, m_name);
        DDV_MaxChars(exchange, m_name, 8);
        DDX_Text(exchange, IDC_COUNT, m_count);
        DDV_MinMaxInt(exchange, m_count, 0, 99);
        DDX_Check(exchange, IDC_ALL, m_all);
        DDX_Radio(exchange, IDC_FIRST_CHOICE, m_choice);
        DDX_LBIndex(exchange, IDC_LIST, m_listIndex);
        DDX_CBString(exchange, IDC_COMBO, m_combo);
    }
    LRESULT OnKickIdle(WPARAM, LPARAM count)
    {
        UpdateDialogControls(this, TRUE);
        if (onIdle)
            onIdle(*this, count);
        return 0;
    }
    void OnApply() { ++applied; }
    void OnUpdateOK(CCmdUI* state) { state->Enable(okAllowed); }
    void OnUpdateAll(CCmdUI* state) { state->SetCheck(m_count > 10); }

    CString ControlText(UINT id)
    {
        CString text;
        GetDlgItemText(static_cast<int>(id), text);
        return text;
    }
};

TEST(ModalDialog, EndsAtEndDialogWithItsResult)
{
    SampleDlg dialog;
    dialog.onInit = [](SampleDlg& self) { self.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_APPLY, BN_CLICKED)); };
    dialog.onIdle = [](SampleDlg& self, LPARAM) { self.EndDialog(77); };
    EXPECT_EQ(dialog.DoModal(), 77);
    EXPECT_EQ(dialog.applied, 1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(ModalDialog, OkTakesTheControlsValues)
{
    SampleDlg dialog;
    dialog.onInit = [](SampleDlg& self) {
        self.SetDlgItemText(IDC_NAME, "second");
        self.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.m_name, "second");
}

// The name's check of at most 8 characters is the edit's limit from the
// start: typing stops there, and OK takes the name without a complaint.
TEST(ModalDialog, TheExchangesLimitStopsTypingAtIt)
{
    SampleDlg dialog;
    CString typed;
    dialog.onInit = [&](SampleDlg& self) {
        HWND name = self.GetDlgItem(IDC_NAME)->m_hWnd;
        ::SendMessageA(name, EM_SETSEL, 0, -1);
        for (int i = 0; i < 20; ++i)
            ::SendMessageA(name, WM_CHAR, 'a' + i, 0);
        typed = self.ControlText(IDC_NAME);
        // The Cancel after OK ends the dialog should OK refuse the name.
        self.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        self.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(typed, "abcdefgh");
    EXPECT_STREQ(dialog.m_name, "abcdefgh");
}

TEST(ModalDialog, EscapeTypedInTheDialogCancels)
{
    SampleDlg dialog;
    dialog.onIdle = [](SampleDlg& self, LPARAM count) {
        if (count != 0)
            return;
        MSG key{self.GetDlgItem(IDC_NAME)->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
        PostMessageA(key.hwnd, key.message, key.wParam, key.lParam);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(dialog.m_name, "first");
}

TEST(ModalDialog, QuitEndsTheLoopAndIsPostedAgain)
{
    SampleDlg dialog;
    dialog.onInit = [](SampleDlg&) { PostQuitMessage(3); };
    EXPECT_EQ(dialog.DoModal(), -1);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
}

TEST(ModalDialog, IdlePassesUpdateTheControls)
{
    SampleDlg dialog;
    dialog.okAllowed = false;
    dialog.m_count = 12;
    bool checked = false;
    dialog.onIdle = [&](SampleDlg& self, LPARAM) {
        checked = true;
        EXPECT_FALSE(self.GetDlgItem(IDOK)->IsWindowEnabled());
        // A push button nobody handles is disabled; one with a handler is not,
        // and controls that issue no command keep their state.
        EXPECT_FALSE(self.GetDlgItem(IDC_NOBODY)->IsWindowEnabled());
        EXPECT_TRUE(self.GetDlgItem(IDC_APPLY)->IsWindowEnabled());
        EXPECT_TRUE(self.GetDlgItem(IDC_NAME)->IsWindowEnabled());
        EXPECT_TRUE(self.GetDlgItem(IDCANCEL)->IsWindowEnabled());
        EXPECT_EQ(self.IsDlgButtonChecked(IDC_ALL), BST_CHECKED);
        EXPECT_TRUE(self.IsWindowVisible());
        self.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked);
}

class ModelessDialog : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dialog.CreateIndirect(SampleDialog())); }
    SampleDlg dialog;
};

TEST_F(ModelessDialog, ControlsAreLaidOutInUnitsOfTheDialogFont)
{
    HFONT font = dialog.GetFont();
    ASSERT_NE(font, nullptr);
    DialogBaseUnits units = MeasureDialogFont(font);
    EXPECT_GT(units.x, 2);
    EXPECT_GT(units.y, 8);
    // The count edit at (7, 25) sized 50 x 14 units.
    CRect expected(7, 25, 57, 39);
    dialog.MapDialogRect(expected);
    EXPECT_EQ(expected.left, units.ToPixelsX(7));
    EXPECT_EQ(expected.bottom, units.ToPixelsY(39));
    CRect placed;
    dialog.GetDlgItem(IDC_COUNT)->GetWindowRect(placed);
    dialog.ScreenToClient(placed);
    EXPECT_EQ(placed, expected);
    CRect client;
    dialog.GetClientRect(client);
    EXPECT_EQ(client.Width(), units.ToPixelsX(200));
    EXPECT_EQ(client.Height(), units.ToPixelsY(150));
    // Every control got the dialog's font.
    EXPECT_EQ(reinterpret_cast<HFONT>(dialog.SendDlgItemMessage(IDC_LABEL, WM_GETFONT)), font);
}

TEST_F(ModelessDialog, DataExchangeRoundTrip)
{
    // OnInitDialog put the members into the controls.
    EXPECT_STREQ(dialog.ControlText(IDC_NAME), "first");
    EXPECT_STREQ(dialog.ControlText(IDC_COUNT), "3");
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_ALL), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_FIRST_CHOICE + 1), BST_CHECKED);
    EXPECT_EQ(dialog.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL), 1);
    EXPECT_EQ(dialog.SendDlgItemMessage(IDC_COMBO, CB_GETCURSEL), 2);  // unsorted: gamma, alpha, beta

    dialog.SetDlgItemText(IDC_NAME, "changed");
    dialog.SetDlgItemText(IDC_COUNT, " 42 ");
    dialog.CheckDlgButton(IDC_ALL, BST_UNCHECKED);
    dialog.SendDlgItemMessage(IDC_FIRST_CHOICE + 2, BM_CLICK);
    dialog.SendDlgItemMessage(IDC_LIST, LB_SETCURSEL, 2);
    dialog.SendDlgItemMessage(IDC_COMBO, CB_SETCURSEL, 0);
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_STREQ(dialog.m_name, "changed");
    EXPECT_EQ(dialog.m_count, 42);
    EXPECT_EQ(dialog.m_all, BST_UNCHECKED);
    EXPECT_EQ(dialog.m_choice, 2);
    EXPECT_EQ(dialog.m_listIndex, 2);
    EXPECT_STREQ(dialog.m_combo, "gamma");
}

struct BadValue {
    UINT control;
    const char* text;
};

class RefusedValues : public ModelessDialog, public testing::WithParamInterface<BadValue> {};

TEST_P(RefusedValues, StopTheExchangeAtTheirControl)
{
    dialog.SetDlgItemText(static_cast<int>(GetParam().control), GetParam().text);
    dialog.CheckDlgButton(IDC_ALL, BST_UNCHECKED);
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_EQ(GetFocus(), dialog.GetDlgItem(static_cast<int>(GetParam().control))->m_hWnd);
    // Members before the failing one took their values; later ones did not.
    EXPECT_EQ(dialog.m_all, BST_CHECKED);
}

INSTANTIATE_TEST_SUITE_P(Checks, RefusedValues,
                         testing::Values(BadValue{IDC_NAME, "far too long"}, BadValue{IDC_COUNT, "12abc"},
                                         BadValue{IDC_COUNT, "100"}, BadValue{IDC_COUNT, ""}));

TEST_F(ModelessDialog, ControlBindsTheFrameworkObject)
{
    CWnd label;
    CDataExchange exchange(&dialog, FALSE);
    DDX_Control(&exchange, IDC_LABEL, label);
    EXPECT_EQ(label.m_hWnd, dialog.GetDlgItem(IDC_LABEL)->m_hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(label.m_hWnd), &label);
    label.UnsubclassWindow();
}

TEST_F(ModelessDialog, KeysMoveTheFocusAndPressTheDefaultButton)
{
    dialog.ShowWindow(SW_SHOW);
    dialog.GotoDlgCtrl(dialog.GetDlgItem(IDC_NAME));
    EXPECT_EQ(GetFocus(), dialog.GetDlgItem(IDC_NAME)->m_hWnd);
    MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(dialog.m_hWnd, &tab));
    EXPECT_EQ(GetFocus(), dialog.GetDlgItem(IDC_COUNT)->m_hWnd);
    EXPECT_EQ(dialog.GetDefID(), MAKELONG(IDOK, DC_HASDEFID));
    dialog.SetDefID(IDC_APPLY);
    MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(dialog.m_hWnd, &enter));
    EXPECT_EQ(dialog.applied, 1);
    EXPECT_EQ(dialog.GetDlgItem(IDC_APPLY)->GetStyle() & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(dialog.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK, BS_PUSHBUTTON);
}

INT_PTR EndAtInit(HWND dialog, UINT message, WPARAM, LPARAM param)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    EndDialog(dialog, param);
    return TRUE;
}

TEST(DialogBox, RunsATemplateWithAProcedure)
{
    DialogTemplateBuilder::Font font;
    DialogTemplateBuilder builder(true, WS_POPUP | WS_CAPTION, RECT{0, 0, 100, 50}, u"Box", &font);
    builder.Item(IDOK, buttonAtom, u"OK", CHILD | BS_DEFPUSHBUTTON, RECT{5, 5, 50, 19});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(builder.Bytes().data()), nullptr,
                                      &EndAtInit, 55),
              55);
}

}  // namespace
