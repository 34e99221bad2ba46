#include "tools/ui/VNTreeCtrl.h"

#include "platform/ui/CmdUI.h"

CVNTreeCtrl::CVNTreeCtrl(bool create)
    : m_bCreate(create),
      m_hCursorArrow(LoadSystemCursor(IDC_ARROW)),
      m_hCursorUpArrow(LoadSystemCursor(IDC_UPARROW)),
      m_hCursorNo(LoadSystemCursor(IDC_NO))
{
}

CVNTreeCtrl::~CVNTreeCtrl()
{
    // The image lists' drag outlives no tree.
    if (m_bDragging)
        CImageList::EndDrag();
    delete m_pDragImage;
}

const msg::MessageMap& CVNTreeCtrl::Messages()
{
    static const auto map = msg::map<CVNTreeCtrl>(
        CTreeCtrl::Messages(), msg::onContextMenu(&CVNTreeCtrl::OnContextMenu),
        msg::onInitMenuPopup(&CVNTreeCtrl::OnInitMenuPopup),
        msg::notifyReflect(TVN_BEGINDRAG, &CVNTreeCtrl::OnBeginDrag),
        msg::onMouse(WM_MOUSEMOVE, &CVNTreeCtrl::OnMouseMove), msg::onMouse(WM_LBUTTONUP, &CVNTreeCtrl::OnLButtonUp),
        msg::onKey(WM_KEYDOWN, &CVNTreeCtrl::OnKeyDown), msg::onKey(WM_KEYUP, &CVNTreeCtrl::OnKeyUp),
        msg::on(WM_CAPTURECHANGED, &CVNTreeCtrl::OnCaptureChanged));
    return map;
}

const msg::MessageMap& CVNTreeCtrl::GetMessageMap() const
{
    return Messages();
}

CString CVNTreeCtrl::GetItemText(HTREEITEM item)
{
    return CTreeCtrl::GetItemText(item);
}

void CVNTreeCtrl::OnEditSelectedItem()
{
    HTREEITEM selected = GetSelectedItem();
    if (selected != nullptr)
        EditLabel(selected);
}

void CVNTreeCtrl::ExpandSubTree(HTREEITEM item)
{
    if (item == TVI_ROOT)
        item = GetRootItem();
    // The later siblings in a loop: a long row of siblings never runs deep.
    for (; item != nullptr; item = GetNextSiblingItem(item)) {
        Expand(item, TVE_EXPAND);
        ExpandSubTree(GetChildItem(item));
    }
}

void CVNTreeCtrl::RedrawItem(HTREEITEM item, bool textOnly)
{
    if (!IsWindowVisible())
        return;
    CRect rect;
    if (item == nullptr)
        Invalidate(TRUE);
    else if (GetItemRect(item, &rect, textOnly))
        InvalidateRect(&rect, TRUE);
    UpdateWindow();
}

HCURSOR CVNTreeCtrl::OnQueryDragCursor()
{
    if (!QueryDropItem())
        return m_hCursorNo;
    return (GetKeyState(VK_SHIFT) & 0x8000) ? m_hCursorUpArrow : m_hCursorArrow;
}

bool CVNTreeCtrl::QueryDragItem()
{
    CPoint cursor(0, 0);
    return GetItemAtPoint(cursor, true) != nullptr;
}

bool CVNTreeCtrl::QueryDropItem()
{
    CPoint cursor(0, 0);
    return GetItemAtPoint(cursor, true) != nullptr;
}

bool CVNTreeCtrl::RenameItem(HTREEITEM item, CPathEx, CPathEx newName)
{
    return SetItemText(item, newName) != FALSE;
}

BOOL CVNTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TVN_KEYDOWN && HandleKeydown(header, result))
            return TRUE;
        if (header->code == NM_RCLICK && HandleRclick(header, result))
            return TRUE;
    }
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

UINT CVNTreeCtrl::GetItemStateEx(HTREEITEM item, UINT mask)
{
    return GetItemState(item, mask);
}

