/*
 * Checks how placeable and resizing dialogs open, remember their place and size, move their
 * controls and stop at a least size. The tests create modeless dialogs from one template, change
 * them by window calls, direct messages or injected mouse input, and compare rectangles before and
 * after. Control anchors are set before Create, so that they are known when the first size message
 * arrives. ResizingDialogTest supplies the measuring and sizing helpers that the fixtures share.
 */
#include "tools/ui/DialogResizing.h"

#include "ControlTestSupport.h"

#include "platform/ui/Input.h"
#include "platform/ui/Metrics.h"

#include <string>

namespace {

// These numbers have to agree with the dialog template in the test's resources, which is found by
// them.
constexpr UINT IDD_SIZABLE = 5001;
constexpr UINT IDC_HALF = 101;
constexpr UINT IDC_MOVE = 102;
constexpr UINT IDC_STRETCH = 103;
constexpr UINT IDC_TALL = 104;

class ResizingDialogTest : public ControlTest {
protected:
    // In client coordinates, so a result does not depend on where the dialog stands on the screen.
    // The control must exist, as the pointer is used unchecked.
    CRect ControlRect(CWnd& dialog, UINT id)
    {
        CRect rect;
        dialog.GetDlgItem(static_cast<int>(id))->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
        return rect;
    }
    // Sizes the window by (dx, dy) as the user would, keeping its corner.
    static void Grow(CWnd& dialog, int dx, int dy)
    {
        CRect window;
        dialog.GetWindowRect(&window);
        // With SWP_NOMOVE the two zeros are ignored. The frame keeps its thickness, so the client
        // area changes by the same dx and dy.
        dialog.SetWindowPos(nullptr, 0, 0, window.Width() + dx, window.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
    }
    // Takes a change for each edge: a moved control has equal left and right changes, a stretched
    // one changes only on the right or at the bottom.
    static CRect Shifted(CRect rect, int left, int top, int right, int bottom)
    {
        return CRect(rect.left + left, rect.top + top, rect.right + right, rect.bottom + bottom);
    }
};

struct Placement {
    CPoint asked;
    bool centred;
};

class PlaceableDialogOpening : public ResizingDialogTest, public testing::WithParamInterface<Placement> {};

}  // namespace

TEST_P(PlaceableDialogOpening, UsesAPositionOnlyWhenBothCoordinatesAreSet)
{
    // A dialog asked for (0, 0) shows where centring puts this template, so the expected corner
    // need not be worked out from screen and parent sizes.
    CDialogPlaceable centred(IDD_SIZABLE, &m_parent, CPoint(0, 0));
    ASSERT_TRUE(centred.Create(IDD_SIZABLE, &m_parent));
    CDialogPlaceable dialog(IDD_SIZABLE, &m_parent, GetParam().asked);
    ASSERT_TRUE(dialog.Create(IDD_SIZABLE, &m_parent));
    CRect window, centredWindow;
    dialog.GetWindowRect(&window);
    centred.GetWindowRect(&centredWindow);
    const CPoint expected = GetParam().centred ? centredWindow.TopLeft() : GetParam().asked;
    EXPECT_EQ(window.TopLeft(), expected);
    CPoint position;
    dialog.GetPosition(position);
    EXPECT_EQ(position, expected);
}

// A zero in either coordinate counts as not set: (0, 250) and (250, 0) are both centred, and only
// (300, 250) is used as given.
INSTANTIATE_TEST_SUITE_P(Positions, PlaceableDialogOpening,
                         testing::Values(Placement{CPoint(0, 250), true}, Placement{CPoint(250, 0), true},
                                         Placement{CPoint(300, 250), false}));

TEST_F(ResizingDialogTest, PositionAndSizeOutliveTheWindowForTheNextOne)
{
    CDialogResizing dialog(IDD_SIZABLE, &m_parent, CPoint(0, 0), CSize(0, 0), false, CSize(0, 0), false);
    ASSERT_TRUE(dialog.Create(IDD_SIZABLE, &m_parent));
    // Larger than it opened, which is its least size.
    dialog.SetWindowPos(nullptr, 120, 130, 380, 240, SWP_NOZORDER);
    // From here the getters have no window to ask and must answer from what the dialog kept.
    dialog.DestroyWindow();
    CPoint position, normal;
    CSize size, normalSize;
    dialog.GetPosition(position);
    dialog.GetNormalPosition(normal);
    dialog.GetSize(size);
    dialog.GetNormalSize(normalSize);
    EXPECT_EQ(position, CPoint(120, 130));
    EXPECT_EQ(normal, CPoint(120, 130));
    EXPECT_EQ(size, CSize(380, 240));
    EXPECT_EQ(normalSize, CSize(380, 240));

    CDialogResizing next(IDD_SIZABLE, &m_parent, position, size, false, CSize(0, 0), false);
    ASSERT_TRUE(next.Create(IDD_SIZABLE, &m_parent));
    CRect window;
    next.GetWindowRect(&window);
    // The right edge is 120 + 380 = 500 and the bottom one 130 + 240 = 370.
    EXPECT_EQ(window, CRect(120, 130, 500, 370));
}

TEST_F(ResizingDialogTest, ControlsFollowTheirAnchorsFromTheSecondSizeOn)
{
    CDialogResizing dialog(IDD_SIZABLE, &m_parent, CPoint(0, 0), CSize(0, 0), false, CSize(0, 0), false);
    dialog.SetControlInfo(IDC_HALF, RESIZE_MOVEX_HALF | RESIZE_MOVEY_HALF);
    // With both flags the whole move wins: growing by 41 shifts the control by 41, not by 20 or
    // 61.
    dialog.SetControlInfo(IDC_MOVE, RESIZE_MOVEX | RESIZE_MOVEX_HALF);
    // Sizing wins over moving when both are given, so the left edge stays and only the right one
    // follows. IDC_TALL shows the same for the height.
    dialog.SetControlInfo(IDC_STRETCH, RESIZE_SIZEX | RESIZE_MOVEX);
    dialog.SetControlInfo(IDC_TALL, RESIZE_SIZEY | RESIZE_MOVEY);
    dialog.SetControlInfo(999, RESIZE_MOVEX);  // no such control: the others still move
    ASSERT_TRUE(dialog.Create(IDD_SIZABLE, &m_parent));
    // The first size message only recorded the size: the template's places.
    CRect templateRect(10, 10, 50, 24);
    dialog.MapDialogRect(&templateRect);
    EXPECT_EQ(ControlRect(dialog, IDC_HALF), templateRect);

    const CRect half = ControlRect(dialog, IDC_HALF), move = ControlRect(dialog, IDC_MOVE),
                stretch = ControlRect(dialog, IDC_STRETCH), tall = ControlRect(dialog, IDC_TALL);
    // Odd amounts show the rounding of the halves: 41 gives 20 and 11 gives 5.
    Grow(dialog, 41, 11);
    EXPECT_EQ(ControlRect(dialog, IDC_HALF), Shifted(half, 20, 5, 20, 5));
    EXPECT_EQ(ControlRect(dialog, IDC_MOVE), Shifted(move, 41, 0, 41, 0));
    EXPECT_EQ(ControlRect(dialog, IDC_STRETCH), Shifted(stretch, 0, 0, 41, 0));
    EXPECT_EQ(ControlRect(dialog, IDC_TALL), Shifted(tall, 0, 0, 0, 11));
    // A missing control is a failure only if there is something to do to it; with no flags the
    // call succeeds without one.
    EXPECT_FALSE(dialog.AdjustControl(999, RESIZE_MOVEX, CSize(1, 1)));
    EXPECT_TRUE(dialog.AdjustControl(999, 0, CSize(1, 1)));

    // Shrinking has to undo the growth exactly. The half-moved control went 20 to the right, so it
    // must come back by 20; rounding -41 / 2 down to -21 would leave it a pixel off.
    Grow(dialog, -41, -11);
    EXPECT_EQ(ControlRect(dialog, IDC_HALF), half);
    EXPECT_EQ(ControlRect(dialog, IDC_STRETCH), stretch);
}

TEST_F(ResizingDialogTest, MinimisingAndRestoringLeavesTheControls)
{
    CDialogResizing dialog(IDD_SIZABLE, &m_parent, CPoint(0, 0), CSize(400, 260), false, CSize(0, 0), false);
    dialog.SetControlInfo(IDC_MOVE, RESIZE_MOVEX | RESIZE_MOVEY);
    ASSERT_TRUE(dialog.Create(IDD_SIZABLE, &m_parent));
    const CRect before = ControlRect(dialog, IDC_MOVE);
    // Minimising also sends a size message, with an empty client area. Taken as a real size, it
    // would drag the control along and replace the remembered 400 x 260.
    dialog.ShowWindow(SW_MINIMIZE);
    dialog.ShowWindow(SW_RESTORE);
    EXPECT_EQ(ControlRect(dialog, IDC_MOVE), before);
    CSize size;
    dialog.GetSize(size);
    EXPECT_EQ(size, CSize(400, 260));
}

TEST_F(ResizingDialogTest, MinimumTrackingSizeIsTheOpeningSizeUnlessGiven)
{
    CDialogResizing opening(IDD_SIZABLE, &m_parent, CPoint(0, 0), CSize(0, 0), false, CSize(0, 0), false);
    ASSERT_TRUE(opening.Create(IDD_SIZABLE, &m_parent));
    CRect window;
    opening.GetWindowRect(&window);
    // Zeroed, so a least size found here was written by the dialog.
    MINMAXINFO info{};
    opening.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, window.Width());
    EXPECT_EQ(info.ptMinTrackSize.y, window.Height());

