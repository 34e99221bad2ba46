// A window shown on an X server (Xvfb started here) looks on the screen as
// its off-screen surface does: a screenshot by xwd is compared pixel by pixel.
#include "WindowTestSupport.h"

#include "platform/ui/Display.h"
#include "platform/ui/Gdi.h"

#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

extern char** environ;

namespace {

constexpr const char* ChildTest = "XvfbScreenshot.DISABLED_ShownWindowEqualsItsSurface";

bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string>& arguments, char** environment, const posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], actions, nullptr, argv.data(), environment) != 0)
        return -1;
    return child;
}

int WaitFor(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Xvfb on a free display, which it names through a pipe once it accepts
// clients. The pipe stays open while the server runs: it may write there again,
// and ends when it cannot.
class Xvfb {
public:
    Xvfb() {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        server_ = Spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "640x480x24", "-nolisten", "tcp"},
                        environ, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        notices_ = ends[0];
        pollfd ready{ends[0], POLLIN, 0};
        char number[16] = {};
        if (server_ > 0 && poll(&ready, 1, 30000) == 1 && read(ends[0], number, sizeof number - 1) > 0)
            display_ = std::string(":") + std::to_string(std::atoi(number));
    }
    ~Xvfb() { Stop(); }
    const std::string& Display() const { return display_; }

private:
    void Stop() {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            WaitFor(server_);
        }
        server_ = -1;
        if (notices_ >= 0)
            close(notices_);
        notices_ = -1;
    }

    pid_t server_ = -1;
    int notices_ = -1;
    std::string display_;
};

uint32_t BigEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// The pixels of an xwd file of a 24- or 32-bit TrueColor screen, as 0xRRGGBB.
struct XwdImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    static bool Read(const std::string& path, XwdImage& image) {
        std::ifstream file(path, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (bytes.size() < 100)
            return false;
        auto field = [&](int index) { return BigEndian32(&bytes[static_cast<size_t>(index) * 4]); };
        const uint32_t headerSize = field(0);
        const uint32_t byteOrder = field(7);
        const uint32_t bitsPerPixel = field(11);
        const uint32_t bytesPerLine = field(12);
        const uint32_t masks[3] = {field(14), field(15), field(16)};
        const uint32_t colors = field(19);
        image.width = static_cast<int>(field(4));
        image.height = static_cast<int>(field(5));
        const size_t start = headerSize + static_cast<size_t>(colors) * 12;
        if (bitsPerPixel != 32 || start + static_cast<size_t>(bytesPerLine) * image.height > bytes.size())
            return false;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const unsigned char* at = &bytes[start + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4];
                const uint32_t value = byteOrder == 0 ? (static_cast<uint32_t>(at[3]) << 24 | at[2] << 16 | at[1] << 8 | at[0])
                                                      : BigEndian32(at);
                uint32_t rgb = 0;
                for (uint32_t mask : masks)
                    rgb = rgb << 8 | ((value & mask) >> __builtin_ctz(mask));
                image.pixels.push_back(rgb);
            }
        return true;
    }
};

TEST(XvfbScreenshot, ShownWindowLooksAsItsSurface) {
    if (!OnPath("Xvfb") || !OnPath("xwd"))
        GTEST_SKIP() << "Xvfb and xwd are not installed";
    Xvfb server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    std::vector<std::string> environment{"DISPLAY=" + server.Display()};
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, "DISPLAY=", 8) != 0 && std::strncmp(*variable, "VN_DISPLAY=", 11) != 0)
            environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t child = Spawn({"/proc/self/exe", std::string("--gtest_filter=") + ChildTest,
                               "--gtest_also_run_disabled_tests"},
                              envp.data(), nullptr);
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
    const std::string path = std::string(::testing::TempDir()) + "vn-xvfb-" + std::to_string(getpid()) + ".xwd";
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", DisplayWindowId(frame));
    const pid_t xwd = Spawn({"xwd", "-id", id, "-silent", "-out", path}, environ, nullptr);
    ASSERT_GT(xwd, 0);
    ASSERT_EQ(WaitFor(xwd), 0);
    XwdImage shot;
    ASSERT_TRUE(XwdImage::Read(path, shot));
    std::remove(path.c_str());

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

}  // namespace
