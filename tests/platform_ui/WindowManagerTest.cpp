// The layer's windows under a real window manager (openbox on an Xvfb started
// here): the manager draws no second frame, its moves, resizes and close
// requests reach the layer, the pointer takes the cursor SetCursor gives, the
// wheel scrolls, the framework's message box shows, the work area is the
// manager's, maximising and minimising go through it both ways, and the
// windows stand on the screen in the layer's order. On a bare server (no
// manager) the work area is the screen and a minimised window stays on it.
#include "WindowTestSupport.h"

#include "platform/MessageBox.h"
#include "platform/ui/Display.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Metrics.h"

#include "support/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>

namespace {

constexpr const char* ChildTests = "WindowManager.DISABLED_*";

// Runs the child tests in a process of its own with DISPLAY set to the server.
void RunChildTests(const std::string& display, const char* filter)
{
    DisplayEnvironment environment("DISPLAY=" + display);
    const pid_t child = Spawn({"/proc/self/exe", std::string("--gtest_filter=") + filter, "--gtest_also_run_disabled_tests"},
                              environment.envp(), nullptr);
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitFor(child), 0) << "see the output above";
}

TEST(NoWindowManager, TheLayerWorksOnABareServer)
{
    if (!Xvfb::Installed() || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    Xvfb server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    RunChildTests(server.Display(), "NoWindowManager.DISABLED_*");
}

TEST(WindowManager, TheLayerWorksUnderOpenbox)
{
    if (!Xvfb::Installed() || !Openbox::Installed() || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    Xvfb server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    Openbox manager(server.Display());
    ASSERT_TRUE(manager.Runs()) << "openbox did not start: " << manager.Said();
    RunChildTests(server.Display(), ChildTests);
}

// --- run by the test above with DISPLAY set ---

std::vector<long> LongProperty(::Display* x, ::Window window, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    const Atom atom = XInternAtom(x, name, False);
    if (XGetWindowProperty(x, window, atom, 0, 64, False, AnyPropertyType, &type, &format, &count, &left, &data) ==
            Success &&
        format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    XFree(data);
    return values;
}

// A request to the manager, as pagers and task bars send them.
void AskManager(::Display* x, ::Window window, const char* request, std::initializer_list<long> data)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, request, False);
    event.xclient.format = 32;
    int at = 0;
    for (long value : data)
        event.xclient.data.l[at++] = value;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x);
}

RECT OnScreen(::Display* x, ::Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(x, window, &attributes);
    int left = 0;
    int top = 0;
    ::Window child = 0;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    return RECT{left, top, left + attributes.width, top + attributes.height};
}

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Viewable(::Display* x, ::Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The picture of the pointer now, as the server shows it.
std::vector<unsigned long> PointerPicture(::Display* x, int* hotX = nullptr)
{
    XFixesCursorImage* image = XFixesGetCursorImage(x);
    if (image == nullptr)
        return {};
    std::vector<unsigned long> pixels(image->pixels, image->pixels + image->width * image->height);
    pixels.push_back(image->width);
    pixels.push_back(image->height);
    if (hotX != nullptr)
        *hotX = image->xhot;
    XFree(image);
    return pixels;
}

// The window as the server shows it is its surface: it is drawn, and nothing covers it.
bool ShowsItsSurface(HWND window)
{
    UpdateWindow(window);
    cairo_surface_t* surface = GetWindowSurface(window);
    WindowImage shot;
    if (surface == nullptr || !WindowImage::Take(DisplayWindowId(window), shot))
        return false;
    cairo_surface_flush(surface);
    if (shot.width != cairo_image_surface_get_width(surface) || shot.height != cairo_image_surface_get_height(surface))
        return false;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < shot.height; ++row)
        for (int column = 0; column < shot.width; ++column)
            if (shot.At(column, row) != (*reinterpret_cast<const uint32_t*>(data + row * stride + column * 4) & 0xFFFFFF))
                return false;
    return true;
}

