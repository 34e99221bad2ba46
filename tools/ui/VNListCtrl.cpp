/*
 * Implements a list view whose behaviour derived lists adjust through virtual hooks. Notifications
 * that the control sends to its parent come back here: keys and state changes through
 * OnChildNotify, label edits through the message map. They end in hooks such as OnDeleteItems,
 * ValidateNewItemName and RenameItem. Sorting works on the data stored with each item, not on its
 * cells, and asks the hooks for the text or number behind that data. Column widths count only in
 * report view, so m_bColumnsSized remembers whether they still have to be worked out when the view
 * changes.
 */
#include "tools/ui/VNListCtrl.h"

#include "platform/ResourceChain.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Metrics.h"

#include <algorithm>

const msg::MessageMap& CVNListCtrl::Messages()
{
    static const auto map = msg::map<CVNListCtrl>(
        CListCtrl::Messages(), msg::onContextMenu(&CVNListCtrl::OnContextMenu),
        msg::onInitMenuPopup(&CVNListCtrl::OnInitMenuPopup),
        msg::notifyReflect(LVN_BEGINLABELEDIT, &CVNListCtrl::OnBeginlabeledit),
        msg::notifyReflect(LVN_ENDLABELEDIT, &CVNListCtrl::OnEndlabeledit));
    return map;
}

const msg::MessageMap& CVNListCtrl::GetMessageMap() const
{
    return Messages();
}

// Replaces the columns. A null image list leaves the control's current one in place. Outside
// report view the columns are inserted without a width, and SetViewType sizes them on the first
// switch to report view.
void CVNListCtrl::Setup(const CStringArray& headers, CImageList* smallImages, CImageList* normalImages)
{
    m_pSmallImageList = smallImages;
    m_pNormalImageList = normalImages;
    if (smallImages != nullptr)
        SetImageList(smallImages, LVSIL_SMALL);
    if (normalImages != nullptr)
        SetImageList(normalImages, LVSIL_NORMAL);
    DeleteAllColumns();
    int count = headers.GetSize();
    CRect window;
    GetWindowRect(&window);
    for (int i = 0; i < count; ++i) {
        InsertColumn(i, headers[i], LVCFMT_LEFT);
        if (!IsReportView())
            continue;
        // Without VNLS_AUTOSIZE the columns share the window width equally and the last gives up 4
        // pixels: 400 pixels and 4 columns give 100, 100, 100 and 96.
        if (m_dwVNStyle & VNLS_AUTOSIZE)
            AutoSizeColumn(i);
        else
            SetColumnWidth(i, window.Width() / count - (i == count - 1 ? 4 : 0));
    }
}

void CVNListCtrl::Setup(const CDWordArray& headerIds, CImageList* smallImages, CImageList* normalImages)
{
    CStringArray headers;
    for (int i = 0; i < headerIds.GetSize(); ++i) {
        CString text;
        LoadResourceString(headerIds[i], text);
        headers.Add(text);
    }
    Setup(headers, smallImages, normalImages);
}

// Fits the column to the wider of its header and its cells. One cell wider than the header is
// enough to choose the fit by content, so the search stops there; otherwise the header decides.
void CVNListCtrl::AutoSizeColumn(int column)
{
    int headerWidth = GetStringWidth(GetColumnHeaderText(column));
    for (int item = 0; item < GetItemCount(); ++item) {
        CString text = GetItemText(item, column);
        if (!text.IsEmpty() && GetStringWidth(text) > headerWidth) {
            SetColumnWidth(column, LVSCW_AUTOSIZE);
            return;
        }
    }
    SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
}

