#include "ControlTestSupport.h"
#include "doubles/TestDoubles.h"
#include "support/ClassRegistration.h"

#include "tools/ui/VNHyperLink.h"

#include "platform/Module.h"
#include "platform/ResourceChain.h"
#include "platform/ui/Images.h"
#include "platform/ui/Input.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/WebBrowser.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr COLORREF unvisited = RGB(0, 0, 255);
constexpr COLORREF hover = RGB(0, 0, 160);
constexpr COLORREF black = RGB(0, 0, 0);

class HyperLinkTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override
    {
        CoUninitialize();
        ControlTest::TearDown();
        DeleteObject(m_font);
    }

    // A static in the parent, given the font unless told not to, then attached.
    void Attach(CVNHyperLink& link, const char* text, DWORD style = SS_LEFT, DWORD exStyle = 0, bool font = true,
                RECT rect = {10, 10, 310, 40})
    {
        HWND control = Child("Static", text, style, rect, 1200, exStyle);
        if (font)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        ASSERT_TRUE(link.SubclassWindow(control));
        link.Invalidate(TRUE);
        Pump();
    }

    SIZE Extent(const std::string& text) const
    {
        HDC dc = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, m_font);
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        return size;
    }

    static POINT OnScreen(CWnd& window, POINT client)
    {
        window.ClientToScreen(&client);
        return client;
    }

    static HCURSOR LibraryCursor(UINT id)
    {
        LPCSTR name = MAKEINTRESOURCEA(id);
        return LoadCursorA(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
    }

    HFONT m_font = nullptr;
};

// --- display text, link part and hit rectangle ---

struct MarkerCase {
    const char* text;
    DWORD style;
    const char* shown;
    int start;
};

class LinkMarkerTest : public HyperLinkTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(LinkMarkerTest, TheMarkerSplitsTheTextAndTheHitRectangleCoversTheLinkPart)
{
    const MarkerCase& given = GetParam();
    CVNHyperLink link("http://example.org/", "", given.style);
    Attach(link, given.text);
    CString shown;
    EXPECT_EQ(link.GetDisplayText(shown), given.start);
    EXPECT_STREQ(shown, given.shown);

    const std::string display = given.shown;
    const SIZE whole = Extent(display);
    const int left = given.start == -1 ? 0 : Extent(display.substr(0, given.start)).cx;
    EXPECT_EQ(link.GetHitTestRect(), CRect(left, 0, whole.cx, whole.cy));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LinkMarkerTest,
    ::testing::Values(MarkerCase{"Visit our @home page", VNHLS_MARKEDLINK, "Visit our home page", 10},
                      MarkerCase{"size@@2", VNHLS_MARKEDLINK, "size@2", -1},
                      MarkerCase{"Help@", VNHLS_MARKEDLINK, "Help", 4},
                      MarkerCase{"a@@b@c@d", VNHLS_MARKEDLINK, "a@bc@d", 3},
                      MarkerCase{"Visit our @home page", 0, "Visit our @home page", -1}));

struct BorderCase {
    DWORD style;
    DWORD exStyle;
};

class LinkBorderTest : public HyperLinkTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(LinkBorderTest, AFramedControlIsALinkAllOver)
{
    CVNHyperLink link;
    Attach(link, "Link", GetParam().style, GetParam().exStyle);
    EXPECT_TRUE(link.ControlHasBorder());
    CRect client;
    link.GetClientRect(&client);
    EXPECT_EQ(link.GetHitTestRect(), client);
}

INSTANTIATE_TEST_SUITE_P(Styles, LinkBorderTest,
                         ::testing::Values(BorderCase{SS_LEFT, WS_EX_CLIENTEDGE}, BorderCase{SS_BLACKFRAME, 0},
                                           BorderCase{SS_LEFT, WS_EX_STATICEDGE},
                                           BorderCase{SS_ETCHEDFRAME, 0}));