struct Seen {
    int moves = 0;
    int sizes = 0;
    int wheel = 0;
    int tilt = 0;
    bool closeAsked = false;
};

TEST(WindowManager, DISABLED_ManagedWindowsFollowTheManager)
{
    TestWindows windows;
    Seen seen;
    TestWindows::HandleNext([&seen](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        switch (message) {
        case WM_MOVE: ++seen.moves; break;
        case WM_SIZE: ++seen.sizes; break;
        case WM_MOUSEWHEEL: seen.wheel += static_cast<SHORT>(HIWORD(wParam)); return 0;
        case WM_MOUSEHWHEEL: seen.tilt += static_cast<SHORT>(HIWORD(wParam)); return 0;
        case WM_CLOSE: seen.closeAsked = true; return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                SetCursor(LoadSystemCursor(IDC_IBEAM));
                return TRUE;
            }
            break;
        default: break;
        }
        return std::nullopt;
    });
    HWND frame = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 420, 300}, nullptr, 0, 0, "Managed");
    ASSERT_TRUE(IsDisplayShown());
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window id = DisplayWindowId(frame);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(x, id); }));

    // No second frame: the manager is asked for none and adds none.
    const std::vector<long> hints = LongProperty(x, id, "_MOTIF_WM_HINTS");
    ASSERT_EQ(hints.size(), 5u);
    EXPECT_TRUE(hints[0] & 2) << "the decorations are given";
    EXPECT_EQ(hints[2], 0) << "as none";
    ASSERT_TRUE(PumpUntil([&] { return LongProperty(x, id, "_NET_FRAME_EXTENTS").size() == 4; }));
    EXPECT_EQ(LongProperty(x, id, "_NET_FRAME_EXTENTS"), (std::vector<long>{0, 0, 0, 0}));
    RECT layer{};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(frame, &layer);
        return Same(layer, OnScreen(x, id));
    })) << "the layer's place is the screen's";

    // A move and resize by the manager.
    seen = Seen{};
    constexpr long everything = (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11) | (2 << 12) | NorthWestGravity;
    AskManager(x, id, "_NET_MOVERESIZE_WINDOW", {everything, 200, 150, 360, 260});
    const RECT wanted{200, 150, 560, 410};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(frame, &layer);
        return Same(layer, wanted);
    })) << layer.left << "," << layer.top << " " << layer.right << "," << layer.bottom;
    EXPECT_GT(seen.moves, 0);
    EXPECT_GT(seen.sizes, 0);
    cairo_surface_t* surface = GetWindowSurface(frame);
    EXPECT_EQ(cairo_image_surface_get_width(surface), 360);
    EXPECT_EQ(cairo_image_surface_get_height(surface), 260);
    RECT client{};
    GetClientRect(frame, &client);
    EXPECT_EQ(client.right, 360 - 2 * GetSystemMetrics(SM_CXFRAME));
    TestWindows::Pump();
    EXPECT_EQ(DisplayWindowId(frame), id) << "the same window, managed on";
    EXPECT_TRUE(ShowsItsSurface(frame)) << "the resized window shows its new surface";

    // The pointer over the client area takes the cursor the window sets: the
    // text cursor, as a window of our own that defines it shows it.
    XSetWindowAttributes plain{};
    plain.override_redirect = True;
    const ::Window reference = XCreateWindow(x, DefaultRootWindow(x), 700, 600, 60, 60, 0, CopyFromParent, InputOutput,
                                             nullptr, CWOverrideRedirect, &plain);
    XDefineCursor(x, reference, XCreateFontCursor(x, XC_xterm));
    XMapWindow(x, reference);
    XWarpPointer(x, None, reference, 0, 0, 0, 0, 30, 30);
    XSync(x, False);
    const std::vector<unsigned long> textCursor = PointerPicture(x);
    XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, 0, 0);
    XSync(x, False);
    ASSERT_NE(PointerPicture(x), textCursor) << "the root shows another cursor";
    XWarpPointer(x, None, id, 0, 0, 0, 0, 150, 120);
    XSync(x, False);
    EXPECT_TRUE(PumpUntil([&] { return GetCursor() == LoadSystemCursor(IDC_IBEAM); }));
    XSync(x, False);
    EXPECT_EQ(PointerPicture(x), textCursor);

    // The wheel, turned and tilted over the window.
    const pid_t turn = Spawn({"xdotool", "click", "4", "click", "7"}, environ, nullptr);
    ASSERT_GT(turn, 0);
    EXPECT_EQ(WaitFor(turn), 0);
    EXPECT_TRUE(PumpUntil([&] { return seen.wheel == WHEEL_DELTA && seen.tilt == WHEEL_DELTA; }))
        << seen.wheel << " " << seen.tilt;

    // The manager's close request.
    AskManager(x, id, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
    EXPECT_TRUE(PumpUntil([&] { return seen.closeAsked; }));

    XDestroyWindow(x, reference);
    XCloseDisplay(x);
    DestroyWindow(frame);
}

