/*
 * Runs the list of file links through real windows: files are pasted, dropped, picked or taken
 * from a folder, and the rows, the selection, the clipboard and the messages to the parent are
 * checked afterwards. Two fixtures build on each other, the first with a temporary folder and a
 * clipboard of its own, the second with a parent that logs what the list tells it. Modal dialogs
 * are answered by a timer that runs inside their loops, so a test must set its script before the
 * call that opens the dialog, since that call returns after the answer. Paths go to the list in
 * the home form, C: with backslashes, and are mostly shown by it in the native form.
 */
#include "tools/ui/VNListCtrlFileLinks.h"

#include "ControlTestSupport.h"
#include "tools/ui/DialogConfirmReplaceLink.h"
#include "tools/ui/ListCtrlFiles.h"

#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/ShellDrop.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Drop.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinThread.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Answers the modal dialogs a list shows, in turn, from a script run inside
// their loops; keeps the text each showed.
struct DialogScript {
    // One step for each dialog expected, the front one next; a step gets the dialog's window and
    // has to bring about its closing.
    std::deque<std::function<void(HWND)>> steps;
    std::vector<std::string> shown;
    std::vector<std::string> titles;
};

// Global because a timer procedure gets no pointer of the caller's through which the script could
// reach it.
DialogScript g_script;

// Looks for the text control of the replace question, then for that of a message box, and reads
// the first one the dialog has. A dialog with neither is taken for the file dialog.
std::string DialogText(HWND dialog)
{
    for (int id : {static_cast<int>(IDC_VN_REPLACE_MESSAGE), IDC_MESSAGEBOX_TEXT}) {
        if (GetDlgItem(dialog, id) == nullptr)
            continue;
        char text[2048] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    return "file dialog";
}

// Called on each tick by whichever message loop is running, including a modal dialog's own. It
// looks for a new active dialog, records its text and title, and runs the next step on it.
void RunScriptStep(HWND, UINT, UINT_PTR timer, DWORD)
{
    // The dialog handled last. Its answer is usually posted, so it can still be active on the next
    // tick, and without this it would use up a second step.
    static HWND answered = nullptr;
    HWND dialog = GetActiveWindow();
    char className[32] = {};
    // Ticks also arrive before a dialog is up or while an ordinary window is active; those leave
    // the script untouched.
    if (dialog == nullptr || dialog == answered || GetClassNameA(dialog, className, sizeof className) == 0 ||
        std::string(className) != WC_DIALOG)
        return;
    answered = dialog;
    g_script.shown.push_back(DialogText(dialog));
    char title[256] = {};
    GetWindowTextA(dialog, title, sizeof title);
    g_script.titles.push_back(title);
    if (g_script.steps.empty())
        return;
    // The step is copied out because pop_front destroys the one in the queue, and it is removed
    // before it runs, so the queue already stands at the next dialog.
    auto step = g_script.steps.front();
    g_script.steps.pop_front();
    step(dialog);
    // The last step ends the timer, so no tick of this script reaches a later dialog.
    if (g_script.steps.empty())
        KillTimer(nullptr, timer);
}

// Each dialog shown next is answered by the button, in turn.
void Answer(std::vector<int> buttons)
{
    // Starts from an empty record, so the texts and their count belong to this script alone.
    g_script = DialogScript{};
    for (int button : buttons)
        g_script.steps.push_back(
            [button](HWND dialog) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); });
    // The timer has no window, so its ticks go straight to the procedure from the thread's message
    // loop. The answers above are posted rather than sent, which lets the step return before the
    // dialog closes.
    SetTimer(nullptr, 0, 0, RunScriptStep);
}

// A parent that keeps the list's notifications and selection messages.
class NotifiedParent : public CWnd {
public:
    // Logs the notification before the base class handles it. The message still has to go on to
    // the base, since that is the way the list gets to handle its own notifications.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
        // These four codes come with an NMLISTVIEW, so the item may be read from it; other
        // notifications have other structures behind the same header.
        if (code == LVN_INSERTITEM || code == LVN_DELETEITEM || code == LVN_ITEMCHANGED || code == LVN_COLUMNCLICK)
            events.push_back(Name(code) + " " + std::to_string(reinterpret_cast<NMLISTVIEW*>(lParam)->iItem));
        return CWnd::OnNotify(wParam, lParam, result);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Goes into the same log as the notifications, so a test can check the order between the
        // two kinds.
        if (message == WM_VNLISTCTRL_SELCHANGE)
            events.push_back("selchange " + std::to_string(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> events;

private:
    static std::string Name(UINT code)
    {
        // The default stands for the column click, the one code left of the four that OnNotify
        // lets through.
        switch (code) {
        case LVN_INSERTITEM: return "insert";
        case LVN_DELETEITEM: return "delete";
        case LVN_ITEMCHANGED: return "changed";
        default: return "column";
        }
    }
};

// Gives each test a temporary folder, a transfer manager and an unwindowed list. Make creates the
// list's window, so call it before using the list.
class FileLinksList : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "links-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // The clipboard is kept inside the test's folder, so it starts empty, is not shared with
        // other tests and goes away with the folder.
        setenv("VN_CLIPBOARD", (m_root / "clipboard").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VN_CLIPBOARD");
        // The base is torn down while the files still exist; the folder is removed last.
        ControlTest::TearDown();
        std::filesystem::remove_all(m_root);
    }
    void Make(DWORD columns)
    {
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 150), &m_parent, 1));
        // The columns are set up once the window exists, since they are inserted into the control.
        m_list.SetupVNListCtrlFileLinks(columns);
    }
    // The column is a position among those shown, not a place in the full table: with name and
    // link to alone, link to is column 1.
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        for (int item = 0; item < m_list.GetItemCount(); ++item)
            texts.emplace_back(static_cast<LPCSTR>(m_list.GetItemText(item, column)));
        return texts;
    }

    // A file of the size in the test's folder, by its home form.
    std::string MakeFile(const std::string& relative, size_t size = 0)
    {
        std::filesystem::create_directories((m_root / relative).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the file has its full
        // size on disk before the path is returned.
        std::ofstream(m_root / relative) << std::string(size, 'x');
        return Home(relative);
    }
    // Works on the text alone, so it also names files that are not there: "two/lost.cab" under
    // /tmp/links-ab becomes C:\tmp\links-ab\two\lost.cab. Tests use it for missing links.
    std::string Home(const std::string& relative) const
    {
        std::string home = "C:" + (m_root / relative).string();
        std::replace(home.begin(), home.end(), '/', '\\');
        return home;
    }

    std::filesystem::path m_root;
    CVNDataTransferMgr m_transfer;
    // Declared after the transfer manager whose address it takes, so the manager is constructed
    // first and destroyed last.
    CVNListCtrlFileLinks m_list{true, 0, &m_transfer};
};

