// Typed text on an X server (an Xvfb started here, with a German layout and
// the compose key on Menu): the layout's shift and AltGr levels, its dead keys
// and the compose key type what they type there, into an edit, in the ANSI
// code page (UTF-8, or 1252, which lacks some of them and leaves them out),
// while the virtual keys stay those of the keys' first level.
#include "WindowTestSupport.h"

#include "platform/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Display.h"

#include "support/XvfbServer.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Run by the test below, in a process of its own with DISPLAY set.
constexpr const char* ChildTest = "KeyboardLayout.DISABLED_TypingIntoAnEditOnTheDisplay";

struct TypedKeys {
    std::vector<std::string> keys;  // xdotool's key names, pressed and let go in turn
    UINT virtualKey;                // a WM_KEYDOWN the keys send
    std::string utf8;               // the characters they type, in UTF-8
    std::string windows1252;        // and in code page 1252
};

const std::vector<TypedKeys> germanKeys = {
    {{"shift+7"}, '7', "/", "/"},
    {{"shift+0"}, '0', "=", "="},
    {{"at"}, 'Q', "@", "@"},                                         // AltGr+Q
    {{"EuroSign"}, 'E', "\xe2\x82\xac", "\x80"},                     // AltGr+E
    {{"udiaeresis"}, VK_PACKET, "\xc3\xbc", "\xfc"},                 // a key of its own
    {{"Udiaeresis"}, VK_PACKET, "\xc3\x9c", "\xdc"},
    {{"ssharp"}, VK_PACKET, "\xc3\x9f", "\xdf"},
    {{"dead_circumflex", "e"}, VK_PACKET, "\xc3\xaa", "\xea"},       // composed by the input method
    {{"dead_acute", "e"}, VK_PACKET, "\xc3\xa9", "\xe9"},
    {{"Multi_key", "o", "e"}, VK_PACKET, "\xc5\x93", "\x9c"},
    {{"dead_circumflex", "c"}, VK_PACKET, "\xc4\x89", ""},           // no such character in 1252
    {{"G", "r", "udiaeresis", "ssharp", "e", "space", "EuroSign", "space", "o", "k"}, 'K',
     "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac ok", "Gr\xfc\xdf" "e \x80 ok"},
};

std::string Joined(const std::vector<std::string>& keys)
{
    std::string joined;
    for (const std::string& key : keys)
        joined += (joined.empty() ? "" : " ") + key;
    return joined;
}

bool Succeeds(const std::vector<std::string>& command, char** environment = environ)
{
    const pid_t run = Spawn(command, environment, nullptr);
    return run > 0 && WaitFor(run) == 0;
}

TEST(KeyboardLayout, KeysTypeWhatTheLayoutSays)
{
    if (!Xvfb::Installed() || !OnPath("xdotool") || !OnPath("setxkbmap"))
        GTEST_SKIP() << "Xvfb, xdotool or setxkbmap is not installed";
    Xvfb server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(Succeeds({"setxkbmap", "-display", server.Display(), "-layout", "de", "-option", "compose:menu"}));
    for (const char* codePage : {"", "1252"}) {
        SCOPED_TRACE(std::string("code page ") + codePage);
        DisplayEnvironment environment("DISPLAY=" + server.Display(),
                                       {"LC_ALL=C.UTF-8", std::string("VN_ANSI_CODE_PAGE=") + codePage});
        EXPECT_TRUE(Succeeds({"/proc/self/exe", std::string("--gtest_filter=") + ChildTest,
                              "--gtest_also_run_disabled_tests"},
                             environment.envp()))
            << "see the output above";
    }
}

// --- run by the test above ---

std::string Text(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::vector<WPARAM> KeysDown(const MessageLog& log, HWND window)
{
    std::vector<WPARAM> keys;
    for (const LoggedMessage& message : log.Messages())
        if (message.window == window && message.message == WM_KEYDOWN)
            keys.push_back(message.wParam);
    return keys;
}

TEST(KeyboardLayout, DISABLED_TypingIntoAnEditOnTheDisplay)
{
    TestWindows windows;
    HWND frame = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 200}, nullptr, 0, 0, "Keys");
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 360, 24,
                                frame, nullptr, nullptr, nullptr);
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window id = DisplayWindowId(frame);
    ASSERT_TRUE(PumpUntil([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(x, id, &attributes) != 0 && attributes.map_state == IsViewable;
    }));
    XSetInputFocus(x, id, RevertToParent, CurrentTime);
    XSync(x, False);
    SetFocus(edit);
    const bool utf8 = GetACP() == CP_UTF8;
    for (const TypedKeys& typed : germanKeys) {
        SCOPED_TRACE(Joined(typed.keys));
        SetWindowTextA(edit, "");
        MessageLog log;
        // Between two plain letters, so that a character left out shows.
        std::vector<std::string> command{"xdotool", "key", "a"};
        command.insert(command.end(), typed.keys.begin(), typed.keys.end());
        command.push_back("b");
        ASSERT_TRUE(Succeeds(command));
        const std::string expected = "a" + (utf8 ? typed.utf8 : typed.windows1252) + "b";
        PumpUntil([&] { return Text(edit).size() >= expected.size() && Text(edit).back() == 'b'; });
        EXPECT_EQ(Text(edit), expected);
        const std::vector<WPARAM> keys = KeysDown(log, edit);
        EXPECT_NE(std::find(keys.begin(), keys.end(), typed.virtualKey), keys.end());
    }
    XCloseDisplay(x);
    DestroyWindow(frame);
}

}  // namespace