// Stretches the last column over the space the others leave. Unless forced, it does so only when
// the columns together are narrower than the window, so it never shrinks a column then.
void CVNListCtrl::AutoSizeLastColumn(bool force)
{
    int count = GetNumColumns();
    if (count > 0) {
        int sum = 0;
        for (int column = 0; column < count; ++column)
            sum += GetColumnWidth(column);
        CRect window;
        GetWindowRect(&window);
        if (force || sum < window.Width()) {
            int last = GetColumnWidth(count - 1);
            // Leaves room for the vertical scroll bar when there are more items than fit on a
            // page.
            int scrollBar = GetCountPerPage() < GetItemCount() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
            // Widths of 100, 80 and 60 in a 400 pixel window without a scroll bar make the last
            // column 400 - (240 - 60) - 0 - 4 = 216.
            SetColumnWidth(count - 1, window.Width() - (sum - last) - scrollBar - 4);
        }
    }
    // Outside report view the flag stays false, so that SetViewType still sizes the columns later.
    if (!m_bColumnsSized)
        m_bColumnsSized = IsReportView();
}

void CVNListCtrl::AutoSizeAllColumns()
{
    for (int column = 0; column < GetNumColumns(); ++column)
        AutoSizeColumn(column);
    AutoSizeLastColumn(false);
}

void CVNListCtrl::DeleteAllColumns()
{
    // Every column, in any view, so that a new set-up never adds to old columns.
    CHeaderCtrl* header = GetHeaderCtrl();
    // Counts through the header because GetNumColumns answers 0 outside report view. Column 0 is
    // deleted each time, as the remaining columns move down.
    for (int count = header != nullptr ? header->GetItemCount() : 0; count > 0; --count)
        DeleteColumn(0);
    m_bColumnsSized = false;
}

void CVNListCtrl::ModifyColumnFormat(int column, int format)
{
    LVCOLUMN info{};
    info.mask = LVCF_FMT;
    info.fmt = format;
    SetColumn(column, &info);
}

// Answers an empty text when there is no header. The text is cut to what fits in MAX_PATH
// characters, including the final zero.
CString CVNListCtrl::GetColumnHeaderText(int column)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (header == nullptr)
        return CString();
    char text[MAX_PATH] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    header->GetItem(column, &item);
    return CString(text);
}

// Appends a row whose first text is the item and whose other texts fill the columns after it;
// answers its index, or -1 for an empty array. A selected row replaces the earlier selection and
// takes the focus.
int CVNListCtrl::InsertListItem(const CStringArray& texts, int image, DWORD data, bool select)
{
    if (texts.GetSize() == 0)
        return -1;
    // An index past the end makes the control append. The returned index is used from here on,
    // since a list with a sort style may place the item elsewhere.
    int item = InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, GetItemCount() + 1, texts[0], 0, 0, image,
                          static_cast<LPARAM>(data));
    for (int column = 1; column < texts.GetSize(); ++column)
        SetItemText(item, column, texts[column]);
    if (select)
        SelectItemByIndex(item, true, true, true);
    if (m_dwVNStyle & VNLS_AUTOSIZE)
        AutoSizeAllColumns();
    return item;
}

// Appends an item whose first column has no stored text: the control asks for it with a
// notification whenever it needs it. Unlike InsertListItem, selecting the new item keeps the
// earlier selection and the focus.
int CVNListCtrl::InsertListItemTextCallback(int image, DWORD data, bool select)
{
    int item = InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, GetItemCount() + 1, LPSTR_TEXTCALLBACK, 0, 0, image,
                          static_cast<LPARAM>(data));
    if (select)
        SelectItemByIndex(item, false, false, true);
    if (m_dwVNStyle & VNLS_AUTOSIZE)
        AutoSizeAllColumns();
    return item;
}

void CVNListCtrl::UpdateItemText(int item, const CStringArray& texts)
{
    // Surplus texts are ignored, and columns without a text keep theirs. Outside report view the
    // column count is 0, so nothing changes.
    int count = std::min(GetNumColumns(), texts.GetSize());
    for (int column = 0; column < count; ++column)
        SetItemText(item, column, texts[column]);
}

void CVNListCtrl::DeleteItemEx(int item)
{
    if (!DeleteItem(item))
        return;
    // After the deletion the same index holds the following item. Of 5 items, deleting item 2
    // selects the new item 2, deleting item 4 selects item 3, and deleting a sole item gives -1
    // and selects nothing.
    int next = item < GetItemCount() ? item : item - 1;
    if (next >= 0)
        SelectItemByIndex(next, false, false, true);
}

