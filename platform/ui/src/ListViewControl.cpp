// The "SysListView32" class: items with a text per column, images, states and
// data; columns kept by its "SysHeader32" child; selection and focus with the
// LVN_ITEMCHANGING/ITEMCHANGED pair; texts and images asked for through
// LVN_GETDISPINFO; label editing in an "Edit" child; sorting through the
// caller's compare routine; hit tests; custom draw stages while painting;
// scroll bars when the rows or the columns do not fit; Shift ranges.
// Every view lays its items out in rows (the report view's layout).
#include "ControlScrolling.h"
#include "ControlSupport.h"
#include "WindowCreation.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListView.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace controls {
namespace {

// One row of the list. texts may be shorter than the number of columns: ApplyItem grows it just
// far enough for the column written, and ItemText reads a missing entry as empty. Sorting, sorted
// insertion and label editing index texts[0] directly, so InsertItem's resize(1) must stay.
struct ListViewItem {
    std::vector<std::string> texts;  // one per column; column 0 always there
    // Covers the whole row: while it is set, ItemText asks the parent for every column, and texts
    // already stored for later columns stay unread. Storing a real text in column 0 clears it.
    bool textCallback = false;
    // An index into the small image list, or I_IMAGECALLBACK to have ItemImage ask the parent at
    // each paint.
    int image = 0;
    // LVIS_ bits, with the one-based state image number in bits 12 to 15. Changes go through
    // SetState so that the parent is asked and told.
    UINT state = 0;
    LPARAM data = 0;
};

// The state of one list window, made at WM_NCCREATE and ended at WM_NCDESTROY. Notifications run
// the parent's code in the middle of a function, and that code may change the items or destroy the
// window; this is why functions look up State(list) again and recheck indexes after sending one.
struct ListViewState {
    std::vector<ListViewItem> items;
    // Created in WM_CREATE, so it is null for messages that arrive earlier. It is the one store of
    // column titles, widths and formats; the list keeps no copy of them.
    HWND header = nullptr;
    // Indexed by the LVSIL_ constants. Destroy frees these lists unless the style has
    // LVS_SHAREIMAGELISTS; replacing one hands the old list back to the caller without freeing it.
    HIMAGELIST images[3] = {};
    DWORD extendedStyle = 0;
    HFONT font = nullptr;
    int top = 0;      // the first row shown
    int scrollX = 0;  // how far the columns are scrolled to the left
    int mark = -1;    // the item a Shift range starts from
    // Null while no label is edited, and editItem is then -1. EndEdit and EditLabel change the two
    // together.
    HWND edit = nullptr;
    int editItem = -1;
    WNDPROC editProcedure = nullptr;
    bool focused = false;
    TypeAhead typeAhead;
    // Custom draw may change states while the items are painted: the paint
    // reads them afterwards, so they ask for no new paint.
    bool painting = false;
};

// The room for images is fixed and not read from the image lists. Painting, hit tests and label
// rectangles take it from StateImageRight and IconRight, so they agree on where a label begins.
constexpr int stateImageWidth = 16;
constexpr int smallImageWidth = 16;
constexpr int textMargin = 2;

ListViewState* State(HWND list)
{
    return StateOf<ListViewState>(list);
}

// The index is unsigned, so one comparison checks both ends: an item of -1 cast to WPARAM becomes
// a huge number and fails.
bool Valid(const ListViewState& state, WPARAM index)
{
    return index < state.items.size();
}

// Fills the common header and sends it synchronously: the parent's handler has run by the time
// this returns. The header must be the first member of its larger structure, since the parent
// casts this address back to that structure. Without a parent the answer is 0, which callers read
// as no objection.
LRESULT Notify(HWND list, NMHDR& header, UINT code)
{
    header.hwndFrom = list;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    header.code = code;
    HWND parent = GetParent(list);
    return parent != nullptr ? SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

// Adds the item's own data value, so the item must still be in the list when this is called;
// deletion notices therefore go out before the erase. For an invalid item, such as the -1 of
// LVN_DELETEALLITEMS, lParam stays 0.
LRESULT NotifyItem(HWND list, UINT code, int item, UINT newState = 0, UINT oldState = 0, UINT changed = 0)
{
    NMLISTVIEW info{};
    info.iItem = item;
    info.uNewState = newState;
    info.uOldState = oldState;
    info.uChanged = changed;
    const ListViewState* state = State(list);
    if (state != nullptr && Valid(*state, static_cast<WPARAM>(item)))
        info.lParam = state->items[static_cast<size_t>(item)].data;
    return Notify(list, info.hdr, code);
}

// Asks the header each time, so there is no count to keep in step when columns come and go. Before
// the header exists the answer is 0.
int ColumnCount(const ListViewState& state)
{
    return state.header != nullptr ? static_cast<int>(SendMessageA(state.header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int ColumnWidth(const ListViewState& state, int column)
{
    HDITEMA info{};
    info.mask = HDI_WIDTH;
    return SendMessageA(state.header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info))
               ? info.cxy
               : 0;
}

// The result of the message is not needed: info starts zeroed, so a column the header does not
// know reads as LVCFMT_LEFT. The mask drops header flags such as HDF_STRING and keeps the
// alignment.
int ColumnFormat(const ListViewState& state, int column)
{
    HDITEMA info{};
    info.mask = HDI_FORMAT;
    SendMessageA(state.header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
    return info.fmt & LVCFMT_JUSTIFYMASK;
}

// Sums the widths of the columns before this one, without scrolling. With widths 100, 50 and 80,
// column 2 starts at 150, and passing the count, 3, gives the full width 230, which is how
// RowsWidth uses it.
int ColumnLeft(const ListViewState& state, int column)
{
    int left = 0;
    for (int i = 0; i < column; ++i)
        left += ColumnWidth(state, i);
    return left;
}

int RowsWidth(const ListViewState& state)
{
    int count = ColumnCount(state);
    return count > 0 ? ColumnLeft(state, count) : 0;
}

// Where a column starts in the client area.
int ColumnX(const ListViewState& state, int column)
{
    return ColumnLeft(state, column) - state.scrollX;
}

bool IsReport(HWND list)
{
    return (StyleOf(list) & LVS_TYPEMASK) == LVS_REPORT;
}

bool HeaderShown(HWND list)
{
    return IsReport(list) && !(StyleOf(list) & LVS_NOCOLUMNHEADER);
}

// At least 17 pixels, so a 16 pixel image fits even with a small font; a font height of 20 gives
// 24. It cannot be zero, which the divisions in CountPerPage, HitTest and ScrollBy depend on.
int RowHeight(const ListViewState& state)
{
    return std::max<int>(static_cast<int>(FontHeight(state.font)) + 4, 17);
}

// Zero when no header is shown, so the row calculations can add it without asking which view is in
// use.
int HeaderHeight(HWND list, const ListViewState& state)
{
    return HeaderShown(list) ? static_cast<int>(FontHeight(state.font)) + 8 : 0;
}

void LayoutHeader(HWND list, const ListViewState& state)
{
    RECT client;
    GetClientRect(list, &client);
    // The header is moved left by the scroll distance and widened by the same amount, so its right
    // end stays at the client's edge. With a client width of 300 and scrollX 40 it runs from -40
    // for 340 pixels and ends at 300.
    MoveWindow(state.header, -state.scrollX, 0, client.right + state.scrollX, HeaderHeight(list, state), TRUE);
    ShowWindow(state.header, HeaderShown(list) ? SW_SHOWNA : SW_HIDE);
}

int CountPerPage(HWND list, const ListViewState& state)
{
    RECT client;
    GetClientRect(list, &client);
    // Counts whole rows. With a client height of 200, a header of 21 and rows of 17, 179 / 17
    // gives 10, and the 9 pixels left show part of an eleventh row. A client smaller than one row
    // gives 0, so callers that step by pages raise it to 1.
    return std::max(0, static_cast<int>(client.bottom - HeaderHeight(list, state)) / RowHeight(state));
}

// The row of an item, the whole width of the columns (the client's outside
// the report view).
RECT RowRect(HWND list, const ListViewState& state, int item)
{
    RECT client;
    GetClientRect(list, &client);
    // Items scrolled out of view get coordinates too, and the item number is not checked. With top
    // 5, header 21 and rows of 17, item 3 starts at 21 - 34 = -13.
    int top = HeaderHeight(list, state) + (item - state.top) * RowHeight(state);
    int width = IsReport(list) ? RowsWidth(state) : client.right;
    return RECT{-state.scrollX, top, width - state.scrollX, top + RowHeight(state)};
}

int StateImageRight(const ListViewState& state)
{
    return state.images[LVSIL_STATE] != nullptr ? stateImageWidth : 0;
}

// Both image offsets are measured from the row's left edge, state image first and then the icon. A
// missing image list takes no room, so with neither list the label starts at 0, and with both at
// 32.
int IconRight(const ListViewState& state)
{
    return StateImageRight(state) + (state.images[LVSIL_SMALL] != nullptr ? smallImageWidth : 0);
}

int FirstColumnWidth(HWND list, const ListViewState& state, const RECT& row)
{
    // Outside the report view, or before any column exists, the first text has the whole row to
    // itself.
    return IsReport(list) && ColumnCount(state) > 0 ? ColumnWidth(state, 0) : row.right - row.left;
}

// Any part other than icon and label yields the full row. The label's right edge is held at or
// beyond its left edge: in a column 10 wide with both image lists the label is an empty rectangle
// at 32, not one turned inside out.
RECT PartRect(HWND list, const ListViewState& state, int item, int part)
{
    RECT row = RowRect(list, state, item);
    int width = FirstColumnWidth(list, state, row);
    if (part == LVIR_ICON)
        return RECT{row.left + StateImageRight(state), row.top, row.left + IconRight(state), row.bottom};
    if (part == LVIR_LABEL)
        return RECT{row.left + IconRight(state), row.top, row.left + std::max(IconRight(state), width), row.bottom};
    return row;
}

RECT SubItemRect(HWND list, const ListViewState& state, int item, int column)
{
    RECT row = RowRect(list, state, item);
    if (column == 0)
        return PartRect(list, state, item, LVIR_LABEL);
    int left = ColumnX(state, column);
    return RECT{left, row.top, left + ColumnWidth(state, column), row.bottom};
}

// The text of a column, asked for when the item's text is a callback.
std::string ItemText(HWND list, ListViewState& state, int item, int column)
{
    // This reference must not be used after the notification below, because the parent may insert
    // or delete items while it answers and so move the storage. What is needed from it goes into
    // info first.
    const ListViewItem& entry = state.items[static_cast<size_t>(item)];
    if (!entry.textCallback) {
        auto index = static_cast<size_t>(column);
        // A row whose later columns were never set has fewer texts than columns; those read as
        // empty.
        return index < entry.texts.size() ? entry.texts[index] : std::string();
    }
    // Room for the longest path of the file system, ended for a parent that
    // writes nothing: only the first byte is set, the text is asked for often.
    char buffer[4096];
    buffer[0] = '\0';
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = column;
    info.item.pszText = buffer;
    info.item.cchTextMax = static_cast<int>(sizeof buffer);
    info.item.lParam = entry.data;
    Notify(list, info.hdr, LVN_GETDISPINFOA);
    if (info.item.pszText == nullptr)
        return {};
    // The answer may point at a buffer of the parent's instead of ours.
    if (info.item.pszText != buffer)
        return std::string(info.item.pszText);
    // The length is bounded by the buffer, so a parent that fills it to the last byte without an
    // ending zero does not make the read run on.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

int ItemImage(HWND list, ListViewState& state, int item)
{
    const ListViewItem& entry = state.items[static_cast<size_t>(item)];
    if (entry.image != I_IMAGECALLBACK)
        return entry.image;
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = item;
    info.item.lParam = entry.data;
    Notify(list, info.hdr, LVN_GETDISPINFOA);
    // The parent's answer is not stored, so the question is repeated at the next paint. A parent
    // that writes nothing leaves the zeroed field, which is image 0.
    return info.item.iImage;
}

void RedrawItem(HWND list, const ListViewState& state, int item)
{
    if (state.painting)
        return;
    RECT row = RowRect(list, state, item);
    RECT client;
    GetClientRect(list, &client);
    // The columns may end before the client does; the strip is extended so that the whole line
    // across the window is repainted.
    row.right = std::max(row.right, client.right);
    InvalidateRect(list, &row, TRUE);
}

// Changes the bits of mask to newBits with the notification pair; false when
// the parent forbids it.
bool SetState(HWND list, ListViewState& state, int item, UINT newBits, UINT mask)
{
    UINT oldState = state.items[static_cast<size_t>(item)].state;
    // Bits outside the mask keep their value. With an old state of 3 (focused and selected),
    // newBits 0 and the mask LVIS_SELECTED, which is 2, the result is 1: still focused, no longer
    // selected.
    UINT wanted = (oldState & ~mask) | (newBits & mask);
    // A change that changes nothing succeeds silently. This lets SelectRange and SetAllStates run
    // over every item without flooding the parent with notifications.
    if (wanted == oldState)
        return true;
    if (NotifyItem(list, LVN_ITEMCHANGING, item, wanted, oldState, LVIF_STATE))
        return false;
    // The parent may have changed the list while it was asked.
    if (!Valid(state, static_cast<WPARAM>(item)))
        return false;
    // A new focus is first taken away from the other items, each with its own notification pair.
    // The nested calls clear bits and so do not enter these loops again.
    if ((wanted & LVIS_FOCUSED) && !(oldState & LVIS_FOCUSED)) {
        // The size is read anew on each pass, since the nested call notifies the parent, which may
        // remove items.
        for (size_t i = 0; i < state.items.size(); ++i)
            if (static_cast<int>(i) != item && (state.items[i].state & LVIS_FOCUSED))
                SetState(list, state, static_cast<int>(i), 0, LVIS_FOCUSED);
    }
    // With LVS_SINGLESEL a new selection displaces the old one in the same way, whether it comes
    // from a click, a key or a message.
    if ((wanted & LVIS_SELECTED) && (StyleOf(list) & LVS_SINGLESEL)) {
        for (size_t i = 0; i < state.items.size(); ++i)
            if (static_cast<int>(i) != item && (state.items[i].state & LVIS_SELECTED))
                SetState(list, state, static_cast<int>(i), 0, LVIS_SELECTED);
    }
    // Stored before LVN_ITEMCHANGED goes out, so a parent that queries the item from that handler
    // already sees the new state.
    state.items[static_cast<size_t>(item)].state = wanted;
    RedrawItem(list, state, item);
    NotifyItem(list, LVN_ITEMCHANGED, item, wanted, oldState, LVIF_STATE);
    return true;
}

void SetAllStates(HWND list, ListViewState& state, UINT bits, UINT mask)
{
    for (size_t i = 0; i < state.items.size(); ++i)
        SetState(list, state, static_cast<int>(i), bits, mask);
}

// Copies text, image and data into an entry without telling anyone. State is left out on purpose:
// SetItem and InsertItem pass it to SetState, because it needs the item in the list and the
// parent's consent.
void ApplyItem(ListViewItem& entry, const LVITEMA& info)
{
    if (info.mask & LVIF_TEXT) {
        auto column = static_cast<size_t>(std::max(0, info.iSubItem));
        // A callback text is accepted for column 0 and then covers the row. Given for a later
        // column it matches neither branch, and the stored text stays as it was.
        if (column == 0 && info.pszText == LPSTR_TEXTCALLBACKA) {
            entry.textCallback = true;
        } else if (info.pszText != LPSTR_TEXTCALLBACKA) {
            // Writing column 3 of a row that has one text makes four entries, with columns 1 and 2
            // empty.
            if (entry.texts.size() <= column)
                entry.texts.resize(column + 1);
            entry.texts[column] = info.pszText != nullptr ? info.pszText : "";
            if (column == 0)
                entry.textCallback = false;
        }
    }
    // Image and data belong to the item as a whole, so a request that names a later column can
    // change nothing but its text.
    if (info.iSubItem != 0)
        return;
    if (info.mask & LVIF_IMAGE)
        entry.image = info.iImage;
    if (info.mask & LVIF_PARAM)
        entry.data = info.lParam;
}

bool SetItem(HWND list, ListViewState& state, const LVITEMA& info)
{
    if (!Valid(state, static_cast<WPARAM>(info.iItem)) || info.iSubItem < 0)
        return false;
    // Applied before the state, so that notifications sent by SetState already carry the new data
    // value.
    ApplyItem(state.items[static_cast<size_t>(info.iItem)], info);
    if ((info.mask & LVIF_STATE) && info.iSubItem == 0)
        SetState(list, state, info.iItem, info.state, info.stateMask);
    // SetState redraws just when a bit changes; a new text or image needs this request of its own.
    // The answer is true even when the parent refused the state change.
    RedrawItem(list, state, info.iItem);
    return true;
}

bool GetItem(HWND list, ListViewState& state, LVITEMA& info)
{
    if (!Valid(state, static_cast<WPARAM>(info.iItem)) || info.iSubItem < 0)
        return false;
    const ListViewItem& entry = state.items[static_cast<size_t>(info.iItem)];
    if (info.mask & LVIF_TEXT) {
        // Column 0 of a callback item is answered by putting the callback marker into pszText, and
        // the caller's buffer is left untouched. LVM_GETITEMTEXTA goes through ItemText instead
        // and returns the parent's real text.
        if (entry.textCallback && info.iSubItem == 0 && info.pszText != nullptr)
            info.pszText = LPSTR_TEXTCALLBACKA;
        else
            CopyTextToBuffer(ItemText(list, state, info.iItem, info.iSubItem), info.pszText, info.cchTextMax);
    }
    if (info.iSubItem == 0) {
        // The stored value is returned as it is, so a callback image reads as I_IMAGECALLBACK here
        // and is not asked for.
        if (info.mask & LVIF_IMAGE)
            info.iImage = entry.image;
        if (info.mask & LVIF_PARAM)
            info.lParam = entry.data;
        if (info.mask & LVIF_STATE)
            info.state = entry.state & info.stateMask;
    }
    return true;
}

// --- Scrolling ---

int ClientWidth(HWND list)
{
    RECT client;
    GetClientRect(list, &client);
    return client.right;
}

int LastTop(HWND list, const ListViewState& state)
{
    // The greatest top that still fills the page: 30 items with 10 per page give 20. When
    // everything fits, the result is 0.
    return std::max(0, static_cast<int>(state.items.size()) - CountPerPage(list, state));
}

int LastScrollX(HWND list, const ListViewState& state)
{
    return IsReport(list) ? std::max(0, RowsWidth(state) - ClientWidth(list)) : 0;
}

// The view stays within the rows and columns, and the bars show where it is.
void UpdateScrollBars(HWND list, ListViewState& state)
{
    const int scrollX = state.scrollX;
    // Items may have gone or the window may have grown since top was set. With top 20, 12 items
    // left and 10 per page, it comes back to 2. The limits hold under LVS_NOSCROLL as well, which
    // merely leaves out the bars.
    state.top = std::clamp(state.top, 0, LastTop(list, state));
    state.scrollX = std::clamp(state.scrollX, 0, LastScrollX(list, state));
    if (!(StyleOf(list) & LVS_NOSCROLL)) {
        ShowScrollRange(list, SB_VERT, static_cast<int>(state.items.size()), CountPerPage(list, state), state.top);
        ShowScrollRange(list, SB_HORZ, IsReport(list) ? RowsWidth(state) : 0, ClientWidth(list), state.scrollX);
    }
    // The header moves when the limit above changed the offset. Callers that set scrollX
    // themselves have to lay it out on their own.
    if (state.scrollX != scrollX)
        LayoutHeader(list, state);
}

void ScrollTo(HWND list, ListViewState& state, int top, int scrollX)
{
    // Callers may pass positions outside the range, such as a wheel step past the end; they stop
    // at the limit. When nothing moves, nothing is repainted.
    top = std::clamp(top, 0, LastTop(list, state));
    scrollX = std::clamp(scrollX, 0, LastScrollX(list, state));
    if (top == state.top && scrollX == state.scrollX)
        return;
    state.top = top;
    state.scrollX = scrollX;
    // Needed here because scrollX is already within its limits, so UpdateScrollBars sees no
    // difference and leaves the header alone.
    LayoutHeader(list, state);
    UpdateScrollBars(list, state);
    InvalidateRect(list, nullptr, TRUE);
}

// Scrolls the item into view; partially shown is enough when partial is set.
void EnsureVisible(HWND list, ListViewState& state, int item, bool partial = false)
{
    // At least one row, so that a window too low for a whole row can still bring the item to its
    // top.
    int page = std::max(1, CountPerPage(list, state));
    RECT client;
    GetClientRect(list, &client);
    const bool partRowShown = (client.bottom - HeaderHeight(list, state)) % RowHeight(state) != 0;
    // Scrolls as little as needed. With top 5 and page 10, items 5 to 14 are in view: item 3 makes
    // top 3, and item 20 makes top 11. Item 15 counts as shown if partial is set and there are
    // pixels left below the last whole row.
    if (item < state.top)
        ScrollTo(list, state, item, state.scrollX);
    else if (item >= state.top + page && !(partial && partRowShown && item == state.top + page))
        ScrollTo(list, state, item - page + 1, state.scrollX);
}

constexpr int columnStep = 16;  // pixels a line across moves

// Vertical positions are item numbers and horizontal ones are pixels, hence the separate step for
// the columns. Outside the report view a horizontal request does nothing.
void Scroll(HWND list, ListViewState& state, UINT message, WPARAM request)
{
    const auto count = static_cast<int>(state.items.size());
    if (message == WM_VSCROLL)
        ScrollTo(list, state, ScrolledTo(list, SB_VERT, request, state.top, count, CountPerPage(list, state)),
                 state.scrollX);
    else if (IsReport(list))
        ScrollTo(list, state, state.top,
                 ScrolledTo(list, SB_HORZ, request, state.scrollX, RowsWidth(state), ClientWidth(list), columnStep));
}

// LVM_SCROLL: the report view scrolls whole rows, the nearest to dy pixels.
void ScrollBy(HWND list, ListViewState& state, int dx, int dy)
{
    const int height = RowHeight(state);
    // Half a row is added in the direction of dy before the division, which cuts toward zero. With
    // rows of 17, dy 25 gives 33 / 17 = 1, dy 26 gives 34 / 17 = 2, and dy -26 gives -2.
    const int rows = (dy + (dy < 0 ? -height : height) / 2) / height;
    ScrollTo(list, state, state.top + rows, state.scrollX + dx);
}

int InsertItem(HWND list, ListViewState& state, const LVITEMA& info)
{
    if (info.iSubItem != 0 || info.iItem < 0)
        return -1;
    ListViewItem entry;
    // Makes column 0 exist even if the caller gives no text.
    entry.texts.resize(1);
    ApplyItem(entry, info);
    // An index past the end appends.
    size_t index = std::min(static_cast<size_t>(info.iItem), state.items.size());
    if (StyleOf(list) & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        bool descending = (StyleOf(list) & LVS_SORTDESCENDING) != 0;
        // A sorted list ignores the requested index and searches for the place. It stops at the
        // first item that belongs strictly after the new one, so equal texts keep their order of
        // insertion: ascending, "mango" goes to index 1 between "apple" and "pear". The stored
        // texts are compared, without asking the parent for callback texts.
        index = 0;
        while (index < state.items.size()) {
            int order = lstrcmpiA(entry.texts[0].c_str(), state.items[index].texts[0].c_str());
            if (descending ? order > 0 : order < 0)
                break;
            ++index;
        }
    }
    state.items.insert(state.items.begin() + static_cast<std::ptrdiff_t>(index), entry);
    if (info.mask & LVIF_STATE) {
        state.items[index].state = 0;
        // Set once the item is in the list, so an initial focus or selection displaces the old one
        // as usual. The parent therefore gets the state notifications before LVN_INSERTITEM.
        SetState(list, state, static_cast<int>(index), info.state, info.stateMask);
    }
    NotifyItem(list, LVN_INSERTITEM, static_cast<int>(index));
    UpdateScrollBars(list, state);
    InvalidateRect(list, nullptr, TRUE);
    return static_cast<int>(index);
}

void CancelEdit(HWND list, ListViewState& state);

bool DeleteItem(HWND list, ListViewState& state, WPARAM index)
{
    if (!Valid(state, index))
        return false;
    // The edit is ended while its index still names the right item, since LVN_ENDLABELEDIT reports
    // that index and its data.
    if (state.editItem == static_cast<int>(index))
        CancelEdit(list, state);
    // Sent before the erase so that the parent can still read the item, for instance to free what
    // its data value points to. The index is checked again afterwards because the handler may
    // delete items itself.
    NotifyItem(list, LVN_DELETEITEM, static_cast<int>(index));
    if (!Valid(state, index))
        return false;
    state.items.erase(state.items.begin() + static_cast<std::ptrdiff_t>(index));
    // Keeps the mark inside the list; when the last item goes, it becomes -1, meaning no mark.
    state.mark = std::min(state.mark, static_cast<int>(state.items.size()) - 1);
    UpdateScrollBars(list, state);
    InvalidateRect(list, nullptr, TRUE);
    return true;
}

bool DeleteAllItems(HWND list, ListViewState& state)
{
    CancelEdit(list, state);
    // TRUE from the parent: no LVN_DELETEITEM for each item.
    bool quiet = NotifyItem(list, LVN_DELETEALLITEMS, -1) != 0;
    if (!quiet)
        for (size_t i = 0; i < state.items.size(); ++i)
            NotifyItem(list, LVN_DELETEITEM, static_cast<int>(i));
    // The items stay in place until all notices are out, so each LVN_DELETEITEM can carry its
    // item's data.
    state.items.clear();
    state.top = 0;
    state.mark = -1;
    UpdateScrollBars(list, state);
    InvalidateRect(list, nullptr, TRUE);
    return true;
}

// Every flag asked for must be set on the item, so with neither flag any item matches. Other LVNI_
// flags are not looked at.
bool Matches(UINT flags, const ListViewState& state, size_t index)
{
    UINT bits = state.items[index].state;
    if ((flags & LVNI_SELECTED) && !(bits & LVIS_SELECTED))
        return false;
    return !((flags & LVNI_FOCUSED) && !(bits & LVIS_FOCUSED));
}

int NextItem(const ListViewState& state, int start, UINT flags)
{
    // The search begins behind start, so -1 includes item 0, and it does not wrap around.
    for (size_t i = static_cast<size_t>(start + 1); i < state.items.size(); ++i)
        if (Matches(flags, state, i))
            return static_cast<int>(i);
    return -1;
}

int FindItem(HWND list, ListViewState& state, int start, const LVFINDINFOA& find)
{
    int count = static_cast<int>(state.items.size());
    // With wrapping every item gets a turn, start itself last: 5 items and start 2 give 3, 4, 0,
    // 1, 2. Without wrapping the same call visits 3 and 4.
    int steps = (find.flags & LVFI_WRAP) ? count : count - (start + 1);
    for (int step = 0; step < steps; ++step) {
        int index = (start + 1 + step) % std::max(count, 1);
        // A search by data value takes precedence; text flags given along with it are ignored.
        if (find.flags & LVFI_PARAM) {
            if (state.items[static_cast<size_t>(index)].data == find.lParam)
                return index;
            continue;
        }
        if (!(find.flags & (LVFI_STRING | LVFI_PARTIAL)) || find.psz == nullptr)
            continue;
        std::string text = ItemText(list, state, index, 0);
        // npos stands for a comparison of the whole text. For a partial search "rep" finds
        // "Report", as the comparison ignores case; as a full string it does not.
        size_t length = (find.flags & LVFI_PARTIAL) ? std::strlen(find.psz) : std::string::npos;
        if (length != std::string::npos ? text.size() >= length && lstrcmpiA(text.substr(0, length).c_str(), find.psz) == 0
                                        : lstrcmpiA(text.c_str(), find.psz) == 0)
            return index;
    }
    return -1;
}

int StringWidth(HWND list, const ListViewState& state, const std::string& text)
{
    HDC dc = GetDC(list);
    // Measured with the font the items are painted in, or the result would not match the drawn
    // text. The old font must be selected back before the device context is released.
    HGDIOBJ previous = SelectObject(dc, state.font != nullptr ? state.font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(list, dc);
    return size.cx;
}

std::string HeaderText(const ListViewState& state, int column)
{
    std::string buffer(1024, '\0');
    HDITEMA info{};
    info.mask = HDI_TEXT;
    info.pszText = buffer.data();
    info.cchTextMax = static_cast<int>(buffer.size());
    SendMessageA(state.header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
    // Going through c_str() cuts the buffer at the first zero. If the header writes nothing, the
    // zero-filled buffer gives an empty title.
    return buffer.c_str();
}

// The width that shows every text of the column (and its title for USEHEADER).
// A text that several items show is measured once.
int FittingWidth(HWND list, ListViewState& state, int column, bool withHeader)
{
    int width = withHeader ? StringWidth(list, state, HeaderText(state, column)) + 12 : 0;
    int lead = column == 0 ? IconRight(state) : 0;
    std::unordered_set<std::string> measured;
    for (size_t i = 0; i < state.items.size(); ++i) {
        std::string text = ItemText(list, state, static_cast<int>(i), column);
        // The extra 12 pixels cover the 6 that DrawText takes as margins and leave some to spare,
        // so a fitted text is not cut to an ellipsis. A text 50 wide in column 0 with both image
        // lists needs 32 + 50 + 12 = 94.
        if (measured.insert(text).second)
            width = std::max(width, lead + StringWidth(list, state, text) + 4 * textMargin + 4);
    }
    return width;
}

bool SetColumnWidth(HWND list, ListViewState& state, int column, int width)
{
    if (column < 0 || column >= ColumnCount(state))
        return false;
    // The two automatic widths are negative constants and must be replaced before the limit below,
    // which turns any other negative width into 0.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
        width = FittingWidth(list, state, column, width == LVSCW_AUTOSIZE_USEHEADER);
    HDITEMA info{};
    info.mask = HDI_WIDTH;
    info.cxy = std::max(0, width);
    SendMessageA(state.header, HDM_SETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
    InvalidateRect(list, nullptr, TRUE);
    return true;
}

// Translates the parts of a column the header keeps, and marks just those the caller's mask names,
// so a change leaves the others alone. GetColumn uses it for reading as well: pszText is then the
// caller's own buffer, which the header fills directly.
HDITEMA HeaderItemOf(const LVCOLUMNA& column)
{
    HDITEMA info{};
    if (column.mask & LVCF_TEXT) {
        info.mask |= HDI_TEXT;
        info.pszText = column.pszText;
        info.cchTextMax = column.cchTextMax;
    }
    if (column.mask & LVCF_WIDTH) {
        info.mask |= HDI_WIDTH;
        info.cxy = column.cx;
    }
    if (column.mask & LVCF_FMT) {
        info.mask |= HDI_FORMAT;
        info.fmt = (column.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    }
    return info;
}

int InsertColumn(HWND list, ListViewState& state, WPARAM index, const LVCOLUMNA& column)
{
    HDITEMA info = HeaderItemOf(column);
    // A column given without a format is left-aligned text.
    if (!(info.mask & HDI_FORMAT)) {
        info.mask |= HDI_FORMAT;
        info.fmt = HDF_LEFT | HDF_STRING;
    }
    // The header decides the final position and the texts follow its answer. Inserting at 1 turns
    // the texts a, b, c into a, empty, b, c; a row with no text at that position needs no change.
    auto at = static_cast<int>(SendMessageA(state.header, HDM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&info)));
    if (at < 0)
        return -1;
    // The texts of the columns after it move along with their columns.
    for (ListViewItem& item : state.items)
        if (at > 0 && static_cast<size_t>(at) < item.texts.size())
            item.texts.insert(item.texts.begin() + at, std::string());
    UpdateScrollBars(list, state);
    InvalidateRect(list, nullptr, TRUE);
    return at;
}

bool DeleteColumn(HWND list, ListViewState& state, WPARAM index)
{
    if (!SendMessageA(state.header, HDM_DELETEITEM, index, 0))
        return false;
    for (ListViewItem& item : state.items) {
        // Column 0's text is emptied and not erased, since code elsewhere reads texts[0] without
        // checking.
        if (index == 0)
            item.texts[0].clear();
        else if (index < item.texts.size())
            item.texts.erase(item.texts.begin() + static_cast<std::ptrdiff_t>(index));
    }
    UpdateScrollBars(list, state);
    InvalidateRect(list, nullptr, TRUE);
    return true;
}

bool GetColumn(const ListViewState& state, WPARAM index, LVCOLUMNA& column)
{
    HDITEMA info = HeaderItemOf(column);
    if (!SendMessageA(state.header, HDM_GETITEMA, index, reinterpret_cast<LPARAM>(&info)))
        return false;
    if (column.mask & LVCF_WIDTH)
        column.cx = info.cxy;
    if (column.mask & LVCF_FMT)
        column.fmt = info.fmt & LVCFMT_JUSTIFYMASK;
    // The subitem number is not stored anywhere; it is the column's index.
    if (column.mask & LVCF_SUBITEM)
        column.iSubItem = static_cast<int>(index);
    return true;
}

void HitTest(HWND list, const ListViewState& state, LVHITTESTINFO& info, bool subItems)
{
    // The answer starts as a miss, so each early return below leaves a complete result.
    info.flags = LVHT_NOWHERE;
    info.iItem = -1;
    info.iSubItem = 0;
    int header = HeaderHeight(list, state);
    if (info.pt.y < header || info.pt.x < 0)
        return;
    // With header 21, rows of 17 and top 5, a point at y 60 lies 39 pixels below the header: 39 /
    // 17 = 2, so item 7.
    int item = state.top + (info.pt.y - header) / RowHeight(state);
    if (item >= static_cast<int>(state.items.size()))
        return;
    RECT row = RowRect(list, state, item);
    if (info.pt.x >= row.right || info.pt.x < row.left)
        return;
    info.iItem = item;
    // Distances are taken from the row's left edge, which is negative when scrolled, so the image
    // areas move with the columns.
    if (info.pt.x - row.left < StateImageRight(state))
        info.flags = LVHT_ONITEMSTATEICON;
    else if (info.pt.x - row.left < IconRight(state))
        info.flags = LVHT_ONITEMICON;
    else
        info.flags = LVHT_ONITEMLABEL;
    if (subItems && IsReport(list)) {
        // Runs from the last column down and takes the first one that starts at or before the
        // point. With starts at 0, 100 and 150, x 120 gives column 1; if none fits, iSubItem stays
        // 0.
        for (int column = ColumnCount(state) - 1; column > 0; --column)
            if (info.pt.x >= ColumnX(state, column)) {
                info.iSubItem = column;
                break;
            }
    }
}

// --- Label editing ---

void EndEdit(HWND list, bool keep);

// Ends the edit, telling the parent the new text (none when not kept); the
// parent may open a new edit from inside LVN_ENDLABELEDIT.
void EndEdit(HWND list, bool keep)
{
    ListViewState* state = State(list);
    if (state == nullptr || state->edit == nullptr)
        return;
    HWND edit = state->edit;
    int item = state->editItem;
    std::string text = WindowText(edit);
    // Cleared before the edit is hidden and the parent is told. A call that comes back in during
    // either finds no edit and returns at once, and a new edit opened by the parent is not
    // overwritten later.
    state->edit = nullptr;
    state->editItem = -1;
    ShowWindow(edit, SW_HIDE);
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    // A null text is how the parent learns that the edit was cancelled.
    info.item.pszText = keep ? text.data() : nullptr;
    info.item.cchTextMax = static_cast<int>(text.size() + 1);
    if (Valid(*state, static_cast<WPARAM>(item)))
        info.item.lParam = state->items[static_cast<size_t>(item)].data;
    LRESULT accepted = Notify(list, info.hdr, LVN_ENDLABELEDITA);
    // Looked up again, because the parent may have destroyed the list in its handler. The new text
    // is stored only if the parent answered nonzero and the item still exists.
    state = State(list);
    if (state != nullptr && accepted && keep && Valid(*state, static_cast<WPARAM>(item))) {
        ListViewItem& entry = state->items[static_cast<size_t>(item)];
        // The parent holds the text of a callback item, so there is nothing to store; the redraw
        // makes the list ask for it again.
        if (!entry.textCallback)
            entry.texts[0] = text;
        RedrawItem(list, *state, item);
    }
    // Uses the local handle, since state->edit may by now be another edit that the parent opened.
    DestroyWindow(edit);
}

void CancelEdit(HWND list, ListViewState& state)
{
    if (state.edit != nullptr)
        EndEdit(list, false);
}

HWND EditLabel(HWND list, ListViewState& state, int item)
{
    // Ending an earlier edit notifies the parent, which may remove items, so the index is checked
    // after this and not before.
    CancelEdit(list, state);
    if (!Valid(state, static_cast<WPARAM>(item)))
        return nullptr;
    NMLVDISPINFOA info{};
    std::string text = ItemText(list, state, item, 0);
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.pszText = text.data();
    info.item.cchTextMax = static_cast<int>(text.size() + 1);
    info.item.lParam = state.items[static_cast<size_t>(item)].data;
    // A nonzero answer forbids the edit. The item is checked again because the handler may have
    // deleted it.
    if (Notify(list, info.hdr, LVN_BEGINLABELEDITA) || !Valid(state, static_cast<WPARAM>(item)))
        return nullptr;
    // Must come before the rectangle is computed, as scrolling changes where the label is.
    EnsureVisible(list, state, item);
    RECT label = PartRect(list, state, item, LVIR_LABEL);
    // A label narrower than 40 pixels still gets an edit wide enough to type in.
    label.right = std::max<LONG>(label.right, label.left + 40);
    HWND edit = OpenLabelEditor(list, label, text, state.font, &LabelEditorProcedure<ListViewState, EndEdit>,
                                state.editProcedure);
    if (edit == nullptr)
        return nullptr;
    // Recorded before the focus moves: a list that loses the focus sends NM_KILLFOCUS, and a
    // parent that asks for the edit control from there gets the new one.
    state.edit = edit;
    state.editItem = item;
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return edit;
}

// --- Sorting ---

struct SortCall {
    PFNLVCOMPARE compare;
    LPARAM context;
};

bool Sort(HWND list, ListViewState& state, const SortCall& call)
{
    if (call.compare == nullptr) {
        // No routine: by the first column's text, as the style orders it.
        bool descending = (StyleOf(list) & LVS_SORTDESCENDING) != 0;
        // The stable sort keeps items with equal texts in their present order. Selection and focus
        // travel with the items because they are stored in them, while the mark and top remain
        // positions.
        std::stable_sort(state.items.begin(), state.items.end(), [&](const ListViewItem& a, const ListViewItem& b) {
            int order = lstrcmpiA(a.texts[0].c_str(), b.texts[0].c_str());
            return descending ? order > 0 : order < 0;
        });
    } else {
        // The routine receives the two data values, not indexes or texts, and a negative result
        // puts the first before the second. It must give a consistent order and leave the list
        // alone while the sort moves the entries.
        std::stable_sort(state.items.begin(), state.items.end(), [&](const ListViewItem& a, const ListViewItem& b) {
            return call.compare(a.data, b.data, call.context) < 0;
        });
    }
    InvalidateRect(list, nullptr, TRUE);
    return true;
}

// --- Input ---

bool IsMultiple(HWND list)
{
    return !(StyleOf(list) & LVS_SINGLESEL);
}

bool KeyHeld(int key)
{
    // The high bit tells whether the key is down, as of the message now being handled; the low bit
    // is the toggle state.
    return (GetKeyState(key) & 0x8000) != 0;
}

// Selects the items from the mark to item (the others are deselected unless
// kept) and moves the focus to item; the mark stays.
void SelectRange(HWND list, ListViewState& state, int item, bool keep)
{
    // Without a mark the range is the item alone. With mark 2, extending to item 5 selects 2 to 5;
    // extending to item 1 next selects 1 and 2 and drops 3 to 5, because the mark did not move.
    const int from = state.mark >= 0 ? state.mark : item;
    const int low = std::min(from, item);
    const int high = std::max(from, item);
    for (size_t i = 0; i < state.items.size(); ++i) {
        const auto index = static_cast<int>(i);
        if (index >= low && index <= high)
            SetState(list, state, index, LVIS_SELECTED, LVIS_SELECTED);
        else if (!keep)
            SetState(list, state, index, 0, LVIS_SELECTED);
    }
    SetState(list, state, item, LVIS_FOCUSED, LVIS_FOCUSED);
}

// Selects item alone, with the focus, and marks it.
void SelectOnly(HWND list, ListViewState& state, int item)
{
    for (size_t i = 0; i < state.items.size(); ++i)
        if (static_cast<int>(i) != item)
            SetState(list, state, static_cast<int>(i), 0, LVIS_SELECTED);
    // Both bits are set in one call, so the parent hears of selection and focus in a single
    // notification pair, after the other items have been deselected.
    SetState(list, state, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    state.mark = item;
}

void Click(HWND list, ListViewState& state, LPARAM position, UINT code)
{
    LVHITTESTINFO hit{{GET_X_LPARAM(position), GET_Y_LPARAM(position)}, 0, -1, 0};
    HitTest(list, state, hit, true);
    // In a single-selection list Ctrl and Shift have no effect on a click, which then acts as a
    // plain one.
    const bool control = KeyHeld(VK_CONTROL) && IsMultiple(list);
    const bool shift = KeyHeld(VK_SHIFT) && IsMultiple(list);
    if (hit.iItem >= 0) {
        if (shift) {
            SelectRange(list, state, hit.iItem, control);
        } else if (control) {
            UINT selected = state.items[static_cast<size_t>(hit.iItem)].state & LVIS_SELECTED;
            // The exclusive or flips the selection of this item and leaves the others as they are;
            // the focus comes along in either case.
            SetState(list, state, hit.iItem, (selected ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            state.mark = hit.iItem;
        } else if (!(state.items[static_cast<size_t>(hit.iItem)].state & LVIS_SELECTED) || code == NM_CLICK) {
            // A left click gets here in any case, a right or double click just on an unselected
            // item. On a selected one those keep the whole selection, so that a command from a
            // context menu can apply to all of it.
            SelectOnly(list, state, hit.iItem);
        }
    } else if (!control && !shift) {
        // A plain click on empty space clears the selection but leaves the focus and the mark.
        SetAllStates(list, state, 0, LVIS_SELECTED);
    }
    if (State(list) == nullptr)
        return;
    // Sent for clicks on empty space too, with iItem -1, after the selection has changed, so the
    // parent sees the result of the click.
    NMITEMACTIVATE info{};
    info.iItem = hit.iItem;
    info.iSubItem = hit.iSubItem;
    info.ptAction = hit.pt;
    Notify(list, info.hdr, code);
}

// The item a key moves the focus to, -1 for none. Page keys go to the
// page's last (first) row, and a page on from there.
int KeyTarget(HWND list, const ListViewState& state, WPARAM key, int focused)
{
    const int last = static_cast<int>(state.items.size()) - 1;
    const int page = std::max(1, CountPerPage(list, state));
    // The last fully shown row. With top 5 and page 10 it is 14: Page Down goes from 8 to 14 and
    // then to 23, one row less than a page, so a row of context stays. Page Up goes from 8 to 5
    // and then to the first item.
    const int bottom = std::min(state.top + page - 1, last);
    int target = -1;
    switch (key) {
    case VK_DOWN: target = focused + 1; break;
    case VK_UP: target = focused < 0 ? 0 : focused - 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = last; break;
    case VK_NEXT: target = focused < bottom ? bottom : focused + std::max(page - 1, 1); break;
    case VK_PRIOR: target = focused > state.top ? state.top : focused - std::max(page - 1, 1); break;
    default: return -1;
    }
    // Brings steps past either end back to the first or last item. The list must not be empty, or
    // the upper limit would lie below the lower one; KeyDown returns earlier in that case.
    return std::clamp(target, 0, last);
}

void KeyDown(HWND list, ListViewState& state, WPARAM key)
{
    NMLVKEYDOWN info{};
    info.wVKey = static_cast<WORD>(key);
    // The parent hears of each key before the list acts on it, and may delete items or the list in
    // response, which is checked next.
    Notify(list, info.hdr, LVN_KEYDOWN);
    ListViewState* alive = State(list);
    if (alive == nullptr || state.items.empty())
        return;
    const int focused = NextItem(state, -1, LVNI_FOCUSED);
    const bool control = KeyHeld(VK_CONTROL) && IsMultiple(list);
    if (key == VK_SPACE && control && focused >= 0) {
        UINT selected = state.items[static_cast<size_t>(focused)].state & LVIS_SELECTED;
        // Ctrl+Space toggles the focused item without moving the focus, the keyboard's counterpart
        // to a Ctrl click.
        SetState(list, state, focused, selected ^ LVIS_SELECTED, LVIS_SELECTED);
        state.mark = focused;
        return;
    }
    const int target = KeyTarget(list, state, key, focused);
    if (target < 0)
        return;
    if (KeyHeld(VK_SHIFT) && IsMultiple(list)) {
        SelectRange(list, state, target, control);
    } else if (control) {
        // Ctrl moves the focus alone.
        SetState(list, state, target, LVIS_FOCUSED, LVIS_FOCUSED);
        // A later Shift range starts from here, although the item was not selected.
        state.mark = target;
    } else {
        SelectOnly(list, state, target);
    }
    EnsureVisible(list, state, target);
}

// Typed letters select the item whose label begins with them.
void TypeToItem(HWND list, ListViewState& state, WPARAM character)
{
    if (state.items.empty())
        return;
    const std::optional<TypeAhead::Search> search = state.typeAhead.Type(character, GetMessageTime());
    if (!search)
        return;
    const int focused = NextItem(state, -1, LVNI_FOCUSED);
    // With item 4 focused the search begins at 5 if afterCurrent is set and at 4 otherwise, so a
    // focused item that still matches a longer prefix can stay. Without a focus it begins at 0.
    const int start = focused < 0 ? 0 : search->afterCurrent ? focused + 1 : focused;
    const int found = FindByPrefix(static_cast<int>(state.items.size()), start, search->prefix,
                                   [&](int item) { return ItemText(list, state, item, 0); });
    // Reading callback texts runs the parent's code, so the list may be gone when the search ends.
    if (found < 0 || State(list) == nullptr)
        return;
    SelectOnly(list, state, found);
    EnsureVisible(list, state, found);
}

// --- Painting ---

LRESULT CustomDraw(HWND list, NMLVCUSTOMDRAW& draw, DWORD stage)
{
    // draw goes out by address and the parent may change its colours and item state; the caller
    // reads them back from the same structure.
    draw.nmcd.dwDrawStage = stage;
    return Notify(list, draw.nmcd.hdr, NM_CUSTOMDRAW);
}

void DrawText(HDC dc, const std::string& text, RECT rect, int format)
{
    // The rectangle is a copy, so the margins do not reach the caller. DT_NOPREFIX below shows an
    // ampersand in an item's text as it is.
    rect.left += 2 * textMargin;
    rect.right -= textMargin;
    UINT alignment = format == LVCFMT_RIGHT ? DT_RIGHT : format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              alignment | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

bool HighlightShown(HWND list, const ListViewState& state)
{
    // Without the focus the selection is drawn just under LVS_SHOWSELALWAYS, and DrawItem then
    // uses the grey button colours.
    return state.focused || (StyleOf(list) & LVS_SHOWSELALWAYS);
}

void DrawItem(HWND list, ListViewState& state, HDC dc, int item, const NMLVCUSTOMDRAW& draw)
{
    const ListViewItem& entry = state.items[static_cast<size_t>(item)];
    RECT row = RowRect(list, state, item);
    // As the item's pre-paint left it: a parent may draw a selected item plain.
    bool selected = (draw.nmcd.uItemState & CDIS_SELECTED) && HighlightShown(list, state);
    COLORREF text = draw.clrText;
    COLORREF background = draw.clrTextBk;
    if (selected) {
        text = GetSysColor(state.focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
        background = GetSysColor(state.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    }
    RECT filled = row;
    if (!(state.extendedStyle & LVS_EX_FULLROWSELECT) && selected)
        filled = PartRect(list, state, item, LVIR_LABEL);
    // The row is filled twice: first with the item's own background, then the highlighted part
    // over it, since without LVS_EX_FULLROWSELECT the highlight covers just the label.
    HBRUSH back = CreateSolidBrush(draw.clrTextBk);
    FillRect(dc, &row, back);
    DeleteObject(back);
    HBRUSH fill = CreateSolidBrush(background);
    FillRect(dc, &filled, fill);
    DeleteObject(fill);
    // The number is one-based so that 0 can mean no image: a state of 0x2000 gives 2 and draws
    // image 1 of the list.
    UINT stateImage = (entry.state & LVIS_STATEIMAGEMASK) >> 12;
    if (state.images[LVSIL_STATE] != nullptr && stateImage > 0)
        ImageList_Draw(state.images[LVSIL_STATE], static_cast<int>(stateImage) - 1, dc, row.left, row.top,
                       ILD_TRANSPARENT);
    if (state.images[LVSIL_SMALL] != nullptr)
        ImageList_Draw(state.images[LVSIL_SMALL], ItemImage(list, state, item), dc, row.left + StateImageRight(state),
                       row.top, ILD_TRANSPARENT);
    SetBkMode(dc, TRANSPARENT);
    // At least one pass, so a report view that has no columns yet still draws each item's first
    // text.
    int columns = IsReport(list) ? std::max(1, ColumnCount(state)) : 1;
    for (int column = 0; column < columns; ++column) {
        bool highlighted = selected && (column == 0 || (state.extendedStyle & LVS_EX_FULLROWSELECT));
        // Beyond the first column the highlight colour applies with full row selection alone;
        // elsewhere the text lies on the item's own background.
        SetTextColor(dc, highlighted ? text : draw.clrText);
        int format = column < ColumnCount(state) ? ColumnFormat(state, column) : LVCFMT_LEFT;
        DrawText(dc, ItemText(list, state, item, column), SubItemRect(list, state, item, column), format);
    }
    // The focused item is framed while the list has the focus.
    if (state.focused && (draw.nmcd.uItemState & CDIS_FOCUS)) {
        RECT frame = (state.extendedStyle & LVS_EX_FULLROWSELECT) ? row : PartRect(list, state, item, LVIR_LABEL);
        DrawFocusRect(dc, &frame);
    }
}

void DrawGridLines(HWND list, const ListViewState& state, HDC dc, const RECT& client)
{
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ previous = SelectObject(dc, pen);
    int header = HeaderHeight(list, state);
    // Each line takes the last pixel of a row, at 37, 54 and so on with header 21 and rows of 17,
    // and the lines go on below the last item to the bottom of the window.
    for (int y = header + RowHeight(state) - 1; y < client.bottom; y += RowHeight(state)) {
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, client.right, y);
    }
    for (int column = 1; column <= ColumnCount(state); ++column) {
        // One pixel before a column's start is the last pixel of the column before it. Counting up
        // to and including the number of columns also closes the last one.
        int x = ColumnX(state, column) - 1;
        MoveToEx(dc, x, header, nullptr);
        LineTo(dc, x, client.bottom);
    }
    // The pen has to leave the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void PaintItems(HWND list, ListViewState& state, HDC dc, LRESULT whole, HGDIOBJ controlFont);

void Paint(HWND list, ListViewState& state)
{
    PaintScope paint(list, state.font);
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    // Fills the whole client area, which WM_ERASEBKGND leaves untouched.
    FillRect(dc, &client, GetSysColorBrush(IsWindowEnabled(list) ? COLOR_WINDOW : COLOR_BTNFACE));
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = client;
    LRESULT whole = CustomDraw(list, draw, CDDS_PREPAINT);
    // With CDRF_SKIPDEFAULT the parent has painted everything itself. The window is looked up
    // first because the parent may have destroyed it.
    if (State(list) == nullptr || (whole & CDRF_SKIPDEFAULT))
        return;
    // Remembered so that PaintItems can undo a font the parent selects for a single item.
    HGDIOBJ controlFont = GetCurrentObject(dc, OBJ_FONT);
    state.painting = true;
    PaintItems(list, state, dc, whole, controlFont);
    // If the list went away during painting, its state is gone too, and the flag below must not be
    // written.
    if (State(list) == nullptr)
        return;
    state.painting = false;
    if (state.extendedStyle & LVS_EX_GRIDLINES)
        DrawGridLines(list, state, dc, client);
    if (whole & CDRF_NOTIFYPOSTPAINT) {
        draw = NMLVCUSTOMDRAW{};
        draw.nmcd.hdc = dc;
        draw.nmcd.rc = client;
        CustomDraw(list, draw, CDDS_POSTPAINT);
    }
}

void PaintItems(HWND list, ListViewState& state, HDC dc, LRESULT whole, HGDIOBJ controlFont)
{
    NMLVCUSTOMDRAW draw{};
    // One row more than fits, for the row cut off at the bottom, but not beyond the last item.
    int last = std::min(static_cast<int>(state.items.size()), state.top + CountPerPage(list, state) + 1);
    for (int item = state.top; item < last; ++item) {
        // Started afresh for each item, so colours the parent chose for one row do not carry over
        // to the next.
        draw = NMLVCUSTOMDRAW{};
        draw.nmcd.hdc = dc;
        draw.nmcd.rc = RowRect(list, state, item);
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
        UINT bits = state.items[static_cast<size_t>(item)].state;
        draw.nmcd.uItemState = ((bits & LVIS_SELECTED) ? CDIS_SELECTED : 0) | ((bits & LVIS_FOCUSED) ? CDIS_FOCUS : 0) |
                               (IsWindowEnabled(list) ? 0 : CDIS_DISABLED);
        draw.nmcd.lItemlParam = state.items[static_cast<size_t>(item)].data;
        draw.clrText = GetSysColor(COLOR_WINDOWTEXT);
        draw.clrTextBk = GetSysColor(IsWindowEnabled(list) ? COLOR_WINDOW : COLOR_BTNFACE);
        // Items are announced one by one just if the parent asked for it in its answer for the
        // whole control; otherwise they are drawn straight away.
        LRESULT answer = (whole & CDRF_NOTIFYITEMDRAW) ? CustomDraw(list, draw, CDDS_ITEMPREPAINT) : CDRF_DODEFAULT;
        if (State(list) == nullptr || item >= static_cast<int>(state.items.size()))
            return;
        if (!(answer & CDRF_SKIPDEFAULT))
            DrawItem(list, state, dc, item, draw);
        if (answer & CDRF_NOTIFYPOSTPAINT)
            CustomDraw(list, draw, CDDS_ITEMPOSTPAINT);
        // A parent that answers CDRF_NEWFONT has selected its own font, which must not reach the
        // next row.
        SelectObject(dc, controlFont);
        if (State(list) == nullptr || item >= static_cast<int>(state.items.size()))
            return;
    }
}

// --- Messages ---

bool ItemMessage(HWND list, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer)
{
    // The three message functions return true when the message is theirs, even if the request
    // fails; the result is in answer. False makes the window procedure try the next group.
    switch (message) {
    case LVM_GETITEMCOUNT:
        answer = static_cast<LRESULT>(state.items.size());
        return true;
    case LVM_INSERTITEMA:
        answer = lParam != 0 ? InsertItem(list, state, *reinterpret_cast<const LVITEMA*>(lParam)) : -1;
        return true;
    case LVM_SETITEMA:
        answer = lParam != 0 && SetItem(list, state, *reinterpret_cast<const LVITEMA*>(lParam));
        return true;
    case LVM_GETITEMA:
        answer = lParam != 0 && GetItem(list, state, *reinterpret_cast<LVITEMA*>(lParam));
        return true;
    case LVM_SETITEMTEXTA: {
        if (lParam == 0)
            return answer = FALSE, true;
        // Works on a copy: the item number comes from wParam, and other parts of the caller's
        // structure must neither be applied nor changed.
        LVITEMA info = *reinterpret_cast<const LVITEMA*>(lParam);
        info.mask = LVIF_TEXT;
        info.iItem = static_cast<int>(wParam);
        answer = SetItem(list, state, info);
        return true;
    }
    case LVM_GETITEMTEXTA: {
        auto* info = reinterpret_cast<LVITEMA*>(lParam);
        if (info == nullptr || !Valid(state, wParam))
            return answer = 0, true;
        answer = CopyTextToBuffer(ItemText(list, state, static_cast<int>(wParam), info->iSubItem), info->pszText,
                            info->cchTextMax);
        return true;
    }
    case LVM_SETITEMSTATE: {
        const auto* info = reinterpret_cast<const LVITEMA*>(lParam);
        if (info == nullptr)
            return answer = FALSE, true;
        // -1 means all items and has to be tested before Valid, which rejects it.
        if (static_cast<int>(wParam) == -1)
            SetAllStates(list, state, info->state, info->stateMask);
        else if (Valid(state, wParam))
            SetState(list, state, static_cast<int>(wParam), info->state, info->stateMask);
        else
            return answer = FALSE, true;
        answer = TRUE;
        return true;
    }
    case LVM_GETITEMSTATE:
        answer = Valid(state, wParam) ? static_cast<LRESULT>(state.items[wParam].state & static_cast<UINT>(lParam)) : 0;
        return true;
    case LVM_DELETEITEM:
        answer = DeleteItem(list, state, wParam);
        return true;
    case LVM_DELETEALLITEMS:
        answer = DeleteAllItems(list, state);
        return true;
    case LVM_GETNEXTITEM:
        // The flags are in the low word of lParam. A wParam of -1 starts at the first item.
        answer = NextItem(state, static_cast<int>(wParam), LOWORD(static_cast<DWORD>(lParam)));
        return true;
    case LVM_GETSELECTEDCOUNT:
        answer = std::count_if(state.items.begin(), state.items.end(),
                               [](const ListViewItem& item) { return (item.state & LVIS_SELECTED) != 0; });
        return true;
    case LVM_FINDITEMA:
        answer = lParam != 0 ? FindItem(list, state, static_cast<int>(wParam), *reinterpret_cast<const LVFINDINFOA*>(lParam))
                             : -1;
        return true;
    case LVM_SORTITEMS:
        answer = Sort(list, state, SortCall{reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam)});
        return true;
    default:
        return false;
    }
}

bool ViewMessage(HWND list, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer)
{
    switch (message) {
    case LVM_GETITEMRECT: {
        // On input, left holds the LVIR_ code of the wanted part; it is read before the result
        // overwrites the rectangle.
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr || !Valid(state, wParam))
            return answer = FALSE, true;
        *rect = PartRect(list, state, static_cast<int>(wParam), rect->left);
        return answer = TRUE, true;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (info == nullptr)
            return answer = -1, true;
        HitTest(list, state, *info, message == LVM_SUBITEMHITTEST);
        answer = info->iItem;
        return true;
    }
    case LVM_ENSUREVISIBLE:
        if (Valid(state, wParam))
            EnsureVisible(list, state, static_cast<int>(wParam), lParam != 0);
        answer = Valid(state, wParam);
        return true;
    case LVM_SCROLL:
        ScrollBy(list, state, static_cast<int>(wParam), static_cast<int>(lParam));
        answer = TRUE;
        return true;
    case LVM_GETSELECTIONMARK:
        answer = state.mark;
        return true;
    case LVM_SETSELECTIONMARK:
        answer = std::exchange(state.mark, static_cast<int>(lParam));
        return true;
    case LVM_GETTOPINDEX:
        answer = state.top;
        return true;
    case LVM_GETCOUNTPERPAGE:
        answer = CountPerPage(list, state);
        return true;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        InvalidateRect(list, nullptr, TRUE);
        answer = TRUE;
        return true;
    case LVM_GETSTRINGWIDTHA:
        answer = lParam != 0 ? StringWidth(list, state, reinterpret_cast<LPCSTR>(lParam)) : 0;
        return true;
    case LVM_SETIMAGELIST:
    case LVM_GETIMAGELIST: {
        if (wParam > LVSIL_STATE)
            return answer = 0, true;
        // The list set before is the answer for both messages. When it is replaced, the caller
        // takes it over and the control no longer refers to it.
        answer = reinterpret_cast<LRESULT>(state.images[wParam]);
        if (message == LVM_SETIMAGELIST) {
            state.images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
            InvalidateRect(list, nullptr, TRUE);
        }
        return true;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        answer = static_cast<LRESULT>(state.extendedStyle);
        // A mask of 0 means all bits. With style 0x01 and value 0x20, the mask 0x20 gives 0x21,
        // while the mask 0 gives 0x20.
        DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : ~DWORD{0};
        state.extendedStyle = (state.extendedStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        InvalidateRect(list, nullptr, TRUE);
        return true;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        answer = static_cast<LRESULT>(state.extendedStyle);
        return true;
    case LVM_EDITLABELA:
        answer = reinterpret_cast<LRESULT>(EditLabel(list, state, static_cast<int>(wParam)));
        return true;
    case LVM_GETEDITCONTROL:
        answer = reinterpret_cast<LRESULT>(state.edit);
        return true;
    case LVM_CANCELEDITLABEL:
        CancelEdit(list, state);
        answer = 0;
        return true;
    default:
        return false;
    }
}

bool ColumnMessage(HWND list, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer)
{
    switch (message) {
    case LVM_INSERTCOLUMNA:
        answer = lParam != 0 ? InsertColumn(list, state, wParam, *reinterpret_cast<const LVCOLUMNA*>(lParam)) : -1;
        return true;
    case LVM_DELETECOLUMN:
        answer = DeleteColumn(list, state, wParam);
        return true;
    case LVM_GETCOLUMNA:
        answer = lParam != 0 && GetColumn(state, wParam, *reinterpret_cast<LVCOLUMNA*>(lParam));
        return true;
    case LVM_SETCOLUMNA: {
        if (lParam == 0)
            return answer = FALSE, true;
        // Just the parts named in the caller's mask reach the header, so setting a title keeps the
        // width.
        HDITEMA info = HeaderItemOf(*reinterpret_cast<const LVCOLUMNA*>(lParam));
        answer = SendMessageA(state.header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&info));
        InvalidateRect(list, nullptr, TRUE);
        return true;
    }
    case LVM_GETCOLUMNWIDTH:
        answer = ColumnWidth(state, static_cast<int>(wParam));
        return true;
    case LVM_SETCOLUMNWIDTH:
        // The width is the low word taken as a signed number, which preserves the automatic
        // widths: 0xFFFF becomes -1, LVSCW_AUTOSIZE.
        answer = SetColumnWidth(list, state, static_cast<int>(wParam), static_cast<short>(LOWORD(static_cast<DWORD>(lParam))));
        return true;
    case LVM_GETHEADER:
        answer = reinterpret_cast<LRESULT>(state.header);
        return true;
    default:
        return false;
    }
}

bool InputMessage(HWND list, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // Taken before the click is handled, so NM_SETFOCUS reaches the parent ahead of the
        // selection changes and NM_CLICK.
        SetFocus(list);
        Click(list, state, lParam, NM_CLICK);
        return true;
    case WM_LBUTTONDBLCLK:
        Click(list, state, lParam, NM_DBLCLK);
        return true;
    case WM_RBUTTONDOWN:
        SetFocus(list);
        Click(list, state, lParam, NM_RCLICK);
        return true;
    case WM_RBUTTONDBLCLK:
        Click(list, state, lParam, NM_RDBLCLK);
        return true;
    case WM_KEYDOWN:
        KeyDown(list, state, wParam);
        return true;
    case WM_CHAR:
        TypeToItem(list, state, wParam);
        return true;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(list, state, message, wParam);
        return true;
    case WM_MOUSEWHEEL:
        ScrollTo(list, state, state.top + WheelLines(wParam), state.scrollX);
        return true;
    case WM_MOUSEHWHEEL:
        // Only the report view runs across; the others leave the tilt to the parent.
        if (!IsReport(list))
            return false;
        ScrollTo(list, state, state.top, state.scrollX + WheelCharacters(wParam) * columnStep);
        return true;
    default:
        return false;
    }
}

// Titles are buttons that sort unless LVS_NOSORTHEADER; columns follow
// their dividers while they are dragged.
DWORD HeaderStyle(HWND list)
{
    // WS_VISIBLE is left out because LayoutHeader decides whether the header shows.
    return WS_CHILD | HDS_HORZ | HDS_FULLDRAG | ((StyleOf(list) & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
}

void Create(HWND list, ListViewState& state)
{
    // Created without a size; LayoutHeader gives it its place right after.
    state.header = CreateWindowExA(0, WC_HEADERA, "", HeaderStyle(list), 0, 0, 0, 0, list, nullptr, nullptr, nullptr);
    LayoutHeader(list, state);
}

void Restyle(HWND list, ListViewState& state)
{
    // The header's present visibility is carried over, as writing the bare style would drop that
    // bit.
    const DWORD style = HeaderStyle(list) | (StyleOf(state.header) & WS_VISIBLE);
    if (StyleOf(state.header) != style)
        SetWindowLongA(state.header, GWL_STYLE, static_cast<LONG>(style));
    // Font, size and style each affect the header's height and the rows per page, so all three
    // come through here.
    LayoutHeader(list, state);
    UpdateScrollBars(list, state);
}

// A click on a title is told as a column click; a width changed by the
// header moves the columns; a double click on a divider fits the column to
// its texts. The header's notifications go on to the list's parent.
LRESULT HeaderNotice(HWND list, ListViewState& state, LPARAM lParam)
{
    const auto* header = reinterpret_cast<const NMHEADERA*>(lParam);
    // A notification from some other child is passed up unchanged.
    if (header->hdr.hwndFrom != state.header)
        return SendMessageA(GetParent(list), WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(list)), lParam);
    // The parent gets LVN_COLUMNCLICK in place of the header's own notice, with the column in
    // iSubItem and iItem -1, since no item is involved.
    if (header->hdr.code == HDN_ITEMCLICKA) {
        NMLISTVIEW info{};
        info.iItem = -1;
        info.iSubItem = header->iItem;
        return Notify(list, info.hdr, LVN_COLUMNCLICK);
    }
    // Copied before the parent runs: the structure belongs to the sender and may be gone or
    // altered when the call returns.
    const int column = header->iItem;
    const UINT code = header->hdr.code;
    const LRESULT answer = SendMessageA(GetParent(list), WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(list)), lParam);
    if (State(list) == nullptr)
        return answer;
    if (code == HDN_ITEMCHANGEDA) {
        UpdateScrollBars(list, state);
        InvalidateRect(list, nullptr, TRUE);
    } else if (code == HDN_DIVIDERDBLCLICKA) {
        SetColumnWidth(list, state, column, LVSCW_AUTOSIZE);
    }
    return answer;
}

void Destroy(HWND list, ListViewState& state)
{
    CancelEdit(list, state);
    // Lets the parent free its item data while the window still exists; an empty list sends no
    // LVN_DELETEALLITEMS.
    if (!state.items.empty())
        DeleteAllItems(list, state);
    // Shared image lists belong to the caller and are left alone.
    if (!(StyleOf(list) & LVS_SHAREIMAGELISTS))
        for (HIMAGELIST& images : state.images)
            if (images != nullptr)
                ImageList_Destroy(std::exchange(images, nullptr));
}

LRESULT ListViewProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        MakeState<ListViewState>(list);
        return DefWindowProcA(list, message, wParam, lParam);
    }
    // Null before WM_NCCREATE and after WM_NCDESTROY; such messages get the default handling.
    ListViewState* state = State(list);
    if (state == nullptr)
        return DefWindowProcA(list, message, wParam, lParam);
    LRESULT answer = 0;
    // The header has to use the same font, because its height is computed from the list's font.
    if (message == WM_SETFONT)
        SendMessageA(state->header, WM_SETFONT, wParam, lParam);
    if (FontMessage(list, state->font, message, wParam, lParam, &answer)) {
        if (message == WM_SETFONT)
            Restyle(list, *state);
        return answer;
    }
    if (ItemMessage(list, *state, message, wParam, lParam, answer) ||
        ViewMessage(list, *state, message, wParam, lParam, answer) ||
        ColumnMessage(list, *state, message, wParam, lParam, answer))
        return answer;
    if (InputMessage(list, *state, message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_CREATE:
        Create(list, *state);
        return 0;
    case WM_DESTROY:
        Destroy(list, *state);
        return DefWindowProcA(list, message, wParam, lParam);
    case WM_NCDESTROY:
        // The state ends with the very last message and not at WM_DESTROY, since child windows are
        // destroyed in between and may still send messages here.
        EndState<ListViewState>(list);
        return DefWindowProcA(list, message, wParam, lParam);
    case WM_SIZE:
    case WM_STYLECHANGED:
        Restyle(list, *state);
        InvalidateRect(list, nullptr, TRUE);
        return DefWindowProcA(list, message, wParam, lParam);
    case WM_NOTIFY:
        return HeaderNotice(list, *state, lParam);
    case WM_GETDLGCODE:
        // Inside a dialog this keeps the arrow keys and typed letters for the list instead of
        // moving between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // Set before the parent is told, so a paint started from its handler already uses the
        // right highlight.
        state->focused = message == WM_SETFOCUS;
        InvalidateRect(list, nullptr, TRUE);
        NMHDR header{};
        Notify(list, header, state->focused ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(list, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased; Paint fills it, which avoids a flash of empty
        // background.
        return 1;
    case WM_PAINT:
        Paint(list, *state);
        return 0;
    default:
        return DefWindowProcA(list, message, wParam, lParam);
    }
}

}  // namespace

void RegisterListView()
{
    // CS_DBLCLKS is what makes Windows send the double-click messages InputMessage handles. The
    // class must be registered before the first list is created.
    RegisterControlClass(WC_LISTVIEWA, &FrameworkAware<ListViewProcedure>, CS_DBLCLKS, IDC_ARROW, COLOR_WINDOW);
}

}  // namespace controls
