// CVNListCtrlProperties: a two-column "Property"/"Value" report list whose
// rows are property sets (bold, in the inactive-caption colours) or
// properties; names and values come from hooks a derived list fills.
#pragma once

#include "tools/StringEx.h"
#include "tools/ui/VNListCtrlEx.h"

#include "platform/ui/Font.h"

constexpr DWORD VNLISTCTRLPROPERTIES_SET = 101;
constexpr DWORD VNLISTCTRLPROPERTIES_PROPERTY = 102;

class VNTOOLS_API CVNListCtrlProperties : public CVNListCtrlEx {
public:
    CVNListCtrlProperties() : CVNListCtrlProperties(false) {}
    explicit CVNListCtrlProperties(bool create) : CVNListCtrlEx(create) {}

    virtual void SetupVNListCtrlProperties();
    virtual void EditProperties(int) {}
    virtual CString GetPropertySetStringNameFromPropertySetGUID(CStringEx) { return CString(); }
    virtual CString GetPropertyStringNameFromPropertyGUID(CStringEx) { return CString(); }
    virtual CString GetPropertyStringValueFromPropertyGUID(CStringEx, CStringEx) { return CString(); }

    int InsertVNListCtrlPropertiesItem(CString text, CString guid, bool propertySet);

    void PreSubclassWindow() override;
    CString GetItemTextFromItemData(long data, int column) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnSize(UINT type, int cx, int cy);
    void OnCustomDraw(NMHDR* header, LRESULT* result);
    bool HandleKeydown(NMHDR* header, LRESULT* result);
    bool HandleDblclk(NMHDR* header, LRESULT* result);

private:
    bool IsPropertySet(int item) const;
    // The bold font of the set rows; made at each set row's pre-paint and
    // kept until the next one.
    CFont m_boldFont;
};