int CVNTreeCtrl::SetItemStateEx(HTREEITEM item, UINT state, UINT mask)
{
    TVITEM info{};
    info.mask = TVIF_STATE | TVIF_HANDLE;
    info.hItem = item;
    info.stateMask = ~UINT{0};
    if (!GetItem(&info))
        return 0;
    info.state = (info.state & ~mask) | state;
    info.stateMask = ~UINT{0};
    return SetItem(&info) ? 1 : 0;
}

bool CVNTreeCtrl::IsRootItemSelected()
{
    HTREEITEM selected = GetSelectedItem();
    return selected != nullptr && selected == GetRootItem();
}

bool CVNTreeCtrl::IsPointOverCurrentlySelectedItem(CPoint point)
{
    HTREEITEM selected = GetSelectedItem();
    return selected != nullptr && GetItemAtPoint(point, true) == selected;
}

void CVNTreeCtrl::DeleteAllChildren(HTREEITEM parent)
{
    for (HTREEITEM child = GetChildItem(parent); child != nullptr; child = GetChildItem(parent))
        if (!DeleteItem(child))
            break;
}

HTREEITEM CVNTreeCtrl::GetItemAtPoint(CPoint& point, bool screen)
{
    UpdatePoint(point);
    CPoint client = point;
    if (screen)
        ScreenToClient(&client);
    return HitTest(client);
}

void CVNTreeCtrl::UpdatePoint(CPoint& point)
{
    if (point.x == -1 && point.y == -1) {
        HTREEITEM selected = GetSelectedItem();
        CRect rect;
        if (selected == nullptr || !GetItemRect(selected, &rect, TRUE)) {
            GetWindowRect(&rect);
            point = rect.TopLeft();
            return;
        }
        point = rect.CenterPoint();
        ClientToScreen(&point);
    } else if (point.x == 0 && point.y == 0) {
        GetCursorPos(&point);
    }
}

HTREEITEM CVNTreeCtrl::SelectItemAtPoint(CPoint& point)
{
    HTREEITEM item = GetItemAtPoint(point, true);
    if (item != nullptr)
        SelectItem(item);
    return item;
}

bool CVNTreeCtrl::SelectFirstChildItemOfRoot()
{
    HTREEITEM root = GetRootItem();
    HTREEITEM child = root != nullptr ? GetChildItem(root) : nullptr;
    return child != nullptr && SelectItem(child);
}

HTREEITEM CVNTreeCtrl::FindChildItemByString(HTREEITEM parent, CString text)
{
    for (HTREEITEM child = GetChildItem(parent); child != nullptr; child = GetNextSiblingItem(child))
        if (GetItemText(child).CompareNoCase(text) == 0)
            return child;
    return nullptr;
}

HTREEITEM CVNTreeCtrl::InsertSubTreeItem(CString path, int image, int selectedImage, HTREEITEM parent,
                                         HTREEITEM insertAfter, DWORD_PTR data)
{
    std::string stripped(static_cast<LPCTSTR>(path));
    if (!stripped.empty() && stripped.front() == '\\')
        stripped.erase(0, 1);
    if (!stripped.empty() && stripped.back() == '\\')
        stripped.pop_back();
    // Nothing names no item (a path of backslashes alone as well).
    if (stripped.empty())
        return nullptr;
    size_t split = stripped.find('\\');
    CString unit(stripped.substr(0, split).c_str());
    HTREEITEM child = FindChildItemByString(parent, unit);
    if (child == nullptr)
        child = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, unit, image, selectedImage, 0, 0,
                           static_cast<LPARAM>(data), parent, TVI_SORT);
    if (split == std::string::npos || child == nullptr)
        return child;
    return InsertSubTreeItem(CString(stripped.substr(split + 1).c_str()), image, selectedImage, child, insertAfter, data);
}

void CVNTreeCtrl::SortChildItems(HTREEITEM parent)
{
    TVSORTCB sort{parent, &CVNTreeCtrl::CompareItemsStatic, reinterpret_cast<LPARAM>(this)};
    SortChildrenCB(&sort);
}

