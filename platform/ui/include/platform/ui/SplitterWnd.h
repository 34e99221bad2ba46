// The framework's splitter window: a grid of panes separated by bars that the
// user drags with the mouse.
//
// A pane is any child window whose id is the pane id of its row and column
// (IdFromRowCol); CreateView makes or adopts one. Rows and columns are laid
// out from the top-left by their ideal sizes, the last one taking the rest; a
// row or column smaller than its minimum is not shown (its size becomes 0).
// Between two rows or columns lies a bar of m_cySplitter / m_cxSplitter
// pixels, and every pane sits in a sunken edge of m_cxBorder pixels.
//
// A dynamic splitter (Create) starts with one pane and splits into at most
// 2 x 2. While it may still split its rows, a strip as wide as a vertical
// scroll bar runs down its right edge with the split box at its top; while it
// may split its columns, a strip as high as a horizontal scroll bar runs along
// its bottom with the box at its left. Dragging a box splits there; dragging a
// bar so that a row or column gets smaller than the minimum size deletes it.
// The new panes come from MakeDynamicPane.
#pragma once

#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"

#include <memory>
#include <vector>

// The ids of a splitter's panes: the first, plus 16 per row and 1 per column.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

// Style of a splitter that splits and joins its panes as the user drags.
constexpr DWORD SPLS_DYNAMIC_SPLIT = 0x0001;

class CSplitterWnd : public CWnd {
public:
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    // Hit codes: the bar under row n is vSplitterBar1 + n (it is dragged up
    // and down), the bar right of column n hSplitterBar1 + n, and where they
    // cross splitterIntersection1 + 15 * row bar + column bar.
    enum HitCode : int {
        noHit = 0,
        vSplitterBox = 1,
        hSplitterBox = 2,
        bothSplitterBox = 3,
        vSplitterBar1 = 101,
        vSplitterBar15 = 115,
        hSplitterBar1 = 201,
        hSplitterBar15 = 215,
        splitterIntersection1 = 301,
        splitterIntersection225 = 525
    };
    static constexpr int maxRowsOrColumns = 16;

    CSplitterWnd() = default;

    using CWnd::Create;

    // A dynamic splitter of at most maxRows x maxColumns panes (1 or 2 each),
    // starting with one; a row or column smaller than sizeMin is not kept.
    BOOL Create(CWnd* parent, int maxRows, int maxColumns, SIZE sizeMin,
                DWORD style = WS_CHILD | WS_VISIBLE | SPLS_DYNAMIC_SPLIT, UINT id = AFX_IDW_PANE_FIRST);

    // A splitter of rows x columns panes (1 to 16 each) filling parent's
    // client area; the panes come from CreateView.
    BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    // Makes pane the window at row, column: a plain framework window when it
    // has none yet, else its window moves under the splitter; either way it
    // takes the pane id. A non-zero width or height of the initial size becomes
    // the column's or row's ideal size (the other panes of a row or column
    // need not repeat it).
    // FALSE for a place outside the grid or taken already.
    virtual BOOL CreateView(int row, int column, CWnd* pane, SIZE sizeInit);

    int GetRowCount() const { return static_cast<int>(m_rowInfo.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columnInfo.size()); }
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int column, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int column, int cxIdeal, int cxMin);
    CWnd* GetPane(int row, int column) const;
    // TRUE when window is a pane of this splitter; its row and column.
    BOOL IsChildPane(CWnd* window, int* row, int* column) const;
    int IdFromRowCol(int row, int column) const;
    BOOL IsTracking() const { return m_bTracking ? TRUE : FALSE; }

    // Places the panes by the rows' and columns' sizes and draws the bars anew.
    virtual void RecalcLayout();
    // The pane that has the focus (row and column filled in), else nullptr.
    virtual CWnd* GetActivePane(int* row = nullptr, int* column = nullptr);
    // Gives the focus to pane, or to the pane at row, column.
    virtual void SetActivePane(int row, int column, CWnd* pane = nullptr);

    // A dynamic splitter's splits: a new row (column) of panes below (right
    // of) cyBefore (cxBefore) pixels; FALSE when no more fit or none can be made.
    virtual BOOL SplitRow(int cyBefore);
    virtual BOOL SplitColumn(int cxBefore);
    // Destroys a row's (column's) panes; the others move up (left).
    virtual void DeleteRow(int row);
    virtual void DeleteColumn(int column);
    // Starts dragging the split boxes from the keyboard: the trackers stand
    // in the middle, the arrow keys move them, Enter splits, Escape cancels.
    virtual BOOL DoKeyboardSplit();

    // Draws a bar, a crossing of bars or the edge around a pane.
    virtual void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect);
    // Inverts every other pixel of rect (a halftone); twice restores it.
    virtual void OnInvertTracker(const CRect& rect);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };

protected:

    virtual int HitTest(CPoint point) const;
    // The client area the rows and columns share.
    virtual void GetInsideRect(CRect& rect) const;
    // The rectangle of a bar (empty for other hit codes).
    virtual void GetHitRect(int hit, CRect& rect) const;
    // Starts dragging what hit names: captures the mouse and draws the trackers.
    virtual void StartTracking(int hit);
    // Ends the drag; accept applies the trackers' places to the sizes.
    virtual void StopTracking(BOOL accept);
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int column);
    virtual void DrawAllSplitBars(CDC* dc, int cxInside, int cyInside);
    virtual void SetSplitCursor(int hit);

    // The start of a drag as such, told to nobody else.
    void BeginTracking(int hit);
    // A new pane for a dynamic split, which the splitter deletes with the
    // pane's row or column, or with itself; nullptr refuses the split. The
    // default is a plain framework window.
    virtual CWnd* MakeDynamicPane(int row, int column);
    CWnd* FocusedPane(int* row, int* column) const;
    void FocusPane(int row, int column, CWnd* pane);

    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnCancelMode();
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);

    std::vector<CRowColInfo> m_rowInfo;
    std::vector<CRowColInfo> m_columnInfo;
    int m_cxSplitter = 7;
    int m_cySplitter = 7;
    int m_cxBorder = 2;
    int m_cyBorder = 2;
    int m_nMaxRows = 0;
    int m_nMaxCols = 0;
    CSize m_sizeMin;

    bool m_bTracking = false;
    bool m_bTracking2 = false;
    int m_htTrack = noHit;
    CPoint m_ptTrackOffset;
    CRect m_rectLimit;
    CRect m_rectTracker;
    CRect m_rectTracker2;
    // The window that had the focus when the drag started, given it back at the end.
    HWND m_hWndFocusBeforeTracking = nullptr;
    // The panes of the dynamic splits, the splitter's to delete.
    std::vector<std::unique_ptr<CWnd>> m_dynamicPanes;

private:
    bool IsDynamic() const;
    bool CanSplit(bool rows) const;
    CRect BoxRect(int hit) const;
    BOOL SplitLine(bool rows, int before);
    void DeleteLine(bool rows, int index);
    void DeleteLinesBelowMinimum(bool rows);
    CRect CellRect(int row, int column) const;
    CPoint CursorInClient() const;
    void MoveTrackers(CPoint point);
};