// xdotool's input, all of it on the display before the layer reads any.
void Xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const pid_t run = Spawn(command, environ, nullptr);
    ASSERT_GT(run, 0);
    EXPECT_EQ(WaitFor(run), 0);
}

std::vector<std::string> PointerTo(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return {"mousemove", std::to_string((rect.left + rect.right) / 2), std::to_string((rect.top + rect.bottom) / 2)};
}

// Each event is delivered once the layer has taken the one before: a press
// right after a move that ended a capture goes where the pointer is, and a
// key typed right after a click goes to the control the click focused.
TEST(WindowManager, DISABLED_InputGoesWhereTheInputBeforeItLeftTheLayer)
{
    TestWindows windows;
    HWND frame = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 300}, nullptr, 0, 0, "Input");
    // Like a link: it holds the capture while the pointer is over it.
    HWND holder = TestWindows::Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 60}, frame);
    int holderPresses = 0;
    TestWindows::Handle(holder, [&](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_LBUTTONDOWN)
            ++holderPresses;
        if (message != WM_MOUSEMOVE)
            return std::nullopt;
        RECT client{};
        GetClientRect(window, &client);
        const POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        if (PtInRect(&client, at))
            SetCapture(window);
        else if (GetCapture() == window)
            ReleaseCapture();
        return 0;
    });
    HWND other = TestWindows::Create(WS_CHILD | WS_VISIBLE, RECT{200, 10, 300, 60}, frame);
    int otherPresses = 0;
    TestWindows::Handle(other, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        otherPresses += message == WM_LBUTTONDOWN;
        return std::nullopt;
    });
    HWND first = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 100, 100, 20, frame, nullptr,
                                 nullptr, nullptr);
    HWND second = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 200, 100, 100, 20, frame, nullptr,
                                  nullptr, nullptr);
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window id = DisplayWindowId(frame);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(x, id); }));

    Xdotool(PointerTo(holder));
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == holder; }));
    std::vector<std::string> moveAndClick = PointerTo(other);
    moveAndClick.insert(moveAndClick.end(), {"click", "1"});
    Xdotool(moveAndClick);
    EXPECT_TRUE(PumpUntil([&] { return otherPresses + holderPresses > 0; }));
    EXPECT_EQ(otherPresses, 1);
    EXPECT_EQ(holderPresses, 0);

    XSetInputFocus(x, id, RevertToParent, CurrentTime);
    XSync(x, False);
    SetFocus(first);
    std::vector<std::string> clickAndType = PointerTo(second);
    clickAndType.insert(clickAndType.end(), {"click", "1", "type", "x"});
    Xdotool(clickAndType);
    char text[8] = {};
    EXPECT_TRUE(PumpUntil([&] { return GetWindowTextA(first, text, sizeof text) + GetWindowTextA(second, text, sizeof text) > 0; }));
    EXPECT_EQ(GetWindowTextLengthA(first), 0);
    GetWindowTextA(second, text, sizeof text);
    EXPECT_STREQ(text, "x");
    XCloseDisplay(x);
    DestroyWindow(frame);
}

