/*
 * Fills the list box with one empty row per icon of the file, so that a row's index is also its
 * image index, and paints that image when a row has to be drawn. PreSubclassWindow sets the cell
 * size, loads the images and then adds the rows; if the images cannot be loaded, no rows are
 * added.
 */
#include "tools/ui/VNListBoxSelectIcon.h"

#include "platform/ui/SystemColors.h"

namespace {

constexpr int columnWidth = 36;
constexpr int itemHeight = 44;
constexpr int iconSize = 32;
// Centres the icon in its cell: 2 + 32 + 2 = 36 across and 6 + 32 + 6 = 44 down.
constexpr POINT iconOffset{2, 6};

}  // namespace

CVNListBoxSelectIcon::CVNListBoxSelectIcon(CVNPath file, int index) : m_pthFile(file), m_nStartIndex(index) {}

void CVNListBoxSelectIcon::PreSubclassWindow()
{
    SetColumnWidth(columnWidth);
    SetItemHeight(0, itemHeight);
    if (!m_ImageList.CreateEx(m_pthFile, ILC_COLOR32 | ILC_MASK, iconSize, iconSize))
        return;
    InsertListData();
    CListBox::PreSubclassWindow();
}

void CVNListBoxSelectIcon::InsertListData()
{
    int selection = GetCurSel();
    if (selection == LB_ERR)
        selection = m_nStartIndex;
    const int images = m_ImageList.GetImageCount();
    for (int image = 0; image < images; ++image)
        AddString("");
    const int count = GetCount();
    if (count <= 0)
        return;
    // An index outside the list falls back to the first icon: start index 7 with 5 icons selects
    // 0.
    if (selection == -1 || selection >= count)
        selection = 0;
    SetCurSel(selection);
}

void CVNListBoxSelectIcon::DrawItem(LPDRAWITEMSTRUCT item)
{
    // An empty list box can ask for a drawing of item -1, which has no image.
    if (item->itemID == static_cast<UINT>(-1))
        return;
    HDC dc = item->hDC;
    const COLORREF previousText = GetTextColor(dc);
    const COLORREF previousBack = GetBkColor(dc);
    if (item->itemState & ODS_SELECTED)
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    HBRUSH background = CreateSolidBrush(GetBkColor(dc));
    FillRect(dc, &item->rcItem, background);
    DeleteObject(background);
    m_ImageList.Draw(dc, static_cast<int>(item->itemID),
                     POINT{item->rcItem.left + iconOffset.x, item->rcItem.top + iconOffset.y}, ILD_NORMAL);
    SetTextColor(dc, previousText);
    SetBkColor(dc, previousBack);
}
