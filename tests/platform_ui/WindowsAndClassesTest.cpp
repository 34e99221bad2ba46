#include "WindowTestSupport.h"

#include "platform/ui/Metrics.h"

#include <cstring>

namespace {

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

WNDPROC subclassedFrom = nullptr;
LRESULT Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER)
        return 1000 + CallWindowProcA(subclassedFrom, window, message, wParam, lParam);
    return CallWindowProcA(subclassedFrom, window, message, wParam, lParam);
}

TEST(WindowClasses, RegisteredByNameWithExtraBytes) {
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &PlainProcedure;
    description.cbClsExtra = 8;
    description.cbWndExtra = 12;
    description.lpszClassName = "VNClassTest";
    const ATOM atom = RegisterClassExA(&description);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(RegisterClassExA(&description), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    HWND window = CreateWindowExA(0, "vnclasstest", "title", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    HWND byAtom = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(byAtom, nullptr);
    char name[32];
    EXPECT_EQ(GetClassNameA(window, name, sizeof name), 11);
    EXPECT_STREQ(name, "VNClassTest");
    EXPECT_EQ(GetClassNameA(window, name, 4), 3);
    EXPECT_STREQ(name, "VNC");

    EXPECT_EQ(SetWindowLongPtrA(window, 4, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, 4), 0x1234);
    EXPECT_EQ(GetWindowLongA(window, 8), 0) << "the high half of the value at 4";
    EXPECT_EQ(GetWindowLongPtrA(window, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX) << "8 bytes from 8 pass the 12 extra bytes";
    EXPECT_EQ(SetClassLongPtrA(window, 0, 77), 0u);
    EXPECT_EQ(GetClassLongPtrA(byAtom, 0), 77u) << "class bytes are shared by the class's windows";
    EXPECT_EQ(GetClassLongPtrA(window, GCL_CBWNDEXTRA), 12u);

    EXPECT_FALSE(UnregisterClassA("VNClassTest", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(window);
    DestroyWindow(byAtom);
    EXPECT_TRUE(UnregisterClassA("VNClassTest", nullptr));
    EXPECT_EQ(CreateWindowExA(0, "VNClassTest", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST(WindowClasses, SubclassingChainsProcedures) {
    TestWindows windows;
    HWND window = TestWindows::Create(WS_POPUP, {0, 0, 10, 10});
    TestWindows::Handle(window, [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER)
            return 7;
        return std::nullopt;
    });
    subclassedFrom = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
    ASSERT_NE(subclassedFrom, nullptr);
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 1007);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassedFrom));
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 7);
    DestroyWindow(window);
}

struct FrameCase {
    DWORD style;
    DWORD exStyle;
    RECT client;  // of a 200 x 100 window at 10, 20
};

class ClientAreas : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ClientAreas, FollowTheFrameOfTheStyles) {
    TestWindows windows;
    const FrameCase& frame = GetParam();
    HWND window = TestWindows::Create(frame.style, {10, 20, 210, 120}, nullptr, 0, frame.exStyle);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, frame.client.right - frame.client.left);
    EXPECT_EQ(client.bottom, frame.client.bottom - frame.client.top);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, frame.client.left);
    EXPECT_EQ(origin.y, frame.client.top);
    RECT adjusted = client;
    AdjustWindowRectEx(&adjusted, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE, frame.exStyle);
    EXPECT_EQ(adjusted.right - adjusted.left, 200);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 100);
    DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, ClientAreas,
    ::testing::Values(FrameCase{WS_POPUP, 0, {10, 20, 210, 120}}, FrameCase{WS_POPUP | WS_BORDER, 0, {11, 21, 209, 119}},
                      FrameCase{WS_POPUP, WS_EX_CLIENTEDGE, {12, 22, 208, 118}},
                      FrameCase{WS_POPUP | WS_CAPTION, 0, {13, 42, 207, 117}},
                      FrameCase{WS_OVERLAPPEDWINDOW, 0, {14, 43, 206, 116}},
                      FrameCase{WS_POPUP | WS_VSCROLL, 0, {10, 20, 194, 120}}));

class WindowTree : public ::testing::Test {
protected:
    void SetUp() override {
        frame = TestWindows::Create(WS_POPUP | WS_BORDER, {100, 100, 300, 300}, nullptr, 0, 0, "Tree frame");
        first = TestWindows::Create(WS_CHILD, {10, 10, 50, 50}, frame, 11);
        second = TestWindows::Create(WS_CHILD, {60, 10, 90, 50}, frame, 12);
        nested = TestWindows::Create(WS_CHILD, {5, 5, 15, 15}, first, 21);
    }
    void TearDown() override { DestroyWindow(frame); }

    TestWindows windows;
    HWND frame = nullptr;
    HWND first = nullptr;
    HWND second = nullptr;
    HWND nested = nullptr;
};