// A window manager's grab takes the release of Alt from the layer; the next
// key the layer sees says Alt is up, so Space is plain Space, not Alt+Space.
TEST(WindowManager, DISABLED_AKeyReleasedElsewhereIsUp)
{
    TestWindows windows;
    std::vector<UINT> spaces;
    // Alt+Space would open the system menu, whose loop would wait for a key.
    TestWindows::HandleNext([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && wParam == VK_SPACE)
            spaces.push_back(message);
        if (message == WM_SYSKEYDOWN || message == WM_SYSCHAR || message == WM_SYSKEYUP)
            return 0;
        return std::nullopt;
    });
    HWND frame = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 420, 300}, nullptr, 0, 0, "Keys");
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window id = DisplayWindowId(frame);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(x, id); }));
    XSetWindowAttributes plain{};
    plain.override_redirect = True;
    const ::Window elsewhere = XCreateWindow(x, DefaultRootWindow(x), 700, 600, 60, 60, 0, CopyFromParent, InputOutput,
                                             nullptr, CWOverrideRedirect, &plain);
    XMapWindow(x, elsewhere);
    XSync(x, False);

    XSetInputFocus(x, id, RevertToParent, CurrentTime);
    XSync(x, False);
    Xdotool({"keydown", "alt"});
    ASSERT_TRUE(PumpUntil([] { return GetAsyncKeyState(VK_MENU) < 0; }));
    XSetInputFocus(x, elsewhere, RevertToParent, CurrentTime);
    XSync(x, False);
    Xdotool({"keyup", "alt"});
    XSetInputFocus(x, id, RevertToParent, CurrentTime);
    XSync(x, False);
    Xdotool({"key", "space"});
    EXPECT_TRUE(PumpUntil([&] { return !spaces.empty(); }));
    EXPECT_EQ(spaces, std::vector<UINT>{WM_KEYDOWN});
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    XDestroyWindow(x, elsewhere);
    XCloseDisplay(x);
    DestroyWindow(frame);
}

// Minimized, a window is one of the manager's icons (not a strip left on the
// screen); restored there, as a task bar or window list does, it is the
// layer's normal window again.
TEST(WindowManager, DISABLED_AMinimizedWindowIsTheManagersIcon)
{
    TestWindows windows;
    HWND frame = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 420, 300}, nullptr, 0, 0, "Icon");
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window id = DisplayWindowId(frame);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(x, id) && LongProperty(x, id, "WM_STATE").size() == 2; }));
    RECT normal{};
    GetWindowRect(frame, &normal);

    SendMessageA(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(frame));
    EXPECT_TRUE(PumpUntil([&] { return !Viewable(x, id); })) << "not on the screen";
    constexpr long iconicState = 3;
    EXPECT_EQ(LongProperty(x, id, "WM_STATE").front(), iconicState);

    AskManager(x, id, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
    EXPECT_TRUE(PumpUntil([&] { return Viewable(x, id) && !IsIconic(frame); }));
    RECT restored{};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(frame, &restored);
        return Same(restored, normal) && Same(OnScreen(x, id), normal);
    })) << restored.left << "," << restored.top;
    XCloseDisplay(x);
    DestroyWindow(frame);
}

// The framework's message box (used for "Failed to launch help." and the data
// exchange's complaints) shows on the display rather than on standard error.
TEST(WindowManager, DISABLED_TheFrameworksMessageBoxShows)
{
    TestWindows windows;
    HWND owner = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 350, 250});
    SetForegroundWindow(owner);
    ASSERT_TRUE(IsDisplayShown());
    static std::string shown;
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
        HWND box = GetActiveWindow();
        char text[128] = {};
        if (box == nullptr || GetDlgItemTextA(box, IDC_MESSAGEBOX_TEXT, text, sizeof text) == 0)
            return;
        KillTimer(nullptr, timer);
        shown = text;
        InjectKey(VK_RETURN, true);
        InjectKey(VK_RETURN, false);
    });
    EXPECT_EQ(AfxMessageBox("Failed to launch help."), IDOK);
    EXPECT_EQ(shown, "Failed to launch help.");
    DestroyWindow(owner);
}

