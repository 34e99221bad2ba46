#include "FileDialogTestSupport.h"
#include "tools/ui/VNFileDialogModeless.h"
#include "tools/ui/VNFileDialogOpen.h"
#include "tools/ui/VNFileDialogSave.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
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
                    // Nor is it read past its end without the entry (long enough to live on the heap).
                    FilterCase{"Text documents|*.txt", 0, {"Text documents", "*.txt"}},
                    FilterCase{"Text documents|*.txt|", 0, {"Text documents", "*.txt"}},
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

public:
    // The script's steps, also for the cases of parameterised tests.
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

// Names typed into the name box of a multiple-selection dialog, each quoted:
// every path comes back whole wherever its folder is, and the box scrolls to
// keep the typing in view.
struct TypedNames {
    const char* name;
    std::string typed;  // {native} stands for the folder in its native form, {home} in the home form
    std::vector<std::string> paths;
    bool longerThanTheBox;
};

class TypedOpen : public ScriptedOpen {
public:
    using ScriptedOpen::ScriptedOpen;
    LRESULT firstShown = 0;

protected:
    BOOL OnFileNameOK() override
    {
        firstShown = SendDlgItemMessageA(::GetParent(m_hWnd), edt1, EM_GETFIRSTVISIBLELINE, 0, 0);
        return ScriptedOpen::OnFileNameOK();
    }
};

class FileDialogTypedNames : public FileDialog, public testing::WithParamInterface<TypedNames> {
protected:
    std::string WithFolder(std::string text) const
    {
        for (const auto& [mark, form] : {std::pair<std::string, std::string>{"{native}", folder.string()},
                                         std::pair<std::string, std::string>{"{home}", home}})
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + form.size()))
                text.replace(at, mark.size(), form);
        return text;
    }
};