TEST_F(FileLinksList, PastedFilesAreLinkedWithTheirFacts)
{
    // Each bit shows the column at that place in the table: 0x01 is name at 0, 0x04 type at 2 and
    // 0x40 link to at 6. They close up to positions 0, 1 and 2.
    Make(0x01 | 0x04 | 0x40);
    EXPECT_EQ(m_list.GetNumColumns(), 3);
    // Nothing has been put on the clipboard yet, so there is nothing to paste although the list is
    // writable.
    EXPECT_FALSE(m_list.QueryPaste());
    const std::string present = MakeFile("one/a.txt", 10);
    CStringList files;
    files.AddTail(present.c_str());
    files.AddTail(Home("two/lost.cab").c_str());
    ASSERT_EQ(m_transfer.PutObjectsOnClipboard(files, "HDROP"), 1);
    ASSERT_TRUE(m_list.QueryPaste());
    m_list.PasteData();
    // Missing files are sorted first.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"lost.cab", "a.txt"}));
    // A missing file carries the notice in its type column and leaves link to empty; the file that
    // exists has both.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"*** File Not Found ***", "TXT File"}));
    EXPECT_EQ(Column(2)[0], "");
    // The folder column shows the native form.
    EXPECT_EQ(Column(2)[1], NativeFormOf(CPathEx(present.c_str()).GetPath(0)));

    m_list.PasteData();
    EXPECT_EQ(m_list.GetItemCount(), 2) << "the same files are linked once";
    // The first argument is the style removed and the second the style added. The clipboard still
    // holds both files, so read-only alone is what refuses the paste here.
    m_list.ModifyVNStyle(0, VNLS_READONLY);
    EXPECT_FALSE(m_list.QueryPaste());
}

// A dropped name longer than the classic limit, of many-byte characters, is
// linked and shown whole.
TEST_F(FileLinksList, DroppedFilesAreLinkedWhole)
{
    Make(0x01 | 0x40);
    // Each round adds two characters of three bytes, so 50 rounds reach 300 bytes and the suffix
    // makes it 304 bytes in 104 characters. A limit counted in bytes would cut the name.
    std::string name;
    while (name.size() < 300) name += "\xE6\x96\x87\xE4\xBB\xB6";
    name += ".txt";
    const std::string path = MakeFile(name);
    HGLOBAL block = CreateFileDropBlock({path}, 1, 1, GMEM_MOVEABLE);
    ASSERT_NE(block, nullptr);
    m_list.OnDropFiles(reinterpret_cast<HDROP>(block));
    EXPECT_EQ(Column(0), std::vector<std::string>{name});
    CStringList selected;
    // Reads the path back through the selection, which works because a dropped link is selected as
    // it is added.
    m_list.BuildSelectedItemFileList(selected);
    ASSERT_EQ(selected.GetCount(), 1);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(selected.GetHead())), path);
}

}  // namespace