TEST_F(WindowTree, ChildrenRunInCreationOrder) {
    EXPECT_EQ(GetWindow(frame, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(frame, GW_CHILD), second);
    EXPECT_EQ(GetParent(nested), first);
    EXPECT_EQ(GetAncestor(nested, GA_ROOT), frame);
    EXPECT_TRUE(IsChild(frame, nested));
    EXPECT_FALSE(IsChild(second, nested));

    std::vector<HWND> seen;
    EnumChildWindows(
        frame,
        [](HWND window, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, (std::vector<HWND>{second, first, nested}));
}

TEST_F(WindowTree, ItemsByIdAndWindowsByName) {
    EXPECT_EQ(GetDlgItem(frame, 12), second);
    EXPECT_EQ(GetDlgItem(frame, 21), nullptr) << "only direct children";
    EXPECT_EQ(GetDlgCtrlID(nested), 21);
    EXPECT_EQ(FindWindowA(TestWindows::ClassName, "Tree frame"), frame);
    EXPECT_EQ(FindWindowA(nullptr, "tree frame"), nullptr) << "titles compare with case";
    EXPECT_TRUE(SetDlgItemTextA(frame, 11, "first"));
    char text[16];
    EXPECT_EQ(GetDlgItemTextA(frame, 11, text, sizeof text), 5u);
    EXPECT_STREQ(text, "first");
    EXPECT_EQ(GetWindowTextLengthA(frame), 10);
}

TEST_F(WindowTree, CoordinatesMapBetweenWindows) {
    POINT point{1, 2};
    ClientToScreen(nested, &point);
    EXPECT_EQ(point.x, 101 + 10 + 5 + 1);
    EXPECT_EQ(point.y, 101 + 10 + 5 + 2);
    POINT points[2] = {{0, 0}, {3, 4}};
    MapWindowPoints(nested, second, points, 2);
    EXPECT_EQ(points[0].x, 15 - 60);
    EXPECT_EQ(points[1].y, 4 + 15 - 10);
    RECT rect{};
    GetWindowRect(nested, &rect);
    EXPECT_EQ(rect.left, 116);
    EXPECT_EQ(rect.bottom, 126);
    SetWindowPos(frame, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(nested, &rect);
    EXPECT_EQ(rect.left, 16) << "children move with their parent";
}

TEST_F(WindowTree, ShowStateAndPlacement) {
    EXPECT_FALSE(ShowWindow(frame, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsZoomed(frame));
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT rect{};
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.right, work.right);
    EXPECT_EQ(rect.bottom, work.bottom);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(frame, &placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(placement.rcNormalPosition.left, 100);
    EXPECT_EQ(placement.rcNormalPosition.bottom, 300);
    EXPECT_TRUE(ShowWindow(frame, SW_RESTORE));
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.right, 300);
    EXPECT_FALSE(IsWindowVisible(first)) << "a child without WS_VISIBLE";
    ShowWindow(first, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(nested) == FALSE);
    ShowWindow(frame, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(first)) << "hidden with its parent";
}

TEST_F(WindowTree, WindowMenuCommandsByDefault) {
    SendMessageA(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(frame));
    SendMessageA(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(frame));
    SendMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(frame)) << "WM_CLOSE destroys by default";
    EXPECT_FALSE(IsWindow(nested));
}

// Owned windows stand above their owner however it comes to the top, theirs
// above them, so that a click where one shows reaches it and not the owner.
struct RaiseCase {
    const char* name;
    void (*raise)(HWND owner);
};

class OwnedWindows : public ::testing::TestWithParam<RaiseCase> {};

TEST_P(OwnedWindows, StayAboveTheirOwner) {
    TestWindows windows;
    HWND owner = TestWindows::Create(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300}, nullptr, 0, 0, "Owner");
    HWND owned = TestWindows::Create(WS_POPUP | WS_VISIBLE, {50, 50, 250, 250}, owner, 0, 0, "Owned");
    HWND ownedByOwned = TestWindows::Create(WS_POPUP | WS_VISIBLE, {100, 100, 200, 200}, owned, 0, 0, "Owned twice");
    HWND other = TestWindows::Create(WS_POPUP | WS_VISIBLE, {20, 20, 280, 280}, nullptr, 0, 0, "Other");
    SetActiveWindow(other);
    ASSERT_EQ(WindowFromPoint(POINT{150, 150}), other);

    GetParam().raise(owner);
    TestWindows::Pump();
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetTopWindow(nullptr), ownedByOwned);
    EXPECT_EQ(GetWindow(ownedByOwned, GW_HWNDNEXT), owned);
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), ownedByOwned);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), owned);
    for (HWND window : {other, owner})
        DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(
    Raises, OwnedWindows,
    ::testing::Values(RaiseCase{"Activated", [](HWND owner) { SetActiveWindow(owner); }},
                      RaiseCase{"BroughtToTop",
                                [](HWND owner) {
                                    BringWindowToTop(owner);
                                    SetActiveWindow(owner);
                                }},
                      RaiseCase{"Clicked", [](HWND) { InjectClick(VK_LBUTTON, POINT{10, 10}); }}),
    [](const ::testing::TestParamInfo<RaiseCase>& info) { return std::string(info.param.name); });

TEST(SystemMetrics, ClassicSizesAndTheWorkArea) {
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(-5), 0);
    RECT work{};
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &work, 0));
}

// Without a window manager that says otherwise no task bar is assumed: the
// work area is the whole screen, unless the program sets one.
TEST(SystemMetrics, TheWorkAreaIsTheScreenUnlessSet) {
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const RECT panelAtTheBottom{0, 0, screen.right, screen.bottom - 40};
    const struct {
        const RECT* set;
        RECT expected;
    } cases[] = {{nullptr, screen}, {&panelAtTheBottom, panelAtTheBottom}, {nullptr, screen}};
    for (const auto& tested : cases) {
        ASSERT_TRUE(SystemParametersInfoA(SPI_SETWORKAREA, 0, const_cast<RECT*>(tested.set), 0));
        RECT work{};
        ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
        EXPECT_TRUE(EqualRect(&work, &tested.expected)) << work.left << "," << work.top << " " << work.right << ","
                                                        << work.bottom;
        EXPECT_EQ(GetSystemMetrics(SM_CYMAXIMIZED), tested.expected.bottom - tested.expected.top);
    }
}

}  // namespace