TEST_P(FileDialogTypedNames, ComeBackWhole)
{
    std::ofstream(folder / "sub" / "d.txt") << "d";
    TypedOpen dialog(nullptr, 0, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, nullptr, &m_parent);
    dialog.m_ofn.lpstrInitialDir = home.c_str();
    const std::string typed = WithFolder(GetParam().typed);
    dialog.script = [&](HWND frame) {
        for (char ch : typed)
            PostMessageA(GetDlgItem(frame, edt1), WM_CHAR, static_cast<unsigned char>(ch), 0);
        PostCommand(frame, IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    std::vector<std::string> paths;
    for (POSITION at = dialog.GetStartPosition(); at != nullptr;)
        paths.emplace_back(dialog.GetNextPathName(at));
    std::vector<std::string> expected;
    for (const std::string& path : GetParam().paths)
        expected.push_back(WithFolder(path));
    EXPECT_EQ(paths, expected);
    if (GetParam().longerThanTheBox) {
        EXPECT_GT(dialog.firstShown, 0) << "the name box shows the end of what was typed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileDialogTypedNames,
    testing::Values(TypedNames{"NativePathsOfTwoFolders", "\"{native}/sub/d.txt\" \"{native}/a.txt\"",
                               {"{home}\\sub\\d.txt", "{home}\\a.txt"}, true},
                    TypedNames{"APathAndANameOfTheFolder", "\"{home}\\sub\\d.txt\" \"b.txt\"",
                               {"{home}\\sub\\d.txt", "{home}\\b.txt"}, false},
                    TypedNames{"NamesOfTheFolder", "\"a.txt\" \"c.log\" \"b.txt\" \"a.txt\" \"c.log\" \"b.txt\"",
                               {"{home}\\a.txt", "{home}\\c.log", "{home}\\b.txt", "{home}\\a.txt",
                                "{home}\\c.log", "{home}\\b.txt"},
                               false}),
    [](const testing::TestParamInfo<TypedNames>& info) { return std::string(info.param.name); });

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
    boxTexts.clear();
    dialog.script = [&](HWND frame) {
        PostSelection(frame, {Find(frame, "b.txt")}, false);
        PostCommand(frame, IDOK);  // refused by OnFileNameOK
        PostMessageA(GetDlgItem(frame, edt1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(missing));
        PostCommand(frame, IDOK);  // no such file: says so and stays open
        AnswerTheBoxThen([frame] { PostCommand(frame, IDCANCEL); });
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.notices, (std::vector<std::string>{"init", "folder", "selection", "ok b.txt"}));
    EXPECT_EQ(boxTexts, std::vector<std::string>{(folder / missing).string() +
                                                 "\nFile not found.\nCheck the file name and try again."});
}

// The host of a modeless dialog: it keeps the answers it is sent and the
// files it reads while it handles them, and the Help commands.
class ModelessHost : public CWnd {
public:
    CVNFileDialogModeless* dialog = nullptr;
    std::vector<INT_PTR> results;
    std::vector<std::string> paths;
    std::vector<LPARAM> helpFrames;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VNFILEDIALOGMODELESS) {
            results.push_back(static_cast<INT_PTR>(wParam));
            for (POSITION at = wParam == IDOK ? dialog->GetStartPosition() : nullptr; at != nullptr;)
                paths.emplace_back(dialog->GetNextPathName(at));
            return 0;
        }
        if (message == WM_COMMAND && LOWORD(static_cast<DWORD>(wParam)) == IDHELP)
            helpFrames.push_back(lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

constexpr UINT modelessId = 1234;

class ModelessFileDialog : public FileDialog {
protected:
    void SetUp() override
    {
        FileDialog::SetUp();
        threadsBefore = Threads();
        windowsBefore = WindowCount();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
        startName = home + "\\";
    }
    void TearDown() override
    {
        host.DestroyWindow();
        // Whatever a test did, its dialog thread is gone before the next test.
        EXPECT_TRUE(PumpUntil([&] { return NoThreadSinceSetUp(); }));
        FileDialog::TearDown();
    }

    static std::set<std::string> Threads()
    {
        std::set<std::string> threads;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
            threads.insert(entry.path().filename().string());
        return threads;
    }
    bool NoThreadSinceSetUp() const
    {
        std::set<std::string> now = Threads();
        return std::includes(threadsBefore.begin(), threadsBefore.end(), now.begin(), now.end());
    }
    static size_t WindowCount()
    {
        size_t count = 0;
        EnumWindows(
            [](HWND window, LPARAM counter) {
                auto* total = reinterpret_cast<size_t*>(counter);
                ++*total;
                EnumChildWindows(
                    window, [](HWND, LPARAM inner) { return ++*reinterpret_cast<size_t*>(inner), TRUE; }, counter);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&count));
        return count;
    }
    // Pumps this thread's messages until done answers true (false after a
    // long while, so that a fault fails the test rather than hanging it).
    template <typename Condition>
    static bool PumpUntil(Condition done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            Pump();
        }
        return true;
    }
    // The dialog's frame lives in the host as a child control of another thread.
    HWND CreateIn(CVNFileDialogModeless& dialog)
    {
        host.dialog = &dialog;
        if (!dialog.Create(&host, modelessId))
            return nullptr;
        HWND frame = GetDlgItem(host.m_hWnd, modelessId);
        EXPECT_EQ(frame, dialog.m_hWnd);
        EXPECT_EQ(GetParent(frame), host.m_hWnd);
        EXPECT_EQ(GetWindowLongA(frame, GWL_STYLE) & (WS_CHILD | WS_POPUP | WS_CAPTION), WS_CHILD);
        EXPECT_NE(GetWindowThreadProcessId(frame, nullptr), GetCurrentThreadId());
        return frame;
    }

    ModelessHost host;
    std::string startName;
    std::set<std::string> threadsBefore;
    size_t windowsBefore = 0;
};

struct ModelessCase {
    const char* name;
    DWORD flags;
    std::function<void(HWND frame)> act;
    INT_PTR result;
    std::vector<std::string> files;
};

class ModelessAnswer : public ModelessFileDialog, public testing::WithParamInterface<ModelessCase> {};

TEST_P(ModelessAnswer, ReachesTheHostWhichReadsTheFilesWhileItHandlesIt)
{
    const ModelessCase& given = GetParam();
    CVNFileDialogModeless dialog(TRUE, "Text|*.txt|Logs|*.log||", VNFD_ALLFILES, startName.c_str(), given.flags,
                                 nullptr);
    HWND frame = CreateIn(dialog);
    ASSERT_NE(frame, nullptr);
    given.act(frame);
    ASSERT_TRUE(PumpUntil([&] { return !host.results.empty() && !IsWindow(frame) && NoThreadSinceSetUp(); }));
    EXPECT_EQ(host.results, std::vector<INT_PTR>{given.result});
    std::vector<std::string> expected;
    for (const auto& name : given.files)
        expected.push_back(home + "\\" + name);
    EXPECT_EQ(host.paths, expected);
    // The dialog went with its thread.
    EXPECT_EQ(std::string(dialog.GetPathName()), "");
    EXPECT_EQ(dialog.GetStartPosition(), nullptr);
    EXPECT_TRUE(host.IsWindowEnabled());
    EXPECT_EQ(WindowCount(), windowsBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(
    LifeCycle, ModelessAnswer,
    testing::Values(
        ModelessCase{"OneFile", OFN_FILEMUSTEXIST,
                     [](HWND frame) {
                         FileDialog::PostTypeChange(frame, 1);
                         FileDialog::PostSelection(frame, {2}, false);
                         FileDialog::PostCommand(frame, IDOK);
                     },
                     IDOK, {"c.log"}},
        ModelessCase{"SeveralFiles", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                     [](HWND frame) {
                         FileDialog::PostSelection(frame, {FileDialog::Find(frame, "a.txt"), FileDialog::Find(frame, "b.txt")},
                                                  true);
                         FileDialog::PostCommand(frame, IDOK);
                     },
                     IDOK, {"a.txt", "b.txt"}},
        // Typed in the host's window: the dialog's thread has the focus in its name box.
        ModelessCase{"TypedName", OFN_FILEMUSTEXIST,
                     [](HWND) {
                         InjectText("c.log");
                         InjectKey(VK_RETURN, true);
                         InjectKey(VK_RETURN, false);
                     },
                     IDOK, {"c.log"}},
        ModelessCase{"Cancel", 0, [](HWND frame) { FileDialog::PostCommand(frame, IDCANCEL); }, IDCANCEL, {}},
        // WM_QUIT in the dialog's thread ends it with -1.
        ModelessCase{"Quit", 0,
                     [](HWND frame) {
                         PostThreadMessageA(GetWindowThreadProcessId(frame, nullptr), WM_QUIT, 0, 0);
                     },
                     -1, {}}),
    [](const testing::TestParamInfo<ModelessCase>& info) { return std::string(info.param.name); });

TEST_F(ModelessFileDialog, HelpIsPostedToTheHostWithTheFrame)
{
    CVNFileDialogModeless dialog(TRUE, nullptr, 0, startName.c_str(), OFN_SHOWHELP, nullptr);
    HWND frame = CreateIn(dialog);
    ASSERT_NE(frame, nullptr);
    PostCommand(frame, pshHelp);
    ASSERT_TRUE(PumpUntil([&] { return !host.helpFrames.empty(); }));
    EXPECT_EQ(host.helpFrames, std::vector<LPARAM>{reinterpret_cast<LPARAM>(frame)});
    PostCommand(frame, IDCANCEL);
    ASSERT_TRUE(PumpUntil([&] { return !host.results.empty(); }));
}

// Nothing is left of the dialog, and the host hears nothing from it.
TEST_F(ModelessFileDialog, AHostDestroyedWhileTheDialogIsOpenTakesTheDialogWithIt)
{
    CVNFileDialogModeless dialog(TRUE, nullptr, 0, startName.c_str(), 0, nullptr);
    HWND frame = CreateIn(dialog);
    ASSERT_NE(frame, nullptr);
    host.DestroyWindow();
    // Destroyed by its own thread before the host went.
    EXPECT_FALSE(IsWindow(frame));
    ASSERT_TRUE(PumpUntil([&] { return NoThreadSinceSetUp(); }));
    Pump();
    EXPECT_TRUE(host.results.empty());
    EXPECT_EQ(WindowCount(), windowsBefore);
}

// The close is nearly always taken by the wait's pumping while the new thread
// still builds its dialog, and Create gives up; should the dialog be ready
// first, the host goes with the dialog open. Either way nothing is left.
TEST_F(ModelessFileDialog, AHostThatGoesWhileTheThreadStartsGetsNoDialog)
{
    CVNFileDialogModeless dialog(TRUE, nullptr, 0, startName.c_str(), 0, nullptr);
    HWND hostWindow = host.m_hWnd;
    host.PostMessage(WM_CLOSE);
    host.dialog = &dialog;
    if (!dialog.Create(&host, modelessId)) {
        EXPECT_EQ(dialog.m_hWnd, nullptr);
        EXPECT_FALSE(IsWindow(hostWindow));
    }
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hostWindow) && NoThreadSinceSetUp(); }));
    Pump();
    EXPECT_TRUE(host.results.empty());
    EXPECT_EQ(WindowCount(), windowsBefore);
}

TEST_F(ModelessFileDialog, TheObjectGoingEndsTheDialogWithoutAnswer)
{
    HWND frame = nullptr;
    {
        CVNFileDialogModeless dialog(TRUE, nullptr, 0, startName.c_str(), 0, nullptr);
        frame = CreateIn(dialog);
        ASSERT_NE(frame, nullptr);
        host.dialog = nullptr;
    }
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(frame) && NoThreadSinceSetUp(); }));
    Pump();
    EXPECT_TRUE(host.results.empty());
    EXPECT_TRUE(IsWindow(host.m_hWnd));
}

}  // namespace
