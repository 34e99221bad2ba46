// For screenshot tests: programs spawned with an environment of our choice,
// an Xvfb server on a free display, and the pixels of an xwd screenshot.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

inline bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

inline pid_t Spawn(const std::vector<std::string>& arguments, char** environment,
                   const posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], actions, nullptr, argv.data(), environment) != 0)
        return -1;
    return child;
}

// The exit code, or 128 + the signal that ended the child.
inline int WaitFor(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// This process's environment with its display variables (DISPLAY,
// VN_DISPLAY) replaced by the one given ("DISPLAY=:5" shows a child's windows
// there, "VN_DISPLAY=none" keeps them headless). envp() points into it.
class DisplayEnvironment {
public:
    explicit DisplayEnvironment(const std::string& variable) {
        m_variables.push_back(variable);
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp(*variable, "DISPLAY=", 8) != 0 && std::strncmp(*variable, "VN_DISPLAY=", 11) != 0)
                m_variables.emplace_back(*variable);
        for (std::string& variable : m_variables)
            m_pointers.push_back(variable.data());
        m_pointers.push_back(nullptr);
    }
    DisplayEnvironment(const DisplayEnvironment&) = delete;
    DisplayEnvironment& operator=(const DisplayEnvironment&) = delete;
    char** envp() { return m_pointers.data(); }

private:
    std::vector<std::string> m_variables;
    std::vector<char*> m_pointers;
};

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
        // -noreset: a server that resets when its last client leaves refuses the next one meanwhile.
        server_ = Spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                         "-noreset"},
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
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    const std::string& Display() const { return display_; }

    // Both programs the screenshot tests need.
    static bool Installed() { return OnPath("Xvfb") && OnPath("xwd"); }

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

inline uint32_t BigEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// The pixels of an xwd file of a 24- or 32-bit TrueColor screen, as 0xRRGGBB.
struct XwdImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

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

    // A screenshot of the X window by xwd, run in environment (which names the
    // display); false when xwd fails.
    static bool Take(unsigned long window, const std::string& path, XwdImage& image, char** environment = environ) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", window);
        const pid_t xwd = Spawn({"xwd", "-id", id, "-silent", "-out", path}, environment, nullptr);
        const bool taken = xwd > 0 && WaitFor(xwd) == 0 && Read(path, image);
        std::remove(path.c_str());
        return taken;
    }
};