TEST_F(HyperLinkTest, TheHitRectangleFollowsTheAlignmentAndTheText)
{
    CVNHyperLink link;
    Attach(link, "Centre", SS_CENTER | SS_CENTERIMAGE);
    EXPECT_EQ(link.GetTextFormat(), static_cast<UINT>(DT_WORDBREAK | DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    SIZE size = Extent("Centre");
    CRect expected(150 - size.cx / 2, 15 - size.cy / 2, 0, 0);
    expected.right = expected.left + size.cx;
    expected.bottom = expected.top + size.cy;
    EXPECT_EQ(link.GetHitTestRect(), expected);

    link.SetWindowText("Centred again");
    size = Extent("Centred again");
    EXPECT_EQ(link.GetHitTestRect().Width(), size.cx) << "a new text moves the hit rectangle";
}

// --- drawing ---

TEST_F(HyperLinkTest, OnlyTheMarkedPartIsDrawnUnderlinedInTheLinkColour)
{
    CVNHyperLink link("", "", VNHLS_MARKEDLINK);
    Attach(link, "Visit our @home page");
    const CRect hit = link.GetHitTestRect();
    const CRect head(0, 0, hit.left, hit.bottom);
    EXPECT_GT(Count(link, head, black), 20) << "the head in the window text colour";
    EXPECT_EQ(Count(link, head, unvisited), 0);
    EXPECT_EQ(Count(link, hit, black), 0);
    EXPECT_GT(LongestRunIn(link, hit, unvisited), hit.Width() * 9 / 10) << "the link part underlined";
    EXPECT_LT(LongestRunIn(link, head, black), head.Width() / 2) << "the head not underlined";
    EXPECT_EQ(Pixel(link, 299, 29), GetSysColor(COLOR_BTNFACE)) << "the background";
}

TEST_F(HyperLinkTest, ALiteralAtSignLeavesTheWholeTextInTheLinkColourWithoutUnderline)
{
    CVNHyperLink link("", "", VNHLS_MARKEDLINK);
    Attach(link, "size@@2");
    const CRect hit = link.GetHitTestRect();
    EXPECT_GT(Count(link, hit, unvisited), 20);
    EXPECT_EQ(Count(link, hit, black), 0);
    EXPECT_LT(LongestRunIn(link, hit, unvisited), hit.Width() / 2);
}

TEST_F(HyperLinkTest, APlainLinkIsDrawnUnderlinedInTheLinkColourThroughTheReflectedColours)
{
    CVNHyperLink link;
    Attach(link, "Plain link");
    const CRect hit = link.GetHitTestRect();
    EXPECT_GT(LongestRunIn(link, hit, unvisited), hit.Width() * 9 / 10);
    EXPECT_EQ(Count(link, hit, black), 0);

    link.SetUnderline(false);
    EXPECT_FALSE(link.GetUnderline());
    // The plain link draws on what lies below it, so the parent paints first.
    m_parent.Invalidate(TRUE);
    Pump();
    EXPECT_LT(LongestRunIn(link, hit, unvisited), hit.Width() / 2) << "the drawing follows the setting";
}

TEST_F(HyperLinkTest, AControlWithoutAFontDrawsItsLinkPartWithoutUnderline)
{
    CVNHyperLink link("", "", VNHLS_MARKEDLINK);
    Attach(link, "Go @there now", SS_LEFT, 0, false);
    CFont underlined;
    EXPECT_FALSE(link.CreateUnderlinedFont(&underlined));
    const CRect hit = link.GetHitTestRect();
    EXPECT_GT(Count(link, hit, unvisited), 10);
    EXPECT_LT(LongestRunIn(link, hit, unvisited), hit.Width() * 3 / 4);
}

TEST_F(HyperLinkTest, TheFocusFrameIsDottedWithTheFocusAndErasedWithout)
{
    CVNHyperLink link("", "", VNHLS_MARKEDLINK);
    Attach(link, "@Focus", SS_CENTER | SS_CENTERIMAGE | WS_TABSTOP);
    const CRect hit = link.GetHitTestRect();
    const int column = hit.left - 2;
    const CRect edge(column, hit.top - 1, column + 1, hit.bottom + 1);

    link.SetFocus();
    Pump();
    const int dots = Count(link, edge, black);
    EXPECT_GE(dots, edge.Height() / 2 - 1) << "every other pixel";
    EXPECT_LE(dots, edge.Height() / 2 + 1);
    EXPECT_EQ(LongestRun(link, hit.top - 2, hit.left - 2, hit.right + 2, black), 1) << "dots, not a line";

    m_parent.SetFocus();
    Pump();
    EXPECT_EQ(Count(link, edge, black), 0);
    EXPECT_EQ(Count(link, edge, GetSysColor(COLOR_BTNFACE)), edge.Height());
}

TEST_F(HyperLinkTest, AControlWithoutTabStopDrawsNoFocusFrame)
{
    CVNHyperLink link("", "", VNHLS_MARKEDLINK);
    Attach(link, "@Focus", SS_CENTER | SS_CENTERIMAGE);
    link.SetFocus();
    Pump();
    const CRect hit = link.GetHitTestRect();
    EXPECT_EQ(Count(link, CRect(hit.left - 2, hit.top - 2, hit.left - 1, hit.bottom + 2), black), 0);
}

// --- mouse, colours and cursors ---

TEST_F(HyperLinkTest, TheColourFollowsTheMouseAndTheFirstClick)
{
    CVNHyperLink link;
    Attach(link, "Tracked link");
    const CRect hit = link.GetHitTestRect();
    const POINT inside = OnScreen(link, hit.CenterPoint());
    const POINT outside = OnScreen(link, {hit.right + 20, hit.top + 2});

    InjectMouseMove(inside);
    Pump();
    EXPECT_EQ(link.GetLinkColor(), VNHL_COLOR_HOVER);
    EXPECT_EQ(GetCapture(), link.m_hWnd);
    EXPECT_EQ(GetCursor(), LibraryCursor(IDC_VNHL_LINK));
    EXPECT_GT(Count(link, hit, hover), 10) << "repainted in the hover colour";

    InjectMouseButton(VK_LBUTTON, true, inside);
    InjectMouseMove(inside);
    Pump();
    EXPECT_EQ(link.GetLinkColor(), VNHL_COLOR_PRESSED);

    InjectMouseButton(VK_LBUTTON, false, outside);
    InjectMouseMove(outside);
    Pump();
    EXPECT_FALSE(link.IsVisited()) << "a release outside launches nothing";
    EXPECT_EQ(link.GetLinkColor(), VNHL_COLOR_UNVISITED);
    EXPECT_EQ(GetCapture(), nullptr);

    InjectClick(VK_LBUTTON, inside);
    Pump();
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(GetCursor(), LibraryCursor(IDC_VNHL_LINK));
    EXPECT_EQ(link.GetLinkColor(), VNHL_COLOR_HOVER);
    EXPECT_EQ(CWnd::GetFocus(), &link);
    InjectMouseMove(outside);
    Pump();
    EXPECT_EQ(link.GetLinkColor(), VNHL_COLOR_HOVER) << "a visited link stays in the hover colour";
}

TEST_F(HyperLinkTest, TheLibraryCursorsAreHandsPointingAtTheirHotSpot)
{
    for (UINT id : {IDC_VNHL_LINK, IDC_VNHL_LAUNCHING}) {
        HCURSOR cursor = LibraryCursor(id);
        ASSERT_NE(cursor, nullptr) << id;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, 5u);
        EXPECT_EQ(info.yHotspot, 0u);
        BITMAP mask{};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, 32);
        DeleteObject(info.hbmMask);
        if (info.hbmColor != nullptr)
            DeleteObject(info.hbmColor);
    }
    EXPECT_NE(LibraryCursor(IDC_VNHL_LINK), LibraryCursor(IDC_VNHL_LAUNCHING));
}

