// CVNHyperLinkHtmlHelp: a hyperlink whose click opens an HTML Help file at a
// context number or at a topic. The address is the help file's path.
#pragma once

#include "tools/PathEx.h"
#include "tools/ui/VNHyperLink.h"

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_HELP_CONTEXT = 0x000F;

class VNTOOLS_API CVNHyperLinkHtmlHelp : public CVNHyperLink {
public:
    // A link to a context number; 0 stands for 0x50000 plus the control's id.
    CVNHyperLinkHtmlHelp(CPathEx file, DWORD context, CString windowType = CString(), CString tip = CString(),
                         DWORD style = 0);
    // A link to a topic of the file.
    CVNHyperLinkHtmlHelp(CPathEx file, CString topic, CString windowType = CString(), CString tip = CString(),
                         DWORD style = 0);

    // The help file, then ">" and the window type when there is one.
    CString GetURL() override;
    // The help window, or 0 after telling the user that help did not start.
    DWORD LaunchURL() override;
    virtual CString GetWindowType();
    virtual void SetWindowType(CString windowType);

private:
    HWND OpenHelp(HWND caller);

    UINT m_nCommand;
    DWORD m_dwContext;
    CString m_strTopic;
    CString m_strWindowType;
};