// Looks for the first selected item afresh after each deletion, because the indices behind a
// deleted item shift. A refused deletion ends the loop, which would otherwise find the same item
// forever. Item 0 is then selected, even if nothing was deleted.
void CVNListCtrl::DeleteAllSelectedItems()
{
    for (int item = GetFirstSelectedItemIndex(); item >= 0; item = GetFirstSelectedItemIndex())
        if (!DeleteItem(item))
            break;
    if (GetItemCount() > 0)
        SelectItemByIndex(0, false, true, true);
}

void CVNListCtrl::DeleteItemByString(CString text)
{
    // Matches the whole text of the first column without regard to case; only the first match is
    // deleted.
    int item = FindItemIndexByString(text, 0, true);
    if (item >= 0)
        DeleteItemEx(item);
}

void CVNListCtrl::OnEditSelectedItem()
{
    if (!QueryRenameSelected())
        return;
    int item = GetFirstSelectedItemIndex();
    if (item < 0)
        return;
    // The control must have the focus before a label edit can start.
    SetFocus();
    EditLabel(item);
}

// Derived lists override this to sort by text. The empty answer makes all items equal in a sort of
// kind 0.
CString CVNListCtrl::GetItemTextFromItemData(long, int)
{
    return CString();
}

// The counterpart for sorts of kind 1; with 0 for each item they all compare equal.
long CVNListCtrl::GetItemNumberFromItemData(long)
{
    return 0;
}

DWORD CVNListCtrl::GetViewType()
{
    return GetStyle() & LVS_TYPEMASK;
}

// Answers whether the window style changed. The first switch to report view also sizes columns
// that were set up in another view.
bool CVNListCtrl::SetViewType(DWORD type)
{
    DWORD before = GetStyle();
    ModifyStyle(LVS_TYPEMASK, type & LVS_TYPEMASK);
    bool changed = GetStyle() != before;
    if (changed && !m_bColumnsSized && IsReportView())
        AutoSizeAllColumns();
    return changed;
}

// The first two arguments are the data of two items, the third the address of a SortRecord. Text
// sorts ascending without regard to case, numbers sort descending, and an unknown kind leaves
// items equal. Numbers 5 and 9 give 1, which puts 9 first; with reverse set to 1 the result is -1
// and 5 comes first.
int CVNListCtrl::CompareItems(long data1, long data2, long sortRecord)
{
    const auto* record = reinterpret_cast<const SortRecord*>(sortRecord);
    int result = 0;
    if (record->kind == 0) {
        int order = GetItemTextFromItemData(data1, record->column).CompareNoCase(GetItemTextFromItemData(data2, record->column));
        result = (order > 0) - (order < 0);
    } else if (record->kind == 1) {
        long first = GetItemNumberFromItemData(data1);
        long second = GetItemNumberFromItemData(data2);
        // Larger numbers first.
        result = first == second ? 0 : first < second ? 1 : -1;
    }
    return record->reverse == 1 ? -result : result;
}

int CVNListCtrl::CompareItemsStatic(LPARAM data1, LPARAM data2, LPARAM sortRecord)
{
    const auto* record = reinterpret_cast<const SortRecord*>(sortRecord);
    return record->list->CompareItems(static_cast<long>(data1), static_cast<long>(data2), static_cast<long>(sortRecord));
}

void CVNListCtrl::SortByRecord(int column, int reverse, int kind)
{
    // The record may live on the stack because SortItems returns only after the last comparison.
    SortRecord record{this, column, reverse, kind};
    SortItems(&CVNListCtrl::CompareItemsStatic, reinterpret_cast<DWORD_PTR>(&record));
}

bool CVNListCtrl::SortItemsByControlStyle()
{
    if (!(GetStyle() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)))
        return false;
    return SortItems(nullptr, 0) != FALSE;
}

void CVNListCtrl::SortItemsBySpecifiedStyle(DWORD sortStyle, int column)
{
    // Any value other than exactly LVS_SORTDESCENDING sorts ascending.
    SortByRecord(column, sortStyle == LVS_SORTDESCENDING ? 1 : 0, 0);
}

