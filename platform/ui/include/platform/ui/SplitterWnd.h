// The framework's splitter window: a grid of panes separated by bars that the
// user drags with the mouse.
//
// A pane is any child window whose id is the pane id of its row and column
// (IdFromRowCol); CreateView makes or adopts one. Rows and columns are laid
// out from the top-left by their ideal sizes, the last one taking the rest; a
// row or column smaller than its minimum is not shown (its size becomes 0).
// Between two rows or columns lies a bar of m_cySplitter / m_cxSplitter
// pixels, and every pane sits in a sunken edge of m_cxBorder pixels.
#pragma once

#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"

#include <vector>

// The ids of a splitter's panes: the first, plus 16 per row and 1 per column.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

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

    bool m_bTracking = false;
    bool m_bTracking2 = false;
    int m_htTrack = noHit;
    CPoint m_ptTrackOffset;
    CRect m_rectLimit;
    CRect m_rectTracker;
    CRect m_rectTracker2;
    // The window that had the focus when the drag started, given it back at the end.
    HWND m_hWndFocusBeforeTracking = nullptr;

private:
    CRect CellRect(int row, int column) const;
    CPoint CursorInClient() const;
    void MoveTrackers(CPoint point);
};
