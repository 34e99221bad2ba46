#include "tools/ui/DialogSelectIcon.h"

#include "ControlTestSupport.h"
#include "support/IconImages.h"

#include <fstream>
#include <functional>

namespace {

// Runs its script at each idle pass of the modal loop, after the update of the controls.
class ScriptedSelectIcon : public CDialogSelectIcon {
public:
    using CDialogSelectIcon::CDialogSelectIcon;
    std::function<void(ScriptedSelectIcon&)> script;

    static const msg::MessageMap& Messages()
    {
        static const auto map = msg::map<ScriptedSelectIcon>(
            CDialogSelectIcon::Messages(), msg::message(WM_KICKIDLE, &ScriptedSelectIcon::OnIdle));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }

    LRESULT OnIdle(WPARAM wParam, LPARAM lParam)
    {
        OnKickIdle(wParam, lParam);
        script(*this);
        return 0;
    }
    bool OkEnabled() const { return GetDlgItem(IDOK)->IsWindowEnabled() != FALSE; }
    CString Text(int id) const
    {
        CString text;
        GetDlgItemText(id, text);
        return text;
    }
};

class SelectIconDialog : public ControlTest {
protected:
    // A program with two icons.
    std::string Program()
    {
        const std::string path = (m_folder / "app.exe").string();
        EXPECT_TRUE(WriteProgramWithIcons(path, {RGB(255, 0, 0), RGB(0, 128, 0)}));
        return path;
    }
};

}  // namespace

TEST_F(SelectIconDialog, OkIsEnabledOnlyWhileAnIconIsSelectedAndTakesIt)
{
    ScriptedSelectIcon dialog(CVNPath(Program().c_str()), 0, "Change Icon", "Pick one:", &m_parent);
    std::vector<bool> okStates;
    CString caption, label;
    int pass = 0;
    dialog.script = [&](ScriptedSelectIcon& self) {
        okStates.push_back(self.OkEnabled());
        switch (pass++) {
        case 0:
            self.GetWindowText(caption);
            label = self.Text(IDC_VN_SELECT_ICON_LABEL);
            self.SendDlgItemMessage(IDC_VN_SELECT_ICON_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1));
            self.PostMessage(WM_USER);  // another idle pass
            break;
        case 1:
            self.SendDlgItemMessage(IDC_VN_SELECT_ICON_LIST, LB_SETCURSEL, 1);
            self.PostMessage(WM_USER);  // another idle pass
            break;
        case 2:
            self.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
            break;
        default:
            self.EndDialog(IDABORT);  // the click was refused
        }
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_GE(okStates.size(), 3u);
    EXPECT_TRUE(okStates[0]);
    EXPECT_FALSE(okStates[1]);
    EXPECT_TRUE(okStates[2]);
    EXPECT_STREQ(caption, "Change Icon");
    EXPECT_STREQ(label, "Pick one:");
    EXPECT_EQ(dialog.GetSelectedIconIndex(), 1);
    EXPECT_STREQ(dialog.GetSelectedIconIndexAsString(), "1");
}

TEST_F(SelectIconDialog, CancelKeepsTheStartingIndexAndTheTemplatesTexts)
{
    ScriptedSelectIcon dialog(CVNPath(Program().c_str()), 1, "", "", &m_parent);
    CString caption, label;
    dialog.script = [&](ScriptedSelectIcon& self) {
        self.GetWindowText(caption);
        label = self.Text(IDC_VN_SELECT_ICON_LABEL);
        self.SendDlgItemMessage(IDC_VN_SELECT_ICON_LIST, LB_SETCURSEL, 0);
        self.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(caption, "Select Icon");
    EXPECT_STREQ(label, "Select &Icon:");
    EXPECT_EQ(dialog.GetSelectedIconIndex(), 1);
}
