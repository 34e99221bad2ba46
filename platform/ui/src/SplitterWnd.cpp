#include "platform/ui/SplitterWnd.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Metrics.h"

#include <algorithm>
#include <initializer_list>

namespace {

using Info = std::vector<CSplitterWnd::CRowColInfo>;

bool IsRowBar(int hit)
{
    return hit >= CSplitterWnd::vSplitterBar1 && hit <= CSplitterWnd::vSplitterBar15;
}

bool IsColumnBar(int hit)
{
    return hit >= CSplitterWnd::hSplitterBar1 && hit <= CSplitterWnd::hSplitterBar15;
}

bool IsIntersection(int hit)
{
    return hit >= CSplitterWnd::splitterIntersection1 && hit <= CSplitterWnd::splitterIntersection225;
}

// What moves only from side to side; everything else the first tracker shows moves up and down.
bool MovesSideways(int hit)
{
    return IsColumnBar(hit) || hit == CSplitterWnd::hSplitterBox;
}

// How far an arrow key moves the trackers.
constexpr int keyboardStep = 8;

// Sizes the rows or columns along space: each its ideal size within what is
// left, the last one the rest; one below its minimum is not shown.
void LayOut(Info& info, int space, int gap)
{
    int left = space;
    for (size_t i = 0; i < info.size(); ++i) {
        bool last = i + 1 == info.size();
        int size = last ? left : std::min(info[i].nIdealSize, left);
        size = std::max(size, 0);
        if (size < info[i].nMinSize)
            size = 0;
        info[i].nCurSize = size;
        left -= size + gap;
    }
}

// Where row or column index starts along the splitter.
int StartOf(const Info& info, size_t index, int gap)
{
    int start = 0;
    for (size_t i = 0; i < index && i < info.size(); ++i)
        start += info[i].nCurSize + gap;
    return start;
}

// The bar under or right of which row or column lies at pos, or -1.
int BarAt(const Info& info, int pos, int gap)
{
    for (size_t i = 0; i + 1 < info.size(); ++i) {
        int start = StartOf(info, i, gap) + info[i].nCurSize;
        if (pos >= start && pos < start + gap)
            return static_cast<int>(i);
    }
    return -1;
}

void ReadInfo(const Info& info, int index, int& current, int& minimum)
{
    const CSplitterWnd::CRowColInfo& one = info.at(static_cast<size_t>(index));
    current = one.nCurSize;
    minimum = one.nMinSize;
}

void WriteInfo(Info& info, int index, int ideal, int minimum)
{
    CSplitterWnd::CRowColInfo& one = info.at(static_cast<size_t>(index));
    one.nIdealSize = ideal;
    one.nMinSize = minimum;
}

// The halftone of the trackers: every other pixel, as a brush.
HBRUSH CreateHalftoneBrush()
{
    static const WORD pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, pattern);
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    return brush;
}

}  // namespace

const msg::MessageMap& CSplitterWnd::Messages()
{
    static const auto map = msg::map<CSplitterWnd>(
        CWnd::Messages(), msg::onPaint(&CSplitterWnd::OnPaint), msg::onSize(&CSplitterWnd::OnSize),
        msg::onMouse(WM_LBUTTONDOWN, &CSplitterWnd::OnLButtonDown),
        msg::onMouse(WM_MOUSEMOVE, &CSplitterWnd::OnMouseMove),
        msg::onMouse(WM_LBUTTONUP, &CSplitterWnd::OnLButtonUp), msg::onKey(WM_KEYDOWN, &CSplitterWnd::OnKeyDown),
        msg::on(WM_CANCELMODE, &CSplitterWnd::OnCancelMode),
        msg::message(WM_CAPTURECHANGED, &CSplitterWnd::OnCaptureChanged),
        msg::onSetCursor(&CSplitterWnd::OnSetCursor));
    return map;
}

