// What both families of the library's property pages and sheets share: a page
// of style bits (read-only, wizard buttons left alone) that checks its data
// before it is left or applied and lets its sheet choose the next and previous
// page and answer a cancel; a sheet that keeps its active page's controls
// updated at idle time with itself as the command target.
//
// Page is the family's page class and Sheet its sheet class; a page in a sheet
// of the other family behaves as the framework's page.
#pragma once

#include "tools/VNTools.h"

#include "platform/ui/PropertySheet.h"

#include <utility>

constexpr DWORD VNPS_READONLY = 0x0001;
constexpr DWORD VNPS_NOWIZARDBUTTONS = 0x0006;

// The focus request a page posts to itself: lParam is the control's window.
constexpr UINT WM_VN_SETFOCUSTOCONTROL = WM_APP + 2;

template <class Base, class Page, class Sheet>
class VNPropertyPageFamily : public Base {
public:
    template <class... BaseArgs>
    explicit VNPropertyPageFamily(DWORD style, BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...), m_dwStyle(style)
    {
    }

    virtual bool CheckValid() { return true; }
    // The wizard buttons for the page's place in the sheet.
    virtual void InitButtons();
    virtual void UpdateButtons() {}
    // The command-UI update of the page's controls; a read-only page then
    // disables every control that is not a static text.
    virtual void UpdateDialogControls(CCmdTarget* target, BOOL disable);

    BOOL OnApply() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnQueryCancel() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;

    bool IsPageReadOnly() const { return (m_dwStyle & VNPS_READONLY) != 0; }
    // Focuses control once the message being handled is done with focus.
    void SetFocusToControl(CWnd* control);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    LRESULT OnSetFocusToControl(WPARAM, LPARAM control);
    // The parent when it is a sheet of this family, else nullptr.
    Sheet* FamilySheet() const;

    const DWORD m_dwStyle;
};

template <class Base, class Page>
class VNPropertySheetFamily : public Base {
public:
    template <class... BaseArgs>
    VNPropertySheetFamily(DWORD sheetFlags, bool disable, BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...), m_bDisable(disable)
    {
        this->m_psh.dwFlags |= sheetFlags;
    }

    // The template id of the page after (or before) the page of templateId:
    // 0 the sheet's order, -1 stay.
    virtual int GetNextPage(int templateId);
    virtual int GetBackPage(int templateId);
    // TRUE lets the sheet be cancelled from page.
    virtual BOOL OnQueryCancel(Page* page);

    // Posted, so that a page may call it while it is being activated; only in
    // wizard mode.
    void SetWizardButtons(DWORD buttons);
    bool IsWizardMode() const;
    // The Finish button's caption, leaving Back and Next as they are.
    void SetFinishTextEx(CString text);

    bool DisablesControls() const { return m_bDisable; }

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    LRESULT OnKickIdle(WPARAM, LPARAM);

    const bool m_bDisable;
};
