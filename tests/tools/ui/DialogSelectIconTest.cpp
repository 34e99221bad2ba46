/*
 * Checks the icon selection dialog: when OK is enabled, which index it returns, and what it shows
 * for programs, icon files and files without icons. ScriptedSelectIcon calls a test's script on
 * each idle pass of the modal loop, after the base class has updated the controls, so a script
 * sees the effect of what the previous pass did. Scripts end the dialog by posting a command, and
 * their findings outlive it in the caller's variables. The files are written to the test's folder
 * beforehand.
 */
#include "tools/ui/DialogSelectIcon.h"

#include "ControlTestSupport.h"
#include "platform_ui/PixelCanvas.h"
#include "support/IconImages.h"

#include <fstream>
#include <functional>

namespace {

// Runs its script at each idle pass of the modal loop, after the update of the controls.
class ScriptedSelectIcon : public CDialogSelectIcon {
public:
    using CDialogSelectIcon::CDialogSelectIcon;
    // Set before DoModal, and able to run more than once, as each idle pass calls it.
    std::function<void(ScriptedSelectIcon&)> script;

    static const msg::MessageMap& Messages()
    {
        // Built once, on first use. The entry here has to be found before the base's own for the
        // same message, which is why OnIdle calls OnKickIdle itself.
        static const auto map = msg::map<ScriptedSelectIcon>(
            CDialogSelectIcon::Messages(), msg::message(WM_KICKIDLE, &ScriptedSelectIcon::OnIdle));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }

    LRESULT OnIdle(WPARAM wParam, LPARAM lParam)
    {
        // Updates the OK button first; the other way round the script would read the state of the
        // pass before.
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
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // a string.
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
        // Recorded before the step acts, so each entry shows the result of the step before: [0]
        // the opening selection, [1] none selected, [2] the second icon selected.
        okStates.push_back(self.OkEnabled());
        switch (pass++) {
        case 0:
            self.GetWindowText(caption);
            label = self.Text(IDC_VN_SELECT_ICON_LABEL);
            // Setting the selection by message sends the dialog no selection notice, so OK can
            // only follow through the idle update.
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
            // Ends the loop with a result the test does not expect, so a refused click fails
            // instead of hanging.
            self.EndDialog(IDABORT);  // the click was refused
        }
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Stops here if passes are missing, as the lines below index the vector.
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
        // Moves the selection away from the starting 1, so the index checked at the end shows that
        // Cancel ignores the list.
        self.SendDlgItemMessage(IDC_VN_SELECT_ICON_LIST, LB_SETCURSEL, 0);
        self.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(caption, "Select Icon");
    EXPECT_STREQ(label, "Select &Icon:");
    EXPECT_EQ(dialog.GetSelectedIconIndex(), 1);
}

namespace {

// What the dialog showed for a file.
struct Shown {
    // The starting values contradict what the tests for iconless files expect, so a script that
    // never ran cannot pass there.
    int icons = -1;
    CString label;
    bool okEnabled = true;
};

// Opens the dialog with empty texts, so the label is either the template's or the dialog's own
// message about the file, then cancels it.
Shown ShowFor(const std::string& path, CWnd* parent)
{
    ScriptedSelectIcon dialog(CVNPath(path.c_str()), 0, "", "", parent);
    Shown shown;
    dialog.script = [&](ScriptedSelectIcon& self) {
        shown.icons = static_cast<int>(self.SendDlgItemMessage(IDC_VN_SELECT_ICON_LIST, LB_GETCOUNT));
        shown.label = self.Text(IDC_VN_SELECT_ICON_LABEL);
        shown.okEnabled = self.OkEnabled();
        self.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    };
    dialog.DoModal();
    return shown;
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    // Binary mode keeps a byte 10 from becoming two bytes. The unnamed stream closes at the end of
    // the statement, so the file is complete before a dialog opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// An icon file's icon is listed, picked and drawn like a program's.
TEST_F(SelectIconDialog, AnIconFilesIconIsListed)
{
    const std::filesystem::path icon = m_folder / "green.ico";
    // Two pictures of one icon, so the list counts 1. They differ in colour to show which one is
    // drawn: green for the 32-pixel picture, blue for the 16-pixel one stretched.
    WriteBytes(icon, IconFile({{16, RGB(0, 0, 255)}, {32, RGB(0, 128, 0)}}));
    const Shown shown = ShowFor(icon.string(), &m_parent);
    EXPECT_EQ(shown.icons, 1);
    EXPECT_STREQ(shown.label, "Select &Icon:");
    EXPECT_TRUE(shown.okEnabled);

    CImageListEx list;
    ASSERT_TRUE(list.CreateEx(CVNPath(icon.string().c_str()), ILC_COLOR32 | ILC_MASK, 32, 32));
    EXPECT_EQ(list.GetImageCount(), 1);
    PixelCanvas canvas(32, 32, RGB(255, 255, 255));
    list.Draw(canvas.dc(), 0, POINT{0, 0}, ILD_NORMAL);
    EXPECT_EQ(canvas.At(16, 16), RGB(0, 128, 0)) << "the picture of the size asked for";
}

// A file without an icon says so where the label is; OK stays off.
struct Iconless {
    const char* name;
    const char* file;
    Bytes bytes;
};

class SelectIconWithoutIcons : public SelectIconDialog, public testing::WithParamInterface<Iconless> {};

TEST_P(SelectIconWithoutIcons, SaysSo)
{
    const std::filesystem::path path = m_folder / GetParam().file;
    WriteBytes(path, GetParam().bytes);
    const Shown shown = ShowFor(path.string(), &m_parent);
    EXPECT_EQ(shown.icons, 0);
    // The message quotes the bare file name, although the dialog was given the whole path.
    EXPECT_STREQ(shown.label, CString("The file '") + GetParam().file + "' holds no icons.");
    EXPECT_FALSE(shown.okEnabled);
}

// The last argument names each case after its first field; test names have to be unique and hold
// no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Files, SelectIconWithoutIcons,
                         testing::Values(Iconless{"Text", "notes.txt", Bytes{'h', 'i'}},
                                         Iconless{"BrokenIconFile", "broken.ico", Bytes{0, 0, 1, 0, 9, 0, 1}},
                                         Iconless{"ProgramWithoutIcons", "bare.exe", BareProgram()}),
                         [](const testing::TestParamInfo<Iconless>& info) { return std::string(info.param.name); });
