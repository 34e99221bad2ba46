// CComboBoxOwnerDrawn: an owner-drawn combo box that writes the items whose
// data is not 0 in bold. Its fonts come from a font description
// ("face;points;character set"); the point size is not used, the items are
// 12 pixels high.
#pragma once

#include "tools/VNTools.h"

#include "platform/String.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Font.h"

class VNTOOLS_API CComboBoxOwnerDrawn : public CComboBox {
public:
    explicit CComboBoxOwnerDrawn(CString fontDescription);

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // The control's fixed item height stays.
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(LPCREATESTRUCT create);
    // Creates font in that weight unless it already has a handle.
    bool SetupFont(CFont& font, int weight);

    COLORREF m_crSelectionBack;
    COLORREF m_crText;
    COLORREF m_crSelectionText;
    COLORREF m_crBack;
    CFont m_fontNormal;
    CFont m_fontBold;
    CString m_strFontDescription;
};