void CVNListCtrl::ModifyVNStyle(DWORD remove, DWORD add)
{
    // Adds before removing, so a bit named in both ends up cleared: style 0x1 with add 0x2 and
    // remove 0x3 gives 0.
    m_dwVNStyle = (m_dwVNStyle | add) & ~remove;
}

bool CVNListCtrl::QueryCut()
{
    return !(m_dwVNStyle & VNLS_READONLY) && GetSelectedCount() > 0;
}

bool CVNListCtrl::QueryPaste()
{
    return !(m_dwVNStyle & VNLS_READONLY);
}

// Writes the new name into the first column. Derived lists override it to rename what the item
// stands for; answering false makes OnEndlabeledit drop the edited text.
bool CVNListCtrl::RenameItem(int item, CPathEx, CPathEx newName)
{
    return SetItemText(item, 0, newName) != FALSE;
}

bool CVNListCtrl::ValidateNewItemName(int, CPathEx, CPathEx)
{
    return true;
}

// Sees the control's own notifications before the base class. Both handlers answer false, so the
// notification still goes on to CListCtrl.
BOOL CVNListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == LVN_KEYDOWN && HandleKeydown(header, result))
            return TRUE;
        if (header->code == LVN_ITEMCHANGED && HandleSelChange(header, result))
            return TRUE;
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

int CVNListCtrl::GetNumColumns()
{
    CHeaderCtrl* header = GetHeaderCtrl();
    return IsReportView() && header != nullptr ? header->GetItemCount() : 0;
}

bool CVNListCtrl::IsColumnEmpty(int column)
{
    // A list without items counts as empty in any column.
    for (int item = 0; item < GetItemCount(); ++item)
        if (!GetItemText(item, column).IsEmpty())
            return false;
    return true;
}

void CVNListCtrl::SelectItemByIndex(int item, bool clearSelection, bool focus, bool ensureVisible)
{
    // Item -1 addresses all items at once.
    if (clearSelection)
        SetItemState(-1, 0, LVIS_SELECTED);
    if (focus) {
        int focused = GetFocusedItemIndex();
        if (focused >= 0)
            SetItemState(focused, 0, LVIS_FOCUSED);
    }
    // With item -1 the method only clears. Without this return the next call would select every
    // item.
    if (item == -1)
        return;
    UINT bits = LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0);
    SetItemState(item, bits, bits);
    if (ensureVisible)
        EnsureVisible(item, FALSE);
}

// When no item matches, the index is -1: the selection is still cleared if asked for, and -1 is
// returned.
int CVNListCtrl::SelectItemByName(CString name, bool partial, bool clearSelection, bool focus, bool ensureVisible)
{
    int item = FindItemByName(name, partial, -1);
    SelectItemByIndex(item, clearSelection, focus, ensureVisible);
    return item;
}

void CVNListCtrl::SelectAllItems()
{
    for (int item = 0; item < GetItemCount(); ++item)
        SelectItemByIndex(item, false, false, false);
}

// Appends to the array without emptying it first, and adds nothing outside report view.
void CVNListCtrl::GetItemTextArray(int item, CStringArray& texts)
{
    for (int column = 0; column < GetNumColumns(); ++column)
        texts.Add(GetItemText(item, column));
}

int CVNListCtrl::GetClickedItemIndex()
{
    // Takes the mouse position of the last message retrieved, so this is meant to be called while
    // a click is being handled. The signed macros keep coordinates negative on a monitor left of
    // or above the primary one.
    DWORD position = GetMessagePos();
    CPoint point(GET_X_LPARAM(position), GET_Y_LPARAM(position));
    ScreenToClient(&point);
    LVHITTESTINFO info{};
    info.pt = point;
    return SubItemHitTest(&info);
}

int CVNListCtrl::FindItemIndexByString(CString text, int column, bool noCase)
{
    for (int item = 0; item < GetItemCount(); ++item) {
        CString cell = GetItemText(item, column);
        if ((noCase ? cell.CompareNoCase(text) : cell.Compare(text)) == 0)
            return item;
    }
    return -1;
}