int CVNTreeCtrl::CompareItemsStatic(LPARAM data1, LPARAM data2, LPARAM context)
{
    return reinterpret_cast<CVNTreeCtrl*>(context)->OnCompareItems(static_cast<long>(data1), static_cast<long>(data2),
                                                                    static_cast<long>(context));
}

bool CVNTreeCtrl::HandleRclick(NMHDR*, LRESULT*)
{
    OnContextMenu(this, CPoint(0, 0));
    return false;
}

bool CVNTreeCtrl::HandleKeydown(NMHDR* header, LRESULT*)
{
    WORD key = reinterpret_cast<NMTVKEYDOWN*>(header)->wVKey;
    if (key == VK_F2)
        OnEditSelectedItem();
    else if (key == VK_INSERT)
        OnInsertItem();
    else if (key == VK_DELETE)
        OnDeleteSelectedItem();
    return false;
}

void CVNTreeCtrl::OnContextMenu(CWnd*, CPoint point)
{
    SelectItemAtPoint(point);
    if (UINT id = GetContextMenuID(); id != 0)
        CMenu::TrackContextMenu(id, point, this);
}

void CVNTreeCtrl::OnInitMenuPopup(CMenu* popup, UINT, BOOL systemMenu)
{
    // A menu ends the window's modes: a drag stops without a drop.
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    if (!systemMenu)
        CCmdUI::UpdateMenu(popup, this);
    Default();
}

void CVNTreeCtrl::OnBeginDrag(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (!(m_dwVNStyle & VNTS_DRAGDROP) || !QueryDragItem())
        return;
    CPoint point(reinterpret_cast<NMTREEVIEW*>(header)->ptDrag);
    HTREEITEM item = HitTest(point);
    if (item == nullptr)
        return;
    m_hDragItem = item;
    m_bDragging = true;
    delete m_pDragImage;
    m_pDragImage = CreateDragImage(item);
    if (m_pDragImage != nullptr)
        m_pDragImage->BeginDrag(0, CPoint(0, 0));
    SetCursor(OnQueryDragCursor());
    CImageList::DragEnter(this, point);
    SetCapture(m_hWnd);
    SetFocus();
}

void CVNTreeCtrl::OnMouseMove(UINT, CPoint point)
{
    if (m_bDragging) {
        CImageList::DragShowNolock(FALSE);
        ShowDropTarget(HitTest(point));
        CImageList::DragMove(point);
        CImageList::DragShowNolock(TRUE);
        SetCursor(OnQueryDragCursor());
    }
    Default();
}

void CVNTreeCtrl::OnLButtonUp(UINT, CPoint point)
{
    if (m_bDragging) {
        EndDrag();
        HTREEITEM dragged = std::exchange(m_hDragItem, nullptr);
        if (QueryDropItem())
            OnDropItem(dragged, HitTest(point));
    }
    Default();
}

void CVNTreeCtrl::OnKeyDown(UINT, UINT, UINT)
{
    if (m_bDragging)
        SetCursor(OnQueryDragCursor());
    Default();
}

void CVNTreeCtrl::OnKeyUp(UINT, UINT, UINT)
{
    if (m_bDragging)
        SetCursor(OnQueryDragCursor());
    Default();
}

void CVNTreeCtrl::OnCaptureChanged()
{
    if (m_bDragging && GetCapture() != m_hWnd) {
        EndDrag();
        m_hDragItem = nullptr;
    }
    Default();
}

// Painted while the drag image is hidden, so that the image keeps the pixels it covers.
void CVNTreeCtrl::ShowDropTarget(HTREEITEM item)
{
    if (GetDropHilightItem() == item)
        return;
    SelectDropTarget(item);
    UpdateWindow();
}

void CVNTreeCtrl::EndDrag()
{
    m_bDragging = false;
    CImageList::DragLeave(this);
    ShowDropTarget(nullptr);
    CImageList::EndDrag();
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    delete m_pDragImage;
    m_pDragImage = nullptr;
}
