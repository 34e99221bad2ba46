#include "platform/ui/Button.h"
#include "platform/ui/MessageLog.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT WM_ASK = WM_APP + 1;
constexpr UINT ID_CHILD = 6;
constexpr UINT ID_OTHER = 7;
constexpr UINT ID_MENU_COMMAND = 300;

// A framework window recording what its map received.
class RecordingWnd : public CWnd {
public:
    std::vector<std::string> calls;
    bool destroyed = false;

    static const msg::MessageMap& Messages()
    {
        static const auto map = msg::map<RecordingWnd>(
            CWnd::Messages(), msg::onCreate(&RecordingWnd::OnCreate), msg::onSize(&RecordingWnd::OnSize),
            msg::message(WM_ASK, &RecordingWnd::OnAsk),
            msg::notify(NM_CLICK, ID_CHILD, &RecordingWnd::OnChildClick),
            msg::control(BN_CLICKED, ID_CHILD, &RecordingWnd::OnChildClicked),
            msg::command(ID_MENU_COMMAND, &RecordingWnd::OnMenuCommand));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }

    int OnCreate(LPCREATESTRUCT create)
    {
        calls.push_back(std::string("OnCreate ") + create->lpszName);
        return CWnd::OnCreate(create);
    }
    void OnSize(UINT, int cx, int cy) { calls.push_back("OnSize " + std::to_string(cx) + "x" + std::to_string(cy)); }
    LRESULT OnAsk(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) + 1; }
    void OnChildClick(NMHDR*, LRESULT* result)
    {
        calls.push_back("parent NM_CLICK");
        *result = 5;
    }
    void OnChildClicked() { calls.push_back("parent BN_CLICKED"); }
    void OnMenuCommand() { calls.push_back("menu command"); }
    void PostNcDestroy() override { destroyed = true; }
};

// A button that handles its own click and notification, the parent's too when it says so.
class ReflectingButton : public CButton {
public:
    BOOL letParentSee = FALSE;
    std::vector<std::string> calls;

    static const msg::MessageMap& Messages()
    {
        static const auto map = msg::map<ReflectingButton>(
            CButton::Messages(), msg::controlReflectEx(BN_CLICKED, &ReflectingButton::OnClicked),
            msg::notifyReflect(NM_CLICK, &ReflectingButton::OnClick));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }

    BOOL OnClicked()
    {
        calls.push_back("child BN_CLICKED");
        return !letParentSee;
    }
    void OnClick(NMHDR* header, LRESULT* result)
    {
        calls.push_back("child NM_CLICK from " + std::to_string(header->idFrom));
        *result = 9;
    }
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        calls.push_back("DrawItem " + std::to_string(item->CtlType) + " " + std::to_string(item->CtlID));
    }
};

class Windows : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr));
    }
    RecordingWnd parent;
};

TEST_F(Windows, TheMapSeesTheMessagesFromCreationOn)
{
    ASSERT_NE(parent.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(parent.m_hWnd), &parent);
    ASSERT_FALSE(parent.calls.empty());
    EXPECT_EQ(parent.calls.front(), "OnCreate Parent");
    parent.calls.clear();
    parent.MoveWindow(10, 10, 320, 240);
    RECT client;
    parent.GetClientRect(&client);
    ASSERT_FALSE(parent.calls.empty());
    EXPECT_EQ(parent.calls.back(), "OnSize " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
    EXPECT_EQ(parent.SendMessage(WM_ASK, 41), 42);
    // A message the map lacks goes to the window's default processing.
    EXPECT_EQ(parent.SendMessage(WM_GETTEXTLENGTH), 6);
}

TEST_F(Windows, DestructionDetachesAndEndsWithPostNcDestroy)
{
    HWND window = parent.m_hWnd;
    EXPECT_TRUE(parent.DestroyWindow());
    EXPECT_TRUE(parent.destroyed);
    EXPECT_EQ(parent.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Windows, TemporaryObjectsWrapForeignWindowsUntilIdle)
{
    HWND foreign = CreateWindowExA(0, "Static", "plain", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, nullptr, nullptr,
                                   nullptr);
    CWnd* temporary = CWnd::FromHandle(foreign);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(foreign), nullptr);
    CString text;
    temporary->GetWindowText(text);
    EXPECT_STREQ(text, "plain");
    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(foreign));
}

TEST_F(Windows, ChildNotificationsAreReflectedFirst)
{
    ReflectingButton child;
    ASSERT_TRUE(child.Create("Child", WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 80, 30), &parent, ID_CHILD));
    // A control's own WM_COMMAND handler keeps the notification from its parent...
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CHILD, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(child.calls, std::vector<std::string>{"child BN_CLICKED"});
    EXPECT_TRUE(parent.calls.empty() || parent.calls.back() != "parent BN_CLICKED");
    // ...unless it lets the parent see it.
    child.letParentSee = TRUE;
    child.SendMessage(BM_CLICK);
    EXPECT_EQ(child.calls.back(), "child BN_CLICKED");
    EXPECT_EQ(parent.calls.back(), "parent BN_CLICKED");

    NMHDR header{child.m_hWnd, ID_CHILD, NM_CLICK};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, ID_CHILD, reinterpret_cast<LPARAM>(&header)), 9);
    EXPECT_EQ(child.calls.back(), "child NM_CLICK from 6");
    // A notification of a control without an object reaches the parent's map.
    HWND other = CreateWindowExA(0, "Button", "", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_CHILD)), nullptr, nullptr);
    NMHDR fromOther{other, ID_CHILD, NM_CLICK};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, ID_CHILD, reinterpret_cast<LPARAM>(&fromOther)), 5);
    EXPECT_EQ(parent.calls.back(), "parent NM_CLICK");
}

TEST_F(Windows, OwnerDrawingIsReflectedToTheControl)
{
    ReflectingButton child;
    ASSERT_TRUE(child.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(5, 5, 80, 30), &parent, ID_OTHER));
    parent.ShowWindow(SW_SHOW);
    child.Invalidate();
    child.UpdateWindow();
    ASSERT_FALSE(child.calls.empty());
    EXPECT_EQ(child.calls.back(), "DrawItem " + std::to_string(ODT_BUTTON) + " " + std::to_string(ID_OTHER));
}

TEST_F(Windows, SubclassingRoutesAnExistingWindowThroughTheMap)
{
    HWND button = CreateWindowExA(0, "Button", "Existing", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 20, parent.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_CHILD)), nullptr, nullptr);
    ReflectingButton object;
    ASSERT_TRUE(object.SubclassDlgItem(ID_CHILD, &parent));
    EXPECT_EQ(object.m_hWnd, button);
    object.SendMessage(BM_CLICK);
    EXPECT_EQ(object.calls, std::vector<std::string>{"child BN_CLICKED"});
    // The control's own procedure still runs behind the map.
    EXPECT_EQ(object.GetCheck(), BST_CHECKED);
    EXPECT_EQ(object.UnsubclassWindow(), button);
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(object.calls.size(), 1u);
}

TEST_F(Windows, MenuCommandsReachTheMapThroughTheLoop)
{
    parent.PostMessage(WM_COMMAND, MAKEWPARAM(ID_MENU_COMMAND, 0), 0);
    PostQuitMessage(4);
    CWinThread thread;
    EXPECT_EQ(thread.Run(), 4);
    EXPECT_EQ(parent.calls.back(), "menu command");
}

}  // namespace