// --- addresses and tips ---

TEST_F(HyperLinkTest, AnEmptyAddressIsTheRawWindowText)
{
    CVNHyperLink link("", "", VNHLS_MARKEDLINK);
    Attach(link, "see @www.example.org");
    EXPECT_STREQ(link.GetURL(), "see @www.example.org");
    link.SetURL("");
    EXPECT_STREQ(link.GetURL(), "see @www.example.org") << "an empty address is ignored";
    link.SetURL("http://example.org/");
    EXPECT_STREQ(link.GetURL(), "http://example.org/");
    link.SetURL("");
    EXPECT_STREQ(link.GetURL(), "http://example.org/");
}

TEST_F(HyperLinkTest, TheConstructorsTipIsTheToolsText)
{
    CVNHyperLink link("http://example.org/", "Opens the site", 0);
    Attach(link, "Site");
    EXPECT_STREQ(link.GetTip(), "Opens the site");
    link.SetTip("Another tip");
    EXPECT_STREQ(link.GetTip(), "Another tip");
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
}

// --- the browser ---

class BrowserLaunchTest : public HyperLinkTest {
protected:
    void SetUp() override
    {
        HyperLinkTest::SetUp();
        HMODULE module = LoadLibraryA(TEST_BROWSER_MODULE);
        ASSERT_NE(module, nullptr);
        m_control = reinterpret_cast<BrowserControlEntry>(GetProcAddress(module, "TestBrowserControl"));
        ASSERT_NE(m_control, nullptr);
        Behave({});
    }

    void Register() { RegisterInprocServer(CLSID_InternetExplorer, TEST_BROWSER_MODULE); }
    void Behave(BrowserBehaviour behaviour) { m_control(&behaviour, nullptr); }
    BrowserCalls Received()
    {
        BrowserCalls calls;
        m_control(nullptr, &calls);
        return calls;
    }

    BrowserControlEntry m_control = nullptr;
};

