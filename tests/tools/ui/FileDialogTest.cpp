#include "FileDialogTestSupport.h"
#include "tools/ui/VNFileDialogOpen.h"
#include "tools/ui/VNFileDialogSave.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct FilterCase {
    LPCSTR filter;
    DWORD options;
    std::vector<std::string> entries;
};

class FileDialogFilter : public ControlTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(FileDialogFilter, BuildsTheEntries)
{
    const FilterCase& given = GetParam();
    CVNFileDialogOpen dialog(given.filter, given.options, nullptr, OFN_HIDEREADONLY, nullptr, nullptr);
    EXPECT_EQ(FilterEntries(dialog.m_ofn.lpstrFilter), given.entries);
}

const std::vector<std::string> allFiles{"All Files (*.*)", "*.*"};

INSTANTIATE_TEST_SUITE_P(
    Filters, FileDialogFilter,
    testing::Values(FilterCase{"Text (*.txt)|*.txt||", VNFD_ALLFILES,
                               {"Text (*.txt)", "*.txt", "All Files (*.*)", "*.*"}},
                    FilterCase{nullptr, 0, allFiles}, FilterCase{nullptr, VNFD_ALLFILES, allFiles},
                    FilterCase{"Text|*.txt|Logs|*.log;*.old||", 0, {"Text", "*.txt", "Logs", "*.log;*.old"}},
                    // Without its closing bars the filter still ends before the entry appended.
                    FilterCase{"Text|*.txt", VNFD_ALLFILES, {"Text", "*.txt", "All Files (*.*)", "*.*"}},
                    FilterCase{MAKEINTRESOURCEA(900), VNFD_ALLFILES,
                               {"Logs (*.log)", "*.log", "All Files (*.*)", "*.*"}}));

// A dialog driven by a script that runs when the dialog is ready; it keeps
// the notifications it got, in order.
class ScriptedOpen : public CVNFileDialogOpen {
public:
    using CVNFileDialogOpen::CVNFileDialogOpen;
    std::function<void(HWND frame)> script;
    std::vector<std::string> notices;
    int refusals = 0;

protected:
    void OnInitDone() override
    {
        notices.push_back("init");
        script(::GetParent(m_hWnd));
    }
    void OnFolderChange() override { notices.push_back("folder"); }
    void OnTypeChange() override { notices.push_back("type"); }
    void OnFileNameChange() override { notices.push_back("selection"); }
    BOOL OnFileNameOK() override
    {
        notices.push_back("ok " + std::string(GetFileName()));
        return refusals-- > 0;
    }
};

class FileDialog : public FileDialogFolderTest {
protected:
    void SetUp() override
    {
        FileDialogFolderTest::SetUp();
        MakeFolder("filedialog", {"a.txt", "b.txt", "c.log"}, {"sub"});
    }

