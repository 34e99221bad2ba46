#include "tools/ui/FileDialogBatchFile.h"

#include "FileDialogTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

std::string DialogText(HWND frame, int id)
{
    char text[MAX_PATH] = {};
    GetDlgItemTextA(frame, id, text, sizeof(text));
    return text;
}

// Runs its script on the dialog's frame once the dialog is ready.
class ScriptedBatchFile : public CFileDialogBatchFile {
public:
    using CFileDialogBatchFile::CFileDialogBatchFile;
    std::function<void(HWND frame)> script;

protected:
    void OnInitDone() override { script(::GetParent(m_hWnd)); }
};

class FileDialogBatchFileTest : public FileDialogFolderTest {
protected:
    void SetUp() override
    {
        FileDialogFolderTest::SetUp();
        MakeFolder("batchdialog", {"setup.bat", "clean.BAT", "notes.txt", "setup.cmd"}, {"tools.bat.d"});
    }
    static void PostCommand(HWND frame, int id) { PostMessageA(frame, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static void PostName(HWND frame, const char* name)
    {
        PostMessageA(GetDlgItem(frame, edt1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
    }
};

struct BatchFilterCase {
    const char* filter;
    std::vector<std::string> entries;
};

class BatchFileFilter : public ControlTest, public testing::WithParamInterface<BatchFilterCase> {};

TEST_P(BatchFileFilter, AnEmptyFilterListsBatchFiles)
{
    CFileDialogBatchFile dialog("", "", OFN_HIDEREADONLY, GetParam().filter, &m_parent);
    EXPECT_EQ(FilterEntries(dialog.m_ofn.lpstrFilter), GetParam().entries);
    EXPECT_TRUE(dialog.m_bOpenFileDialog);
}

INSTANTIATE_TEST_SUITE_P(Filters, BatchFileFilter,
                         testing::Values(BatchFilterCase{"", {"Batch Files (*.bat)", "*.bat"}},
                                         BatchFilterCase{"Commands|*.cmd;*.bat||", {"Commands", "*.cmd;*.bat"}}));

TEST(FileDialogBatchFile, TheDefaultDialogOpensExistingBatchFiles)
{
    VNToolsInit();
    CFileDialogBatchFile dialog;
    EXPECT_EQ(FilterEntries(dialog.m_ofn.lpstrFilter), (std::vector<std::string>{"Batch Files (*.bat)", "*.bat"}));
    EXPECT_EQ(dialog.m_ofn.Flags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    EXPECT_EQ(dialog.m_ofn.lpstrDefExt, nullptr);
    EXPECT_EQ(dialog.m_ofn.hwndOwner, nullptr);
    EXPECT_STREQ(dialog.m_ofn.lpstrFile, "");
}

TEST_F(FileDialogBatchFileTest, ListsOnlyBatchFilesAndOpensTheChosenOne)
{
    ScriptedBatchFile dialog("", "", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "", &m_parent);
    dialog.m_ofn.lpstrInitialDir = home.c_str();
    std::vector<std::string> listed;
    std::string filterShown;
    dialog.script = [&](HWND frame) {
        listed = ListedNames(frame);
        filterShown = DialogText(frame, cmb1);
        HWND list = GetDlgItem(frame, lst1);
        auto index = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>("setup.bat"));
        PostMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        PostMessageA(frame, WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        PostCommand(frame, IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Folders are listed whatever their names; the pattern is matched without case.
    EXPECT_EQ(listed, (std::vector<std::string>{"..", "tools.bat.d", "clean.BAT", "setup.bat"}));
    EXPECT_EQ(filterShown, "Batch Files (*.bat)");
    EXPECT_EQ(std::string(dialog.GetPathName()), home + "\\setup.bat");
}

TEST_F(FileDialogBatchFileTest, ANameWithoutExtensionTakesTheDefaultAndAMissingFileIsRefused)
{
    ScriptedBatchFile dialog("bat", "", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "", &m_parent);
    dialog.m_ofn.lpstrInitialDir = home.c_str();
    boxTexts.clear();
    dialog.script = [&](HWND frame) {
        PostName(frame, "missing");
        PostCommand(frame, IDOK);  // missing.bat does not exist: the dialog says so and stays
        AnswerTheBoxThen([frame] {
            PostName(frame, "setup");
            PostCommand(frame, IDOK);
        });
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(dialog.GetPathName()), home + "\\setup.bat");
    EXPECT_EQ(boxTexts, std::vector<std::string>{(folder / "missing.bat").string() +
                                                 "\nFile not found.\nCheck the file name and try again."});
}

TEST_F(FileDialogBatchFileTest, CancelLeavesTheGivenName)
{
    ScriptedBatchFile dialog("bat", "start.bat", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "", &m_parent);
    dialog.m_ofn.lpstrInitialDir = home.c_str();
    std::string nameShown;
    dialog.script = [&](HWND frame) {
        nameShown = DialogText(frame, edt1);
        PostCommand(frame, IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(nameShown, "start.bat");
    EXPECT_TRUE(IsWindowEnabled(m_parent.m_hWnd));
}

}  // namespace