TEST_F(BrowserLaunchTest, TheBrowserIsShownAndNavigatedToTheAddress)
{
    Register();
    CWnd browserWindow;
    ASSERT_TRUE(browserWindow.CreateEx(0, nullptr, "Browser", WS_POPUP | WS_VISIBLE, 500, 0, 50, 50, nullptr, nullptr));
    Behave({S_OK, reinterpret_cast<LONG_PTR>(browserWindow.m_hWnd)});
    SetForegroundWindow(m_parent.m_hWnd);
    CVNHyperLink link("http://example.org/page?a=1&b=2");
    Attach(link, "Example");
    EXPECT_EQ(link.LaunchURL(), 33u);
    const BrowserCalls calls = Received();
    EXPECT_TRUE(calls.visible);
    EXPECT_STREQ(calls.url, "http://example.org/page?a=1&b=2");
    EXPECT_EQ(calls.flagsType, VT_I4);
    EXPECT_EQ(calls.flags, 0);
    EXPECT_TRUE(calls.textsEmpty) << "frame, post data and headers are empty texts";
    EXPECT_EQ(calls.released, calls.created);
    EXPECT_EQ(GetForegroundWindow(), browserWindow.m_hWnd);
}

TEST_F(BrowserLaunchTest, AFailedNavigationAnswersZeroAndReleasesTheBrowser)
{
    Register();
    Behave({E_FAIL, 0});
    CVNHyperLink link("http://example.org/");
    Attach(link, "Example");
    EXPECT_EQ(link.LaunchURL(), 0u);
    const BrowserCalls calls = Received();
    EXPECT_EQ(calls.created, 1);
    EXPECT_EQ(calls.released, 1);
}

// Without a registered browser the desktop's opener is run from PATH; here a
// stub that writes its arguments, one a line, to a file beside it.
class DesktopOpenerTest : public BrowserLaunchTest {
protected:
    void SetUp() override
    {
        BrowserLaunchTest::SetUp();
        m_savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        std::filesystem::create_directories(m_folder / "bin");
        setenv("PATH", (m_folder / "bin").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_savedPath.c_str(), 1);
        BrowserLaunchTest::TearDown();
    }
    void InstallOpener()
    {
        const std::filesystem::path stub = m_folder / "bin" / "xdg-open";
        std::ofstream(stub) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << (m_folder / "args.tmp").string()
                            << "'\n/bin/mv '" << (m_folder / "args.tmp").string() << "' '" << Opened().string() << "'\n";
        std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    }
    std::filesystem::path Opened() const { return m_folder / "args"; }
    // The stub's lines once it has run (it runs on its own).
    std::vector<std::string> OpenerArguments() const
    {
        for (int tries = 0; tries < 500 && !std::filesystem::exists(Opened()); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream file(Opened());
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    std::string m_savedPath;
};

TEST_F(DesktopOpenerTest, OpensTheAddressAsOneArgumentWithoutAShell)
{
    InstallOpener();
    const char* address = "http://example.org/a b;$(touch gone)&c=`id`";
    CVNHyperLink link(address);
    Attach(link, "Example");
    EXPECT_EQ(link.LaunchURL(), 33u);
    EXPECT_EQ(OpenerArguments(), (std::vector<std::string>{"1", address}));
    EXPECT_FALSE(std::filesystem::exists("gone"));
    EXPECT_EQ(Received().created, 0) << "no browser was registered";
}

TEST_F(DesktopOpenerTest, WithoutAnyOpenerTheLaunchFailsAndTheLinkStillEndsVisited)
{
    CVNHyperLink link("http://example.org/");
    Attach(link, "Example");
    EXPECT_EQ(link.LaunchURL(), 0u);
    link.OnClick();
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(link.GetLinkColor(), VNHL_COLOR_HOVER);
    EXPECT_EQ(GetCursor(), LibraryCursor(IDC_VNHL_LINK));
    EXPECT_EQ(Received().created, 0);
}

TEST_F(BrowserLaunchTest, SpaceOnTheFocusedLinkLaunchesItLikeAClick)
{
    Register();
    CVNHyperLink link("", "", VNHLS_MARKEDLINK);
    Attach(link, "go to @example.org");
    SetForegroundWindow(m_parent.m_hWnd);
    link.SetFocus();
    InjectKey(VK_SPACE, true);
    InjectKey(VK_SPACE, false);
    Pump();
    EXPECT_TRUE(link.IsVisited());
    EXPECT_STREQ(Received().url, "go to @example.org") << "the raw window text, markers included";
}

}  // namespace
