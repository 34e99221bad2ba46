// The demo program run as a user runs it: on an X server (Xvfb started here)
// its window looks as its off-screen surface does and shows the list of links
// to the folder's files; its script and time limit end it cleanly.
#include "support/IconImages.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Asks until done or the time is up, pausing between asks so that the demo
// goes on: a count of tries would run out sooner the faster the machine is.
template <class Done>
bool Eventually(Done done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

// The demo with its standard input and output on pipes.
class DemoProcess {
public:
    DemoProcess(const std::vector<std::string>& arguments, char** environment) {
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        for (int end : {input[0], input[1], output[0], output[1]})
            posix_spawn_file_actions_addclose(&actions, end);
        std::vector<std::string> command{VN_DEMO_PROGRAM};
        command.insert(command.end(), arguments.begin(), arguments.end());
        m_child = Spawn(command, environment, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }
    ~DemoProcess() {
        CloseInput();
        if (m_output >= 0)
            close(m_output);
        if (m_child > 0)
            Wait();
    }
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    bool Started() const { return m_child > 0; }
    void Send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(m_input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseInput() {
        if (m_input >= 0)
            close(m_input);
        m_input = -1;
    }
    // The next line of output; empty at its end or when none comes for long.
    std::string ReadLine() {
        for (;;) {
            if (const size_t end = m_pending.find('\n'); end != std::string::npos) {
                std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                return line;
            }
            pollfd ready{m_output, POLLIN, 0};
            char buffer[1024];
            if (poll(&ready, 1, 60000) != 1)
                return {};
            const ssize_t count = read(m_output, buffer, sizeof buffer);
            if (count <= 0)
                return {};
            m_pending.append(buffer, static_cast<size_t>(count));
        }
    }
    int Wait() {
        const int code = WaitFor(m_child);
        m_child = -1;
        return code;
    }

private:
    pid_t m_child = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_pending;
};

// What the demo's "report" step printed.
struct Report {
    unsigned long window = 0;
    Rect list;
    std::vector<Rect> items;
    // "checked enabled name" of each feature of the selection tree.
    std::vector<std::string> features;
    std::vector<std::string> errors;

    static Report Read(DemoProcess& demo) {
        Report report;
        for (std::string line = demo.ReadLine(); !line.empty() && line != "done"; line = demo.ReadLine()) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "window") {
                words >> std::hex >> report.window;
            } else if (kind == "list") {
                words >> report.list.left >> report.list.top >> report.list.right >> report.list.bottom;
            } else if (kind == "item") {
                Rect item;
                int index = 0;
                words >> index >> item.left >> item.top >> item.right >> item.bottom;
                report.items.push_back(item);
            } else if (kind == "feature") {
                std::string rest;
                std::getline(words >> std::ws, rest);
                report.features.push_back(rest);
            } else {
                report.errors.push_back(line);
            }
        }
        return report;
    }
};

// A binary PPM picture as 0xRRGGBB pixels.
bool ReadPicture(const std::string& path, WindowImage& image) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    file >> magic >> image.width >> image.height >> maximum;
    file.get();
    if (magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0)
        return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(image.width) * image.height * 3);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return false;
    for (size_t at = 0; at < bytes.size(); at += 3)
        image.pixels.push_back(static_cast<uint32_t>(bytes[at]) << 16 | bytes[at + 1] << 8 | bytes[at + 2]);
    return true;
}

// The colours of a rectangle of the picture, by how often each occurs.
std::map<uint32_t, int> Colours(const WindowImage& image, const Rect& rect) {
    std::map<uint32_t, int> colours;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            ++colours[image.At(x, y)];
    return colours;
}

uint32_t MostCommon(const std::map<uint32_t, int>& colours) {
    return std::max_element(colours.begin(), colours.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })->first;
}

// The pixels of a rectangle, row by row.
std::vector<uint32_t> PixelsOf(const WindowImage& image, const Rect& rect) {
    std::vector<uint32_t> pixels;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            pixels.push_back(image.At(x, y));
    return pixels;
}

class Demo : public TempTreeTest {
protected:
    void SetUp() override {
        TempTreeTest::SetUp();
        for (const char* name : {"alpha.txt", "beta.cab", "gamma.ini", "sub/delta.txt"}) {
            std::filesystem::create_directories((m_root / name).parent_path());
            std::ofstream(m_root / name) << name;
        }
    }
};

