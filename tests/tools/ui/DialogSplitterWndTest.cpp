#include "tools/ui/DialogSplitterWnd.h"

#include "ControlTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int width = 400;
constexpr int height = 200;

CRect PaneRect(CSplitterWnd& splitter, int row, int column)
{
    CRect rect;
    splitter.GetPane(row, column)->GetWindowRect(&rect);
    splitter.ScreenToClient(&rect);
    return rect;
}

int ColumnWidth(const CSplitterWnd& splitter, int column)
{
    int current = 0;
    int minimum = 0;
    splitter.GetColumnInfo(column, current, minimum);
    return current;
}

int RowHeight(const CSplitterWnd& splitter, int row)
{
    int current = 0;
    int minimum = 0;
    splitter.GetRowInfo(row, current, minimum);
    return current;
}

// The test's parent is 400 x 200 with its top-left corner the screen's, so
// that the client points of a splitter filling it are screen points.
class MouseTest : public ControlTest {
protected:
    // The left button pressed, moved and released, each step handled before the next.
    static void Drag(POINT from, POINT to)
    {
        InjectMouseButton(VK_LBUTTON, true, from);
        Pump();
        InjectMouseMove(to);
        Pump();
        InjectMouseButton(VK_LBUTTON, false, to);
        Pump();
    }
};

class SplitterTest : public MouseTest {
protected:
    void Create(int rows, int columns, SIZE firstPane)
    {
        ASSERT_TRUE(splitter.CreateStatic(&m_parent, rows, columns));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                ASSERT_TRUE(splitter.CreateView(row, column, &panes[static_cast<size_t>(row * columns + column)],
                                                row == 0 && column == 0 ? firstPane : CSize(0, 0)));
        Pump();
    }
    // The colours of a rectangle of the splitter, painted up to date.
    std::vector<COLORREF> Pixels(const CRect& rect)
    {
        HDC dc = GetDC(splitter.m_hWnd);
        std::vector<COLORREF> pixels;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(splitter.m_hWnd, dc);
        return pixels;
    }
    static int Differences(const std::vector<COLORREF>& one, const std::vector<COLORREF>& other)
    {
        int count = 0;
        for (size_t i = 0; i < one.size() && i < other.size(); ++i)
            count += one[i] != other[i] ? 1 : 0;
        return count;
    }

    CDialogSplitterWnd splitter;
    std::array<CWnd, 4> panes;
};

struct LayoutCase {
    int splitterWidth;
    int ideal0;
    int min0;
    int min1;
    int width0;
    int width1;
};