long AtomOf(::Display* x, const char* name)
{
    return static_cast<long>(XInternAtom(x, name, False));
}

bool Maximized(::Display* x, ::Window window)
{
    const std::vector<long> state = LongProperty(x, window, "_NET_WM_STATE");
    auto has = [&](const char* name) { return std::find(state.begin(), state.end(), AtomOf(x, name)) != state.end(); };
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

RECT WorkArea()
{
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// A panel along the bottom of the screen, as a desktop's task bar: the
// manager leaves its strip out of the work area it gives.
::Window Panel(::Display* x, int height)
{
    const int width = DisplayWidth(x, DefaultScreen(x));
    const int bottom = DisplayHeight(x, DefaultScreen(x));
    const ::Window panel = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, bottom - height, static_cast<unsigned>(width),
                                               static_cast<unsigned>(height), 0, 0, 0x808080);
    const long dock = AtomOf(x, "_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(x, panel, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(x, panel, XInternAtom(x, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 12);
    XChangeProperty(x, panel, XInternAtom(x, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
    XMapWindow(x, panel);
    XSync(x, False);
    return panel;
}

// The work area is the manager's: a window maximised fills it (not the
// screen, nor a strip short of it), and the manager knows it maximised.
TEST(WindowManager, DISABLED_TheWorkAreaIsTheManagers)
{
    TestWindows windows;
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window panel = Panel(x, 40);
    const RECT expected{0, 0, 1024, 768 - 40};
    EXPECT_TRUE(PumpUntil([&] { return Same(WorkArea(), expected); }))
        << WorkArea().left << "," << WorkArea().top << " " << WorkArea().right << "," << WorkArea().bottom;
    HWND frame = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 420, 300}, nullptr, 0, 0, "Work");
    const ::Window id = DisplayWindowId(frame);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(x, id); }));
    SendMessageA(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RECT layer{};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(frame, &layer);
        return IsZoomed(frame) && Same(layer, expected) && Same(OnScreen(x, id), expected) && Maximized(x, id);
    })) << layer.left << "," << layer.top << " " << layer.right << "," << layer.bottom;
    SendMessageA(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(frame, &layer);
        return Same(layer, RECT{100, 100, 420, 300}) && Same(OnScreen(x, id), layer) && !Maximized(x, id);
    })) << layer.left << "," << layer.top << " " << layer.right << "," << layer.bottom;
    XDestroyWindow(x, panel);
    XCloseDisplay(x);
    DestroyWindow(frame);
}

// What the manager does to the window, as a task bar, a pager or its own keys
// ask it, the layer's window follows: maximised, restored, minimised.
TEST(WindowManager, DISABLED_TheManagersMaximiseAndMinimiseReachTheWindow)
{
    TestWindows windows;
    std::vector<WPARAM> sizes;
    TestWindows::HandleNext([&sizes](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_SIZE)
            sizes.push_back(wParam);
        return std::nullopt;
    });
    const RECT normal{100, 100, 420, 300};
    HWND frame = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, normal, nullptr, 0, 0, "Followed");
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window id = DisplayWindowId(frame);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(x, id) && LongProperty(x, id, "WM_STATE").size() == 2; }));
    const long vertical = AtomOf(x, "_NET_WM_STATE_MAXIMIZED_VERT");
    const long horizontal = AtomOf(x, "_NET_WM_STATE_MAXIMIZED_HORZ");
    constexpr long remove = 0;
    constexpr long add = 1;
    constexpr long pager = 2;
    RECT layer{};

    sizes.clear();
    AskManager(x, id, "_NET_WM_STATE", {add, vertical, horizontal, pager});
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(frame, &layer);
        return IsZoomed(frame) && Same(layer, WorkArea());
    })) << layer.left << "," << layer.top << " " << layer.right << "," << layer.bottom;
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), SIZE_MAXIMIZED), sizes.end());

    AskManager(x, id, "_NET_WM_STATE", {remove, vertical, horizontal, pager});
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(frame, &layer);
        return !IsZoomed(frame) && Same(layer, normal) && Same(OnScreen(x, id), normal);
    })) << layer.left << "," << layer.top << " " << layer.right << "," << layer.bottom;

    sizes.clear();
    constexpr long iconicState = 3;
    AskManager(x, id, "WM_CHANGE_STATE", {iconicState});
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(frame) && !Viewable(x, id); }));
    EXPECT_EQ(sizes, std::vector<WPARAM>{SIZE_MINIMIZED});
    AskManager(x, id, "_NET_ACTIVE_WINDOW", {pager, CurrentTime, 0});
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(frame, &layer);
        return !IsIconic(frame) && Viewable(x, id) && Same(layer, normal);
    })) << layer.left << "," << layer.top << " " << layer.right << "," << layer.bottom;
    XCloseDisplay(x);
    DestroyWindow(frame);
}

