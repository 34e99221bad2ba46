/*
 * Turns calls on a tree window into TVM_ messages, holding no item data of its own: the answers
 * come from the control. The item setters and getters fill a TVITEM whose mask says which fields
 * count, and the short forms pass zeros for fields outside their mask. The short InsertItem forms
 * end in the one that sends TVM_INSERTITEMA. Create has to come first, since the messages need a
 * window.
 */
#include "platform/ui/TreeCtrl.h"

#include <string>

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_TREEVIEWA, nullptr, style, rect, parent, id);
}

// Returns the list that was set before, or null. The control keeps the bare handle, so the images
// must outlive its use of them; null takes the list away.
HIMAGELIST CTreeCtrl::SetImageList(CImageList* images, int which)
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which),
                                                    reinterpret_cast<LPARAM>(images != nullptr ? images->GetSafeHandle() : nullptr)));
}

HIMAGELIST CTreeCtrl::GetImageList(int which) const
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(which)));
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    TVITEM info{};
    info.mask = TVIF_CHILDREN | TVIF_HANDLE;
    info.hItem = item;
    // A failed query counts as no children; a nonzero count is a yes, whether or not the children
    // have been inserted yet.
    return GetItem(&info) && info.cChildren != 0;
}

BOOL CTreeCtrl::SetItem(HTREEITEM item, UINT mask, LPCTSTR text, int image, int selectedImage, UINT state,
                        UINT stateMask, LPARAM data)
{
    TVITEM info{};
    info.mask = mask | TVIF_HANDLE;
    info.hItem = item;
    info.pszText = const_cast<LPSTR>(text);
    info.iImage = image;
    info.iSelectedImage = selectedImage;
    info.state = state;
    info.stateMask = stateMask;
    info.lParam = data;
    return SetItem(&info);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    // The control copies at most the buffer less one byte: grow until it fits.
    for (int size = 256;; size *= 2) {
        std::string buffer(static_cast<size_t>(size), '\0');
        TVITEM info{};
        info.mask = TVIF_TEXT | TVIF_HANDLE;
        info.hItem = item;
        info.pszText = buffer.data();
        info.cchTextMax = size;
        if (!GetItem(&info))
            return CString();
        // Text within 8 bytes of the buffer size may have been cut, so a larger buffer is tried:
        // 300 characters fail at 256, where 255 come back, and pass at 512. At 16 MB the text is
        // returned as it stands.
        if (std::char_traits<char>::length(buffer.c_str()) < static_cast<size_t>(size) - 8 || size >= (1 << 24))
            return CString(buffer.c_str());
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text)
{
    return SetItem(item, TVIF_TEXT, text, 0, 0, 0, 0, 0);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    TVITEM info{};
    info.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    info.hItem = item;
    // Both outputs keep their values when the item is not found.
    if (!GetItem(&info))
        return FALSE;
    image = info.iImage;
    selectedImage = info.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    return SetItem(item, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, image, selectedImage, 0, 0, 0);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
}

// Bits outside mask stay as they were. The control ignores TVIS_SELECTED here; the caret moves by
// selecting.
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    return SetItem(item, TVIF_STATE, nullptr, 0, 0, state, mask, 0);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEM info{};
    info.mask = TVIF_PARAM | TVIF_HANDLE;
    info.hItem = item;
    // Zero stands for a missing item as well as for stored data of zero.
    return GetItem(&info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    return SetItem(item, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
{
    // The control finds the item in the rectangle's first bytes.
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    // For an item hidden in a closed branch the call fails and rect still holds the handle's
    // bytes, so it is not to be used then.
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(rect)));
}

BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check)
{
    // State image 1 is the empty box and 2 the ticked one; image 2 becomes 0x2000 in the state
    // bits.
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT insert)
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert)));
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM data, HTREEITEM parent, HTREEITEM insertAfter)
{
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = insertAfter;
    // Fields outside the mask are filled in below but ignored by the control.
    insert.item.mask = mask;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = data;
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM insertAfter)
{
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, insertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM insertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent,
                      insertAfter);
}

CWnd* CTreeCtrl::EditLabel(HTREEITEM item)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item))));
}

CWnd* CTreeCtrl::GetEditControl() const
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const
{
    TVHITTESTINFO info{};
    info.pt = point;
    HTREEITEM item = HitTest(&info);
    if (flags != nullptr)
        *flags = info.flags;
    return item;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM item)
{
    auto list = reinterpret_cast<HIMAGELIST>(SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item)));
    if (list == nullptr)
        return nullptr;
    // The caller owns the returned object and has to delete it.
    auto* images = new CImageList;
    images->Attach(list);
    return images;
}
