#include "platform/ui/PropertySheet.h"

#include "platform/ResourceChain.h"

#include "ResourceText.h"

CString LoadResourceText(UINT id)
{
    if (id == 0)
        return {};
    LPCSTR const stringType = MAKEINTRESOURCEA(6);
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), stringType);
    char text[1024];
    int copied = LoadStringA(module, id, text, static_cast<int>(sizeof(text)));
    return CString(text, copied > 0 ? copied : 0);
}

namespace {

// Frame and placement bits a page's template may have as a dialog of its own.
constexpr DWORD popupStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_DLGFRAME | WS_BORDER |
                              DS_MODALFRAME | DS_CENTER | DS_ABSALIGN | WS_VISIBLE | WS_DISABLED;

}  // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CPropertyPage(MAKEINTRESOURCEA(templateId), captionId)
{
    m_nIDHelp = templateId;
}

CPropertyPage::CPropertyPage(LPCTSTR templateName, UINT captionId)
    : CDialog(templateName), m_strCaption(LoadResourceText(captionId))
{
    m_psp.pszTemplate = templateName;
    if (!m_strCaption.IsEmpty()) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = m_strCaption;
    }
}

UINT CPropertyPage::GetTemplateId() const
{
    return IS_INTRESOURCE(m_psp.pszTemplate) ? LOWORD(reinterpret_cast<ULONG_PTR>(m_psp.pszTemplate)) : 0;
}

CPropertySheet* CPropertyPage::Sheet() const
{
    return m_hWnd != nullptr ? dynamic_cast<CPropertySheet*>(FromHandlePermanent(::GetParent(m_hWnd))) : nullptr;
}

void CPropertyPage::SetModified(BOOL changed)
{
    if (CPropertySheet* sheet = Sheet())
        sheet->SendMessage(changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd));
}

void CPropertyPage::CancelToClose()
{
    if (CPropertySheet* sheet = Sheet())
        sheet->SendMessage(PSM_CANCELTOCLOSE);
}

BOOL CPropertyPage::CreatePage(CPropertySheet* sheet)
{
    const DialogTemplate* found = FindTemplate();
    if (found == nullptr)
        return FALSE;
    DialogTemplate child = *found;
    child.style = (child.style & ~popupStyles) | WS_CHILD | DS_CONTROL;
    return CreateIndirect(child, sheet);
}

SIZE CPropertyPage::TemplateSize()
{
    const DialogTemplate* found = FindTemplate();
    if (found == nullptr)
        return SIZE{0, 0};
    return SIZE{found->rect.right - found->rect.left, found->rect.bottom - found->rect.top};
}

BOOL CPropertyPage::PreTranslateMessage(MSG*)
{
    return FALSE;
}

CString CPropertyPage::TabText()
{
    if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle != nullptr)
        return m_psp.pszTitle;
    const DialogTemplate* found = FindTemplate();
    return found != nullptr ? CString(found->title.c_str()) : CString();
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation follows OnInitDialog, which has filled the controls.
    if (!m_firstSetActive)
        UpdateData(FALSE);
    m_firstSetActive = false;
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    SetModified(FALSE);
    return TRUE;
}

void CPropertyPage::OnReset() {}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->hwndFrom != ::GetParent(m_hWnd))
        return CDialog::OnNotify(wParam, lParam, result);
    switch (header->code) {
    case PSN_SETACTIVE:
        *result = OnSetActive() ? 0 : -1;
        return TRUE;
    case PSN_KILLACTIVE:
        *result = !OnKillActive();
        return TRUE;
    case PSN_APPLY:
        *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        return TRUE;
    case PSN_RESET:
        OnReset();
        *result = 0;
        return TRUE;
    case PSN_QUERYCANCEL:
        *result = !OnQueryCancel();
        return TRUE;
    case PSN_WIZBACK:
        *result = OnWizardBack();
        return TRUE;
    case PSN_WIZNEXT:
        *result = OnWizardNext();
        return TRUE;
    case PSN_WIZFINISH:
        *result = !OnWizardFinish();
        return TRUE;
    default:
        return CDialog::OnNotify(wParam, lParam, result);
    }
}