    static int Find(HWND frame, const char* name)
    {
        auto any = static_cast<WPARAM>(-1);
        return static_cast<int>(
            SendDlgItemMessageA(frame, lst1, LB_FINDSTRINGEXACT, any, reinterpret_cast<LPARAM>(name)));
    }
    // The user picks the filter, then files in the list, then OK.
    static void PostTypeChange(HWND frame, int index)
    {
        HWND combo = GetDlgItem(frame, cmb1);
        PostMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        PostMessageA(frame, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    static void PostSelection(HWND frame, const std::vector<int>& indices, bool multiple)
    {
        HWND list = GetDlgItem(frame, lst1);
        for (int index : indices)
            PostMessageA(list, multiple ? LB_SETSEL : LB_SETCURSEL, multiple ? TRUE : static_cast<WPARAM>(index),
                         multiple ? index : 0);
        PostMessageA(frame, WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    }
    static void PostCommand(HWND frame, int id) { PostMessageA(frame, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

TEST_F(FileDialog, OpensTheFileOfTheChosenTypeAndTellsEachStepInOrder)
{
    DWORD flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    ScriptedOpen dialog("Text|*.txt|Logs|*.log||", 0, nullptr, flags, nullptr, &m_parent);
    dialog.m_ofn.lpstrInitialDir = home.c_str();
    std::vector<std::string> textList;
    std::vector<std::string> logList;
    dialog.script = [&](HWND frame) {
        textList = ListedNames(frame);
        PostTypeChange(frame, 1);
        PostSelection(frame, {2}, false);
        PostCommand(frame, IDOK);
    };
    // The third entry of the list of logs is the only log.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(textList, (std::vector<std::string>{"..", "sub", "a.txt", "b.txt"}));
    EXPECT_EQ(dialog.notices, (std::vector<std::string>{"init", "folder", "type", "selection", "ok c.log"}));
    EXPECT_EQ(std::string(dialog.GetPathName()), home + "\\c.log");
    EXPECT_EQ(std::string(dialog.GetFileExt()), "log");
    EXPECT_EQ(std::string(dialog.GetFileTitle()), "c");
    EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2U);
    EXPECT_TRUE(IsWindowEnabled(m_parent.m_hWnd));
}

TEST_F(FileDialog, GivesEveryFileOfAMultipleSelection)
{
    ScriptedOpen dialog(nullptr, 0, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, nullptr, &m_parent);
    dialog.m_ofn.lpstrInitialDir = home.c_str();
    dialog.script = [&](HWND frame) {
        PostSelection(frame, {Find(frame, "a.txt"), Find(frame, "c.log")}, true);
        PostCommand(frame, IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    std::vector<std::string> paths;
    for (POSITION at = dialog.GetStartPosition(); at != nullptr;)
        paths.emplace_back(dialog.GetNextPathName(at));
    EXPECT_EQ(paths, (std::vector<std::string>{home + "\\a.txt", home + "\\c.log"}));
}

TEST_F(FileDialog, AMultipleSelectionFillsItsWholeBuffer)
{
    // The folder, its zero, the names with theirs and the closing zero make 2562 bytes exactly.
    size_t used = home.size() + 1 + 1;
    std::vector<std::string> files;
    for (char letter = 'a'; used < CVNFileDialog::MULTISELECT_BUFFER_SIZE; ++letter) {
        size_t length = std::min<size_t>(200, CVNFileDialog::MULTISELECT_BUFFER_SIZE - used - 1);
        files.emplace_back(length, letter);
        used += length + 1;
    }
    ASSERT_EQ(used, CVNFileDialog::MULTISELECT_BUFFER_SIZE);
    for (const auto& name : files)
        std::ofstream(folder / name) << "x";
    ScriptedOpen dialog(nullptr, 0, nullptr, OFN_ALLOWMULTISELECT, nullptr, &m_parent);
    dialog.m_ofn.lpstrInitialDir = home.c_str();
    dialog.script = [&](HWND frame) {
        std::vector<int> indices;
        for (const auto& name : files)
            indices.push_back(Find(frame, name.c_str()));
        PostSelection(frame, indices, true);
        PostCommand(frame, IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    POSITION at = dialog.GetStartPosition();
    size_t count = 0;
    while (at != nullptr)
        EXPECT_EQ(std::string(dialog.GetNextPathName(at)), home + "\\" + files[count++]);
    EXPECT_EQ(count, files.size());
}

TEST_F(FileDialog, SavesUnderTheNameTypedWithTheDefaultExtension)
{
    // The initial name is in the edit; OK takes it.
    class Scripted : public CVNFileDialogSave {
    public:
        using CVNFileDialogSave::CVNFileDialogSave;
        void OnInitDone() override { PostMessageA(::GetParent(m_hWnd), WM_COMMAND, IDOK, 0); }
    } scripted("Text|*.txt||", 0, "report", OFN_HIDEREADONLY, "txt", &m_parent);
    scripted.m_ofn.lpstrInitialDir = home.c_str();
    ASSERT_EQ(scripted.DoModal(), IDOK);
    EXPECT_EQ(std::string(scripted.GetPathName()), home + "\\report.txt");
    EXPECT_FALSE(scripted.GetReadOnlyPref());
}

TEST_F(FileDialog, ARefusedNameKeepsTheDialogOpenAndCancelEndsIt)
{
    ScriptedOpen dialog(nullptr, 0, nullptr, OFN_FILEMUSTEXIST, nullptr, &m_parent);
    dialog.m_ofn.lpstrInitialDir = home.c_str();
    dialog.refusals = 1;
    static const char missing[] = "missing.txt";
    dialog.script = [&](HWND frame) {
        PostSelection(frame, {Find(frame, "b.txt")}, false);
        PostCommand(frame, IDOK);  // refused by OnFileNameOK
        PostMessageA(GetDlgItem(frame, edt1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(missing));
        PostCommand(frame, IDOK);  // no such file: stays open
        PostCommand(frame, IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.notices, (std::vector<std::string>{"init", "folder", "selection", "ok b.txt"}));
}

}  // namespace