// The demo shown on an Xvfb of its own with a profile of its own (where it
// keeps its recent files), driven by its script; under openbox when the
// test asks for a window manager.
class DemoShown : public Demo {
protected:
    virtual bool UnderWindowManager() const { return false; }

    void SetUp() override {
        Demo::SetUp();
        if (!Xvfb::Installed() || (UnderWindowManager() && !Openbox::Installed()))
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        if (const char* registry = std::getenv("VN_REGISTRY"))
            m_registry = registry;
        // Beside the files the demo links, not among them.
        std::filesystem::create_directories(m_root / "profile");
        setenv("VN_REGISTRY", (m_root / "profile" / "registry.db").c_str(), 1);
        m_server = std::make_unique<Xvfb>();
        ASSERT_FALSE(m_server->Display().empty()) << "Xvfb did not start";
        if (UnderWindowManager()) {
            m_manager = std::make_unique<Openbox>(m_server->Display());
            ASSERT_TRUE(m_manager->Runs()) << "openbox did not start: " << m_manager->Said();
        }
        m_environment = std::make_unique<DisplayEnvironment>("DISPLAY=" + m_server->Display());
        m_demo = std::make_unique<DemoProcess>(std::vector<std::string>{"--script", m_root.string()}, m_environment->envp());
        ASSERT_TRUE(m_demo->Started());
    }

    void TearDown() override {
        if (m_registry.empty())
            unsetenv("VN_REGISTRY");
        else
            setenv("VN_REGISTRY", m_registry.c_str(), 1);
        Demo::TearDown();
    }

    std::unique_ptr<Xvfb> m_server;
    std::unique_ptr<Openbox> m_manager;
    std::unique_ptr<DisplayEnvironment> m_environment;
    std::unique_ptr<DemoProcess> m_demo;
    std::string m_registry;
};

TEST_F(DemoShown, ShownWindowLooksAsItsSurfaceAndShowsTheLinks) {
    DemoProcess& demo = *m_demo;
    DisplayEnvironment& environment = *m_environment;

    const std::string surfacePath = (m_root / "surface.ppm").string();
    demo.Send("report " + surfacePath);
    const Report report = Report::Read(demo);
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    ASSERT_NE(report.window, 0u) << "the demo's window is not on the display";
    WindowImage shot;
    ASSERT_TRUE(WindowImage::Take(report.window, shot, environment.envp()));
    demo.Send("quit");
    EXPECT_EQ(demo.Wait(), 0);

    WindowImage surface;
    ASSERT_TRUE(ReadPicture(surfacePath, surface));
    ASSERT_EQ(shot.width, surface.width);
    ASSERT_EQ(shot.height, surface.height);
    int differing = 0;
    for (size_t at = 0; at < shot.pixels.size(); ++at)
        differing += shot.pixels[at] != surface.pixels[at];
    EXPECT_EQ(differing, 0) << "the screen differs from the window's surface";

    // One link per file of the folder (none to its subfolder), each label drawn: the first selected on the highlight,
    // the others in text on the list's background, each name its own picture.
    ASSERT_EQ(report.items.size(), 3u);
    ASSERT_GT(report.list.right, report.list.left);
    ASSERT_LE(report.list.right, shot.width);
    ASSERT_LE(report.list.bottom, shot.height);
    const uint32_t background = shot.At(report.list.right - 8, report.list.bottom - 8);
    const uint32_t selected = MostCommon(Colours(shot, report.items[0]));
    EXPECT_NE(selected, background);
    for (const Rect& item : report.items) {
        ASSERT_GT(item.right, item.left);
        EXPECT_GE(item.left, report.list.left);
        EXPECT_LE(item.bottom, report.list.bottom);
        const auto colours = Colours(shot, item);
        EXPECT_GE(colours.size(), 2u) << "no text in a label";
    }
    for (size_t index = 1; index < report.items.size(); ++index)
        EXPECT_EQ(MostCommon(Colours(shot, report.items[index])), background);
    const Rect& second = report.items[1];
    const Rect& third = report.items[2];
    const Rect thirdAsSecond{third.left, third.top, third.left + (second.right - second.left),
                             third.top + (second.bottom - second.top)};
    EXPECT_NE(PixelsOf(shot, second), PixelsOf(shot, thirdAsSecond)) << "two names drawn alike";

    // The menu bar below the caption: its titles in the menu text colour on the menu colour.
    const Rect bar{4, 4 + 19, 200, 4 + 19 + 18};
    const auto barColours = Colours(shot, bar);
    EXPECT_EQ(MostCommon(barColours), 0xD4D0C8u) << "the menu colour";
    EXPECT_GT(barColours.count(0x000000u) ? barColours.at(0x000000u) : 0, 20) << "the menu titles";

    // The selection tree's features with their boxes, the first one greyed.
    EXPECT_EQ(report.features, (std::vector<std::string>{"1 0 Program files", "1 1 Help", "0 1 Samples",
                                                         "1 1 Source code"}));
}

