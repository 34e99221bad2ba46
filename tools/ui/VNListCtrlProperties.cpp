#include "tools/ui/VNListCtrlProperties.h"

#include "tools/VNToolsStrings.h"

#include <cmath>

const msg::MessageMap& CVNListCtrlProperties::Messages()
{
    static const auto map = msg::map<CVNListCtrlProperties>(
        CVNListCtrlEx::Messages(), msg::onCreate(&CVNListCtrlProperties::OnCreate),
        msg::onSize(&CVNListCtrlProperties::OnSize),
        msg::notifyReflect(NM_CUSTOMDRAW, &CVNListCtrlProperties::OnCustomDraw));
    return map;
}

const msg::MessageMap& CVNListCtrlProperties::GetMessageMap() const
{
    return Messages();
}

void CVNListCtrlProperties::SetupVNListCtrlProperties()
{
    ModifyStyle(0, LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES);
    CDWordArray headerIds;
    headerIds.Add(IDS_VNLISTCTRLPROPERTIES_PROPERTY);
    headerIds.Add(IDS_VNLISTCTRLPROPERTIES_VALUE);
    Setup(headerIds, nullptr, nullptr);
    AutoSizeAllColumns();
}

int CVNListCtrlProperties::InsertVNListCtrlPropertiesItem(CString text, CString guid, bool propertySet)
{
    return InsertVNListCtrlExItem(I_IMAGECALLBACK, false, 0, text,
                                  propertySet ? VNLISTCTRLPROPERTIES_SET : VNLISTCTRLPROPERTIES_PROPERTY, guid);
}

void CVNListCtrlProperties::PreSubclassWindow()
{
    CVNListCtrlEx::PreSubclassWindow();
    if (!m_bCreate)
        SetupVNListCtrlProperties();
}

int CVNListCtrlProperties::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    SetupVNListCtrlProperties();
    return 0;
}

void CVNListCtrlProperties::OnSize(UINT, int, int)
{
    Default();
    if (GetNumColumns() > 1)
        AutoSizeLastColumn(true);
}

CString CVNListCtrlProperties::GetItemTextFromItemData(long data, int column)
{
    const auto* record = reinterpret_cast<const TAG_VNLISTCTRLEX_ITEM_DATA*>(data);
    if (record == nullptr || column > 1)
        return CString();
    CStringEx guid(record->guid);
    if (record->type == VNLISTCTRLPROPERTIES_SET)
        return column == 0 ? GetPropertySetStringNameFromPropertySetGUID(guid) : CString();
    return column == 0 ? GetPropertyStringNameFromPropertyGUID(guid)
                       : GetPropertyStringValueFromPropertyGUID(CStringEx(record->text), guid);
}

BOOL CVNListCtrlProperties::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == LVN_KEYDOWN && HandleKeydown(header, result))
            return TRUE;
        if (header->code == NM_DBLCLK && HandleDblclk(header, result))
            return TRUE;
    }
    return CVNListCtrlEx::OnChildNotify(message, wParam, lParam, result);
}

bool CVNListCtrlProperties::HandleKeydown(NMHDR* header, LRESULT* result)
{
    if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey != VK_RETURN)
        return false;
    EditProperties(GetFocusedItemIndex());
    *result = 0;
    return true;
}

bool CVNListCtrlProperties::HandleDblclk(NMHDR*, LRESULT* result)
{
    EditProperties(GetClickedItemIndex());
    *result = 0;
    return true;
}

bool CVNListCtrlProperties::IsPropertySet(int item) const
{
    const TAG_VNLISTCTRLEX_ITEM_DATA* record = GetVNListCtrlExItemData(item);
    return record != nullptr && record->type == VNLISTCTRLPROPERTIES_SET;
}

void CVNListCtrlProperties::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    int item = static_cast<int>(draw->nmcd.dwItemSpec);
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
    } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        if (IsPropertySet(item)) {
            draw->clrText = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
            draw->clrTextBk = GetSysColor(COLOR_INACTIVECAPTION);
            LOGFONT font{};
            HGDIOBJ current = GetFont() != nullptr ? static_cast<HGDIOBJ>(GetFont()) : GetStockObject(DEFAULT_GUI_FONT);
            GetObjectA(current, sizeof(font), &font);
            font.lfWeight = FW_BOLD;
            font.lfHeight = -static_cast<LONG>(std::lround(7.0 * GetDeviceCaps(draw->nmcd.hdc, LOGPIXELSY) / 72.0));
            m_boldFont.DeleteObject();
            m_boldFont.CreateFontIndirect(&font);
            SelectObject(draw->nmcd.hdc, m_boldFont);
            *result = CDRF_NEWFONT;
            // Drawn as not selected, without taking the selection away.
            draw->nmcd.uItemState &= ~CDIS_SELECTED;
        }
        *result |= CDRF_NOTIFYPOSTPAINT;
    } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT) {
        draw->clrText = GetSysColor(COLOR_WINDOWTEXT);
        draw->clrTextBk = GetSysColor(COLOR_WINDOW);
    }
}