// For the message box's timer: whether the box showed uncovered.
std::atomic<bool> boxUncovered = false;
std::atomic<int> boxTicks = 0;

// A tip (a pop-up without a caption) shown over its owner stands above it,
// and below a message box that comes later over both: it never covers the
// box's buttons, with a manager or without.
void ExpectATipBelowTheMessageBox()
{
    TestWindows windows;
    HWND owner = TestWindows::Create(WS_OVERLAPPEDWINDOW, RECT{200, 200, 600, 500}, nullptr, 0, 0, "Owner");
    // Shown before its owner, as a dialog shows its tip while it initialises.
    HWND tip = CreateWindowExA(0, TestWindows::ClassName, "Tip", WS_POPUP | WS_BORDER | WS_VISIBLE, 330, 330, 140, 40,
                               owner, nullptr, nullptr, nullptr);
    ShowWindow(owner, SW_SHOW);
    UpdateWindow(owner);
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Viewable(x, DisplayWindowId(owner)) && ShowsItsSurface(tip); }))
        << "the tip is hidden beneath its owner";
    boxUncovered = false;
    boxTicks = 0;
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
        HWND box = GetActiveWindow();
        if (box == nullptr || GetDlgItem(box, IDC_MESSAGEBOX_TEXT) == nullptr)
            return;
        boxUncovered = ShowsItsSurface(box);
        if (!boxUncovered && ++boxTicks < 500)
            return;  // the manager may take its time to show and stack it
        KillTimer(nullptr, timer);
        InjectKey(VK_RETURN, true);
        InjectKey(VK_RETURN, false);
    });
    EXPECT_EQ(MessageBoxA(owner, "Failed to launch help.", "Owner", MB_OK), IDOK);
    EXPECT_TRUE(boxUncovered) << "the tip covers the message box";
    XCloseDisplay(x);
    DestroyWindow(owner);
}

TEST(WindowManager, DISABLED_ATipStaysBelowTheMessageBox)
{
    ExpectATipBelowTheMessageBox();
}

TEST(NoWindowManager, DISABLED_ATipStaysBelowTheMessageBox)
{
    ExpectATipBelowTheMessageBox();
}

// Without a manager the work area is the whole screen, which a maximised
// window fills.
TEST(NoWindowManager, DISABLED_TheWorkAreaIsTheScreen)
{
    TestWindows windows;
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_TRUE(Same(WorkArea(), screen));
    HWND frame = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 420, 300}, nullptr, 0, 0, "Bare");
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window id = DisplayWindowId(frame);
    SendMessageA(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(PumpUntil([&] { return Viewable(x, id) && Same(OnScreen(x, id), screen); }));
    XCloseDisplay(x);
    DestroyWindow(frame);
}

