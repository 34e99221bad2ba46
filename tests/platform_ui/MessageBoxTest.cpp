#include "platform/ui/MessageBox.h"

#include "WindowTestSupport.h"

#include "PixelCanvas.h"
#include "SurfacePixels.h"

#include "platform/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Display.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinThread.h"

#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What the box showed, and the input given to it once its loop runs.
struct Seen {
    std::string caption;
    std::string text;
    std::vector<int> buttons;
    bool ownerDisabled = false;
};

Seen g_seen;
std::vector<UINT> g_keys;
HWND g_owner = nullptr;

void AnswerBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = GetActiveWindow();
    if (box == nullptr || GetDlgItem(box, IDC_MESSAGEBOX_TEXT) == nullptr)
        return;
    KillTimer(nullptr, timer);
    char text[1024] = {};
    GetWindowTextA(box, text, sizeof text);
    g_seen.caption = text;
    GetDlgItemTextA(box, IDC_MESSAGEBOX_TEXT, text, sizeof text);
    g_seen.text = text;
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
        if (GetDlgItem(box, id) != nullptr)
            g_seen.buttons.push_back(id);
    g_seen.ownerDisabled = g_owner != nullptr && !IsWindowEnabled(g_owner);
    for (UINT key : g_keys) {
        InjectKey(key, true);
        InjectKey(key, false);
    }
}

struct BoxCase {
    const char* name;
    UINT type;
    std::vector<UINT> keys;  // typed into the box
    std::vector<int> buttons;
    int answer;
};

// A box over an owner window of its own.
class BoxOwner : public testing::Test {
protected:
    void SetUp() override
    {
        g_owner = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
        SetForegroundWindow(g_owner);
        g_seen = Seen{};
    }
    void TearDown() override { DestroyWindow(g_owner); }

    TestWindows m_windows;
};

class MessageBoxes : public BoxOwner, public testing::WithParamInterface<BoxCase> {};

// Enter presses the default button; Escape answers Cancel only where there is
// one (OK alone answers OK).
TEST_P(MessageBoxes, AnswersTheButtonChosen)
{
    const BoxCase& tested = GetParam();
    g_keys = tested.keys;
    SetTimer(nullptr, 0, 0, AnswerBox);
    EXPECT_EQ(MessageBoxA(g_owner, "Remove the files?\nAll of them.", "Links", tested.type), tested.answer);
    EXPECT_EQ(g_seen.caption, "Links");
    EXPECT_EQ(g_seen.text, "Remove the files?\nAll of them.");
    EXPECT_EQ(g_seen.buttons, tested.buttons);
    EXPECT_TRUE(g_seen.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(g_owner));
}

INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxes,
    testing::Values(BoxCase{"OkByEnter", MB_OK, {VK_RETURN}, {IDOK}, IDOK},
                    BoxCase{"OkByEscape", MB_OK, {VK_ESCAPE}, {IDOK}, IDOK},
                    BoxCase{"YesByEnter", MB_YESNO | MB_ICONQUESTION, {VK_RETURN}, {IDYES, IDNO}, IDYES},
                    BoxCase{"SecondDefault", MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, {IDYES, IDNO}, IDNO},
                    BoxCase{"EscapeWithoutCancelDoesNothing", MB_YESNO, {VK_ESCAPE, VK_RETURN}, {IDYES, IDNO}, IDYES},
                    BoxCase{"CancelByEscape", MB_YESNOCANCEL, {VK_ESCAPE}, {IDCANCEL, IDYES, IDNO}, IDCANCEL},
                    BoxCase{"TabMovesToNo", MB_YESNO, {VK_TAB, VK_RETURN}, {IDYES, IDNO}, IDNO},
                    BoxCase{"RetryCancel", MB_RETRYCANCEL, {VK_RETURN}, {IDCANCEL, IDRETRY}, IDRETRY}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBoxes, ANullCaptionIsError)
{
    g_keys = {VK_RETURN};
    SetTimer(nullptr, 0, 0, AnswerBox);
    EXPECT_EQ(MessageBoxA(g_owner, nullptr, nullptr, MB_OKCANCEL), IDOK);
    EXPECT_EQ(g_seen.caption, "Error");
    EXPECT_EQ(g_seen.text, "");
}

