#include "platform/ui/MessageBox.h"

#include "WindowTestSupport.h"

#include "PixelCanvas.h"
#include "SurfacePixels.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Images.h"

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
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

class MessageBoxIcons : public BoxOwner, public testing::WithParamInterface<IconCase> {};

TEST_P(MessageBoxIcons, ShowTheIconTheTypeAsksFor)
{
    g_icon = IconSeen{};
    SetTimer(nullptr, 0, 0, LookAtTheIcon);
    EXPECT_EQ(MessageBoxA(g_owner, "Something happened.", "Icons", MB_OK | GetParam().type), IDOK);
    ASSERT_TRUE(g_icon.shown);
    EXPECT_LE(g_icon.iconRight, g_icon.textLeft) << "the icon stands left of the text";
    g_icon.colours.erase(GetSysColor(COLOR_3DFACE));  // round the shape
    const auto most = std::max_element(g_icon.colours.begin(), g_icon.colours.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(most->first, GetParam().ground);
    EXPECT_GT(g_icon.colours[GetParam().sign], 10) << "the sign";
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
