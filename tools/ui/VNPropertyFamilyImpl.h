// The members of the property page and sheet families; included where a
// family is instantiated.
#pragma once

#include "tools/ui/VNPropertyFamily.h"

#include "platform/ui/Dialogs.h"

template <class Base, class Page, class Sheet>
const msg::MessageMap& VNPropertyPageFamily<Base, Page, Sheet>::Messages()
{
    using F = VNPropertyPageFamily;
    static const auto map =
        msg::map<F>(Base::Messages(), msg::message(WM_VN_SETFOCUSTOCONTROL, &F::OnSetFocusToControl));
    return map;
}

template <class Base, class Page, class Sheet>
const msg::MessageMap& VNPropertyPageFamily<Base, Page, Sheet>::GetMessageMap() const
{
    return Messages();
}

template <class Base, class Page, class Sheet>
Sheet* VNPropertyPageFamily<Base, Page, Sheet>::FamilySheet() const
{
    HWND parent = this->m_hWnd != nullptr ? ::GetParent(this->m_hWnd) : nullptr;
    return dynamic_cast<Sheet*>(CWnd::FromHandlePermanent(parent));
}

template <class Base, class Page, class Sheet>
void VNPropertyPageFamily<Base, Page, Sheet>::InitButtons()
{
    Sheet* sheet = FamilySheet();
    if ((m_dwStyle & VNPS_NOWIZARDBUTTONS) != 0 || sheet == nullptr)
        return;
    int index = sheet->GetPageIndex(this);
    int last = sheet->GetPageCount() - 1;
    DWORD buttons = 0;
    if (last == 0)
        buttons = PSWIZB_FINISH;
    else if (index == 0)
        buttons = PSWIZB_NEXT;
    else if (index == last)
        buttons = PSWIZB_BACK | PSWIZB_FINISH;
    else
        buttons = PSWIZB_BACK | PSWIZB_NEXT;
    sheet->SetWizardButtons(buttons);
}

template <class Base, class Page, class Sheet>
void VNPropertyPageFamily<Base, Page, Sheet>::UpdateDialogControls(CCmdTarget* target, BOOL disable)
{
    CWnd::UpdateDialogControls(target, disable);
    if (!IsPageReadOnly())
        return;
    for (HWND child = ::GetWindow(this->m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if ((::SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0)
            ::EnableWindow(child, FALSE);
}

template <class Base, class Page, class Sheet>
BOOL VNPropertyPageFamily<Base, Page, Sheet>::OnApply()
{
    return CheckValid() && Base::OnApply();
}

template <class Base, class Page, class Sheet>
BOOL VNPropertyPageFamily<Base, Page, Sheet>::OnSetActive()
{
    InitButtons();
    UpdateButtons();
    if (Sheet* sheet = FamilySheet())
        UpdateDialogControls(sheet, sheet->DisablesControls());
    return Base::OnSetActive();
}

template <class Base, class Page, class Sheet>
BOOL VNPropertyPageFamily<Base, Page, Sheet>::OnKillActive()
{
    return CheckValid() && Base::OnKillActive();
}

template <class Base, class Page, class Sheet>
BOOL VNPropertyPageFamily<Base, Page, Sheet>::OnQueryCancel()
{
    Sheet* sheet = FamilySheet();
    return sheet != nullptr ? sheet->OnQueryCancel(static_cast<Page*>(this)) : Base::OnQueryCancel();
}

template <class Base, class Page, class Sheet>
LRESULT VNPropertyPageFamily<Base, Page, Sheet>::OnWizardBack()
{
    Sheet* sheet = FamilySheet();
    return sheet != nullptr ? sheet->GetBackPage(static_cast<int>(this->GetTemplateId())) : Base::OnWizardBack();
}

template <class Base, class Page, class Sheet>
LRESULT VNPropertyPageFamily<Base, Page, Sheet>::OnWizardNext()
{
    Sheet* sheet = FamilySheet();
    return sheet != nullptr ? sheet->GetNextPage(static_cast<int>(this->GetTemplateId())) : Base::OnWizardNext();
}

template <class Base, class Page, class Sheet>
BOOL VNPropertyPageFamily<Base, Page, Sheet>::OnWizardFinish()
{
    Sheet* sheet = FamilySheet();
    if (sheet != nullptr && sheet->GetPageIndex(this) == sheet->GetPageCount() - 1)
        this->UpdateData(TRUE);
    return Base::OnWizardFinish();
}

template <class Base, class Page, class Sheet>
void VNPropertyPageFamily<Base, Page, Sheet>::SetFocusToControl(CWnd* control)
{
    // The window, not the object: a temporary object may be gone by the time
    // the message arrives.
    if (control != nullptr)
        this->PostMessage(WM_VN_SETFOCUSTOCONTROL, 0, reinterpret_cast<LPARAM>(control->m_hWnd));
}

template <class Base, class Page, class Sheet>
LRESULT VNPropertyPageFamily<Base, Page, Sheet>::OnSetFocusToControl(WPARAM, LPARAM control)
{
    auto window = reinterpret_cast<HWND>(control);
    if (::IsWindow(window))
        ::SetFocus(window);
    return 0;
}

template <class Base, class Page>
const msg::MessageMap& VNPropertySheetFamily<Base, Page>::Messages()
{
    using F = VNPropertySheetFamily;
    static const auto map = msg::map<F>(Base::Messages(), msg::message(WM_KICKIDLE, &F::OnKickIdle));
    return map;
}

template <class Base, class Page>
const msg::MessageMap& VNPropertySheetFamily<Base, Page>::GetMessageMap() const
{
    return Messages();
}

template <class Base, class Page>
int VNPropertySheetFamily<Base, Page>::GetNextPage(int)
{
    return 0;
}

template <class Base, class Page>
int VNPropertySheetFamily<Base, Page>::GetBackPage(int)
{
    return 0;
}

template <class Base, class Page>
BOOL VNPropertySheetFamily<Base, Page>::OnQueryCancel(Page*)
{
    return TRUE;
}

template <class Base, class Page>
void VNPropertySheetFamily<Base, Page>::SetWizardButtons(DWORD buttons)
{
    if (IsWizardMode())
        this->PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
}

template <class Base, class Page>
bool VNPropertySheetFamily<Base, Page>::IsWizardMode() const
{
    return (this->m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0;
}

template <class Base, class Page>
void VNPropertySheetFamily<Base, Page>::SetFinishTextEx(CString text)
{
    if (CWnd* finish = this->GetDlgItem(static_cast<int>(ID_WIZFINISH)))
        finish->SetWindowText(text);
}

template <class Base, class Page>
LRESULT VNPropertySheetFamily<Base, Page>::OnKickIdle(WPARAM, LPARAM)
{
    CPropertyPage* active = this->GetActivePage();
    if (auto* page = dynamic_cast<Page*>(active))
        page->UpdateDialogControls(this, m_bDisable);
    else if (active != nullptr && active->m_hWnd != nullptr)
        active->CWnd::UpdateDialogControls(this, m_bDisable);
    return 0;
}
