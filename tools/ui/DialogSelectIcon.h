// CDialogSelectIcon: chooses one of the icons of a file; OK is enabled only
// while an icon is selected.
#pragma once

#include "tools/ui/DialogCmdUI.h"
#include "tools/ui/VNListBoxSelectIcon.h"

#include "platform/String.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Static.h"

constexpr UINT IDD_VN_SELECT_ICON = 28034;
constexpr UINT IDC_VN_SELECT_ICON_LABEL = 28029;
constexpr UINT IDC_VN_SELECT_ICON_LIST = 28027;
// "The file '%s' holds no icons.", the label of a file without any.
constexpr UINT IDS_VN_NO_ICONS = 28035;

class VNTOOLS_API CDialogSelectIcon : public CDialogCmdUI {
public:
    // index: the icon selected at first. Empty texts keep the template's.
    CDialogSelectIcon(CVNPath file, int index, CString title, CString label, CWnd* parent);

    int GetSelectedIconIndex() const { return m_nSelectedIcon; }
    CString GetSelectedIconIndexAsString() const;

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    void OnUpdateOK(CCmdUI* state);

    int m_nSelectedIcon;
    CString m_strTitle;
    CString m_strLabel;
    CStatic m_staticLabel;
    CVNListBoxSelectIcon m_listIcons;
};