// The icon the type asks for stands left of the text: its ground fills the
// most of its shape, its sign is drawn on it; a box without one has none.
struct IconCase {
    const char* name;
    UINT type;
    COLORREF ground;
    COLORREF sign;
};

struct IconSeen {
    bool shown = false;
    std::map<COLORREF, int> colours;
    int textLeft = 0;
    int iconRight = 0;
};
IconSeen g_icon;

void LookAtTheIcon(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = GetActiveWindow();
    if (box == nullptr || GetDlgItem(box, IDC_MESSAGEBOX_TEXT) == nullptr)
        return;
    KillTimer(nullptr, timer);
    UpdateWindow(box);
    HWND icon = GetDlgItem(box, IDC_MESSAGEBOX_ICON);
    RECT text{};
    GetWindowRect(GetDlgItem(box, IDC_MESSAGEBOX_TEXT), &text);
    g_icon.textLeft = text.left;
    if (icon != nullptr) {
        g_icon.shown = true;
        RECT place{};
        GetWindowRect(icon, &place);
        g_icon.iconRight = place.right;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ++g_icon.colours[ClientPixel(icon, x, y)];
    }
    const auto defaultButton = LOWORD(static_cast<DWORD>(SendMessageA(box, DM_GETDEFID, 0, 0)));
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(defaultButton, BN_CLICKED), 0);
}