namespace {

// A list of all columns on a parent that keeps its notifications, over files
// of a test folder: one/b.txt (5000 bytes), two/C.TXT (10 bytes, an hour
// older) and the missing a-missing.txt.
class FileLinks : public FileLinksList {
protected:
    // Puts a logging window between the test's parent and the list, so the list's notifications
    // can be read from m_notified.events.
    void SetUp() override
    {
        FileLinksList::SetUp();
        ASSERT_TRUE(m_notified.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 390, 190), &m_parent, 5));
    }
    void TearDown() override
    {
        // Destroying this window destroys the lists created on it too, before the base class
        // removes the folder with their files.
        m_notified.DestroyWindow();
        FileLinksList::TearDown();
    }
    // Hides the base class's Make, so tests of this fixture name their list and get it on the
    // logging parent.
    void Make(CVNListCtrlFileLinks& list, DWORD columns)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 180), &m_notified, 1));
        list.SetupVNListCtrlFileLinks(columns);
    }
    void MakeSample()
    {
        // With all seven columns shown, a column's position equals its place in the table, which
        // the sort cases rely on.
        Make(m_list, 0x7F);
        m_big = MakeFile("one/b.txt", 5000);
        m_small = MakeFile("two/C.TXT", 10);
        // The age is set explicitly, since two files made one after the other could carry the same
        // time and leave the order by date open.
        std::filesystem::last_write_time(m_root / "two/C.TXT",
                                         std::filesystem::last_write_time(m_root / "one/b.txt") - std::chrono::hours(1));
        m_missing = Home("a-missing.txt");
        // Rows keep this order until a sort: b.txt is item 0, a-missing.txt item 1 and C.TXT item
        // 2. Tests that select by index depend on it.
        for (const std::string& path : {m_big, m_missing, m_small})
            m_list.InsertVNListCtrlFileLinksItem(path.c_str(), false);
    }
    std::vector<std::string> Names(CVNListCtrlFileLinks& list)
    {
        std::vector<std::string> names;
        for (int item = 0; item < list.GetItemCount(); ++item)
            names.emplace_back(static_cast<LPCSTR>(list.GetItemText(item, 0)));
        return names;
    }
    std::vector<std::string> Names() { return Names(m_list); }
    std::vector<std::string> Selected()
    {
        std::vector<std::string> names;
        // Starts at the first selected row and asks for the next one after it until -1, so the
        // names come in list order and an empty selection gives an empty vector.
        for (int item = m_list.GetFirstSelectedItemIndex(); item != -1; item = m_list.GetNextItem(item, LVNI_SELECTED))
            names.emplace_back(static_cast<LPCSTR>(m_list.GetItemText(item, 0)));
        return names;
    }
    static void Fill(CStringList& list, std::initializer_list<std::string> paths)
    {
        for (const std::string& path : paths)
            list.AddTail(path.c_str());
    }
    // A click on the title of the column, as the user gives it.
    void ClickHeader(int column)
    {
        CHeaderCtrl* header = m_list.GetHeaderCtrl();
        ASSERT_NE(header, nullptr);
        CRect title;
        ASSERT_TRUE(header->GetItemRect(column, &title));
        CPoint centre = title.CenterPoint();
        // The rectangle is in the header's own coordinates while the click is injected at a screen
        // point.
        header->ClientToScreen(&centre);
        InjectClick(VK_LBUTTON, centre);
        Pump();
    }
    void PressKey(UINT key)
    {
        // Sent straight to the list, so it needs no focus. If the key opens a dialog, this call
        // returns only after the dialog closes, so the script must be set first.
        m_list.SendMessage(WM_KEYDOWN, key, 0);
        Pump();
    }

    NotifiedParent m_notified;
    std::string m_big, m_small, m_missing;
};

// The files' columns in the table's order: name 0, size 1, type 2, modified
// 3, attributes 4, version 5, link to 6.
struct SortCase {
    const char* name;
    int column;
    std::vector<std::string> first;  // after one click: the reverse order the list starts with
    std::vector<std::string> second;
};

// A fresh list has no sorted column and the reverse direction set. The first click on a column
// therefore gives the reverse order and the second turns it round.
class FileLinksSorting : public FileLinks, public testing::WithParamInterface<SortCase> {};

// Missing files come first in every column and direction.
TEST_P(FileLinksSorting, AHeaderClickSortsAndASecondReverses)
{
    MakeSample();
    ClickHeader(GetParam().column);
    EXPECT_EQ(m_list.GetSortedColumn(), GetParam().column);
    EXPECT_EQ(Names(), GetParam().first);
    ClickHeader(GetParam().column);
    EXPECT_EQ(Names(), GetParam().second);
    // The second click has brought the direction from reverse back to forward, which is 0.
    EXPECT_EQ(m_list.GetReverse(), 0);
}

