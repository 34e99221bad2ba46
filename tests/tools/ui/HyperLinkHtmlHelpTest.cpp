#include "ControlTestSupport.h"
#include "doubles/TestDoubles.h"
#include "support/ClassRegistration.h"

#include "tools/ui/VNHyperLinkHtmlHelp.h"

#include "platform/Guid.h"
#include "platform/Module.h"

#include <cstdlib>

namespace {

// The class whose registration names the help control's library.
constexpr CLSID CLSID_HelpControl = {0xADB880A6, 0xD8FF, 0x11CF, {0x93, 0x77, 0x00, 0xAA, 0x00, 0x3B, 0x7A, 0x11}};

class HelpLinkTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        HMODULE module = LoadLibraryA(TEST_HELP_MODULE);
        ASSERT_NE(module, nullptr);
        m_control = reinterpret_cast<HelpControlEntry>(GetProcAddress(module, "TestHelpControl"));
        ASSERT_NE(m_control, nullptr);
        RegisterInprocServer(CLSID_HelpControl, TEST_HELP_MODULE);
        ASSERT_TRUE(m_helpWindow.CreateEx(0, nullptr, "Help", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        m_control(m_helpWindow.m_hWnd, nullptr);
    }

    void Attach(CVNHyperLinkHtmlHelp& link, int id = 1200)
    {
        ASSERT_TRUE(link.SubclassWindow(Child("Static", "Help", SS_LEFT, {10, 10, 100, 30}, id)));
    }

    HelpCall LastCall()
    {
        HelpCall call;
        m_control(m_helpWindow.m_hWnd, &call);
        return call;
    }

    HelpControlEntry m_control = nullptr;
    CWnd m_helpWindow;
};

struct ContextCase {
    DWORD context;
    int id;
    DWORD asked;
};

class HelpContextTest : public HelpLinkTest, public ::testing::WithParamInterface<ContextCase> {};

TEST_P(HelpContextTest, AContextLinkAsksForItsContextInTheParentsName)
{
    CVNHyperLinkHtmlHelp link(CPathEx("/help/file.chm"), GetParam().context);
    Attach(link, GetParam().id);
    const int before = LastCall().calls;
    EXPECT_EQ(link.LaunchURL(), static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(m_helpWindow.m_hWnd)));
    const HelpCall call = LastCall();
    EXPECT_EQ(call.calls, before + 1);
    EXPECT_EQ(call.caller, m_parent.m_hWnd);
    EXPECT_STREQ(call.file, "/help/file.chm");
    EXPECT_EQ(call.command, HH_HELP_CONTEXT);
    EXPECT_EQ(call.context, GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(Contexts, HelpContextTest,
                         ::testing::Values(ContextCase{0, 1200, 0x50000 + 1200}, ContextCase{42, 1200, 42}));

TEST_F(HelpLinkTest, ATopicLinkNamesItsTopicAndWindowType)
{
    CVNHyperLinkHtmlHelp link(CPathEx("file.chm"), CString("intro.htm"), "main");
    Attach(link);
    EXPECT_STREQ(link.GetURL(), "file.chm>main");
    link.LaunchURL();
    HelpCall call = LastCall();
    EXPECT_STREQ(call.file, "file.chm>main");
    EXPECT_EQ(call.command, HH_DISPLAY_TOPIC);
    EXPECT_STREQ(call.topic, "intro.htm");

    link.SetWindowType("");
    EXPECT_STREQ(link.GetWindowType(), "");
    EXPECT_STREQ(link.GetURL(), "file.chm") << "the window text is never the address";
}

TEST_F(HelpLinkTest, NoHelpWindowTellsTheUserAndAnswersZero)
{
    CVNHyperLinkHtmlHelp link(CPathEx("file.chm"), 7);
    Attach(link);
    m_control(nullptr, nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(link.LaunchURL(), 0u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to launch help.\n");
}

using HelpLinkDeathTest = ControlTest;

// The binding is made once per process, so this runs in a process of its own
// where nothing registered the help library.
TEST_F(HelpLinkDeathTest, WithoutTheHelpLibraryEveryLaunchFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CVNHyperLinkHtmlHelp link(CPathEx("file.chm"), 7);
            link.SubclassWindow(Child("Static", "Help", SS_LEFT, {10, 10, 100, 30}));
            const bool failed = link.LaunchURL() == 0 && link.LaunchURL() == 0;
            // Ends at once: the windows of the test are not taken down in this process.
            std::_Exit(failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Failed to launch help.");
}

}  // namespace