// A window of the demo on the display, as its "windows" step reports it.
struct Shown {
    unsigned long id = 0;
    Rect place;
};

// The demo driven by keys and clicks as a person drives it.
class DemoUsed : public DemoShown {
public:
    static constexpr const char* mainTitle = "VN Tools Demo";

protected:
    void SetUp() override {
        DemoShown::SetUp();
        // Keys go nowhere until the window is up.
        if (m_demo != nullptr)
            WaitForKeysIn(mainTitle);
    }

    // The demo's windows on the display by title (a menu's is empty).
    std::map<std::string, Shown> Windows() {
        m_demo->Send("windows");
        return WindowsAnswer();
    }
    // The answer to one "windows" step.
    std::map<std::string, Shown> WindowsAnswer() {
        std::map<std::string, Shown> windows;
        for (std::string line = m_demo->ReadLine(); !line.empty() && line != "done"; line = m_demo->ReadLine()) {
            std::istringstream words(line);
            std::string kind;
            Shown shown;
            std::string title;
            words >> kind >> std::hex >> shown.id >> std::dec >> shown.place.left >> shown.place.top >>
                shown.place.right >> shown.place.bottom;
            std::getline(words >> std::ws, title);
            if (kind == "active")
                m_active = line.substr(std::string("active ").size());
            else
                windows[title] = shown;
        }
        return windows;
    }
    // Waits until the window is active and takes input, as after a dialog of its own ended.
    void WaitForKeysIn(const std::string& title) {
        const bool active = Eventually([&] {
            m_active.clear();
            Windows();
            return m_active == title;
        });
        if (!active)
            ADD_FAILURE() << "'" << title << "' never takes the keys";
    }
    // Waits for the window to come (or go); its report, empty when gone.
    Shown WaitFor(const std::string& title, bool shown = true) {
        Shown found;
        const bool done = Eventually([&] {
            auto windows = Windows();
            if (windows.count(title) != (shown ? 1u : 0u))
                return false;
            found = shown ? windows[title] : Shown{};
            return true;
        });
        if (!done)
            ADD_FAILURE() << "'" << title << "' " << (shown ? "never shown" : "never gone");
        return found;
    }
    WindowImage Shot(const Shown& window) {
        WindowImage shot;
        EXPECT_TRUE(WindowImage::Take(window.id, shot, m_environment->envp()));
        return shot;
    }
    // Whether the window comes to look otherwise or stand elsewhere than it did,
    // once its paint or move reached the display.
    bool Changes(const std::string& title, const Shown& window, const WindowImage& before) {
        return Eventually([&] {
            return !(Windows()[title].place == window.place) || Shot(window).pixels != before.pixels;
        });
    }
    static bool ActiveCaption(const WindowImage& shot) {
        return shot.width > 24 && MostCommon(Colours(shot, Rect{6, 6, shot.width / 2, 12})) == 0x0A246Au;
    }
    // Text in the menu text colour along a rectangle of the picture.
    static int TextPixels(const WindowImage& shot, const Rect& rect) {
        const auto colours = Colours(shot, rect);
        return colours.count(0x000000u) ? colours.at(0x000000u) : 0;
    }
    std::string Native(const char* name) const { return (m_root / name).string(); }
    // Opens the menu bar's menu by Alt and its mnemonic and, once it shows, chooses the item by its own.
    void Choose(const std::string& menu, const std::string& item) {
        m_demo->Send("keys alt+" + menu);
        WaitFor("");
        m_demo->Send("keys " + item);
    }

    std::string m_active;  // the title the last "windows" step gave as active
};

// Each family the menu bar opens, by its mnemonics: shown on the display in
// the classic frame and active, its keys change what it shows, and Escape
// closes it again.
struct Family {
    const char* name;
    std::string item;  // the Show menu item's mnemonic
    std::string title;
    std::string act;  // keys whose effect shows
};