// Without a manager to keep it, a minimised window stays on the screen, its
// caption along the bottom; a click there opens its window menu, whose
// Restore brings it back.
TEST(NoWindowManager, DISABLED_AMinimizedWindowStaysOnTheScreen)
{
    TestWindows windows;
    const RECT normal{100, 100, 420, 300};
    HWND frame = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, normal, nullptr, 0, 0, "Bare");
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window id = DisplayWindowId(frame);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(x, id); }));
    SendMessageA(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(frame));
    RECT icon{};
    GetWindowRect(frame, &icon);
    EXPECT_GE(icon.left, 0);
    EXPECT_LE(icon.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(PumpUntil([&] { return Viewable(x, id) && Same(OnScreen(x, id), icon); })) << "shown where it lies";

    Xdotool({"mousemove", std::to_string(icon.left + 40), std::to_string(icon.top + 12), "click", "1", "key", "Return"});
    RECT restored{};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(frame, &restored);
        return !IsIconic(frame) && Same(restored, normal) && Same(OnScreen(x, id), normal);
    })) << restored.left << "," << restored.top;
    XCloseDisplay(x);
    DestroyWindow(frame);
}

// What the manager may do to a window is what the window's frame offers: the
// functions told in _MOTIF_WM_HINTS, no resizing without a sizing border (the
// manager's allowed actions say so); a maximise or minimise a manager does
// all the same (openbox keeps both in its menu) leaves such a window as it was.
TEST(WindowManager, DISABLED_TheManagerOffersWhatTheFrameOffers)
{
    constexpr long resizeFunction = 1 << 1;
    constexpr long moveFunction = 1 << 2;
    constexpr long minimizeFunction = 1 << 3;
    constexpr long maximizeFunction = 1 << 4;
    constexpr long closeFunction = 1 << 5;
    struct Case {
        const char* what;
        DWORD style;
        DWORD exStyle;
        long functions;
    };
    const Case cases[] = {
        {"a frame", WS_OVERLAPPEDWINDOW, 0,
         moveFunction | resizeFunction | minimizeFunction | maximizeFunction | closeFunction},
        {"a fixed dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, moveFunction | closeFunction},
        {"a resizing dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_DLGMODALFRAME,
         moveFunction | resizeFunction | closeFunction},
    };
    TestWindows windows;
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    constexpr long remove = 0;
    constexpr long add = 1;
    constexpr long pager = 2;
    for (const Case& given : cases) {
        SCOPED_TRACE(given.what);
        const RECT normal{100, 100, 420, 300};
        HWND window = TestWindows::Create(given.style | WS_VISIBLE, normal, nullptr, 0, given.exStyle, given.what);
        const ::Window id = DisplayWindowId(window);
        ASSERT_TRUE(PumpUntil([&] {
            return Viewable(x, id) && !LongProperty(x, id, "_NET_WM_ALLOWED_ACTIONS").empty() &&
                   LongProperty(x, id, "WM_STATE").size() == 2;
        }));
        const std::vector<long> hints = LongProperty(x, id, "_MOTIF_WM_HINTS");
        ASSERT_EQ(hints.size(), 5u);
        EXPECT_EQ(hints[0] & 3, 3) << "functions and decorations given";
        EXPECT_EQ(hints[1], given.functions);
        EXPECT_EQ(hints[2], 0) << "no decorations";
        const std::vector<long> allowed = LongProperty(x, id, "_NET_WM_ALLOWED_ACTIONS");
        auto offers = [&](const char* action) {
            return std::find(allowed.begin(), allowed.end(), AtomOf(x, action)) != allowed.end();
        };
        EXPECT_EQ(offers("_NET_WM_ACTION_RESIZE"), (given.functions & resizeFunction) != 0);
        EXPECT_TRUE(offers("_NET_WM_ACTION_MOVE"));
        EXPECT_TRUE(offers("_NET_WM_ACTION_CLOSE"));

        // Asked of the manager as a pager or its menu asks; a state the manager
        // shows after them tells when it has dealt with them.
        const long above = AtomOf(x, "_NET_WM_STATE_ABOVE");
        auto whenDealtWith = [&](long change) {
            AskManager(x, id, "_NET_WM_STATE", {change, above, 0, pager});
            return PumpUntil([&] {
                const std::vector<long> now = LongProperty(x, id, "_NET_WM_STATE");
                return (std::find(now.begin(), now.end(), above) != now.end()) == (change == add);
            });
        };
        RECT layer{};
        auto asItWas = [&] {
            GetWindowRect(window, &layer);
            return !IsZoomed(window) && !IsIconic(window) && Same(layer, normal) && Viewable(x, id) &&
                   Same(OnScreen(x, id), normal) && !Maximized(x, id);
        };
        if (!(given.functions & maximizeFunction)) {
            AskManager(x, id, "_NET_WM_STATE",
                       {add, AtomOf(x, "_NET_WM_STATE_MAXIMIZED_VERT"), AtomOf(x, "_NET_WM_STATE_MAXIMIZED_HORZ"), pager});
            ASSERT_TRUE(whenDealtWith(add));
            EXPECT_TRUE(PumpUntil(asItWas)) << "maximised: " << layer.left << "," << layer.top << " " << layer.right
                                            << "," << layer.bottom;
        }
        if (!(given.functions & minimizeFunction)) {
            constexpr long iconicState = 3;
            AskManager(x, id, "WM_CHANGE_STATE", {iconicState});
            ASSERT_TRUE(whenDealtWith(remove));
            EXPECT_TRUE(PumpUntil(asItWas)) << "minimised: " << IsIconic(window);
        }
        DestroyWindow(window);
    }
    XCloseDisplay(x);
}

// On a server without a manager the layer gives its active window the keys:
// typed with the pointer away from every window, they reach the focus of
// the window the layer made active.
TEST(NoWindowManager, DISABLED_TheActiveWindowTakesTheKeysWhereverThePointerIs)
{
    TestWindows windows;
    struct Typed {
        HWND window;
        HWND edit;
        const char* text;
    };
    std::vector<Typed> typed;
    for (const RECT place : {RECT{100, 100, 420, 300}, RECT{500, 100, 820, 300}}) {
        HWND window = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, place, nullptr, 0, 0, "Keys");
        HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 20, window, nullptr,
                                    nullptr, nullptr);
        typed.push_back({window, edit, typed.empty() ? "ab" : "cd"});
    }
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(x, DisplayWindowId(typed[0].window)) && Viewable(x, DisplayWindowId(typed[1].window)); }));
    for (const Typed& each : typed) {
        SetForegroundWindow(each.window);
        SetFocus(each.edit);
        Xdotool({"mousemove", "1000", "750", "type", each.text});
        char text[8] = {};
        EXPECT_TRUE(PumpUntil([&] {
            GetWindowTextA(each.edit, text, sizeof text);
            return std::string(text) == each.text;
        })) << "typed: " << text;
    }
    XCloseDisplay(x);
    for (const Typed& each : typed)
        DestroyWindow(each.window);
}

// Minimised with no other window to take the activation, the caption left on
// the screen stays active: Alt+Space opens its menu, whose Restore brings it
// back, with the pointer away from it.
TEST(NoWindowManager, DISABLED_AMinimizedWindowAloneTakesTheKeys)
{
    TestWindows windows;
    const RECT normal{100, 100, 420, 300};
    HWND frame = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, normal, nullptr, 0, 0, "Alone");
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window id = DisplayWindowId(frame);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(x, id); }));
    SendMessageA(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(frame));
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(GetFocus(), nullptr) << "a minimised window takes no focus";
    Xdotool({"mousemove", "1000", "20", "key", "alt+space", "Return"});
    RECT restored{};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(frame, &restored);
        return !IsIconic(frame) && Same(restored, normal);
    })) << restored.left << "," << restored.top;
    XCloseDisplay(x);
    DestroyWindow(frame);
}

}  // namespace
