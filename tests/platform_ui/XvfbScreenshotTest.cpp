// A window shown on an X server (Xvfb started here) looks on the screen as
// its off-screen surface does: the window as the server shows it is compared pixel by pixel.
#include "WindowTestSupport.h"

#include "platform/ui/Display.h"
#include "platform/ui/Gdi.h"

#include "support/XvfbServer.h"

#include <cairo.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr const char* ChildTest = "XvfbScreenshot.DISABLED_ShownWindowEqualsItsSurface";

TEST(XvfbScreenshot, ShownWindowLooksAsItsSurface) {
    if (!Xvfb::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    DisplayEnvironment environment("DISPLAY=" + server.Display());
    const pid_t child = Spawn({"/proc/self/exe", std::string("--gtest_filter=") + ChildTest,
                               "--gtest_also_run_disabled_tests"},
                              environment.envp(), nullptr);
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitFor(child), 0) << "the shown window differs from its surface (see the output above)";
}

// Run by the test above in a process of its own, with DISPLAY set.
TEST(XvfbScreenshot, DISABLED_ShownWindowEqualsItsSurface) {
    TestWindows windows;
    HWND frame = TestWindows::Create(WS_POPUP, {20, 30, 180, 150});
    ASSERT_TRUE(IsDisplayShown()) << "DISPLAY=" << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    HWND child = TestWindows::Create(WS_CHILD | WS_VISIBLE, {20, 70, 60, 110}, frame, 1);
    // Each window paints the rectangles given, in client coordinates.
    auto painter = [](std::vector<std::pair<RECT, COLORREF>> fills) {
        return [fills](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT)
                return std::nullopt;
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            for (const auto& [rect, color] : fills) {
                HBRUSH brush = CreateSolidBrush(color);
                FillRect(dc, &rect, brush);
                DeleteObject(brush);
            }
            EndPaint(window, &paint);
            return 0;
        };
    };
    TestWindows::Handle(frame, painter({{{10, 10, 70, 60}, RGB(200, 0, 0)}, {{80, 40, 150, 110}, RGB(0, 0, 220)}}));
    TestWindows::Handle(child, painter({{{0, 0, 40, 20}, RGB(0, 160, 0)}}));
    ShowWindow(frame, SW_SHOW);
    UpdateWindow(frame);
    TestWindows::Pump();

    cairo_surface_t* surface = GetWindowSurface(frame);
    ASSERT_NE(surface, nullptr);
    cairo_surface_flush(surface);
    WindowImage shot;
    ASSERT_TRUE(WindowImage::Take(DisplayWindowId(frame), shot));

    ASSERT_EQ(shot.width, cairo_image_surface_get_width(surface));
    ASSERT_EQ(shot.height, cairo_image_surface_get_height(surface));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto surfacePixel = [&](int x, int y) {
        return *reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride + x * 4) & 0xFFFFFF;
    };
    EXPECT_EQ(surfacePixel(20, 20), 0xC80000u) << "the red fill";
    EXPECT_EQ(surfacePixel(100, 50), 0x0000DCu) << "the blue fill";
    EXPECT_EQ(surfacePixel(30, 80), 0x00A000u) << "the child's fill";
    EXPECT_EQ(surfacePixel(30, 100), 0xFFFFFFu) << "the child's background";
    int differing = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            differing += shot.pixels[static_cast<size_t>(y) * shot.width + x] != surfacePixel(x, y);
    EXPECT_EQ(differing, 0);
    DestroyWindow(child);
    DestroyWindow(frame);
}

// A picture of one window does not depend on the others: windows that come
// and go meanwhile (menus that open and close) do not make it fail.
TEST(XvfbScreenshot, AWindowIsTakenWhileOthersComeAndGo) {
    if (!Xvfb::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    DisplayEnvironment environment("DISPLAY=" + server.Display());
    ::Display* x = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(x, nullptr);
    const ::Window root = DefaultRootWindow(x);
    const ::Window shown = XCreateSimpleWindow(x, root, 10, 10, 40, 30, 0, 0, 0x336699);
    XMapWindow(x, shown);
    XSync(x, False);
    std::atomic<bool> done = false;
    std::thread churn([&] {
        ::Display* other = XOpenDisplay(server.Display().c_str());
        ::Window previous = 0;
        while (!done) {
            const ::Window passing = XCreateSimpleWindow(other, DefaultRootWindow(other), 100, 100, 20, 20, 0, 0, 0);
            XMapWindow(other, passing);
            if (previous != 0)
                XDestroyWindow(other, previous);
            XSync(other, False);
            previous = passing;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        XCloseDisplay(other);
    });
    int taken = 0;
    constexpr int shots = 30;
    for (int shot = 0; shot < shots; ++shot) {
        WindowImage image;
        taken += WindowImage::Take(shown, image, environment.envp()) && image.width == 40 && image.At(5, 5) == 0x336699u;
    }
    done = true;
    churn.join();
    XCloseDisplay(x);
    EXPECT_EQ(taken, shots);
}

}  // namespace