TEST_F(DemoUsed, TheMenuOpensEachFamilyWhichTheKeysWork) {
    const Family families[] = {
        {"folder tree", "f", "Folder Tree", "tab"},
        {"extended tree", "e", "Extended Tree", "down"},
        {"links and tips", "h", "Hyperlinks and Tips", "tab"},
        {"resizing dialog: sized by keys", "r", "Resizing Dialog", "alt+space s right right enter"},
        {"placeable dialog: moved by keys", "p", "Placeable Dialog", "alt+space m right right enter"},
        {"wizard: Enter is Next", "w", "Demo Wizard", "enter"},
        {"option sheet: Ctrl+Tab shows its second page", "o", "Demo Options", "ctrl+tab"},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        Choose("s", family.item);
        const Shown window = WaitFor(family.title);
        ASSERT_NE(window.id, 0u);
        const WindowImage before = Shot(window);
        EXPECT_GE(Colours(before, Rect{0, 0, before.width, before.height}).size(), 4u) << "drawn";
        EXPECT_TRUE(ActiveCaption(before)) << "the active caption";
        m_demo->Send("keys " + family.act);
        EXPECT_TRUE(Changes(family.title, window, before)) << "the keys changed nothing shown";
        m_demo->Send("keys escape");
        WaitFor(family.title, false);
        WaitForKeysIn(mainTitle);
    }
    m_demo->Send("quit");
    EXPECT_EQ(m_demo->Wait(), 0);
}

