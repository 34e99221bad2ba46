#include "platform/ui/ListCtrl.h"

#include <algorithm>
#include <cstring>
#include <string>

int CopyTextToBuffer(const std::string& text, LPSTR buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0)
        return 0;
    size_t length = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    // Never leave the lead bytes of a multibyte character without its trail.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}

BOOL CHeaderCtrl::SetItem(int index, HDITEM* item)
{
    return static_cast<BOOL>(SendMessage(HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}

BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTVIEWA, nullptr, style, rect, parent, id);
}

int CListCtrl::GetNextItem(int item, int flags) const
{
    return Int(LVM_GETNEXTITEM, static_cast<WPARAM>(item), MAKELPARAM(static_cast<WORD>(flags), 0));
}

int CListCtrl::InsertItem(int item, LPCTSTR text)
{
    return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int item, LPCTSTR text, int image)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, item, text, 0, 0, image, 0);
}

int CListCtrl::InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM data)
{
    LVITEM info{};
    info.mask = mask;
    info.iItem = item;
    info.pszText = const_cast<LPSTR>(text);
    info.state = state;
    info.stateMask = stateMask;
    info.iImage = image;
    info.lParam = data;
    return InsertItem(&info);
}

CString CListCtrl::GetItemText(int item, int column) const
{
    // The control copies at most the buffer less one byte: grow until it fits.
    for (int size = 256;; size *= 2) {
        std::string buffer(static_cast<size_t>(size), '\0');
        int copied = GetItemText(item, column, buffer.data(), size);
        if (copied < size - 8 || size >= (1 << 24))
            return CString(buffer.c_str());
    }
}

int CListCtrl::GetItemText(int item, int column, LPTSTR buffer, int length) const
{
    LVITEM info{};
    info.iSubItem = column;
    info.pszText = buffer;
    info.cchTextMax = length;
    return Int(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), Param(&info));
}

BOOL CListCtrl::SetItemText(int item, int column, LPCTSTR text)
{
    LVITEM info{};
    info.iSubItem = column;
    info.pszText = const_cast<LPSTR>(text);
    return Int(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), Param(&info));
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    LVITEM info{};
    info.mask = LVIF_PARAM;
    info.iItem = item;
    return GetItem(&info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    LVITEM info{};
    info.mask = LVIF_PARAM;
    info.iItem = item;
    info.lParam = static_cast<LPARAM>(data);
    return SetItem(&info);
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    LVITEM info{};
    info.state = state;
    info.stateMask = mask;
    return Int(LVM_SETITEMSTATE, static_cast<WPARAM>(item), Param(&info));
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const
{
    rect->left = static_cast<LONG>(code);
    return Int(LVM_GETITEMRECT, static_cast<WPARAM>(item), Param(rect));
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    LVHITTESTINFO info{};
    info.pt = point;
    int item = HitTest(&info);
    if (flags != nullptr)
        *flags = info.flags;
    return item;
}

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK)
{
    return Int(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOK);
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR context)
{
    return Int(LVM_SORTITEMS, static_cast<WPARAM>(context), reinterpret_cast<LPARAM>(compare));
}

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int subItem)
{
    LVCOLUMN info{};
    info.mask = LVCF_TEXT | LVCF_FMT;
    info.pszText = const_cast<LPSTR>(heading);
    info.fmt = format;
    if (width != -1) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem != -1) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return InsertColumn(column, &info);
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    return Int(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(static_cast<WORD>(width), 0));
}

CListCtrl::~CListCtrl()
{
    m_header.Detach();
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    auto header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (header == nullptr)
        return nullptr;
    if (auto* owned = dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(header)))
        return owned;
    if (m_header.m_hWnd != header) {
        m_header.Detach();
        if (!m_header.Attach(header))
            return nullptr;
    }
    return &m_header;
}

HIMAGELIST CListCtrl::SetImageList(CImageList* images, int which)
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which),
                                                    reinterpret_cast<LPARAM>(images != nullptr ? images->GetSafeHandle() : nullptr)));
}

HIMAGELIST CListCtrl::GetImageList(int which) const
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(which)));
}

CWnd* CListCtrl::EditLabel(int item)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_EDITLABELA, static_cast<WPARAM>(item))));
}
