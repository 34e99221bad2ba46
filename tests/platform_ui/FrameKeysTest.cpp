// A frame whose client area is a set of controls, used by keys alone: the
// focus comes back to the control that had it when the frame is active again
// (after a modal dialog, after another window was active), Tab, Shift+Tab and
// F6 move it, and a button's mnemonic presses the button.
#include "WindowTestSupport.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DocView.h"
#include "platform/ui/WinThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

enum : UINT {
    IDC_FOLDERS = 100,
    IDC_FILES,
    IDC_NAME,
    IDC_CHECK,
    IDC_ADD,
    IDC_OPTIONS,
    IDC_DIALOG_NAME,
};

struct ControlSpec {
    UINT id;
    const char* windowClass;
    const char* text;
    DWORD style;
    RECT rect;
};

// Three panes (two lists and an edit), a check box and two push buttons, in tab order.
constexpr ControlSpec controlSpecs[] = {
    {IDC_FOLDERS, "ListBox", "", WS_TABSTOP | WS_BORDER | LBS_NOTIFY, {8, 8, 150, 150}},
    {IDC_FILES, "ListBox", "", WS_TABSTOP | WS_BORDER | LBS_NOTIFY, {160, 8, 380, 150}},
    {IDC_NAME, "Edit", "name", WS_TABSTOP | WS_BORDER, {160, 160, 380, 180}},
    {IDC_CHECK, "Button", "&Check", WS_TABSTOP | BS_AUTOCHECKBOX, {8, 160, 150, 180}},
    {IDC_ADD, "Button", "&Add...", WS_TABSTOP | BS_PUSHBUTTON, {8, 190, 100, 213}},
    {IDC_OPTIONS, "Button", "&Options...", WS_TABSTOP | BS_PUSHBUTTON, {110, 190, 200, 213}},
};

class ControlsFrame : public CFrameWnd {
public:
    int added = 0;
    int options = 0;

    static const msg::MessageMap& Messages()
    {
        static const auto map = msg::map<ControlsFrame>(CFrameWnd::Messages(), msg::onCreate(&ControlsFrame::OnCreate),
                                                        msg::command(IDC_ADD, &ControlsFrame::OnAdd),
                                                        msg::command(IDC_OPTIONS, &ControlsFrame::OnOptions));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }
    // Made on the stack: the test destroys the window.
    void PostNcDestroy() override {}

    HWND Control(UINT id) const { return ::GetDlgItem(m_hWnd, static_cast<int>(id)); }

private:
    int OnCreate(LPCREATESTRUCT create)
    {
        if (CFrameWnd::OnCreate(create) == -1)
            return -1;
        for (const ControlSpec& spec : controlSpecs) {
            HWND control = ::CreateWindowExA(0, spec.windowClass, spec.text, WS_CHILD | WS_VISIBLE | spec.style,
                                             spec.rect.left, spec.rect.top, spec.rect.right - spec.rect.left,
                                             spec.rect.bottom - spec.rect.top, m_hWnd,
                                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(spec.id)), nullptr, nullptr);
            if (control == nullptr)
                return -1;
        }
        for (const char* item : {"alpha", "beta", "gamma"}) {
            ::SendMessageA(Control(IDC_FOLDERS), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            ::SendMessageA(Control(IDC_FILES), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        return 0;
    }
    void OnAdd() { ++added; }
    void OnOptions() { ++options; }
};

DialogTemplate NameDialog()
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialog.rect = RECT{0, 0, 160, 60};
    dialog.title = "Name";
    auto item = [](WORD id, const char* windowClass, const char* text, DWORD style, RECT rect) {
        DialogItemTemplate made;
        made.id = id;
        made.windowClass.text = windowClass;
        made.title.text = text;
        made.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
        made.rect = rect;
        return made;
    };
    dialog.items = {item(IDC_DIALOG_NAME, "Edit", "typed", WS_BORDER, RECT{7, 7, 150, 19}),
                    item(IDOK, "Button", "OK", BS_DEFPUSHBUTTON, RECT{50, 40, 100, 54}),
                    item(IDCANCEL, "Button", "Cancel", BS_PUSHBUTTON, RECT{103, 40, 153, 54})};
    return dialog;
}

// A modal dialog the test ends at its first idle pass.
class NameDlg : public CDialog {
public:
    explicit NameDlg(CWnd* parent) { InitModalIndirect(NameDialog(), parent); }
    std::function<void(NameDlg&)> onIdle;

