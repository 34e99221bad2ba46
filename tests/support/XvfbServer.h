// For screenshot tests: programs spawned with an environment of our choice,
// an Xvfb server on a free display, and the pixels of a shown window.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// there, "VN_DISPLAY=none" keeps them headless), and the other variables given
// in place of their namesakes ("LC_ALL=C.UTF-8"). envp() points into it.
class DisplayEnvironment {
public:
    explicit DisplayEnvironment(const std::string& variable, const std::vector<std::string>& others = {}) {
        m_variables.push_back(variable);
        m_variables.insert(m_variables.end(), others.begin(), others.end());
        std::vector<std::string> replaced{"DISPLAY=", "VN_DISPLAY="};
        for (const std::string& other : others)
            replaced.push_back(other.substr(0, other.find('=') + 1));
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::none_of(replaced.begin(), replaced.end(), [&](const std::string& name) {
                    return std::strncmp(*variable, name.c_str(), name.size()) == 0;
                }))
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

    static bool Installed() { return OnPath("Xvfb"); }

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

// openbox managing the display, started here and stopped at the end. Its
// start-up command tells when it manages the screen; Runs() is false when
// it did not come (Said() is what it wrote).
class Openbox {
public:
    explicit Openbox(const std::string& display) {
        DisplayEnvironment environment("DISPLAY=" + display);
        const std::string stem = std::string(::testing::TempDir()) + "vn-openbox-" + std::to_string(getpid());
        log_ = stem + ".log";
        const std::string ready = stem + ".ready";
        std::remove(ready.c_str());
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&quiet, 1, 2);
        manager_ = Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready}, environment.envp(), &quiet);
        posix_spawn_file_actions_destroy(&quiet);
        // openbox takes the display in its own time (20 s at most on a loaded machine).
        for (int tries = 0; manager_ > 0 && tries < 2000 && !runs_; ++tries) {
            runs_ = access(ready.c_str(), F_OK) == 0 && Announced(display);
            if (!runs_)
                usleep(10000);
        }
        std::remove(ready.c_str());
    }
    ~Openbox() {
        if (manager_ > 0) {
            kill(manager_, SIGTERM);
            WaitFor(manager_);
        }
        std::remove(log_.c_str());
    }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    bool Runs() const { return runs_; }
    std::string Said() const {
        std::FILE* file = std::fopen(log_.c_str(), "r");
        std::string text;
        for (int c; file != nullptr && (c = std::fgetc(file)) != EOF;)
            text += static_cast<char>(c);
        if (file != nullptr)
            std::fclose(file);
        return text;
    }
    static bool Installed() { return OnPath("openbox"); }

private:
    // Whether a window manager has announced itself on the display.
    static bool Announced(const std::string& display) {
        ::Display* x = XOpenDisplay(display.c_str());
        if (x == nullptr)
            return false;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
        XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType, &type, &format, &count, &left,
                           &data);
        const bool announced = count == 1;
        XFree(data);
        XCloseDisplay(x);
        return announced;
    }

    pid_t manager_ = -1;
    bool runs_ = false;
    std::string log_;
};

// A window's pixels as the X server shows them, as 0xRRGGBB.
struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    // The window as shown on the display that environment's DISPLAY names, by
    // one GetImage of that window alone; false when it is not on the screen.
    // (xwd asks after every other window of the screen as well, and gives up
    // when one of them goes meanwhile: a menu that closes.)
    static bool Take(unsigned long window, WindowImage& image, char** environment = environ) {
        ::Display* display = XOpenDisplay(DisplayIn(environment));
        if (display == nullptr)
            return false;
        const XErrorHandler previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        XWindowAttributes attributes{};
        XImage* picture = nullptr;
        if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable)
            picture = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        XSync(display, False);
        XSetErrorHandler(previous);
        const bool taken = picture != nullptr && From(*picture, image);
        if (picture != nullptr)
            XDestroyImage(picture);
        XCloseDisplay(display);
        return taken;
    }

private:
    static const char* DisplayIn(char** environment) {
        for (char** variable = environment; *variable != nullptr; ++variable)
            if (std::strncmp(*variable, "DISPLAY=", 8) == 0)
                return *variable + 8;
        return nullptr;
    }
    // A TrueColor picture, each colour's bits where its mask says.
    static bool From(XImage& picture, WindowImage& image) {
        const unsigned long masks[3] = {picture.red_mask, picture.green_mask, picture.blue_mask};
        if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0)
            return false;
        image.width = picture.width;
        image.height = picture.height;
        image.pixels.clear();
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const unsigned long value = XGetPixel(&picture, x, y);
                uint32_t rgb = 0;
                for (unsigned long mask : masks)
                    rgb = rgb << 8 | static_cast<uint32_t>(((value & mask) >> __builtin_ctzl(mask)) & 0xFF);
                image.pixels.push_back(rgb);
            }
        return true;
    }
};
