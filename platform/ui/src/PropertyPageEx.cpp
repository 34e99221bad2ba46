#include "platform/ui/PropertySheet.h"

#include "ResourceText.h"

CPropertyPageEx::CPropertyPageEx(UINT templateId, UINT captionId, UINT headerTitleId, UINT headerSubTitleId)
    : CPropertyPage(templateId, captionId)
{
    SetHeaderTexts(headerTitleId, headerSubTitleId);
}

CPropertyPageEx::CPropertyPageEx(LPCTSTR templateName, UINT captionId, UINT headerTitleId, UINT headerSubTitleId)
    : CPropertyPage(templateName, captionId)
{
    SetHeaderTexts(headerTitleId, headerSubTitleId);
}

void CPropertyPageEx::SetHeaderTexts(UINT headerTitleId, UINT headerSubTitleId)
{
    m_strHeaderTitle = LoadResourceText(headerTitleId);
    m_strHeaderSubTitle = LoadResourceText(headerSubTitleId);
    if (!m_strHeaderTitle.IsEmpty()) {
        m_psp.dwFlags |= PSP_USEHEADERTITLE;
        m_psp.pszHeaderTitle = m_strHeaderTitle;
    }
    if (!m_strHeaderSubTitle.IsEmpty()) {
        m_psp.dwFlags |= PSP_USEHEADERSUBTITLE;
        m_psp.pszHeaderSubTitle = m_strHeaderSubTitle;
    }
}
