#include "ControlTestSupport.h"

#include "tools/ui/VNToolTipStaticFunc.h"

#include "platform/ui/Input.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/SystemColors.h"

namespace {

class ToolTipStaticTest : public ControlTest {
protected:
    static CRect WorkArea()
    {
        CRect work;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        return work;
    }
    static CRect WindowRect(CWnd& window)
    {
        CRect rect;
        window.GetWindowRect(&rect);
        return rect;
    }
    // The tip's text drawn by DrawTipText into a memory context of the client's size.
    static int DarkPixelsIn(CVNToolTipStatic& tip, RECT area)
    {
        CRect client;
        tip.GetClientRect(&client);
        HDC memory = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateBitmap(client.Width(), client.Height(), 1, 32, nullptr);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(memory, RGB(0, 0, 0));
        CDC dc(memory);
        tip.DrawTipText(&dc, &client, FALSE);
        int dark = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                dark += GetPixel(memory, x, y) == RGB(0, 0, 0) ? 1 : 0;
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        return dark;
    }
};

TEST_F(ToolTipStaticTest, ATipShowsItsTextInTheTooltipColoursAndFitsIt)
{
    CVNToolTipStatic tip;
    ASSERT_TRUE(tip.Create("Short tip", CPoint(100, 100), &m_parent));
    Pump();
    EXPECT_STREQ(tip.GetTipText(), "Short tip");
    EXPECT_EQ(::GetWindow(tip, GW_OWNER), m_parent.m_hWnd);
    EXPECT_TRUE(tip.GetStyle() & WS_BORDER);
    CRect client;
    tip.GetClientRect(&client);
    EXPECT_GT(client.Width(), 20);
    EXPECT_LT(client.Width(), 120);
    EXPECT_GT(Count(tip, client, GetSysColor(COLOR_INFOBK)), client.Width() * client.Height() / 2);
    EXPECT_GT(Count(tip, client, GetSysColor(COLOR_INFOTEXT)), 20) << "the text";
    EXPECT_EQ(WindowRect(tip).TopLeft(), CPoint(100, 100)) << "the frame goes round the measured text";

    tip.SetTipText("A much longer tip than before");
    CRect wider;
    tip.GetClientRect(&wider);
    EXPECT_GT(wider.Width(), client.Width());
    EXPECT_EQ(WindowRect(tip).TopLeft(), CPoint(100, 100)) << "resizing keeps the place";
    tip.DestroyWindow();
}

TEST_F(ToolTipStaticTest, ATipNearTheRightEdgeWrapsThere)
{
    const CRect work = WorkArea();
    CVNToolTipStatic tip;
    ASSERT_TRUE(tip.Create("several short words that do not fit", CPoint(work.right - 80, 100), nullptr));
    const CRect rect = WindowRect(tip);
    EXPECT_LE(rect.right, work.right);
    EXPECT_EQ(rect.left, work.right - 80);
    CClientDC dc(&tip);
    EXPECT_GT(rect.Height(), 2 * dc.GetTextExtent("several").cy) << "wrapped onto several lines";
    tip.DestroyWindow();
}

TEST_F(ToolTipStaticTest, AWordWiderThanTheSpaceLeftMovesTheTipLeft)
{
    const CRect work = WorkArea();
    CVNToolTipStatic tip;
    ASSERT_TRUE(tip.Create("Unbreakablewordthatiswide", CPoint(work.right - 30, 100), nullptr));
    const CRect rect = WindowRect(tip);
    EXPECT_EQ(rect.right, work.right);
    EXPECT_LT(rect.left, work.right - 30);
    tip.DestroyWindow();
}

struct RelayCase {
    UINT message;
    WPARAM wParam;
    bool closes;
};

class ToolTipRelayTest : public ToolTipStaticTest, public ::testing::WithParamInterface<RelayCase> {};

TEST_P(ToolTipRelayTest, ATipClosesOnAClickOrEscapeOnly)
{
    CVNToolTipStatic tip;
    ASSERT_TRUE(tip.Create("Tip", CPoint(10, 10), &m_parent));
    MSG message{m_parent.m_hWnd, GetParam().message, GetParam().wParam, 0, 0, {}};
    tip.RelayEvent(&message);
    EXPECT_EQ(tip.m_hWnd == nullptr, GetParam().closes);
    tip.DestroyWindow();
    tip.RelayEvent(&message);
}

INSTANTIATE_TEST_SUITE_P(Messages, ToolTipRelayTest,
                         ::testing::Values(RelayCase{WM_LBUTTONDOWN, MK_LBUTTON, true},
                                           RelayCase{WM_RBUTTONDOWN, MK_RBUTTON, true},
                                           RelayCase{WM_MBUTTONDOWN, MK_MBUTTON, true},
                                           RelayCase{WM_CHAR, 0x1B, true}, RelayCase{WM_CHAR, 'a', false},
                                           RelayCase{WM_KEYDOWN, VK_ESCAPE, false},
                                           RelayCase{WM_MOUSEMOVE, 0, false}, RelayCase{WM_LBUTTONUP, 0, false}));

// --- signatures ---

TEST_F(ToolTipStaticTest, TheHighlightedArgumentIsBoldAndTheRestStaysInPlace)
{
    CVNToolTipStaticFunc bold;
    ASSERT_TRUE(bold.Create("Run(a, b, c)", CPoint(10, 10), nullptr, 1));
    CVNToolTipStaticFunc none;
    ASSERT_TRUE(none.Create("Run(a, b, c)", CPoint(10, 10), nullptr, 3));

    // The head and the first argument with its comma come first, in the normal font.
    CClientDC dc(&none);
    HGDIOBJ previous = dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    dc.SelectObject(previous);
    CRect client;
    none.GetClientRect(&client);
    const int height = client.Height();
    int firstDifference = -1;
    for (int x = 0; x < client.Width() && firstDifference == -1; ++x)
        if (DarkPixelsIn(bold, CRect(x, 0, x + 1, height)) != DarkPixelsIn(none, CRect(x, 0, x + 1, height)))
            firstDifference = x;
    ASSERT_NE(firstDifference, -1) << "the bold argument differs";
    const int wholeBold = DarkPixelsIn(bold, CRect(0, 0, 400, height));
    const int wholeNone = DarkPixelsIn(none, CRect(0, 0, 400, height));
    EXPECT_GT(wholeBold, wholeNone);

    // The difference starts after "Run(a," (its width in the tip's font), at " b".
    CVNToolTipStaticFunc head;
    ASSERT_TRUE(head.Create("Run(a,)", CPoint(10, 10), nullptr, 5));
    CRect headClient;
    head.GetClientRect(&headClient);
    EXPECT_GE(firstDifference, headClient.Width() - 4);
    EXPECT_GT(bold.GetHighlightedArgument(), 0);
    bold.DestroyWindow();
    none.DestroyWindow();
    head.DestroyWindow();
}

TEST_F(ToolTipStaticTest, WithoutAHighlightTheSignatureIsAPlainWrappedTip)
{
    CVNToolTipStaticFunc signature;
    ASSERT_TRUE(signature.Create("Run(first, second)", CPoint(10, 10), nullptr, -1));
    CVNToolTipStatic plain;
    ASSERT_TRUE(plain.Create("Run(first, second)", CPoint(10, 10), nullptr));
    CRect signatureClient;
    CRect plainClient;
    signature.GetClientRect(&signatureClient);
    plain.GetClientRect(&plainClient);
    EXPECT_EQ(signatureClient, plainClient);
    EXPECT_EQ(DarkPixelsIn(signature, signatureClient), DarkPixelsIn(plain, plainClient));
    signature.DestroyWindow();
    plain.DestroyWindow();
}

TEST_F(ToolTipStaticTest, LongArgumentListsWrapUnderTheFirstArgument)
{
    CVNToolTipStaticFunc tip;
    ASSERT_TRUE(tip.Create("Call(alpha, beta, gamma, delta, epsilon)", CPoint(10, 10), nullptr, 0));
    CClientDC dc(&tip);
    CRect narrow(0, 0, 90, 0);
    tip.DrawTipText(&dc, &narrow, TRUE);
    CRect wide(0, 0, 1000, 0);
    tip.DrawTipText(&dc, &wide, TRUE);
    EXPECT_EQ(wide.bottom, 1) << "one line grows by one pixel only";
    EXPECT_GT(narrow.bottom, 3 * dc.GetTextExtent("alpha").cy) << "wrapped over several lines";
    EXPECT_LT(narrow.right, wide.right);
    tip.DestroyWindow();
}

TEST_F(ToolTipStaticTest, ASignatureWithoutParenthesisIsAllHead)
{
    CVNToolTipStaticFunc tip;
    ASSERT_TRUE(tip.Create("Value", CPoint(10, 10), nullptr, 0));
    CClientDC dc(&tip);
    CRect measured(0, 0, 1000, 0);
    tip.DrawTipText(&dc, &measured, TRUE);
    EXPECT_GT(measured.right, 2 + 10) << "the head 'Value(' stays visible";
    tip.DestroyWindow();
}

TEST_F(ToolTipStaticTest, HighlightingTheSameArgumentAgainChangesNothing)
{
    CVNToolTipStaticFunc tip;
    ASSERT_TRUE(tip.Create("Run(a, b)", CPoint(10, 10), nullptr, 0));
    Pump();
    CRect before;
    tip.GetWindowRect(&before);
    tip.HighlightArgument(0);
    CRect update;
    EXPECT_FALSE(GetUpdateRect(tip, &update, FALSE)) << "no repaint asked for";
    tip.HighlightArgument(1);
    EXPECT_TRUE(GetUpdateRect(tip, &update, FALSE));
    EXPECT_EQ(tip.GetHighlightedArgument(), 1);
    tip.SetTipText("Run(a, b, c)");
    EXPECT_EQ(tip.GetHighlightedArgument(), 1) << "kept across new texts";
    tip.DestroyWindow();
}

}  // namespace