    static const msg::MessageMap& Messages()
    {
        static const auto map = msg::map<NameDlg>(CDialog::Messages(), msg::message(WM_KICKIDLE, &NameDlg::OnKickIdle));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }

private:
    LRESULT OnKickIdle(WPARAM, LPARAM count)
    {
        if (count == 0 && onIdle)
            onIdle(*this);
        return 0;
    }
};

class FrameKeys : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create(nullptr, "Controls", WS_OVERLAPPEDWINDOW, CRect(40, 40, 440, 300), nullptr, nullptr));
        frame.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(frame.m_hWnd);
        ::SetFocus(frame.Control(IDC_FOLDERS));
        Pump();
    }
    void TearDown() override
    {
        if (other != nullptr)
            ::DestroyWindow(other);
        frame.DestroyWindow();
        Pump();
    }

    // The framework's pump: each message is offered to the windows' PreTranslateMessage first.
    static void Pump()
    {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!AfxWalkPreTranslateTree(nullptr, &message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageA(&message);
            }
        }
    }
    void Keys(UINT key, const std::vector<UINT>& held = {})
    {
        InjectKeyStroke(key, held);
        Pump();
    }
    int Selected(UINT id) const { return static_cast<int>(::SendMessageA(frame.Control(id), LB_GETCURSEL, 0, 0)); }

    TestWindows windows;
    ControlsFrame frame;
    HWND other = nullptr;
};

// The focus comes back to the control that had it, whichever way the frame
// was left and made active again.
TEST_F(FrameKeys, TheFocusComesBackToItsControlWhenTheFrameIsActiveAgain)
{
    struct Case {
        const char* how;
        std::function<void()> leaveAndReturn;
    };
    const Case cases[] = {
        {"a modal dialog ended by a message",
         [this] {
             NameDlg dialog(&frame);
             dialog.onIdle = [](NameDlg& self) { self.EndDialog(IDOK); };
             EXPECT_EQ(dialog.DoModal(), IDOK);
         }},
        {"a modal dialog closed by Escape typed in it",
         [this] {
             NameDlg dialog(&frame);
             dialog.onIdle = [](NameDlg& self) {
                 EXPECT_EQ(::GetActiveWindow(), self.m_hWnd);
                 InjectKeyStroke(VK_ESCAPE);
             };
             EXPECT_EQ(dialog.DoModal(), IDCANCEL);
         }},
        {"another window active meanwhile, as by Alt+Tab",
         [this] {
             other = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{500, 300, 700, 450});
             EXPECT_EQ(::GetActiveWindow(), other);
             ::SetForegroundWindow(frame.m_hWnd);
         }},
        {"minimised and restored",
         [this] {
             frame.ShowWindow(SW_MINIMIZE);
             frame.ShowWindow(SW_RESTORE);
             ::SetForegroundWindow(frame.m_hWnd);
         }},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.how);
        ::SetFocus(frame.Control(IDC_FILES));
        ::SendMessageA(frame.Control(IDC_FILES), LB_SETCURSEL, 0, 0);
        change.leaveAndReturn();
        Pump();
        EXPECT_EQ(::GetActiveWindow(), frame.m_hWnd);
        EXPECT_EQ(::GetFocus(), frame.Control(IDC_FILES));
        Keys(VK_DOWN);
        EXPECT_EQ(Selected(IDC_FILES), 1) << "the keys reach the list";
    }
}