    CDialogResizing given(IDD_SIZABLE, &m_parent, CPoint(0, 0), CSize(0, 0), false, CSize(150, 90), false);
    ASSERT_TRUE(given.Create(IDD_SIZABLE, &m_parent));
    given.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 150);
    EXPECT_EQ(info.ptMinTrackSize.y, 90);
}

// Made larger, then dragged by its grip or its border far inside itself, the
// dialog stops at its least size (the one it opened with), the edges not
// dragged staying put.
struct ShrinkDrag {
    const char* name;
    CPoint from;  // from the window's top-left corner (negative: from its bottom-right)
    CPoint by;
    // Tells which corner must not move: the top left for a drag by the grip, the bottom right for
    // a drag by the left or top edge.
    bool keepsTopLeft;
};

class ResizingDialogShrunk : public ResizingDialogTest, public testing::WithParamInterface<ShrinkDrag> {};

TEST_P(ResizingDialogShrunk, StopsAtItsLeastSize)
{
    CDialogResizing dialog(IDD_SIZABLE, &m_parent, CPoint(100, 100), CSize(0, 0), false, CSize(0, 0), true);
    ASSERT_TRUE(dialog.Create(IDD_SIZABLE, &m_parent));
    dialog.ShowWindow(SW_SHOW);
    CRect opened;
    dialog.GetWindowRect(&opened);
    // At its opening size the dialog could not shrink at all; this gives the drag 100 x 80 pixels
    // to take back.
    Grow(dialog, 100, 80);
    dialog.UpdateWindow();
    CRect grown;
    dialog.GetWindowRect(&grown);
    const ShrinkDrag& drag = GetParam();
    // A negative offset counts from the far edge: with grown.right at 500, -8 gives 492, while 1
    // gives the pixel just inside the left edge.
    const CPoint from(drag.from.x < 0 ? grown.right + drag.from.x : grown.left + drag.from.x,
                      drag.from.y < 0 ? grown.bottom + drag.from.y : grown.top + drag.from.y);
    const CPoint to(from.x + drag.by.x, from.y + drag.by.y);
    // The sizing loop takes the whole drag once it starts.
    InjectMouseButton(VK_LBUTTON, true, from);
    InjectMouseMove(to);
    InjectMouseButton(VK_LBUTTON, false, to);
    Pump();
    CRect sized;
    dialog.GetWindowRect(&sized);
    // A drag with no vertical part leaves the height as grown; only the width falls back to the
    // opening one.
    EXPECT_EQ(sized.Size(), CSize(opened.Width(), drag.by.y != 0 ? opened.Height() : grown.Height()));
    if (drag.keepsTopLeft)
        EXPECT_EQ(sized.TopLeft(), grown.TopLeft());
    else
        EXPECT_EQ(sized.BottomRight(), grown.BottomRight());
}