const msg::MessageMap& CSplitterWnd::GetMessageMap() const
{
    return Messages();
}

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id)
{
    if (parent == nullptr || m_hWnd != nullptr || rows < 1 || columns < 1 || rows > maxRowsOrColumns ||
        columns > maxRowsOrColumns) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    m_rowInfo.assign(static_cast<size_t>(rows), CRowColInfo{});
    m_columnInfo.assign(static_cast<size_t>(columns), CRowColInfo{});
    CRect rect;
    parent->GetClientRect(&rect);
    LPCTSTR className = AfxRegisterWndClass(CS_DBLCLKS, LoadSystemCursor(IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    return CreateEx(0, className, nullptr, style | WS_CHILD, rect.left, rect.top, rect.Width(), rect.Height(),
                    parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

BOOL CSplitterWnd::Create(CWnd* parent, int maxRows, int maxColumns, SIZE sizeMin, DWORD style, UINT id)
{
    if (maxRows < 1 || maxRows > 2 || maxColumns < 1 || maxColumns > 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    m_nMaxRows = maxRows;
    m_nMaxCols = maxColumns;
    m_sizeMin = sizeMin;
    if (!CreateStatic(parent, 1, 1, style | SPLS_DYNAMIC_SPLIT, id))
        return FALSE;
    CWnd* pane = MakeDynamicPane(0, 0);
    if (pane != nullptr)
        m_dynamicPanes.emplace_back(pane);
    if (pane == nullptr || !CreateView(0, 0, pane, CSize(0, 0))) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

CWnd* CSplitterWnd::MakeDynamicPane(int, int)
{
    return new CWnd;
}

bool CSplitterWnd::IsDynamic() const
{
    return m_hWnd != nullptr && (GetStyle() & SPLS_DYNAMIC_SPLIT) != 0;
}

bool CSplitterWnd::CanSplit(bool rows) const
{
    return IsDynamic() && (rows ? GetRowCount() < m_nMaxRows : GetColumnCount() < m_nMaxCols);
}

BOOL CSplitterWnd::SplitRow(int cyBefore)
{
    return SplitLine(true, cyBefore);
}

BOOL CSplitterWnd::SplitColumn(int cxBefore)
{
    return SplitLine(false, cxBefore);
}

// A new last row or column, its panes from MakeDynamicPane; both parts keep
// at least the minimum size.
BOOL CSplitterWnd::SplitLine(bool rows, int before)
{
    if (!CanSplit(rows))
        return FALSE;
    CRect inside;
    GetInsideRect(inside);
    int total = rows ? inside.Height() : inside.Width();
    int minimum = rows ? m_sizeMin.cy : m_sizeMin.cx;
    if (before < minimum || total - before - (rows ? m_cySplitter : m_cxSplitter) < minimum)
        return FALSE;
    Info& info = rows ? m_rowInfo : m_columnInfo;
    info.back().nIdealSize = before;
    info.emplace_back();
    int line = static_cast<int>(info.size()) - 1;
    int across = rows ? GetColumnCount() : GetRowCount();
    for (int other = 0; other < across; ++other) {
        int row = rows ? line : other;
        int column = rows ? other : line;
        CWnd* pane = MakeDynamicPane(row, column);
        if (pane != nullptr)
            m_dynamicPanes.emplace_back(pane);
        if (pane == nullptr || !CreateView(row, column, pane, CSize(0, 0))) {
            DeleteLine(rows, line);
            return FALSE;
        }
    }
    return TRUE;
}

void CSplitterWnd::DeleteRow(int row)
{
    DeleteLine(true, row);
}

void CSplitterWnd::DeleteColumn(int column)
{
    DeleteLine(false, column);
}

// Destroys the panes of one row or column (deleting those the splitter made)
// and gives the following panes the ids of their new places.
void CSplitterWnd::DeleteLine(bool rows, int index)
{
    Info& info = rows ? m_rowInfo : m_columnInfo;
    if (index < 0 || index >= static_cast<int>(info.size()) || info.size() < 2)
        return;
    int across = rows ? GetColumnCount() : GetRowCount();
    for (int other = 0; other < across; ++other) {
        HWND pane = ::GetDlgItem(m_hWnd, rows ? IdFromRowCol(index, other) : IdFromRowCol(other, index));
        if (pane == nullptr)
            continue;
        auto owned = std::find_if(m_dynamicPanes.begin(), m_dynamicPanes.end(),
                                  [pane](const std::unique_ptr<CWnd>& made) { return made->m_hWnd == pane; });
        if (owned != m_dynamicPanes.end())
            m_dynamicPanes.erase(owned);
        else
            ::DestroyWindow(pane);
    }
    for (int line = index + 1; line < static_cast<int>(info.size()); ++line) {
        for (int other = 0; other < across; ++other) {
            int from = rows ? IdFromRowCol(line, other) : IdFromRowCol(other, line);
            int to = rows ? IdFromRowCol(line - 1, other) : IdFromRowCol(other, line - 1);
            if (HWND pane = ::GetDlgItem(m_hWnd, from))
                ::SetWindowLongPtr(pane, GWLP_ID, to);
        }
    }
    info.erase(info.begin() + index);
    RecalcLayout();
}

// After a drag in a dynamic splitter: a row or column left smaller than the
// minimum goes.
void CSplitterWnd::DeleteLinesBelowMinimum(bool rows)
{
    const Info& info = rows ? m_rowInfo : m_columnInfo;
    int minimum = rows ? m_sizeMin.cy : m_sizeMin.cx;
    for (size_t i = 0; IsDynamic() && info.size() > 1 && i < info.size(); ++i) {
        if (info[i].nCurSize < minimum) {
            DeleteLine(rows, static_cast<int>(i));
            return;
        }
    }
}

BOOL CSplitterWnd::DoKeyboardSplit()
{
    if (!CanSplit(true) && !CanSplit(false))
        return FALSE;
    StartTracking(bothSplitterBox);
    return m_bTracking ? TRUE : FALSE;
}

BOOL CSplitterWnd::CreateView(int row, int column, CWnd* pane, SIZE sizeInit)
{
    if (m_hWnd == nullptr || pane == nullptr || row < 0 || column < 0 || row >= GetRowCount() ||
        column >= GetColumnCount() || ::GetDlgItem(m_hWnd, IdFromRowCol(row, column)) != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (sizeInit.cy != 0)
        m_rowInfo[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    if (sizeInit.cx != 0)
        m_columnInfo[static_cast<size_t>(column)].nIdealSize = sizeInit.cx;
    auto id = static_cast<INT_PTR>(IdFromRowCol(row, column));
    if (pane->m_hWnd == nullptr) {
        LPCTSTR className = AfxRegisterWndClass(CS_DBLCLKS, LoadSystemCursor(IDC_ARROW),
                                                reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
        if (!pane->CreateEx(0, className, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd,
                            reinterpret_cast<HMENU>(id)))
            return FALSE;
    } else {
        ::SetParent(pane->m_hWnd, m_hWnd);
        ::SetWindowLongPtr(pane->m_hWnd, GWLP_ID, id);
    }
    RecalcLayout();
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    ReadInfo(m_rowInfo, row, cyCur, cyMin);
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    WriteInfo(m_rowInfo, row, cyIdeal, cyMin);
}

void CSplitterWnd::GetColumnInfo(int column, int& cxCur, int& cxMin) const
{
    ReadInfo(m_columnInfo, column, cxCur, cxMin);
}

void CSplitterWnd::SetColumnInfo(int column, int cxIdeal, int cxMin)
{
    WriteInfo(m_columnInfo, column, cxIdeal, cxMin);
}

int CSplitterWnd::IdFromRowCol(int row, int column) const
{
    return static_cast<int>(AFX_IDW_PANE_FIRST) + row * maxRowsOrColumns + column;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const
{
    return GetDlgItem(IdFromRowCol(row, column));
}

BOOL CSplitterWnd::IsChildPane(CWnd* window, int* row, int* column) const
{
    if (window == nullptr || m_hWnd == nullptr || ::GetParent(window->m_hWnd) != m_hWnd)
        return FALSE;
    int offset = ::GetDlgCtrlID(window->m_hWnd) - static_cast<int>(AFX_IDW_PANE_FIRST);
    int paneRow = offset / maxRowsOrColumns;
    int paneColumn = offset % maxRowsOrColumns;
    if (offset < 0 || paneRow >= GetRowCount() || paneColumn >= GetColumnCount())
        return FALSE;
    if (row != nullptr)
        *row = paneRow;
    if (column != nullptr)
        *column = paneColumn;
    return TRUE;
}

void CSplitterWnd::GetInsideRect(CRect& rect) const
{
    GetClientRect(&rect);
    if (CanSplit(true))
        rect.right = std::max(rect.left, rect.right - GetSystemMetrics(SM_CXVSCROLL));
    if (CanSplit(false))
        rect.bottom = std::max(rect.top, rect.bottom - GetSystemMetrics(SM_CYHSCROLL));
}

// A split box: at the top of the strip on the right, or the left of the strip at the bottom.
CRect CSplitterWnd::BoxRect(int hit) const
{
    CRect client;
    GetClientRect(&client);
    CRect inside;
    GetInsideRect(inside);
    if (hit == vSplitterBox && CanSplit(true))
        return CRect(inside.right, client.top, client.right, client.top + m_cySplitter);
    if (hit == hSplitterBox && CanSplit(false))
        return CRect(client.left, inside.bottom, client.left + m_cxSplitter, client.bottom);
    return CRect();
}

CRect CSplitterWnd::CellRect(int row, int column) const
{
    CRect inside;
    GetInsideRect(inside);
    int left = inside.left + StartOf(m_columnInfo, static_cast<size_t>(column), m_cxSplitter);
    int top = inside.top + StartOf(m_rowInfo, static_cast<size_t>(row), m_cySplitter);
    return CRect(left, top, left + m_columnInfo[static_cast<size_t>(column)].nCurSize,
                 top + m_rowInfo[static_cast<size_t>(row)].nCurSize);
}

void CSplitterWnd::RecalcLayout()
{
    if (m_hWnd == nullptr)
        return;
    CRect inside;
    GetInsideRect(inside);
    LayOut(m_rowInfo, inside.Height(), m_cySplitter);
    LayOut(m_columnInfo, inside.Width(), m_cxSplitter);
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = 0; column < GetColumnCount(); ++column) {
            HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, column));
            if (pane == nullptr)
                continue;
            CRect rect = CellRect(row, column);
            rect.DeflateRect(m_cxBorder, m_cyBorder);
            ::SetWindowPos(pane, nullptr, rect.left, rect.top, std::max(rect.Width(), 0),
                           std::max(rect.Height(), 0), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    Invalidate();
}

int CSplitterWnd::HitTest(CPoint point) const
{
    for (int box : {vSplitterBox, hSplitterBox}) {
        if (BoxRect(box).PtInRect(point))
            return box;
    }
    CRect inside;
    GetInsideRect(inside);
    if (!inside.PtInRect(point))
        return noHit;
    int rowBar = BarAt(m_rowInfo, point.y - inside.top, m_cySplitter);
    int columnBar = BarAt(m_columnInfo, point.x - inside.left, m_cxSplitter);
    if (rowBar >= 0 && columnBar >= 0)
        return splitterIntersection1 + rowBar * 15 + columnBar;
    if (rowBar >= 0)
        return vSplitterBar1 + rowBar;
    if (columnBar >= 0)
        return hSplitterBar1 + columnBar;
    return noHit;
}

void CSplitterWnd::GetHitRect(int hit, CRect& rect) const
{
    CRect inside;
    GetInsideRect(inside);
    rect = CRect();
    if (IsRowBar(hit)) {
        auto bar = static_cast<size_t>(hit - vSplitterBar1);
        int top = inside.top + StartOf(m_rowInfo, bar, m_cySplitter) + m_rowInfo[bar].nCurSize;
        rect = CRect(inside.left, top, inside.right, top + m_cySplitter);
    } else if (IsColumnBar(hit)) {
        auto bar = static_cast<size_t>(hit - hSplitterBar1);
        int left = inside.left + StartOf(m_columnInfo, bar, m_cxSplitter) + m_columnInfo[bar].nCurSize;
        rect = CRect(left, inside.top, left + m_cxSplitter, inside.bottom);
    } else if (hit == vSplitterBox && CanSplit(true)) {
        // The bar a split would make, starting at the top.
        rect = CRect(inside.left, inside.top, inside.right, inside.top + m_cySplitter);
    } else if (hit == hSplitterBox && CanSplit(false)) {
        rect = CRect(inside.left, inside.top, inside.left + m_cxSplitter, inside.bottom);
    }
}

CPoint CSplitterWnd::CursorInClient() const
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    return point;
}

void CSplitterWnd::StartTracking(int hit)
{
    BeginTracking(hit);
}

void CSplitterWnd::BeginTracking(int hit)
{
    if (hit == noHit)
        return;
    GetInsideRect(m_rectLimit);
    // Where the mouse was at the message that starts the drag: later input
    // may already be queued.
    CPoint cursor(static_cast<LPARAM>(GetMessagePos()));
    ScreenToClient(&cursor);
    bool keyboard = hit == bothSplitterBox;
    if (keyboard && !CanSplit(false))
        hit = vSplitterBox;
    else if (keyboard && !CanSplit(true))
        hit = hSplitterBox;
    if (IsIntersection(hit)) {
        int crossing = hit - splitterIntersection1;
        GetHitRect(vSplitterBar1 + crossing / 15, m_rectTracker);
        int offsetY = cursor.y - m_rectTracker.top;
        GetHitRect(hSplitterBar1 + crossing % 15, m_rectTracker2);
        m_ptTrackOffset = CPoint(cursor.x - m_rectTracker2.left, offsetY);
        m_bTracking2 = true;
    } else if (keyboard) {
        // Both trackers (or the one box that can split) in the middle, moved by the keys.
        m_bTracking2 = hit == bothSplitterBox;
        GetHitRect(hit == hSplitterBox ? hSplitterBox : vSplitterBox, m_rectTracker);
        GetHitRect(hSplitterBox, m_rectTracker2);
        CPoint centre = m_rectLimit.CenterPoint();
        if (MovesSideways(hit))
            m_rectTracker.OffsetRect(centre.x - m_rectTracker.Width() / 2 - m_rectTracker.left, 0);
        else
            m_rectTracker.OffsetRect(0, centre.y - m_rectTracker.Height() / 2 - m_rectTracker.top);
        m_rectTracker2.OffsetRect(centre.x - m_rectTracker2.Width() / 2 - m_rectTracker2.left, 0);
        m_ptTrackOffset = CPoint(0, 0);
    } else {
        GetHitRect(hit, m_rectTracker);
        m_ptTrackOffset = CPoint(cursor.x - m_rectTracker.left, cursor.y - m_rectTracker.top);
        m_bTracking2 = false;
    }
    if (m_rectTracker.IsRectEmpty())
        return;
    SetCapture(m_hWnd);
    CWnd* focus = GetFocus();
    m_hWndFocusBeforeTracking = focus != nullptr ? focus->m_hWnd : nullptr;
    SetFocus();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    m_bTracking = true;
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
    m_htTrack = hit;
    SetSplitCursor(hit);
}

namespace {

// Moves tracker to the new place, erasing it there and drawing it here.
void MoveTracker(CSplitterWnd& splitter, CRect& tracker, const CRect& moved)
{
    if (EqualRect(&moved, &tracker))
        return;
    splitter.OnInvertTracker(tracker);
    tracker = moved;
    splitter.OnInvertTracker(tracker);
}

int ClampedStart(int wanted, int low, int high, int length)
{
    return std::clamp(wanted, low, std::max(low, high - length));
}

}  // namespace

// The first tracker is a row's bar (moving up and down) or a column's; the
// second, at a crossing, the column's bar.
void CSplitterWnd::MoveTrackers(CPoint point)
{
    int left = point.x - m_ptTrackOffset.x;
    int top = point.y - m_ptTrackOffset.y;
    CRect moved = m_rectTracker;
    if (MovesSideways(m_htTrack))
        moved.OffsetRect(ClampedStart(left, m_rectLimit.left, m_rectLimit.right, moved.Width()) - moved.left, 0);
    else
        moved.OffsetRect(0, ClampedStart(top, m_rectLimit.top, m_rectLimit.bottom, moved.Height()) - moved.top);
    MoveTracker(*this, m_rectTracker, moved);
    if (m_bTracking2) {
        CRect moved2 = m_rectTracker2;
        moved2.OffsetRect(ClampedStart(left, m_rectLimit.left, m_rectLimit.right, moved2.Width()) - moved2.left, 0);
        MoveTracker(*this, m_rectTracker2, moved2);
    }
}

void CSplitterWnd::StopTracking(BOOL accept)
{
    if (!m_bTracking)
        return;
    m_bTracking = false;
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
    ReleaseCapture();
    if (m_hWndFocusBeforeTracking != nullptr && ::IsWindow(m_hWndFocusBeforeTracking))
        ::SetFocus(m_hWndFocusBeforeTracking);
    m_hWndFocusBeforeTracking = nullptr;
    int hit = m_htTrack;
    m_htTrack = noHit;
    if (!accept)
        return;
    CRect inside;
    GetInsideRect(inside);
    int top = m_rectTracker.top - inside.top;
    int left = (m_bTracking2 ? m_rectTracker2.left : m_rectTracker.left) - inside.left;
    if (IsRowBar(hit)) {
        TrackRowSize(top, hit - vSplitterBar1);
    } else if (IsColumnBar(hit)) {
        TrackColumnSize(left, hit - hSplitterBar1);
    } else if (IsIntersection(hit)) {
        TrackRowSize(top, (hit - splitterIntersection1) / 15);
        TrackColumnSize(left, (hit - splitterIntersection1) % 15);
    } else {
        // Split boxes: each split is measured before the other changes the strips.
        if (hit == vSplitterBox || hit == bothSplitterBox)
            SplitRow(top);
        if (hit == hSplitterBox || hit == bothSplitterBox)
            SplitColumn(left);
    }
    RecalcLayout();
    DeleteLinesBelowMinimum(true);
    DeleteLinesBelowMinimum(false);
}

void CSplitterWnd::TrackRowSize(int y, int row)
{
    auto index = static_cast<size_t>(row);
    m_rowInfo.at(index).nIdealSize = std::max(y - StartOf(m_rowInfo, index, m_cySplitter), 0);
}

void CSplitterWnd::TrackColumnSize(int x, int column)
{
    auto index = static_cast<size_t>(column);
    m_columnInfo.at(index).nIdealSize = std::max(x - StartOf(m_columnInfo, index, m_cxSplitter), 0);
}

void CSplitterWnd::OnInvertTracker(const CRect& rect)
{
    HDC dc = ::GetDC(m_hWnd);
    HBRUSH brush = CreateHalftoneBrush();
    HGDIOBJ old = ::SelectObject(dc, brush);
    ::PatBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    ::SelectObject(dc, old);
    DeleteObject(brush);
    ::ReleaseDC(m_hWnd, dc);
}

void CSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect)
{
    CRect area = rect;
    if (type == splitBorder) {
        DrawEdge(dc->m_hDC, area, EDGE_SUNKEN, BF_RECT);
        return;
    }
    dc->FillSolidRect(area, GetSysColor(COLOR_BTNFACE));
    if (type == splitBar || type == splitBox)
        DrawEdge(dc->m_hDC, area, EDGE_RAISED, BF_RECT);
}

void CSplitterWnd::DrawAllSplitBars(CDC* dc, int cxInside, int cyInside)
{
    CRect inside;
    GetInsideRect(inside);
    for (int bar = 0; bar + 1 < GetRowCount(); ++bar) {
        CRect rect;
        GetHitRect(vSplitterBar1 + bar, rect);
        rect.right = inside.left + cxInside;
        OnDrawSplitter(dc, splitBar, rect);
    }
    for (int bar = 0; bar + 1 < GetColumnCount(); ++bar) {
        CRect rect;
        GetHitRect(hSplitterBar1 + bar, rect);
        rect.bottom = inside.top + cyInside;
        OnDrawSplitter(dc, splitBar, rect);
    }
    for (int rowBar = 0; rowBar + 1 < GetRowCount(); ++rowBar) {
        for (int columnBar = 0; columnBar + 1 < GetColumnCount(); ++columnBar) {
            CRect row, column;
            GetHitRect(vSplitterBar1 + rowBar, row);
            GetHitRect(hSplitterBar1 + columnBar, column);
            OnDrawSplitter(dc, splitIntersection, CRect(column.left, row.top, column.right, row.bottom));
        }
    }
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = 0; column < GetColumnCount(); ++column) {
            CRect cell = CellRect(row, column);
            if (!cell.IsRectEmpty())
                OnDrawSplitter(dc, splitBorder, cell);
        }
    }
    for (int box : {vSplitterBox, hSplitterBox}) {
        CRect rect = BoxRect(box);
        if (!rect.IsRectEmpty())
            OnDrawSplitter(dc, splitBox, rect);
    }
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect inside;
    GetInsideRect(inside);
    DrawAllSplitBars(&dc, inside.Width(), inside.Height());
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::SetSplitCursor(int hit)
{
    LPCSTR cursor = IDC_ARROW;
    if (IsRowBar(hit) || hit == vSplitterBox)
        cursor = IDC_SIZENS;
    else if (IsColumnBar(hit) || hit == hSplitterBox)
        cursor = IDC_SIZEWE;
    else if (IsIntersection(hit) || hit == bothSplitterBox)
        cursor = IDC_SIZEALL;
    ::SetCursor(LoadSystemCursor(cursor));
}

BOOL CSplitterWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    if (window != nullptr && window->m_hWnd == m_hWnd && hitTest == HTCLIENT && !m_bTracking) {
        int hit = HitTest(CursorInClient());
        if (hit != noHit) {
            SetSplitCursor(hit);
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    if (!m_bTracking)
        StartTracking(HitTest(point));
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_bTracking)
        MoveTrackers(point);
    else
        SetSplitCursor(HitTest(point));
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint)
{
    StopTracking(TRUE);
}

void CSplitterWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (m_bTracking && key >= VK_LEFT && key <= VK_DOWN) {
        CPoint at(m_bTracking2 ? m_rectTracker2.left : m_rectTracker.left, m_rectTracker.top);
        at.Offset(m_ptTrackOffset.x, m_ptTrackOffset.y);
        at.Offset(key == VK_LEFT ? -keyboardStep : key == VK_RIGHT ? keyboardStep : 0,
                  key == VK_UP ? -keyboardStep : key == VK_DOWN ? keyboardStep : 0);
        MoveTrackers(at);
    } else if (m_bTracking && key == VK_ESCAPE)
        StopTracking(FALSE);
    else if (m_bTracking && key == VK_RETURN)
        StopTracking(TRUE);
    else
        CWnd::OnKeyDown(key, repeat, flags);
}

void CSplitterWnd::OnCancelMode()
{
    StopTracking(FALSE);
}

LRESULT CSplitterWnd::OnCaptureChanged(WPARAM, LPARAM lParam)
{
    if (reinterpret_cast<HWND>(lParam) != m_hWnd)
        StopTracking(FALSE);
    return 0;
}

CWnd* CSplitterWnd::FocusedPane(int* row, int* column) const
{
    CWnd* focus = GetFocus();
    return focus != nullptr && IsChildPane(focus, row, column) ? focus : nullptr;
}

void CSplitterWnd::FocusPane(int row, int column, CWnd* pane)
{
    CWnd* target = pane != nullptr ? pane : GetPane(row, column);
    if (target != nullptr)
        target->SetFocus();
}

CWnd* CSplitterWnd::GetActivePane(int* row, int* column)
{
    return FocusedPane(row, column);
}

void CSplitterWnd::SetActivePane(int row, int column, CWnd* pane)
{
    FocusPane(row, column, pane);
}