// A control that cannot take the focus any more leaves it to the frame.
TEST_F(FrameKeys, AControlThatCannotTakeTheFocusLeavesItToTheFrame)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> change;
    };
    const Case cases[] = {
        {"hidden", [](HWND control) { ::ShowWindow(control, SW_HIDE); }},
        {"disabled", [](HWND control) { ::EnableWindow(control, FALSE); }},
        {"destroyed", [](HWND control) { ::DestroyWindow(control); }},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.what);
        HWND control = ::CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 220, 190, 60, 20,
                                         frame.m_hWnd, nullptr, nullptr, nullptr);
        ::SetFocus(control);
        other = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{500, 300, 700, 450});
        change.change(control);
        ::SetForegroundWindow(frame.m_hWnd);
        EXPECT_EQ(::GetFocus(), frame.m_hWnd);
        ::DestroyWindow(other);
        other = nullptr;
        if (::IsWindow(control))
            ::DestroyWindow(control);
    }
}

// Tab and Shift+Tab go round every control that takes Tab; Ctrl+Tab as Tab;
// F6 and Shift+F6 round the panes alone.
TEST_F(FrameKeys, TabAndF6MoveTheFocusRoundTheControls)
{
    struct Case {
        UINT key;
        std::vector<UINT> held;
        std::vector<UINT> visited;  // from the folders on, one key each
    };
    const Case cases[] = {
        {VK_TAB, {}, {IDC_FILES, IDC_NAME, IDC_CHECK, IDC_ADD, IDC_OPTIONS, IDC_FOLDERS}},
        {VK_TAB, {VK_SHIFT}, {IDC_OPTIONS, IDC_ADD, IDC_CHECK, IDC_NAME, IDC_FILES, IDC_FOLDERS}},
        {VK_TAB, {VK_CONTROL}, {IDC_FILES, IDC_NAME}},
        {VK_F6, {}, {IDC_FILES, IDC_NAME, IDC_FOLDERS}},
        {VK_F6, {VK_SHIFT}, {IDC_NAME, IDC_FILES, IDC_FOLDERS}},
    };
    for (const Case& keys : cases) {
        SCOPED_TRACE(std::to_string(keys.key) + " with " + std::to_string(keys.held.size()) + " held");
        ::SetFocus(frame.Control(IDC_FOLDERS));
        for (UINT expected : keys.visited) {
            Keys(keys.key, keys.held);
            EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), static_cast<int>(expected));
        }
    }
    ::SetFocus(frame.Control(IDC_ADD));
    Keys(VK_F6);
    EXPECT_EQ(::GetFocus(), frame.Control(IDC_FOLDERS)) << "from a button F6 goes to the first pane";
}

// Alt+letter presses the button with that mnemonic from wherever the focus is
// in the frame; Enter presses the focused push button; the keys the controls
// use themselves stay theirs.
TEST_F(FrameKeys, MnemonicsPressTheirButtonsAndControlsKeepTheirKeys)
{
    Keys('A', {VK_MENU});
    EXPECT_EQ(frame.added, 1);
    EXPECT_EQ(::GetFocus(), frame.Control(IDC_ADD));
    ::SetFocus(frame.Control(IDC_NAME));
    Keys('O', {VK_MENU});
    EXPECT_EQ(frame.options, 1);
    Keys('C', {VK_MENU});
    EXPECT_EQ(::SendMessageA(frame.Control(IDC_CHECK), BM_GETCHECK, 0, 0), BST_CHECKED);
    ::SetFocus(frame.Control(IDC_ADD));
    Keys(VK_RETURN);
    EXPECT_EQ(frame.added, 2) << "Enter presses the focused push button";

    HWND list = frame.Control(IDC_FOLDERS);
    ::SetFocus(list);
    ::SendMessageA(list, LB_SETCURSEL, 0, 0);
    MessageLog log;
    Keys(VK_RETURN);
    Keys(VK_ESCAPE);
    Keys('G');
    std::vector<WPARAM> listKeys;
    for (const LoggedMessage& message : log.Messages())
        if (message.window == list && message.message == WM_KEYDOWN)
            listKeys.push_back(message.wParam);
    EXPECT_EQ(listKeys, (std::vector<WPARAM>{VK_RETURN, VK_ESCAPE, 'G'}));
    EXPECT_EQ(Selected(IDC_FOLDERS), 2) << "a letter typed in the list is the list's";
    EXPECT_EQ(frame.added, 2);
    EXPECT_EQ(::GetFocus(), frame.Control(IDC_FOLDERS));
}

}  // namespace