// Each drag goes much further than the 100 x 80 added before, so without the limit the window
// would end smaller than it opened.
INSTANTIATE_TEST_SUITE_P(Drags, ResizingDialogShrunk,
                         testing::Values(ShrinkDrag{"ByTheGrip", CPoint(-8, -8), CPoint(-300, -250), true},
                                         ShrinkDrag{"ByTheTopLeftCorner", CPoint(1, 1), CPoint(300, 250), false},
                                         ShrinkDrag{"ByTheLeftBorder", CPoint(1, 60), CPoint(350, 0), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResizingDialogTest, TheGripIsDrawnAndSizesTheWindowOnlyWhileNotMaximized)
{
    CDialogResizing dialog(IDD_SIZABLE, &m_parent, CPoint(100, 100), CSize(0, 0), false, CSize(0, 0), true);
    ASSERT_TRUE(dialog.Create(IDD_SIZABLE, &m_parent));
    dialog.ShowWindow(SW_SHOW);
    dialog.UpdateWindow();
    CRect client;
    dialog.GetClientRect(&client);
    // The grip's place: a rectangle of scroll bar size in the bottom right corner of the client
    // area.
    const CRect corner(client.right - GetSystemMetrics(SM_CXHSCROLL), client.bottom - GetSystemMetrics(SM_CYVSCROLL),
                       client.right, client.bottom);
    // Lower bounds only, as the corner's size depends on the system metrics.
    EXPECT_GT(Count(dialog.m_hWnd, corner, GetSysColor(COLOR_3DSHADOW)), 10);
    EXPECT_GT(Count(dialog.m_hWnd, corner, GetSysColor(COLOR_3DHIGHLIGHT)), 5);

    CRect window;
    dialog.GetWindowRect(&window);
    // WM_NCHITTEST takes screen coordinates, which is what GetWindowRect gives.
    const auto hit = [&](int x, int y) {
        return dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y));
    };
    // The answer HTBOTTOMRIGHT is what makes the system size the window from a press on the grip.
    EXPECT_EQ(hit(window.right - 8, window.bottom - 8), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(window.CenterPoint().x, window.CenterPoint().y), HTCLIENT);

    dialog.ShowWindow(SW_MAXIMIZE);
    EXPECT_TRUE(dialog.GetMaximizedState());
    dialog.UpdateWindow();
    // Read again, since maximising moved the corner; the old rectangle would now lie in the middle
    // of the client area.
    dialog.GetClientRect(&client);
    const CRect maximizedCorner(client.right - 16, client.bottom - 16, client.right, client.bottom);
    EXPECT_EQ(Count(dialog.m_hWnd, maximizedCorner, GetSysColor(COLOR_3DSHADOW)), 0);
    dialog.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(dialog.GetMaximizedState());
}