// The icon's ground (the colour filling most of it) and whether its sign is drawn.
void ExpectTheIcon(COLORREF ground, COLORREF sign)
{
    ASSERT_TRUE(g_icon.shown);
    EXPECT_LE(g_icon.iconRight, g_icon.textLeft) << "the icon stands left of the text";
    g_icon.colours.erase(GetSysColor(COLOR_3DFACE));  // round the shape
    const auto most = std::max_element(g_icon.colours.begin(), g_icon.colours.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(most->first, ground);
    EXPECT_GT(g_icon.colours[sign], 10) << "the sign";
}

class MessageBoxIcons : public BoxOwner, public testing::WithParamInterface<IconCase> {};

TEST_P(MessageBoxIcons, ShowTheIconTheTypeAsksFor)
{
    g_icon = IconSeen{};
    SetTimer(nullptr, 0, 0, LookAtTheIcon);
    EXPECT_EQ(MessageBoxA(g_owner, "Something happened.", "Icons", MB_OK | GetParam().type), IDOK);
    ExpectTheIcon(GetParam().ground, GetParam().sign);
}

INSTANTIATE_TEST_SUITE_P(Types, MessageBoxIcons,
                         testing::Values(IconCase{"Error", MB_ICONERROR, RGB(255, 0, 0), RGB(255, 255, 255)},
                                         IconCase{"Question", MB_ICONQUESTION, RGB(255, 255, 255), RGB(0, 0, 255)},
                                         IconCase{"Warning", MB_ICONWARNING, RGB(255, 255, 0), RGB(0, 0, 0)},
                                         IconCase{"Information", MB_ICONINFORMATION, RGB(255, 255, 255), RGB(0, 0, 255)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxOwner, WithoutAnIconTypeTheTextStandsAlone)
{
    g_icon = IconSeen{};
    SetTimer(nullptr, 0, 0, LookAtTheIcon);
    EXPECT_EQ(MessageBoxA(g_owner, "Plain.", "Icons", MB_OK), IDOK);
    EXPECT_FALSE(g_icon.shown);
}

// The framework's box given no icon takes the one its buttons call for: an
// exclamation mark for OK and OK/Cancel, a question mark for Yes/No and
// Yes/No/Cancel, none for the retry boxes; an icon asked for stays.
struct FrameworkIconCase {
    const char* name;
    UINT type;
    int answer;  // the default button's
    LPCSTR icon;  // none: nullptr
};

const COLORREF yellow = RGB(255, 255, 0);
const COLORREF white = RGB(255, 255, 255);
const COLORREF blue = RGB(0, 0, 255);
const COLORREF red = RGB(255, 0, 0);
const COLORREF black = RGB(0, 0, 0);

void ExpectTheSystemIcon(LPCSTR icon)
{
    if (icon == nullptr) {
        EXPECT_FALSE(g_icon.shown);
        return;
    }
    if (icon == IDI_WARNING)
        ExpectTheIcon(yellow, black);
    else if (icon == IDI_QUESTION)
        ExpectTheIcon(white, blue);
    else
        ExpectTheIcon(red, white);
}

class FrameworkMessageBoxIcons : public BoxOwner, public testing::WithParamInterface<FrameworkIconCase> {};

TEST_P(FrameworkMessageBoxIcons, FollowTheButtonsWhenNoneIsAskedFor)
{
    CWinApp application("Icons");
    g_icon = IconSeen{};
    SetTimer(nullptr, 0, 0, LookAtTheIcon);
    EXPECT_EQ(application.DoMessageBox("Something happened.", GetParam().type, 0), GetParam().answer);
    ExpectTheSystemIcon(GetParam().icon);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FrameworkMessageBoxIcons,
    testing::Values(FrameworkIconCase{"Ok", MB_OK, IDOK, IDI_WARNING},
                    FrameworkIconCase{"OkCancel", MB_OKCANCEL, IDOK, IDI_WARNING},
                    FrameworkIconCase{"YesNo", MB_YESNO, IDYES, IDI_QUESTION},
                    FrameworkIconCase{"YesNoCancel", MB_YESNOCANCEL, IDYES, IDI_QUESTION},
                    FrameworkIconCase{"RetryCancel", MB_RETRYCANCEL, IDRETRY, nullptr},
                    FrameworkIconCase{"AbortRetryIgnore", MB_ABORTRETRYIGNORE, IDABORT, nullptr},
                    FrameworkIconCase{"ErrorAskedFor", MB_YESNO | MB_ICONERROR, IDYES, IDI_ERROR}),
    [](const auto& info) { return std::string(info.param.name); });

// AfxMessageBox of a program on a display (Xvfb started here) goes through
// the application's DoMessageBox: a Yes/No question shows the question mark.
TEST(FrameworkMessageBox, OnADisplayShowsTheIconOfItsButtons)
{
    if (!Xvfb::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    DisplayEnvironment environment("DISPLAY=" + server.Display());
    const pid_t child = Spawn({"/proc/self/exe", "--gtest_filter=FrameworkMessageBox.DISABLED_*",
                               "--gtest_also_run_disabled_tests"},
                              environment.envp(), nullptr);
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitFor(child), 0) << "see the output above";
}

// Run by the test above in a process of its own, with DISPLAY set.
TEST(FrameworkMessageBox, DISABLED_AfxMessageBoxShowsTheQuestionMarkForYesNo)
{
    TestWindows windows;
    CWinApp application("Shown");
    g_owner = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 350, 250});
    SetForegroundWindow(g_owner);
    ASSERT_TRUE(IsDisplayShown());
    g_icon = IconSeen{};
    SetTimer(nullptr, 0, 20, LookAtTheIcon);
    EXPECT_EQ(AfxMessageBox("Remove the link?", MB_YESNO), IDYES);
    ExpectTheSystemIcon(IDI_QUESTION);
    DestroyWindow(g_owner);
}

// Each of the message box's icons is a picture of its own, unlike the other
// system icons' frame.
TEST(SystemIcons, TheMessageBoxIconsDiffer)
{
    std::set<std::vector<COLORREF>> pictures;
    for (LPCSTR id : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION}) {
        PixelCanvas canvas(32, 32, RGB(0, 128, 128));
        DrawIconEx(canvas.dc(), 0, 0, LoadIconA(nullptr, id), 0, 0, 0, nullptr, DI_NORMAL);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                pixels.push_back(canvas.At(x, y));
        pictures.insert(pixels);
    }
    EXPECT_EQ(pictures.size(), 5u);
}

}  // namespace
