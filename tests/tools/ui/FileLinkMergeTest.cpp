#include "tools/ui/FileLinkMerge.h"

#include "ControlTestSupport.h"
#include "support/TempClipboard.h"
#include "tools/ui/DialogConfirmReplaceLink.h"

#include "platform/Clipboard.h"
#include "platform/ShellDrop.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <utility>
#include <string>
#include <vector>

namespace {

// A list of links in memory that answers the confirmation from a script and
// records what it was asked.
class ScriptedLinks : public CFileLinkMerge {
public:
    explicit ScriptedLinks(bool showsFolders) : m_showsFolders(showsFolders) {}

    std::vector<std::string> links;
    std::deque<Answer> script;
    std::vector<std::string> asked;
    int finished = 0;

protected:
    int FindLinkByName(const CString& name) override {
        for (size_t index = 0; index < links.size(); ++index)
            if (CPathEx(links[index].c_str()).GetFile(0).CompareNoCase(name) == 0) return static_cast<int>(index);
        return -1;
    }
    bool IsLinkedFrom(int index, const CString& folder) override {
        return m_showsFolders && CPathEx(links[index].c_str()).GetPath(0).CompareNoCase(folder) == 0;
    }
    void RemoveLink(int index) override { links.erase(links.begin() + index); }
    void AppendLink(const CPathEx& path) override { links.emplace_back(static_cast<LPCSTR>(path)); }
    Answer AskReplace(const CString& name) override {
        asked.emplace_back(static_cast<LPCSTR>(name));
        if (script.empty()) return {IDCANCEL, false};
        const Answer answer = script.front();
        script.pop_front();
        return answer;
    }
    void Finished() override { ++finished; }

private:
    bool m_showsFolders;
};

int Add(ScriptedLinks& links, std::initializer_list<const char*> paths, bool& answered, bool& replace) {
    CStringList list;
    for (const char* path : paths) list.AddTail(path);
    return links.AddFiles(list, answered, replace);
}

int Add(ScriptedLinks& links, std::initializer_list<const char*> paths) {
    bool answered = false;
    bool replace = true;
    return Add(links, paths, answered, replace);
}

constexpr CFileLinkMerge::Answer yes{IDYES, false}, no{IDNO, false}, yesToAll{IDYES, true}, noToAll{IDNO, true};

struct DuplicateCase {
    const char* name;
    bool showsFolders;
    std::vector<CFileLinkMerge::Answer> answers;
    int replaced;
    std::vector<std::string> links;
    std::vector<std::string> asked;
};

class Duplicates : public ::testing::TestWithParam<DuplicateCase> {};

// C:\A holds x.txt and y.txt, then C:\B holds X.TXT and Y.txt.
TEST_P(Duplicates, AreAskedAboutUntilAnAnswerForAll) {
    const DuplicateCase& tested = GetParam();
    ScriptedLinks links(tested.showsFolders);
    links.script.assign(tested.answers.begin(), tested.answers.end());
    EXPECT_EQ(Add(links, {"C:\\A\\x.txt", "C:\\A\\y.txt", "C:\\B\\X.TXT", "C:\\B\\Y.txt"}), tested.replaced);
    EXPECT_EQ(links.links, tested.links);
    EXPECT_EQ(links.asked, tested.asked);
    EXPECT_TRUE(links.script.empty()) << "every scripted answer was used";
}

INSTANTIATE_TEST_SUITE_P(
    FileLinkMerge, Duplicates,
    ::testing::Values(
        DuplicateCase{"NoKeepsTheFirstLinks", true, {no, no}, 0,
                      {"C:\\A\\x.txt", "C:\\A\\y.txt"}, {"X.TXT", "Y.txt"}},
        DuplicateCase{"YesReplacesAndCounts", true, {yes, no}, 1,
                      {"C:\\A\\y.txt", "C:\\B\\X.TXT"}, {"X.TXT", "Y.txt"}},
        DuplicateCase{"YesToAllAsksOnce", true, {yesToAll}, 2,
                      {"C:\\B\\X.TXT", "C:\\B\\Y.txt"}, {"X.TXT"}},
        DuplicateCase{"NoToAllAsksOnce", true, {noToAll}, 0,
                      {"C:\\A\\x.txt", "C:\\A\\y.txt"}, {"X.TXT"}},
        DuplicateCase{"CancelStopsAtOnce", true, {}, 0,
                      {"C:\\A\\x.txt", "C:\\A\\y.txt"}, {"X.TXT"}},
        DuplicateCase{"CancelKeepsWhatWasReplaced", false, {yes}, 1,
                      {"C:\\A\\y.txt", "C:\\B\\X.TXT"}, {"X.TXT", "Y.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileLinkMerge, TheSameFileIsLinkedOnceWhenTheListShowsFolders) {
    ScriptedLinks folders(true);
    EXPECT_EQ(Add(folders, {"C:\\A\\x.txt", "c:\\a\\X.txt"}), 0);
    EXPECT_EQ(folders.links, std::vector<std::string>{"C:\\A\\x.txt"});
    EXPECT_TRUE(folders.asked.empty());
    EXPECT_EQ(folders.finished, 1);

    ScriptedLinks blind(false);
    blind.script = {no};
    EXPECT_EQ(Add(blind, {"C:\\A\\x.txt", "C:\\A\\x.txt"}), 0);
    EXPECT_EQ(blind.asked, std::vector<std::string>{"x.txt"}) << "without folders the list cannot tell";
}

// The flags carry an answer for all into the call and out of it.
TEST(FileLinkMerge, AnAnswerForAllOutlivesTheCall) {
    ScriptedLinks links(true);
    links.script = {noToAll};
    bool answered = false;
    bool replace = true;
    EXPECT_EQ(Add(links, {"C:\\A\\x.txt", "C:\\B\\x.txt"}, answered, replace), 0);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(replace);
    answered = true;
    replace = true;
    EXPECT_EQ(Add(links, {"C:\\C\\x.txt"}, answered, replace), 1);
    EXPECT_EQ(links.links, std::vector<std::string>{"C:\\C\\x.txt"});
    EXPECT_EQ(links.asked.size(), 1u);
}

class FileLinkMergeFolders : public TempTreeTest {};

TEST_F(FileLinkMergeFolders, FoldersAreSkipped) {
    const std::string folder = MakeFolder("sub");
    const std::string file = MakeFile("sub/a.txt");
    ScriptedLinks links(true);
    EXPECT_EQ(Add(links, {folder.c_str(), file.c_str()}), 0);
    EXPECT_EQ(links.links, std::vector<std::string>{file});
}

class FileLinkIntake : public TempClipboardTest {
protected:
    // Offers paths under each format at once, as another program may.
    void Offer(const std::vector<std::pair<UINT, CStringList*>>& formats) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        for (const auto& [format, paths] : formats) SetClipboardData(format, m_transfer.ConvertFileListToHDrop(*paths));
        CloseClipboard();
    }

    CVNDataTransferMgr m_transfer;
};

TEST_F(FileLinkIntake, PastingTakesTheLibrarysFormatThenDroppedFiles) {
    CStringList own;
    own.AddTail("C:\\A\\x.txt");
    own.AddTail("C:\\A\\y.txt");
    CStringList dropped;
    dropped.AddTail("C:\\B\\X.txt");
    dropped.AddTail("C:\\B\\z.txt");
    EXPECT_FALSE(CFileLinkMerge::ClipboardOffersPaths(m_transfer));
    Offer({{RegisterClipboardFormatA("VNFileData"), &own}, {CF_HDROP, &dropped}});
    ASSERT_TRUE(CFileLinkMerge::ClipboardOffersPaths(m_transfer));

    CStringList pasted;
    CFileLinkMerge::ReadClipboardPaths(m_transfer, pasted);
    ScriptedLinks links(true);
    links.script = {yes};
    bool answered = false;
    bool replace = true;
    EXPECT_EQ(links.AddFiles(pasted, answered, replace), 1);
    EXPECT_EQ(links.links, (std::vector<std::string>{"C:\\A\\y.txt", "C:\\B\\X.txt", "C:\\B\\z.txt"}));
    EXPECT_EQ(links.asked, std::vector<std::string>{"X.txt"}) << "duplicates between the formats are confirmed";

    Offer({{CF_HDROP, &dropped}});
    CStringList only;
    CFileLinkMerge::ReadClipboardPaths(m_transfer, only);
    EXPECT_EQ(only.GetCount(), 2);
}

// Dropped names may be longer than the platform's classic limit and hold
// characters of several bytes: they are linked whole.
TEST_F(FileLinkIntake, DroppedPathsAreTakenWhole) {
    std::string longName = "C:\\dropped\\";
    while (longName.size() < 400) longName += "\xE6\x96\x87\xE4\xBB\xB6-";
    longName += ".txt";
    HGLOBAL block = CreateFileDropBlock({"C:\\a.txt", longName}, 5, 5, GMEM_MOVEABLE);
    ASSERT_NE(block, nullptr);
    CStringList paths;
    CFileLinkMerge::ReadDroppedPaths(reinterpret_cast<HDROP>(block), paths);
    ASSERT_EQ(paths.GetCount(), 2);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(paths.GetTail())), longName);
}

}  // namespace

