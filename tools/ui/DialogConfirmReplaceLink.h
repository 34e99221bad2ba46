// CDialogConfirmReplaceLink: asks whether a link to a file of a name already
// linked replaces the old link; the "to all" answers set the all flag, which
// tells the caller to give the same answer to the remaining duplicates.
#pragma once

#include "tools/ui/DialogCmdUI.h"

#include "platform/String.h"
#include "platform/ui/Static.h"

constexpr UINT IDD_VN_CONFIRM_REPLACE_LINK = 28027;
constexpr UINT IDC_VN_REPLACE_MESSAGE = 28025;
constexpr UINT IDC_VN_REPLACE_EXPLANATION = 28026;
constexpr UINT IDC_VN_YES_TO_ALL = 28028;
constexpr UINT IDC_VN_NO_TO_ALL = 28029;

class VNTOOLS_API CDialogConfirmReplaceLink : public CDialogCmdUI {
public:
    CDialogConfirmReplaceLink();
    // Empty texts keep the template's.
    CDialogConfirmReplaceLink(CWnd* parent, CString title, CString message, CString explanation);

    bool GetAllFlag() const { return m_bAllFlag; }

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    void OnYes();
    void OnYestoAll();
    void OnNo();
    void OnNotoAll();

    CString m_strTitle;
    CString m_strMessage;
    CString m_strExplanation;
    bool m_bAllFlag = false;
    CStatic m_staticMessage;
    CStatic m_staticExplanation;

private:
    void Answer(int result, bool all);
};