// Steps that keep coming faster than the demo runs them do not keep the window
// from going on: the menu the keys before them open shows.
TEST_F(DemoUsed, TheWindowGoesOnWhileStepsKeepComing) {
    m_demo->Send("keys alt+s");
    std::atomic<bool> stop = false;
    std::atomic<bool> finished = false;
    std::atomic<int> asked = 0;
    std::string batch;
    constexpr int batchSteps = 64;
    for (int step = 0; step < batchSteps; ++step)
        batch += "windows\n";
    batch.pop_back();
    std::thread asker([&] {
        for (; !stop; asked += batchSteps)
            m_demo->Send(batch);
        finished = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool menuShown = false;
    int answered = 0;
    for (; !menuShown && std::chrono::steady_clock::now() < end; ++answered)
        menuShown = WindowsAnswer().count("") == 1;
    // The answers still on their way, read so that neither side waits on a full pipe.
    stop = true;
    while (!finished || answered < asked) {
        if (answered < asked) {
            WindowsAnswer();
            ++answered;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    asker.join();
    EXPECT_TRUE(menuShown) << "the menu never showed while the steps kept coming";
    m_demo->Send("keys escape");
    WaitFor("", false);
    m_demo->Send("quit");
    EXPECT_EQ(m_demo->Wait(), 0);
}

// A document opened from the File menu shows in a view of its own and joins
// the File menu's recent files, whose entry opens it again.
TEST_F(DemoUsed, ADocumentOpensInItsViewAndAgainFromTheRecentFiles) {
    const std::string document = "alpha.txt - Demo Document";
    Choose("f", "o");
    WaitFor("Open");
    m_demo->Send("type " + Native("alpha.txt"));
    m_demo->Send("keys enter");
    const Shown view = WaitFor(document);
    ASSERT_NE(view.id, 0u);
    const WindowImage shot = Shot(view);
    EXPECT_TRUE(ActiveCaption(shot));
    EXPECT_GT(TextPixels(shot, Rect{4, 44, shot.width / 2, 64}), 20) << "the file's row";
    m_demo->Send("keys alt+f4");
    WaitFor(document, false);
    WaitForKeysIn(mainTitle);

    Choose("f", "1");
    const Shown again = WaitFor(document);
    EXPECT_NE(again.id, 0u) << "the recent file's entry opens it";
    m_demo->Send("keys alt+f4");
    WaitFor(document, false);
    m_demo->Send("quit");
    EXPECT_EQ(m_demo->Wait(), 0);
}

// While the modeless file dialog is open the demo's window takes clicks on
// its menu bar and opens its dialogs; a click on the file dialog's caption
// brings it back with the keys in its name box, and the file chosen joins
// the link list.
TEST_F(DemoUsed, TheMainWindowStaysUsableWhileTheModelessFileDialogIsOpen) {
    Choose("f", "w");
    const Shown picker = WaitFor("Add Files");
    ASSERT_NE(picker.id, 0u);
    const Shown frame = Windows()[mainTitle];
    ASSERT_NE(frame.id, 0u);
    m_demo->Send("click " + std::to_string(frame.place.left + 59) + " " + std::to_string(frame.place.top + 32));
    const Shown menu = WaitFor("");
    EXPECT_NEAR(menu.place.top, frame.place.top + 42, 2) << "the Show menu drops below the bar";
    m_demo->Send("keys f");
    WaitFor("Folder Tree");
    m_demo->Send("keys escape");
    WaitFor("Folder Tree", false);
    WaitForKeysIn(mainTitle);
    EXPECT_EQ(Windows().count("Add Files"), 1u);

    m_demo->Send("click " + std::to_string(picker.place.left + 60) + " " + std::to_string(picker.place.top + 10));
    m_demo->Send("type " + Native("sub/delta.txt"));
    m_demo->Send("keys enter");
    WaitFor("Add Files", false);
    m_demo->Send("report " + (m_root / "surface.ppm").string());
    const Report report = Report::Read(*m_demo);
    EXPECT_EQ(report.items.size(), 4u) << "the chosen file linked";
    m_demo->Send("quit");
    EXPECT_EQ(m_demo->Wait(), 0);
}

// The dialogs at the keyboard as a person uses them, on a bare server and
// under openbox: mnemonics, the default button and Enter.
class DemoKeys : public DemoUsed, public testing::WithParamInterface<bool> {
protected:
    bool UnderWindowManager() const override { return GetParam(); }

    // Whether the wizard shows a page with the header band (white above the
    // page) rather than one beside the watermark.
    bool HeaderShown(const Shown& wizard)
    {
        const WindowImage shot = Shot(wizard);
        return shot.width > 40 && MostCommon(Colours(shot, Rect{shot.width / 2, 24, shot.width - 10, 28})) == 0xFFFFFFu;
    }
    // Waits until the wizard shows the kind of page asked for.
    void WaitForPage(const Shown& wizard, bool header, const char* what)
    {
        EXPECT_TRUE(Eventually([&] { return HeaderShown(wizard) == header; })) << what;
    }
    void Quit()
    {
        m_demo->Send("quit");
        EXPECT_EQ(m_demo->Wait(), 0);
    }
};

// Alt+W reaches the title's edit (its text selected), typing replaces the
// title, Enter is OK.
TEST_P(DemoKeys, TheOptionsTitleIsReachedByItsMnemonic)
{
    Choose("s", "o");
    WaitFor("Demo Options");
    m_demo->Send("keys alt+w");
    m_demo->Send("type Renamed");
    m_demo->Send("keys enter");
    WaitFor("Demo Options", false);
    EXPECT_NE(WaitFor("Renamed").id, 0u) << "the window took the title typed";
    Quit();
}

// Enter goes on, Alt+T chooses Thorough, Alt+B goes back, and on the last page
// Enter finishes.
TEST_P(DemoKeys, TheWizardTakesItsMnemonicsAndFinishesAtEnter)
{
    Choose("s", "w");
    const Shown wizard = WaitFor("Demo Wizard");
    ASSERT_NE(wizard.id, 0u);
    WaitForPage(wizard, false, "the welcome page");
    m_demo->Send("keys enter");
    WaitForPage(wizard, true, "Enter: the choice page");
    const WindowImage choice = Shot(wizard);
    m_demo->Send("keys alt+t");
    EXPECT_TRUE(Changes("Demo Wizard", wizard, choice)) << "Alt+T: Thorough checked";
    m_demo->Send("keys alt+b");
    WaitForPage(wizard, false, "Alt+B: back at the welcome page");
    m_demo->Send("keys enter");
    WaitForPage(wizard, true, "Enter: the choice page again");
    m_demo->Send("keys enter");
    WaitForPage(wizard, false, "Enter: the last page");
    m_demo->Send("keys enter");
    WaitFor("Demo Wizard", false);
    WaitForKeysIn(mainTitle);
    Quit();
}

// A file of a name already linked from another folder: N answers No.
TEST_P(DemoKeys, TheReplaceQuestionIsAnsweredByN)
{
    std::ofstream(m_root / "sub" / "alpha.txt") << "another alpha";
    Choose("f", "a");
    WaitFor("Open");
    m_demo->Send("type " + Native("sub/alpha.txt"));
    m_demo->Send("keys enter");
    WaitFor("Confirm File Link Replacement");
    m_demo->Send("keys n");
    WaitFor("Confirm File Link Replacement", false);
    m_demo->Send("report " + (m_root / "surface.ppm").string());
    EXPECT_EQ(Report::Read(*m_demo).items.size(), 3u) << "the link kept";
    Quit();
}

// The main window by keys alone: Tab and Shift+Tab go round its controls, F6
// round its panes, a button's mnemonic presses it, and after a dialog the
// focus is back where it was.
TEST_P(DemoKeys, TheMainWindowIsUsedByKeysAlone)
{
    enum : int { links = 100, properties = 101, folders = 102, features = 103, add = 110, icon = 111, options = 112 };
    const auto focused = [this] {
        m_demo->Send("focus");
        std::istringstream words(m_demo->ReadLine());
        std::string kind;
        int id = -1;
        words >> kind >> id;
        return id;
    };
    // The control the focus comes to (the keys are taken after the step that
    // sends them), or the last one seen when it never comes.
    const auto focusComesTo = [&](int expected) {
        int seen = -1;
        Eventually([&] { return (seen = focused()) == expected; }, std::chrono::seconds(10));
        return seen;
    };
    // Each key in turn, and where the focus went.
    const auto visited = [&](const std::string& key, const std::vector<int>& expected) {
        std::vector<int> ids;
        for (int id : expected) {
            m_demo->Send("keys " + key);
            ids.push_back(focusComesTo(id));
        }
        return ids;
    };
    ASSERT_EQ(focusComesTo(folders), folders);
    for (const auto& [key, expected] : std::vector<std::pair<std::string, std::vector<int>>>{
             {"tab", {features, links, properties, add, icon, options, folders}},
             {"shift+tab", {options, icon}},
             {"f6", {folders, features, links, properties, folders}},
             {"shift+f6", {properties}}}) {
        EXPECT_EQ(visited(key, expected), expected) << key;
    }

    m_demo->Send("keys tab tab");
    ASSERT_EQ(focusComesTo(icon), icon);
    m_demo->Send("keys alt+o");
    WaitFor("Demo Options");
    m_demo->Send("keys escape");
    WaitFor("Demo Options", false);
    WaitForKeysIn(mainTitle);
    EXPECT_EQ(focusComesTo(options), options) << "the button pressed by its mnemonic keeps the focus";

    m_demo->Send("keys f6 f6 f6");  // from a button: the first pane, then on
    ASSERT_EQ(focusComesTo(links), links);
    Choose("s", "f");
    WaitFor("Folder Tree");
    m_demo->Send("keys escape");
    WaitFor("Folder Tree", false);
    WaitForKeysIn(mainTitle);
    EXPECT_EQ(focusComesTo(links), links) << "the focus is back in the list after the dialog";
    Quit();
}

INSTANTIATE_TEST_SUITE_P(Managers, DemoKeys, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "UnderOpenbox" : "BareServer");
                         });

// Select Icon with no link selected asks for the file first, and shows the
// icon of the icon file chosen.
TEST_F(DemoUsed, SelectIconWithoutALinkAsksForTheFile)
{
    const Bytes icon = IconFile({{32, RGB(0, 128, 0)}});
    std::ofstream(m_root / "sub" / "green.ico", std::ios::binary)
        .write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
    // A click below the links leaves none selected.
    m_demo->Send("report " + (m_root / "surface.ppm").string());
    const Rect list = Report::Read(*m_demo).list;
    const Shown frame = Windows()[mainTitle];
    m_demo->Send("click " + std::to_string(frame.place.left + list.left + 10) + " " +
                 std::to_string(frame.place.top + list.bottom - 8));
    Choose("f", "i");
    WaitFor("Open");
    m_demo->Send("type " + Native("sub/green.ico"));
    m_demo->Send("keys enter");
    const Shown dialog = WaitFor("Select Icon");
    ASSERT_NE(dialog.id, 0u);
    EXPECT_TRUE(Eventually([&] {
        const WindowImage shot = Shot(dialog);
        return Colours(shot, Rect{0, 0, shot.width, shot.height}).count(0x008000u) > 0;
    })) << "the icon file's icon listed";
    m_demo->Send("keys escape");
    WaitFor("Select Icon", false);
    m_demo->Send("quit");
    EXPECT_EQ(m_demo->Wait(), 0);
}

// The folder tree dialog starts at the native root with every folder it
// holds and shows the folder's subfolders side by side.
TEST_F(DemoUsed, TheFolderTreeStartsAtTheRootWithEverySubfolder)
{
    Choose("s", "f");
    WaitFor("Folder Tree");
    m_demo->Send("tree");
    std::vector<std::pair<int, std::string>> nodes;
    for (std::string line = m_demo->ReadLine(); !line.empty() && line != "done"; line = m_demo->ReadLine()) {
        std::istringstream words(line);
        std::string kind;
        int level = 0;
        std::string text;
        words >> kind >> level;
        std::getline(words >> std::ws, text);
        nodes.emplace_back(level, text);
    }
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes.front(), std::make_pair(0, std::string("/")));
    // Every folder of the root, links to folders too (/bin is one on most systems).
    std::vector<std::string> rootFolders;
    for (const auto& entry : std::filesystem::directory_iterator("/"))
        if (std::error_code error; std::filesystem::is_directory(entry.path(), error))
            rootFolders.push_back(entry.path().filename().string());
    std::vector<std::string> shownBelowTheRoot;
    for (const auto& node : nodes)
        if (node.first == 1)
            shownBelowTheRoot.push_back(node.second);
    std::sort(rootFolders.begin(), rootFolders.end());
    std::sort(shownBelowTheRoot.begin(), shownBelowTheRoot.end());
    EXPECT_EQ(shownBelowTheRoot, rootFolders);
    const auto folder = std::find_if(nodes.begin(), nodes.end(),
                                     [&](const auto& node) { return node.second == m_root.filename().string(); });
    ASSERT_NE(folder, nodes.end());
    std::vector<std::string> below;
    for (auto node = folder + 1; node != nodes.end() && node->first > folder->first; ++node)
        if (node->first == folder->first + 1)
            below.push_back(node->second);
    EXPECT_EQ(below, (std::vector<std::string>{"profile", "sub", "docs"}));
    m_demo->Send("keys escape");
    WaitFor("Folder Tree", false);
    m_demo->Send("quit");
    EXPECT_EQ(m_demo->Wait(), 0);
}

// As a person uses the window, with a window manager and without: sized
// by its corner it stops at its least size (560 x 300); moved to the bottom
// of the screen, its File menu opens above the title clicked, and that
// click chooses nothing; a dialog opened from there comes up on the screen.
class DemoAtTheEdges : public DemoUsed, public testing::WithParamInterface<bool> {
protected:
    bool UnderWindowManager() const override { return GetParam(); }

    // The left button's parts of a drag, each taken before the next is sent.
    void Drag(int fromX, int fromY, int toX, int toY) {
        for (const std::string& step : {"press " + std::to_string(fromX) + " " + std::to_string(fromY),
                                        "move " + std::to_string(toX) + " " + std::to_string(toY),
                                        "release " + std::to_string(toX) + " " + std::to_string(toY)}) {
            m_demo->Send(step);
            Windows();
        }
    }
    // Waits until the main window stands where it was dragged.
    Shown MainWhen(const std::function<bool(const Rect&)>& done) {
        Shown main;
        EXPECT_TRUE(Eventually([&] {
            main = Windows()[mainTitle];
            return done(main.place);
        })) << main.place.left << "," << main.place.top << " " << main.place.right << "," << main.place.bottom;
        return main;
    }
    static bool OnTheScreen(const Rect& place) {
        return place.left >= 0 && place.top >= 0 && place.right <= 1024 && place.bottom <= 768;
    }
};

TEST_P(DemoAtTheEdges, TheWindowKeepsItsLeastSizeAndItsMenusAndDialogsStayOnTheScreen) {
    const Rect start = Windows()[mainTitle].place;
    Drag(start.right - 2, start.bottom - 2, start.left + 100, start.top + 80);
    const Shown sized = MainWhen([&](const Rect& place) { return place.right != start.right; });
    EXPECT_EQ(sized.place.right - sized.place.left, 560) << "narrower than its least width";
    EXPECT_EQ(sized.place.bottom - sized.place.top, 300) << "lower than its least height";

    // The caption dragged down until the menu bar is 30 pixels from the bottom.
    const int down = 768 - 30 - (sized.place.top + 4 + 19 + 19);
    Drag(sized.place.left + 40, sized.place.top + 10, sized.place.left + 40, sized.place.top + 10 + down);
    const Shown low = MainWhen([&](const Rect& place) { return place.top == sized.place.top + down; });
    const Rect fileTitle{low.place.left + 4, low.place.top + 4 + 19, low.place.left + 4 + 30, low.place.top + 4 + 19 + 19};
    m_demo->Send("click " + std::to_string(fileTitle.left + 12) + " " + std::to_string(fileTitle.top + 9));
    const Shown menu = WaitFor("");
    EXPECT_LE(menu.place.bottom, fileTitle.top) << "the menu covers its title";
    EXPECT_TRUE(OnTheScreen(menu.place));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Windows().size(), 2u) << "the click that opened the menu chose an item";
    m_demo->Send("keys escape");
    WaitFor("", false);

    Choose("s", "f");
    const Shown dialog = WaitFor("Folder Tree");
    EXPECT_TRUE(OnTheScreen(dialog.place)) << dialog.place.left << "," << dialog.place.top << " " << dialog.place.right
                                           << "," << dialog.place.bottom;
    m_demo->Send("keys escape");
    WaitFor("Folder Tree", false);
    m_demo->Send("quit");
    EXPECT_EQ(m_demo->Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, DemoAtTheEdges, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "UnderOpenbox" : "WithoutAWindowManager");
                         });