namespace {

struct ConfirmCase {
    UINT button;
    CFileLinkMerge::Answer answer;
};

// Clicks the button of the confirmation once its modal loop runs, and keeps
// the message it showed.
UINT g_button = 0;
std::string g_message;

void ClickInConfirmation(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = GetActiveWindow();
    if (dialog == nullptr || GetDlgItem(dialog, IDC_VN_REPLACE_MESSAGE) == nullptr) return;
    KillTimer(nullptr, timer);
    char text[2048] = {};
    GetDlgItemTextA(dialog, IDC_VN_REPLACE_MESSAGE, text, sizeof text);
    g_message = text;
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(g_button, BN_CLICKED), 0);
}

class FileLinkConfirmation : public ControlTest, public testing::WithParamInterface<ConfirmCase> {};

}  // namespace

// Names are shown as they are: long, of many-byte characters, or holding
// what looks like a format.
TEST_P(FileLinkConfirmation, AsksWithTheNameAndAnswersTheButton) {
    const std::string name = "%s %n \xE6\x96\x87\xE4\xBB\xB6 " + std::string(300, 'y') + ".txt";
    g_button = GetParam().button;
    g_message.clear();
    SetTimer(nullptr, 0, 0, ClickInConfirmation);
    const CFileLinkMerge::Answer answer = CFileLinkMerge::AskReplaceLink(&m_parent, name.c_str());
    EXPECT_EQ(answer.result, GetParam().answer.result);
    EXPECT_EQ(answer.all, GetParam().answer.all);
    EXPECT_EQ(g_message, "The control already contains a link to a file with the name '" + name + "'.");
}

INSTANTIATE_TEST_SUITE_P(Buttons, FileLinkConfirmation,
                         testing::Values(ConfirmCase{IDYES, yes}, ConfirmCase{IDC_VN_YES_TO_ALL, yesToAll},
                                         ConfirmCase{IDNO, no}, ConfirmCase{IDC_VN_NO_TO_ALL, noToAll},
                                         ConfirmCase{IDCANCEL, {IDCANCEL, false}}));
