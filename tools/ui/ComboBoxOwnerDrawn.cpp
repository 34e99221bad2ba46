#include "tools/ui/ComboBoxOwnerDrawn.h"

#include "tools/StringEx.h"

#include "platform/ui/SystemColors.h"

#include <cstring>

namespace {

constexpr LONG itemFontHeight = -12;
constexpr BYTE variablePitchSwiss = 0x22;

}  // namespace

CComboBoxOwnerDrawn::CComboBoxOwnerDrawn(CString fontDescription)
    : m_crSelectionBack(GetSysColor(COLOR_HIGHLIGHT)),
      m_crText(GetSysColor(COLOR_WINDOWTEXT)),
      m_crSelectionText(GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_crBack(GetSysColor(COLOR_WINDOW)),
      m_strFontDescription(fontDescription)
{
}

const msg::MessageMap& CComboBoxOwnerDrawn::Messages()
{
    static const auto map = msg::map<CComboBoxOwnerDrawn>(CComboBox::Messages(),
                                                          msg::onCreate(&CComboBoxOwnerDrawn::OnCreate));
    return map;
}

const msg::MessageMap& CComboBoxOwnerDrawn::GetMessageMap() const
{
    return Messages();
}

int CComboBoxOwnerDrawn::OnCreate(LPCREATESTRUCT create)
{
    if (CComboBox::OnCreate(create) == -1)
        return -1;
    if (!SetupFont(m_fontNormal, FW_NORMAL) || !SetupFont(m_fontBold, FW_BOLD))
        return -1;
    return 0;
}

bool CComboBoxOwnerDrawn::SetupFont(CFont& font, int weight)
{
    LOGFONT description{};
    description.lfHeight = itemFontHeight;
    description.lfWeight = weight;
    description.lfPitchAndFamily = variablePitchSwiss;
    // A description without a character set leaves the font's choice to the system.
    description.lfCharSet = DEFAULT_CHARSET;
    CString face;
    int points = 0;
    unsigned char charset = DEFAULT_CHARSET;
    if (CStringEx::LoadFontInformationString(m_strFontDescription, face, points, charset)) {
        std::strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
        description.lfCharSet = charset;
    }
    if (font.m_hObject == nullptr && !font.Attach(CreateFontIndirectA(&description)))
        return false;
    return true;
}

void CComboBoxOwnerDrawn::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (static_cast<int>(item->itemID) < 0)
        return;
    CString text;
    GetLBText(static_cast<int>(item->itemID), text);
    if (text.IsEmpty())
        return;
    HDC dc = item->hDC;
    SetBkMode(dc, TRANSPARENT);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH background = CreateSolidBrush(selected ? m_crSelectionBack : m_crBack);
    FillRect(dc, &item->rcItem, background);
    DeleteObject(background);
    SetTextColor(dc, selected ? m_crSelectionText : m_crText);
    HFONT font = item->itemData != 0 ? m_fontBold.m_hObject : m_fontNormal.m_hObject;
    HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    RECT rect = item->rcItem;
    DrawTextA(dc, text, text.GetLength(), &rect, DT_SINGLELINE | DT_VCENTER);
    if (previous != nullptr)
        SelectObject(dc, previous);
}

void CComboBoxOwnerDrawn::MeasureItem(LPMEASUREITEMSTRUCT)
{
}