// For size, the first click puts 5000 bytes before 10 and the second 10 before 5000. The missing
// file stays on top both times, and link to orders by folder, so two comes before one and then
// after it.
INSTANTIATE_TEST_SUITE_P(
    Columns, FileLinksSorting,
    testing::Values(SortCase{"Name", 0, {"a-missing.txt", "C.TXT", "b.txt"}, {"a-missing.txt", "b.txt", "C.TXT"}},
                    SortCase{"Size", 1, {"a-missing.txt", "b.txt", "C.TXT"}, {"a-missing.txt", "C.TXT", "b.txt"}},
                    SortCase{"Modified", 3, {"a-missing.txt", "b.txt", "C.TXT"}, {"a-missing.txt", "C.TXT", "b.txt"}},
                    SortCase{"LinkTo", 6, {"a-missing.txt", "C.TXT", "b.txt"}, {"a-missing.txt", "b.txt", "C.TXT"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileLinks, AnotherColumnKeepsTheDirectionAndAddingKeepsTheOrder)
{
    MakeSample();
    ClickHeader(0);
    ClickHeader(0);
    // The two clicks on the name left the direction forward. A click on a different column takes
    // that direction over, so size runs upwards, 10 before 5000.
    ClickHeader(1);
    EXPECT_EQ(m_list.GetReverse(), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a-missing.txt", "C.TXT", "b.txt"}));
    CStringList more;
    Fill(more, {MakeFile("three/mid.txt", 2000)});
    // The result counts replaced links, not added ones, so a plain addition gives 0. The new
    // file's 2000 bytes place it between 10 and 5000, without a further click.
    EXPECT_EQ(m_list.AddFiles(more, false, true), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a-missing.txt", "C.TXT", "mid.txt", "b.txt"}));
    EXPECT_EQ(Selected(), std::vector<std::string>{"mid.txt"});
}

TEST_F(FileLinks, AnEmptyListIsNotSorted)
{
    Make(m_list, 0x01);
    m_list.SortItemsByColumn(0);
    EXPECT_EQ(m_list.GetSortedColumn(), -1) << "nothing to sort, nothing remembered";
}

struct ReplaceCase {
    const char* name;
    // One button for each question expected; an answer for all is a single entry that covers both
    // duplicates.
    std::vector<int> buttons;
    // What AddFiles returns: how many existing links gave way to new ones.
    int replaced;
    std::vector<std::string> folders;  // the link-to texts, relative to the test folder
    // How many questions appeared, which tells an answer for all from the same answer given twice.
    size_t asked;
};

class FileLinksReplacing : public FileLinks, public testing::WithParamInterface<ReplaceCase> {};

// one holds x.txt and y.txt; then two's X.TXT and Y.txt come in one paste.
TEST_P(FileLinksReplacing, AsksOncePerDuplicateUntilAnAnswerForAll)
{
    Make(m_list, 0x01 | 0x40);
    CStringList first;
    // The two pastes differ in folder and in the case of their names. Both names still count as
    // duplicates, so names are compared without regard to case.
    Fill(first, {MakeFile("one/x.txt"), MakeFile("one/y.txt")});
    EXPECT_EQ(m_list.AddFiles(first, false, true), 0);
    CStringList second;
    Fill(second, {MakeFile("two/X.TXT"), MakeFile("two/Y.txt")});
    // Has to come before AddFiles, which waits in the question's own loop until a button arrives.
    Answer(GetParam().buttons);
    EXPECT_EQ(m_list.AddFiles(second, false, true), GetParam().replaced);
    std::vector<std::string> folders;
    for (int item = 0; item < m_list.GetItemCount(); ++item) {
        const std::string folder = static_cast<LPCSTR>(m_list.GetItemText(item, 1));
        // Keeps the last part of the native path, as the test's folder has a different name in
        // each run: /tmp/links-ab/two gives two.
        folders.push_back(folder.substr(folder.find_last_of('/') + 1));
    }
    // A replaced link moves to the end of the list, so the folders are sorted to compare which
    // links remain and not where they stand.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, GetParam().folders);
    // Fatal on a wrong count, because the next line reads the first entry.
    ASSERT_EQ(g_script.shown.size(), GetParam().asked);
    EXPECT_EQ(g_script.shown[0], "The control already contains a link to a file with the name 'X.TXT'.");
}

// In YesThenNo the link to X.TXT moves to folder two while y.txt stays in one, which makes one
// replacement in two questions. Cancel ends the paste at the first question, so the second file is
// neither asked about nor linked.
INSTANTIATE_TEST_SUITE_P(
    Answers, FileLinksReplacing,
    testing::Values(ReplaceCase{"NoKeeps", {IDNO, IDNO}, 0, {"one", "one"}, 2},
                    ReplaceCase{"YesThenNo", {IDYES, IDNO}, 1, {"one", "two"}, 2},
                    ReplaceCase{"YesToAll", {IDC_VN_YES_TO_ALL}, 2, {"two", "two"}, 1},
                    ReplaceCase{"NoToAll", {IDC_VN_NO_TO_ALL}, 0, {"one", "one"}, 1},
                    ReplaceCase{"CancelStops", {IDCANCEL}, 0, {"one", "one"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileLinks, TheSameFileIsLinkedOnceWithoutAsking)
{
    Make(m_list, 0x01 | 0x40);
    const std::string path = MakeFile("one/x.txt");
    CStringList twice;
    // Here the whole path is equal, not just the name, so nothing is replaced and the second entry
    // is dropped. No script is set: a question would have nobody to answer it.
    Fill(twice, {path, path});
    EXPECT_EQ(m_list.AddFiles(twice, false, true), 0);
    EXPECT_EQ(m_list.GetItemCount(), 1);
}

// A replacement deletes the old item, appends the new one and selects it,
// telling the parent each step in that order; nothing else is selected.
TEST_F(FileLinks, AReplacementIsToldInOrder)
{
    Make(m_list, 0x01 | 0x40);
    CStringList first;
    Fill(first, {MakeFile("one/x.txt"), MakeFile("one/z.txt")});
    m_list.AddFiles(first, false, true);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"x.txt", "z.txt"})) << "every new link is selected";
    // Drops the events of the first two links, so the log below holds the replacement alone.
    m_notified.events.clear();
    CStringList second;
    Fill(second, {MakeFile("two/x.txt")});
    Answer({IDYES});
    EXPECT_EQ(m_list.AddFiles(second, false, true), 1);
    // x.txt goes from row 0, which moves z.txt up to 0. The new link is then appended as row 1 and
    // selected, and the selection message follows the change it reports.
    std::vector<std::string> wanted{"delete 0", "insert 1", "changed 1", "selchange 1"};
    EXPECT_EQ(m_notified.events, wanted);
    EXPECT_EQ(Names(), (std::vector<std::string>{"z.txt", "x.txt"}));
}

struct DeleteCase {
    const char* name;
    // The button that answers the single question.
    int button;
    std::vector<std::string> left;
    // What is selected afterwards: after Yes the first link left, after No the selection as it was
    // before the key.
    std::vector<std::string> selected;
};

class FileLinksDeleting : public FileLinks, public testing::WithParamInterface<DeleteCase> {};

// The Delete key asks before the selected links go; the first one left is
// selected after.
TEST_P(FileLinksDeleting, TheDeleteKeyAsksFirst)
{
    Make(m_list, 0x01);
    // None of these files is created; links to missing files do for deleting.
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
        m_list.InsertVNListCtrlFileLinksItem(Home(name).c_str(), false);
    // Picks b.txt, c.txt and e.txt. With false as the second argument each call adds to the
    // selection and keeps the rows chosen before.
    for (int item : {1, 2, 4})
        m_list.SelectItemByIndex(item, false, false, false);
    Answer({GetParam().button});
    PressKey(VK_DELETE);
    EXPECT_EQ(g_script.shown, std::vector<std::string>{"Are you sure you want to remove the selected files from the control?"});
    EXPECT_EQ(Names(), GetParam().left);
    EXPECT_EQ(Selected(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FileLinksDeleting,
    testing::Values(DeleteCase{"Yes", IDYES, {"a.txt", "d.txt"}, {"a.txt"}},
                    DeleteCase{"No", IDNO, {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}, {"b.txt", "c.txt", "e.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The question is the framework's: the application's name is its title.
TEST_F(FileLinks, TheDeleteQuestionIsTitledByTheApplication)
{
    // The message box takes its title from the application object alive at that time, so it must
    // exist before the key is pressed.
    CWinApp application("Links Test");
    Make(m_list, 0x01);
    m_list.InsertVNListCtrlFileLinksItem(Home("a.txt").c_str(), false);
    m_list.SelectItemByIndex(0, false, false, false);
    // The answer is No as the title is all that matters here; it is recorded before the button is
    // posted.
    Answer({IDNO});
    PressKey(VK_DELETE);
    EXPECT_EQ(g_script.titles, std::vector<std::string>{"Links Test"});
}

TEST_F(FileLinks, DeletingWithoutASelectionAsksNothing)
{
    Make(m_list, 0x01);
    m_list.InsertVNListCtrlFileLinksItem(Home("a.txt").c_str(), false);
    // Returns at once with 0 links deleted. No script is set, so a question would leave the test
    // waiting in its loop.
    EXPECT_EQ(m_list.DeleteSelectedFiles(true), 0);
    EXPECT_EQ(m_list.GetItemCount(), 1);
}

// Cut and copy put the selected paths on the clipboard as dropped files; cut
// removes them without asking. Paste takes them back.
TEST_F(FileLinks, CutCopyAndPasteGoThroughTheClipboard)
{
    MakeSample();
    // Rows 0 and 2 are b.txt and C.TXT, so the missing file in the middle is the one that stays
    // after the cut.
    m_list.SelectItemByIndex(0, true, false, false);
    m_list.SelectItemByIndex(2, false, false, false);
    m_list.SendMessage(WM_COMMAND, ID_EDIT_COPY);
    CStringList copied;
    ASSERT_EQ(m_transfer.GetObjectsFromClipboard(copied, "HDROP"), 1);
    EXPECT_EQ(copied.GetCount(), 2);
    // A copy leaves the links in place; of the two commands, the cut below is the one that takes
    // them out.
    EXPECT_EQ(m_list.GetItemCount(), 3);

    m_list.SendMessage(WM_COMMAND, ID_EDIT_CUT);
    EXPECT_EQ(m_list.GetItemCount(), 1);
    // After a cut, as after a delete, the first link left becomes the selected one.
    EXPECT_EQ(Selected(), std::vector<std::string>{"a-missing.txt"});
    m_list.SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    // One link was left and the two cut ones come back from the clipboard. Neither duplicates the
    // remaining link, so no question appears.
    EXPECT_EQ(m_list.GetItemCount(), 3);
}

// The context menu's commands are enabled as the list allows them.
struct MenuState {
    const char* name;
    // The number of rows selected, counted from the top; the list has two.
    int selected;
    // Whether the list is given a transfer manager, the object through which it reaches the
    // clipboard.
    bool transfer;
    bool readOnly;
    // The commands expected to be enabled for this state.
    bool cut, copy, paste, properties;
};

class EnabledRecorder : public CCmdUI {
public:
    // Keeps the state the list's handler sets instead of passing it to a menu item, so no menu is
    // needed to ask about a command.
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = false;
};

class FileLinksMenu : public FileLinks, public testing::WithParamInterface<MenuState> {};

TEST_P(FileLinksMenu, CommandsAreEnabledAsTheListAllows)
{
    const MenuState& tested = GetParam();
    // The fixture's own list has a transfer manager from its construction, so this test builds a
    // list that may have none.
    CVNListCtrlFileLinks list(true, 0, tested.transfer ? &m_transfer : nullptr);
    Make(list, 0x01);
    for (const char* name : {"a.txt", "b.txt"})
        list.InsertVNListCtrlFileLinksItem(Home(name).c_str(), false);
    for (int item = 0; item < tested.selected; ++item)
        list.SelectItemByIndex(item, false, false, false);
    if (tested.readOnly)
        list.ModifyVNStyle(0, VNLS_READONLY);
    CStringList offered;
    Fill(offered, {Home("c.txt")});
    // Files are on the clipboard in every case, so a disabled Paste comes from the list's own
    // state and not from an empty clipboard.
    m_transfer.PutObjectsOnClipboard(offered, "HDROP");
    auto enabled = [&](UINT id) {
        EnabledRecorder state;
        state.m_nID = id;
        // Sends the update through the list's command routing; a true result means a handler there
        // took it.
        EXPECT_TRUE(state.DoUpdate(&list, TRUE));
        return state.enabled;
    };
    EXPECT_EQ(enabled(ID_EDIT_CUT), tested.cut);
    EXPECT_EQ(enabled(ID_EDIT_COPY), tested.copy);
    EXPECT_EQ(enabled(ID_EDIT_PASTE), tested.paste);
    EXPECT_EQ(enabled(ID_VN_EDIT_PROPERTIES), tested.properties);
    EXPECT_EQ(list.GetContextMenuID(), 28032u);
}

// Cut and Copy need a selection and Properties exactly one row. Read-only takes away Cut and Paste
// but not Copy. Without a transfer manager Paste is off, while Cut and Copy stay enabled and leave
// the links alone when chosen.
INSTANTIATE_TEST_SUITE_P(
    States, FileLinksMenu,
    testing::Values(MenuState{"NothingSelected", 0, true, false, false, false, true, false},
                    MenuState{"OneSelected", 1, true, false, true, true, true, true},
                    MenuState{"TwoSelected", 2, true, false, true, true, true, false},
                    MenuState{"ReadOnly", 1, true, true, false, true, false, true},
                    MenuState{"NoTransfer", 1, false, false, true, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The context menu's items are updated through the list's own handlers and
// its choice reaches the list.
TEST_F(FileLinks, TheContextMenuCutsTheSelection)
{
    MakeSample();
    // Rows 0 and 1 are b.txt and a-missing.txt, which leaves C.TXT after the cut.
    m_list.SelectItemByIndex(0, true, false, false);
    m_list.SelectItemByIndex(1, false, false, false);
    std::vector<std::pair<UINT, bool>> items;
    // Plays the user: it is called with the finished menu, notes each item's id and whether it is
    // greyed, and returns the command to choose.
    SetPopupMenuChooser([&](HMENU menu, POINT, UINT) {
        for (int position = 0; position < GetMenuItemCount(menu); ++position)
            items.emplace_back(GetMenuItemID(menu, position),
                               (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED) == 0);
        return ID_EDIT_CUT;
    });
    // A position of -1, -1, packed here as two 0xFFFF halves, is how the message says that the
    // menu was opened from the keyboard.
    m_list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_list.m_hWnd), MAKELPARAM(0xFFFF, 0xFFFF));
    // The chooser refers to local variables of this test, so it must not stay set after the test.
    SetPopupMenuChooser(nullptr);
    Pump();
    // Paste is greyed because the clipboard is still empty, and Properties because two rows are
    // selected. The separator has the id 0 and counts as not greyed.
    const std::vector<std::pair<UINT, bool>> wanted{
        {ID_EDIT_CUT, true}, {ID_EDIT_COPY, true}, {ID_EDIT_PASTE, false}, {0, true}, {ID_VN_EDIT_PROPERTIES, false}};
    EXPECT_EQ(items, wanted);
    EXPECT_EQ(Names(), std::vector<std::string>{"C.TXT"});
    CStringList cut;
    ASSERT_EQ(m_transfer.GetObjectsFromClipboard(cut, "HDROP"), 1);
    EXPECT_EQ(cut.GetCount(), 2);
}

// A cut that cannot reach the clipboard keeps the links: without a transfer
// manager, or while another program holds the clipboard.
struct UnreachableClipboard {
    const char* name;
    bool transfer;
    // Whether the clipboard's lock is held elsewhere while the commands run.
    bool held;
};

class FileLinksCutNowhere : public FileLinks, public testing::WithParamInterface<UnreachableClipboard> {};

TEST_P(FileLinksCutNowhere, KeepsTheLinksAndTheClipboard)
{
    const UnreachableClipboard& tested = GetParam();
    CVNListCtrlFileLinks list(true, 0, tested.transfer ? &m_transfer : nullptr);
    Make(list, 0x01);
    // The second argument selects the new link, so Cut and Copy have something to work on and the
    // clipboard is what stops them.
    list.InsertVNListCtrlFileLinksItem(Home("a.txt").c_str(), true);
    CStringList before;
    Fill(before, {Home("kept.txt")});
    m_transfer.PutObjectsOnClipboard(before, "HDROP");
    int holder = -1;
    if (tested.held) {
        // Opened without O_CREAT, so the file must be there already: the clipboard has to be
        // filled first, as above.
        holder = open((m_root / "clipboard" / "lock").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        // A lock of this kind belongs to the opened file and not to the process, so holding it
        // through this descriptor shuts out the list as another program would. LOCK_NB makes a
        // failure show at once instead of waiting.
        ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    }
    list.SendMessage(WM_COMMAND, ID_EDIT_CUT);
    list.SendMessage(WM_COMMAND, ID_EDIT_COPY);
    // Closing the descriptor gives up the lock, which has to happen before the clipboard is read
    // back below.
    if (holder >= 0)
        close(holder);
    EXPECT_EQ(list.GetItemCount(), 1);
    CStringList after;
    m_transfer.GetObjectsFromClipboard(after, "HDROP");
    ASSERT_EQ(after.GetCount(), 1);
    // The old entry is still there, so neither command emptied the clipboard on its way to
    // failing.
    EXPECT_EQ(std::string(static_cast<LPCSTR>(after.GetHead())), Home("kept.txt"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileLinksCutNowhere,
                         testing::Values(UnreachableClipboard{"NoTransfer", false, false},
                                         UnreachableClipboard{"ClipboardHeld", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell's Properties sheet of the selected file, owned by the list.
TEST_F(FileLinks, PropertiesShowTheShellsSheet)
{
    Make(m_list, 0x01);
    m_list.InsertVNListCtrlFileLinksItem(MakeFile("notes.txt", 3).c_str(), true);
    m_list.SendMessage(WM_COMMAND, ID_VN_EDIT_PROPERTIES);
    // The sheet is found by its title, the file's name followed by "Properties". The command has
    // returned by now while the sheet is still open, so it does not wait for the user.
    HWND sheet = FindWindowA(nullptr, "notes.txt Properties");
    ASSERT_NE(sheet, nullptr);
    DestroyWindow(sheet);
}

// A folder's files matching the patterns, as listed, none selected; folders
// that match are left out; adding again does not check for duplicates.
TEST_F(FileLinks, FolderFillTakesTheMatchingFiles)
{
    Make(m_list, 0x01 | 0x40);
    // The name takes 217 bytes: 9 up to the first space, 200 x's, and 8 for the space, the last
    // character and the suffix. It checks that many-byte characters come back unchanged from a
    // folder listing.
    const std::string longName = "r\xC3\xA9sum\xC3\xA9 " + std::string(200, 'x') + " \xE6\x96\x87.txt";
    for (const std::string& name : {std::string("a.txt"), std::string("b.ini"), std::string("c.log"),
                                    std::string("d.TXT"), longName})
        MakeFile("folder/" + name);
    // A folder whose name fits *.txt, to show that the pattern alone does not decide.
    std::filesystem::create_directories(m_root / "folder" / "sub.txt");
    m_list.InsertVNListCtrlFileLinksItem(Home("old.txt").c_str(), true);
    // Replaces the contents: the link to old.txt and its selection are gone afterwards. d.TXT is
    // taken, so patterns ignore case, and c.log fits neither pattern.
    m_list.DisplayFilesFromFolder(Home("folder").c_str(), "*.txt;*.ini");
    std::vector<std::string> names = Names();
    // The order in which a folder lists its files is not fixed, so the names are sorted before
    // they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.ini", "d.TXT", longName}));
    EXPECT_EQ(m_list.GetSelectedCount(), 0u);
    // This call adds to the list instead of replacing it: a.txt is linked a second time, and four
    // links become five.
    m_list.AddFilesFromFolder(Home("folder").c_str(), "a.txt");
    EXPECT_EQ(m_list.GetItemCount(), 5);
}

// Each file shows the system picture of its kind; the list shares the
// system's lists and leaves them whole when it goes.
TEST_F(FileLinks, FilesShowTheirSystemIcons)
{
    Make(m_list, 0x01);
    const std::string text = MakeFile("a.txt");
    const std::string program = MakeFile("setup.exe");
    m_list.InsertVNListCtrlFileLinksItem(text.c_str(), false);
    m_list.InsertVNListCtrlFileLinksItem(program.c_str(), false);
    // A second object for the same system list, so its index for a path can be compared with the
    // one the list answers.
    CImageListSystem small(false);
    // The image the control is told when it asks for an item's picture.
    auto imageOf = [&](int item) {
        // Builds the request a list control makes when it has to draw a picture. The item's data
        // goes along in lParam, as the control would send it, so the handler can tell which link
        // is meant.
        NMLVDISPINFO info{};
        info.hdr = {m_list.m_hWnd, 1, LVN_GETDISPINFOA};
        info.item.mask = LVIF_IMAGE;
        info.item.iItem = item;
        info.item.lParam = static_cast<LPARAM>(m_list.GetItemData(item));
        // Sent to the parent, where a control sends its notifications. The parent passes it back
        // to the list, whose answer lands in the same structure.
        m_notified.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&info));
        return info.item.iImage;
    };
    EXPECT_EQ(imageOf(0), small.GetIconIndex(text.c_str(), 0));
    EXPECT_EQ(imageOf(1), small.GetIconIndex(program.c_str(), 0));
    EXPECT_NE(imageOf(0), imageOf(1));
    m_list.SetViewType(LVS_ICON);
    // After the change of view the index comes from the large pictures, so it is compared with the
    // large system list.
    EXPECT_EQ(imageOf(1), CImageListSystem(true).GetIconIndex(program.c_str(), 0));
    EXPECT_NE(m_list.GetStyle() & LVS_SHAREIMAGELISTS, 0u);
    EXPECT_NE(m_list.GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);
    // Taken before the window goes, because the control cannot be asked for it afterwards.
    HIMAGELIST system = m_list.GetImageList(LVSIL_SMALL);
    ASSERT_NE(system, nullptr);
    m_list.DestroyWindow();
    // The handle still has its pictures. With the share style the control does not destroy its
    // lists, which here belong to the whole system.
    EXPECT_GT(ImageList_GetImageCount(system), 0);
}

// A list on a dialog template takes its columns and image lists when it is
// subclassed.
TEST_F(FileLinks, ASubclassedListSetsItselfUp)
{
    HWND control = Child(WC_LISTVIEWA, "", LVS_REPORT, RECT{0, 0, 300, 100}, 1300);
    // The columns are given to the constructor, as nothing calls the setup afterwards; subclassing
    // applies them. The bits are name, attributes and link to, so Attributes stands at position 1.
    CVNListCtrlFileLinks list(false, 0x01 | 0x10 | 0x40, nullptr);
    ASSERT_TRUE(list.SubclassWindow(control));
    EXPECT_EQ(list.GetNumColumns(), 3);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(list.GetColumnHeaderText(1))), "Attributes");
    LVCOLUMN format{};
    format.mask = LVCF_FMT;
    list.GetColumn(1, &format);
    // The format can hold other flags beside the alignment, so those are masked off first.
    EXPECT_EQ(format.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
    EXPECT_NE(list.GetImageList(LVSIL_SMALL), nullptr);
    EXPECT_NE(list.GetStyle() & LVS_SHAREIMAGELISTS, 0u);
    // Columns 0 to 2 are taken, which makes 3 the next free index.
    EXPECT_EQ(list.GetNextAvailableColumnIndex(), 3);
}

// Files dropped from the shell come in through the window's message; a
// name of many-byte characters past the classic limit is linked whole.
TEST_F(FileLinks, DroppedFilesArriveByTheirMessage)
{
    Make(m_list, 0x01 | 0x40);
    DragAcceptFiles(m_list.m_hWnd, TRUE);
    // The path is longer than the classic limit, the name as long as a name may be.
    std::string name;
    // Each round adds two characters in five bytes, so 48 rounds reach 240 bytes and the suffix
    // makes it 244. That stays under the 255 bytes common file systems allow for a name.
    while (name.size() < 240)
        name += "\xC3\xA9\xE6\x96\x87";
    name += ".txt";
    const std::string path = MakeFile(name);
    // Injecting the drop only queues it. The list sees it when the messages are pumped, and links
    // the files in the order given.
    ASSERT_TRUE(InjectFileDrop(m_list.m_hWnd, {MakeFile("a.txt"), path}, POINT{10, 30}));
    Pump();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", name}));
}

// The Insert key's open dialog starts in the folder the user last browsed
// to; the process's current folder is left as it was.
TEST_F(FileLinks, TheInsertKeyLinksTheChosenFiles)
{
    Make(m_list, 0x01 | 0x40);
    MakeFile("pick/one.txt");
    MakeFile("pick/two.txt");
    MakeFile("pick/sub/three.txt");
    char before[4096] = {};
    GetCurrentDirectoryA(sizeof before, before);
    // Set up by hand rather than through Answer, as this dialog needs text typed into it before
    // its button.
    g_script = DialogScript{};
    const std::string folder = Home("pick");
    // The user browses to the folder, then chooses two of its files.
    g_script.steps.push_back([&](HWND dialog) {
        // A folder in the name box with OK moves the dialog there instead of closing it. The click
        // is sent, not posted, so the move is done before the names are typed.
        SetDlgItemTextA(dialog, edt1, folder.c_str());
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // Several names are typed in quotes and are relative to the folder now shown. The last OK
        // is posted, so the dialog closes after this step has returned.
        SetDlgItemTextA(dialog, edt1, "\"one.txt\" \"two.txt\"");
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    SetTimer(nullptr, 0, 0, RunScriptStep);
    PressKey(VK_INSERT);
    EXPECT_EQ(Names(), (std::vector<std::string>{"one.txt", "two.txt"}));
    // The folder is remembered in the home form, without a file name.
    EXPECT_EQ(std::string(static_cast<LPCSTR>(m_list.GetLastFolder())), folder);
    char after[4096] = {};
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, before);

    // Cancel links nothing; the dialog opens in the folder browsed to.
    std::string listedFolder;
    g_script = DialogScript{};
    g_script.steps.push_back([&](HWND dialog) {
        char shown[4096] = {};
        // Reads the folder the dialog shows as it opens, before anything is typed, so it can only
        // come from the list's memory of the last one.
        GetDlgItemTextA(dialog, stc4, shown, sizeof shown);
        listedFolder = shown;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    SetTimer(nullptr, 0, 0, RunScriptStep);
    EXPECT_EQ(m_list.OnInsertItems(), 0);
    // The dialog shows the native form of the folder that the list remembers in the home form.
    EXPECT_EQ(listedFolder, NativeFormOf(folder.c_str()));
    EXPECT_EQ(m_list.GetItemCount(), 2);
}

// A derived list fills itself through InsertFiles; the first item is
// selected and the list keeps its sort order.
class OwnFiles : public CVNListCtrlFileLinks {
public:
    using CVNListCtrlFileLinks::CVNListCtrlFileLinks;
    std::vector<std::string> files;
    // The list calls this to be filled. It inserts in the order given, selects nothing itself and
    // returns the number of files.
    int InsertFiles() override
    {
        for (const std::string& file : files)
            InsertVNListCtrlFileLinksItem(file.c_str(), false);
        return static_cast<int>(files.size());
    }
};

TEST_F(FileLinks, ADerivedListFillsItself)
{
    OwnFiles list(true, 0x01, nullptr);
    Make(list, 0x01);
    list.files = {MakeFile("b.txt"), Home("a-missing.txt"), MakeFile("c.txt")};
    // An earlier link, selected, which the update has to clear away before it fills the list.
    list.InsertVNListCtrlFileLinksItem(Home("old.txt").c_str(), true);
    // Empties the list, calls InsertFiles, selects the first row and then sorts. The files go in
    // as b.txt, a-missing.txt and c.txt, b.txt is selected, and the sort then lifts the missing
    // file above it.
    list.UpdateListData();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a-missing.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(list.GetItemText(list.GetFirstSelectedItemIndex(), 0))), "b.txt")
        << "the first item is selected before the sort moves the missing file up";
}

// The file list: names, and versions when asked for, each selected in turn.
class FileList : public FileLinks {};

// This control lists a folder's files directly, with no links behind it. It starts with the name
// column, and the version column is added on request, at index 1.
TEST_F(FileList, ShowsAFoldersFilesWithTheirVersions)
{
    HWND control = Child(WC_LISTVIEWA, "", LVS_REPORT, RECT{0, 0, 300, 100}, 1301);
    CListCtrlFiles list;
    ASSERT_TRUE(list.SubclassWindow(control));
    EXPECT_EQ(std::string(static_cast<LPCSTR>(list.GetColumnHeaderText(0))), "Name");
    EXPECT_EQ(list.InsertVersionColumn(), 1);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(list.GetColumnHeaderText(1))), "Version");
    MakeFile("folder/a.txt", 4);
    MakeFile("folder/b.txt", 4);
    MakeFile("folder/c.log", 4);
    CStringList patterns;
    Fill(patterns, {"*.txt"});
    ASSERT_TRUE(list.DisplayFiles(Home("folder").c_str(), patterns));
    std::vector<std::string> names;
    for (int item = 0; item < list.GetItemCount(); ++item) {
        names.emplace_back(static_cast<LPCSTR>(list.GetItemText(item, 0)));
        EXPECT_EQ(std::string(static_cast<LPCSTR>(list.GetItemText(item, 1))), "") << "no version resource";
    }
    // The folder may list the two files in either order, so the names are sorted here and the
    // selection below is checked by index.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    // Each file is selected as it goes in, taking the selection from the one before, so of two
    // files the last, at index 1, stays selected.
    EXPECT_EQ(list.GetFirstSelectedItemIndex(), 1);

    // A folder that cannot be listed gives false, and the rows of the folder shown before are gone
    // all the same.
    EXPECT_FALSE(list.DisplayFiles(Home("nowhere").c_str(), patterns));
    EXPECT_EQ(list.GetItemCount(), 0);
}

}  // namespace