// Without a display the demo runs headless; the script's end and the time
// limit close it with success, a wrong command line is refused.
struct HeadlessRun {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;  // sent, then the input ends
    int exitCode;
    std::vector<std::string> output;
};

class DemoHeadless : public Demo, public ::testing::WithParamInterface<HeadlessRun> {};

TEST_P(DemoHeadless, EndsAsItsCommandLineSays) {
    const HeadlessRun& run = GetParam();
    DisplayEnvironment headless("VN_DISPLAY=none");
    std::vector<std::string> arguments = run.arguments;
    for (std::string& argument : arguments)
        if (argument == "FOLDER")
            argument = m_root.string();
    DemoProcess demo(arguments, headless.envp());
    ASSERT_TRUE(demo.Started());
    if (!run.input.empty())
        demo.Send(run.input);
    demo.CloseInput();
    std::vector<std::string> output;
    for (std::string line = demo.ReadLine(); !line.empty(); line = demo.ReadLine())
        output.push_back(line);
    EXPECT_EQ(demo.Wait(), run.exitCode);
    EXPECT_EQ(output, run.output);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DemoHeadless,
    ::testing::Values(HeadlessRun{"EndOfScript", {"--script", "FOLDER"}, "", 0, {}},
                      HeadlessRun{"UnknownStepThenQuit", {"--script", "FOLDER"}, "jump\nquit\nreport never", 0,
                                  {"error jump"}},
                      HeadlessRun{"TimeLimit", {"--quit-after", "50", "FOLDER"}, "", 0, {}},
                      HeadlessRun{"TimeLimitNotANumber", {"--quit-after", "soon"}, "", 2, {}},
                      HeadlessRun{"TwoFolders", {"--script", "FOLDER", "other"}, "", 2, {}},
                      HeadlessRun{"UnknownOption", {"--verbose"}, "", 2, {}},
                      HeadlessRun{"HeadlessAskedFor", {"--headless", "--quit-after", "50", "FOLDER"}, "", 0, {}},
                      HeadlessRun{"Help",
                                  {"--help"},
                                  "",
                                  0,
                                  {std::string("usage: ") + VN_DEMO_PROGRAM +
                                   " [--quit-after MILLISECONDS] [--script] [--headless] [FOLDER]"}}),
    [](const ::testing::TestParamInfo<HeadlessRun>& info) { return std::string(info.param.name); });

// Started without a display and not asked to run unseen, the demo says how
// to get one instead of running where nobody sees it.
TEST_F(Demo, WithoutADisplayItSaysHowToGetOne) {
    DisplayEnvironment none("VN_DISPLAY=");
    std::vector<char*> environment;
    for (char** variable = none.envp(); *variable != nullptr; ++variable)
        if (std::strcmp(*variable, "VN_DISPLAY=") != 0)
            environment.push_back(*variable);
    environment.push_back(nullptr);
    const std::string errors = (m_root / "errors.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t demo = Spawn({VN_DEMO_PROGRAM, m_root.string()}, environment.data(), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_GT(demo, 0);
    EXPECT_EQ(WaitFor(demo), 1);
    std::ifstream said(errors);
    const std::string text{std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_NE(text.find("xvfb-run"), std::string::npos);
    EXPECT_NE(text.find("--headless"), std::string::npos);
}

}  // namespace