int CVNListCtrl::FindItemByName(CString name, bool partial, int start)
{
    LVFINDINFO find{};
    find.flags = LVFI_STRING | (partial ? LVFI_PARTIAL : 0);
    find.psz = name;
    return FindItem(&find, start);
}

int CVNListCtrl::GetSelectedItemList(CStringList& list, int column)
{
    int count = 0;
    // Walks on from the item found last. The texts are appended to whatever the list already
    // holds.
    for (int item = GetNextItem(-1, LVNI_SELECTED); item >= 0; item = GetNextItem(item, LVNI_SELECTED), ++count)
        list.AddTail(GetItemText(item, column));
    return count;
}

void CVNListCtrl::ShowHeader(int showCommand)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (header != nullptr)
        header->ShowWindow(showCommand);
}

// Turns a context menu position into screen coordinates to show the menu at. The point (-1, -1)
// means the keyboard: the menu goes to the middle of the first selected label, or to the window's
// corner without a selection. The point (0, 0) becomes the cursor position, and any other point
// stays as it is.
void CVNListCtrl::UpdatePoint(CPoint& point)
{
    if (point.x == -1 && point.y == -1) {
        int item = GetFirstSelectedItemIndex();
        if (item < 0) {
            CRect window;
            GetWindowRect(&window);
            point = window.TopLeft();
            return;
        }
        CRect label;
        GetItemRect(item, &label, LVIR_LABEL);
        point = label.CenterPoint();
        ClientToScreen(&point);
    } else if (point.x == 0 && point.y == 0) {
        GetCursorPos(&point);
    }
}

bool CVNListCtrl::HandleKeydown(NMHDR* header, LRESULT*)
{
    WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
    if (key == VK_F2)
        OnEditSelectedItem();
    else if (key == VK_INSERT)
        OnInsertItems();
    else if (key == VK_DELETE)
        OnDeleteItems();
    else if (key == 'A' && (GetKeyState(VK_CONTROL) & 0x8000) && !IsSingleSel())
        SelectAllItems();
    return false;
}

bool CVNListCtrl::HandleSelChange(NMHDR* header, LRESULT*)
{
    const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // Ignores changes that leave an item without any state. When the selection and focus move from
    // item 2 to item 5, item 2 stays silent and item 5 is reported. Gaining the focus alone is
    // reported too.
    if (!(change->uChanged & LVIF_STATE) || change->uNewState == 0)
        return false;
    SendMessage(WM_VNLISTCTRL_SELCHANGE, 0, change->iItem);
    if (CWnd* parent = GetParent(); parent != nullptr)
        parent->SendMessage(WM_VNLISTCTRL_SELCHANGE, 0, change->iItem);
    return false;
}

void CVNListCtrl::OnContextMenu(CWnd*, CPoint point)
{
    UpdatePoint(point);
    if (UINT id = GetContextMenuID(); id != 0)
        CMenu::TrackContextMenu(id, point, this);
}

void CVNListCtrl::OnInitMenuPopup(CMenu* popup, UINT, BOOL systemMenu)
{
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    // The list itself answers the command updates, so its Query methods can enable or grey the
    // entries. The system menu is left alone.
    if (!systemMenu)
        CCmdUI::UpdateMenu(popup, this);
    Default();
}

// A result other than 0 cancels the edit before it starts.
void CVNListCtrl::OnBeginlabeledit(NMHDR*, LRESULT* result)
{
    *result = QueryRenameSelected() ? 0 : 1;
}

// The result 0 set first makes the control discard the edited text; it becomes 1 only after a
// successful RenameItem. A cancelled edit arrives with a null text and is treated like an empty
// one.
void CVNListCtrl::OnEndlabeledit(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(header)->item;
    if (item.pszText == nullptr || item.pszText[0] == '\0')
        return;
    CPathEx newName(item.pszText);
    // The cell still holds the old name, because the control applies the edit only after this
    // handler returns.
    CPathEx oldName(GetItemText(item.iItem, 0));
    if (!ValidateNewItemName(item.iItem, oldName, newName)) {
        // A rejected name reopens the edit on the same item.
        EditLabel(item.iItem);
        return;
    }
    if (RenameItem(item.iItem, oldName, newName))
        *result = 1;
}
