#include "platform/ui/MessageBox.h"

#include "WindowTestSupport.h"

#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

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

class MessageBoxes : public testing::TestWithParam<BoxCase> {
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

}  // namespace