class SplitterLayout : public SplitterTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(SplitterLayout, ColumnsTakeTheirIdealWidthsFromTheLeftAndTheLastTheRest)
{
    const LayoutCase& given = GetParam();
    Create(1, 2, CSize(given.ideal0, 0));
    splitter.SetColumnInfo(0, given.ideal0, given.min0);
    splitter.SetColumnInfo(1, 0, given.min1);
    splitter.MoveWindow(0, 0, given.splitterWidth, height);
    splitter.RecalcLayout();
    EXPECT_EQ(ColumnWidth(splitter, 0), given.width0);
    EXPECT_EQ(ColumnWidth(splitter, 1), given.width1);
    // Each pane lies inside its edge; the second starts after the 7-pixel bar.
    if (given.width1 > 0) {
        EXPECT_EQ(PaneRect(splitter, 0, 1), CRect(given.width0 + 9, 2, given.width0 + 5 + given.width1, height - 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, SplitterLayout,
                         testing::Values(LayoutCase{width, 150, 0, 0, 150, 243},
                                         // An ideal width past the splitter leaves nothing to the last column.
                                         LayoutCase{width, 500, 0, 0, width, 0},
                                         // Columns below their minimum are not shown.
                                         LayoutCase{width, 150, 0, 300, 150, 0},
                                         LayoutCase{width, 5, 10, 0, 0, 393},
                                         // Widened, the last column reaches its minimum again.
                                         LayoutCase{600, 150, 0, 300, 150, 443}));

TEST_F(SplitterTest, PanesAreAnyWindowsWithThePaneIds)
{
    Create(2, 2, CSize(120, 80));
    EXPECT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.GetColumnCount(), 2);
    EXPECT_EQ(PaneRect(splitter, 0, 0), CRect(2, 2, 118, 78));
    EXPECT_EQ(PaneRect(splitter, 1, 1), CRect(129, 89, width - 2, height - 2));
    EXPECT_EQ(splitter.GetPane(1, 0)->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST) + 16);
    int row = -1;
    int column = -1;
    EXPECT_TRUE(splitter.IsChildPane(&panes[3], &row, &column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    EXPECT_FALSE(splitter.IsChildPane(&m_parent, &row, &column));
    // A place outside the grid, or taken, makes no pane.
    CWnd extra;
    EXPECT_FALSE(splitter.CreateView(2, 0, &extra, CSize(0, 0)));
    EXPECT_FALSE(splitter.CreateView(0, 0, &extra, CSize(0, 0)));
    EXPECT_EQ(extra.m_hWnd, nullptr);
    CSplitterWnd tooMany;
    EXPECT_FALSE(tooMany.CreateStatic(&m_parent, 17, 1));
}

TEST_F(SplitterTest, SetRowInfoTakesEffectAtRecalcLayout)
{
    Create(2, 1, CSize(0, 80));
    splitter.SetRowInfo(0, 40, 0);
    EXPECT_EQ(RowHeight(splitter, 0), 80);
    splitter.RecalcLayout();
    EXPECT_EQ(RowHeight(splitter, 0), 40);
    EXPECT_EQ(RowHeight(splitter, 1), height - 40 - 7);
    EXPECT_EQ(PaneRect(splitter, 1, 0), CRect(2, 49, width - 2, height - 2));
}

struct DragCase {
    POINT from;
    POINT to;
    int width0;
    int height0;
};

class SplitterDrag : public SplitterTest, public testing::WithParamInterface<DragCase> {};

TEST_P(SplitterDrag, DraggingABarResizesTheRowsAndColumnsBeforeIt)
{
    Create(2, 2, CSize(150, 80));
    Drag(GetParam().from, GetParam().to);
    EXPECT_FALSE(splitter.IsTracking());
    EXPECT_EQ(ColumnWidth(splitter, 0), GetParam().width0);
    EXPECT_EQ(RowHeight(splitter, 0), GetParam().height0);
    EXPECT_EQ(ColumnWidth(splitter, 1), std::max(width - GetParam().width0 - 7, 0));
    if (GetParam().width0 > 0) {
        EXPECT_EQ(PaneRect(splitter, 0, 0), CRect(2, 2, GetParam().width0 - 2, GetParam().height0 - 2));
    }
}

// The column bar lies at x 150-156, the row bar at y 80-86; the grip point
// keeps its place on the bar.
INSTANTIATE_TEST_SUITE_P(Bars, SplitterDrag,
                         testing::Values(DragCase{{153, 150}, {253, 150}, 250, 80},
                                         DragCase{{50, 83}, {50, 123}, 150, 120},
                                         // The crossing moves both bars.
                                         DragCase{{153, 83}, {203, 43}, 200, 40},
                                         // The bars stay inside the splitter.
                                         DragCase{{153, 150}, {-50, 150}, 0, 80},
                                         DragCase{{153, 150}, {1000, 150}, width - 7, 80},
                                         // A press on a pane moves nothing.
                                         DragCase{{50, 50}, {100, 100}, 150, 80}));

TEST_F(SplitterTest, TheTrackerIsAHalftoneThatEscapeTakesAway)
{
    Create(1, 2, CSize(150, 0));
    panes[1].SetFocus();
    UpdateWindow(m_parent.m_hWnd);
    const CRect target(250, 10, 257, 190);
    std::vector<COLORREF> before = Pixels(target);
    InjectMouseButton(VK_LBUTTON, true, {153, 100});
    Pump();
    InjectMouseMove({253, 100});
    Pump();
    ASSERT_TRUE(splitter.IsTracking());
    EXPECT_EQ(GetCapture(), splitter.m_hWnd);
    EXPECT_EQ(splitter.GetActivePane(), nullptr);
    // Every other pixel of the tracker's place is inverted.
    EXPECT_EQ(Differences(before, Pixels(target)), 7 * 180 / 2);
    InjectKey(VK_ESCAPE, true);
    Pump();
    EXPECT_FALSE(splitter.IsTracking());
    EXPECT_EQ(Differences(before, Pixels(target)), 0);
    EXPECT_EQ(ColumnWidth(splitter, 0), 150);
    EXPECT_EQ(GetCapture(), nullptr);
    // The pane that had the focus has it again.
    EXPECT_EQ(splitter.GetActivePane(), &panes[1]);
    InjectMouseButton(VK_LBUTTON, false, {253, 100});
    Pump();
    EXPECT_EQ(ColumnWidth(splitter, 0), 150);
}

TEST_F(SplitterTest, BarsAreRaisedAndPanesSunkenInTheSystemColours)
{
    Create(2, 2, CSize(150, 80));
    UpdateWindow(m_parent.m_hWnd);
    HWND window = splitter.m_hWnd;
    // Across the column bar (x 150-156) at a row of the top panes.
    const std::vector<int> columnBar{COLOR_3DLIGHT,  COLOR_BTNHIGHLIGHT, COLOR_BTNFACE,   COLOR_BTNFACE,
                                     COLOR_BTNFACE,  COLOR_BTNSHADOW,    COLOR_3DDKSHADOW};
    for (size_t i = 0; i < columnBar.size(); ++i)
        EXPECT_EQ(Pixel(window, 150 + static_cast<int>(i), 40), GetSysColor(columnBar[i])) << i;
    // Down the row bar (y 80-86) under the left pane.
    for (size_t i = 0; i < columnBar.size(); ++i)
        EXPECT_EQ(Pixel(window, 60, 80 + static_cast<int>(i)), GetSysColor(columnBar[i])) << i;
    // The crossing is plain face, so the bars run into one another.
    EXPECT_EQ(Count(window, CRect(151, 81, 156, 86), GetSysColor(COLOR_BTNFACE)), 25);
    // The edge around a pane: shadow then dark shadow at the top left, highlight then light at the bottom right.
    EXPECT_EQ(Pixel(window, 40, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(window, 40, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(Pixel(window, 40, 79), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(window, 40, 78), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(Pixel(window, 40, 40), GetSysColor(COLOR_WINDOW));
}

// A dynamic splitter that records the panes it is asked for and may refuse them.
class DynamicSplitter : public CDialogSplitterWnd {
public:
    std::vector<std::pair<int, int>> made;
    bool refuse = false;

protected:
    CWnd* MakeDynamicPane(int row, int column) override
    {
        made.emplace_back(row, column);
        return refuse ? nullptr : CDialogSplitterWnd::MakeDynamicPane(row, column);
    }
};

// A 2 x 2 dynamic splitter over the 400 x 200 parent, panes at least 30
// pixels; it starts with one pane and both split strips (16 pixels).
class DynamicSplitterTest : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        ASSERT_TRUE(splitter.Create(&m_parent, 2, 2, CSize(30, 30)));
        Pump();
    }

    DynamicSplitter splitter;
};

TEST_F(DynamicSplitterTest, StartsWithOnePaneBesideTheSplitBoxes)
{
    EXPECT_EQ(splitter.GetRowCount(), 1);
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    EXPECT_EQ(PaneRect(splitter, 0, 0), CRect(2, 2, width - 18, height - 18));
    EXPECT_EQ(splitter.made, (std::vector<std::pair<int, int>>{{0, 0}}));
    UpdateWindow(m_parent.m_hWnd);
    // The row split box, raised at the top of the right strip; the strip below it is face.
    EXPECT_EQ(Pixel(splitter.m_hWnd, width - 16, 3), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(Pixel(splitter.m_hWnd, width - 1, 3), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(Pixel(splitter.m_hWnd, width - 8, 100), GetSysColor(COLOR_BTNFACE));
}

struct SplitCase {
    POINT from;
    POINT to;
    int rows;
    int columns;
    int height0;
    int width0;
};

class DynamicSplit : public DynamicSplitterTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(DynamicSplit, DraggingASplitBoxSplitsWhereBothPartsKeepTheMinimum)
{
    Drag(GetParam().from, GetParam().to);
    EXPECT_EQ(splitter.GetRowCount(), GetParam().rows);
    EXPECT_EQ(splitter.GetColumnCount(), GetParam().columns);
    EXPECT_EQ(RowHeight(splitter, 0), GetParam().height0);
    EXPECT_EQ(ColumnWidth(splitter, 0), GetParam().width0);
    EXPECT_NE(splitter.GetPane(GetParam().rows - 1, GetParam().columns - 1), nullptr);
}

// The row box lies at x 384-399, y 0-6; the column box at x 0-6, y 184-199.
// A split that reaches the most rows (columns) gives up its strip.
INSTANTIATE_TEST_SUITE_P(Boxes, DynamicSplit,
                         testing::Values(SplitCase{{392, 3}, {392, 103}, 2, 1, 100, width},
                                         SplitCase{{3, 192}, {153, 192}, 1, 2, height, 150},
                                         // Too near the top, or leaving too little below.
                                         SplitCase{{392, 3}, {392, 20}, 1, 1, height - 16, width - 16},
                                         SplitCase{{392, 3}, {392, 170}, 1, 1, height - 16, width - 16}));

TEST_F(DynamicSplitterTest, ARowDraggedBelowTheMinimumIsDeleted)
{
    Drag({392, 3}, {392, 103});
    ASSERT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.made, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    HWND lower = splitter.GetPane(1, 0)->m_hWnd;
    // The bar (y 100-106) dragged to the top leaves the first row 7 pixels high: it goes.
    Drag({50, 103}, {50, 10});
    EXPECT_EQ(splitter.GetRowCount(), 1);
    EXPECT_EQ(splitter.GetPane(0, 0)->m_hWnd, lower);
    EXPECT_EQ(splitter.GetPane(1, 0), nullptr);
    // The split strip is back.
    EXPECT_EQ(PaneRect(splitter, 0, 0), CRect(2, 2, width - 18, height - 18));
}

TEST_F(DynamicSplitterTest, TheKeyboardSplitStartsInTheMiddleAndMovesByTheArrows)
{
    ASSERT_TRUE(splitter.DoKeyboardSplit());
    EXPECT_TRUE(splitter.IsTracking());
    // The middle of the 384 x 184 inside: bars at y 89 and x 189; then 16 right, 8 up.
    for (UINT key : {VK_RIGHT, VK_RIGHT, VK_UP})
        splitter.SendMessage(WM_KEYDOWN, key);
    splitter.SendMessage(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(splitter.IsTracking());
    EXPECT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.GetColumnCount(), 2);
    EXPECT_EQ(RowHeight(splitter, 0), 81);
    EXPECT_EQ(ColumnWidth(splitter, 0), 205);
    EXPECT_EQ(splitter.made.size(), 4U);
    // Split both ways, the splitter cannot split again.
    EXPECT_FALSE(splitter.DoKeyboardSplit());
}

TEST_F(DynamicSplitterTest, ASplitWithoutANewPaneIsUndone)
{
    splitter.refuse = true;
    EXPECT_FALSE(splitter.SplitColumn(150));
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    EXPECT_EQ(PaneRect(splitter, 0, 0), CRect(2, 2, width - 18, height - 18));
    CSplitterWnd tooLarge;
    EXPECT_FALSE(tooLarge.Create(&m_parent, 3, 1, CSize(10, 10)));
}

// A dialog whose splitter hosts a plain pane and a push button; the dialog
// answers the button's command and a notification the splitter passes on.
class SplitterDialog : public CDialog {
public:
    SplitterDialog(CWnd* parent) : CDialog(5002U, parent) {}
    std::function<void(SplitterDialog&)> script;
    CDialogSplitterWnd splitter;
    CWnd left;
    CButton right;
    int commands = 0;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        splitter.CreateStatic(this, 1, 2);
        splitter.MoveWindow(0, 0, 200, 100);
        splitter.CreateView(0, 0, &left, CSize(100, 0));
        right.Create("Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(), this, 300);
        splitter.CreateView(0, 1, &right, CSize(0, 0));
        script(*this);
        return TRUE;
    }
    static const msg::MessageMap& Messages()
    {
        static const auto map = msg::map<SplitterDialog>(
            CDialog::Messages(), msg::command(AFX_IDW_PANE_FIRST + 1, &SplitterDialog::OnGo),
            msg::notify(NM_CLICK, AFX_IDW_PANE_FIRST, &SplitterDialog::OnPaneClick));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }

private:
    void OnGo()
    {
        ++commands;
        EndDialog(IDRETRY);
    }
    void OnPaneClick(NMHDR*, LRESULT* result) { *result = 42; }
};

using DialogSplitter = ControlTest;

TEST_F(DialogSplitter, TheActivePaneIsTheFocusedOne)
{
    SplitterDialog dialog(&m_parent);
    CWnd* active = nullptr;
    CWnd* activeAt = nullptr;
    CWnd* outside = reinterpret_cast<CWnd*>(1);
    int row = -1;
    int column = -1;
    dialog.script = [&](SplitterDialog& self) {
        self.splitter.SetActivePane(0, 1);
        active = self.splitter.GetActivePane(&row, &column);
        self.splitter.SetActivePane(0, 0, &self.left);
        activeAt = self.splitter.GetActivePane();
        self.GetDlgItem(IDOK)->SetFocus();
        outside = self.splitter.GetActivePane();
        self.PostMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(active, &dialog.right);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(activeAt, &dialog.left);
    EXPECT_EQ(outside, nullptr);
}

TEST_F(DialogSplitter, CommandsAndNotificationsOfPanesReachTheDialog)
{
    SplitterDialog dialog(&m_parent);
    LRESULT answer = 0;
    LRESULT unanswered = -1;
    dialog.script = [&](SplitterDialog& self) {
        NMHDR header{self.left.m_hWnd, AFX_IDW_PANE_FIRST, static_cast<UINT>(NM_CLICK)};
        answer = self.splitter.SendMessage(WM_NOTIFY, AFX_IDW_PANE_FIRST, reinterpret_cast<LPARAM>(&header));
        header.code = static_cast<UINT>(NM_DBLCLK);
        unanswered = self.splitter.SendMessage(WM_NOTIFY, AFX_IDW_PANE_FIRST, reinterpret_cast<LPARAM>(&header));
        self.right.PostMessage(BM_CLICK);
    };
    EXPECT_EQ(dialog.DoModal(), IDRETRY);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(unanswered, 0);
    EXPECT_EQ(dialog.commands, 1);
}

}  // namespace
