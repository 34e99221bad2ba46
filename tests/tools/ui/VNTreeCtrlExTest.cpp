// The extended tree: records, texts and images on demand, the GUID index and
// the operations by GUID, the recursive filling through its hooks, and the
// fillers of folders and files on real temporary folders.
#include "ControlTestSupport.h"

#include "tools/ui/VNTreeCtrlEx.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// A tree filled from a table of children by path: each item's text is its
// path under the root, and it shows its last unit, as a tree mirroring a
// data source does.
class SourceTree : public CVNTreeCtrlEx {
public:
    SourceTree() : CVNTreeCtrlEx(true) {}

    HTREEITEM AddRootItem() override { return InsertRootItem("root", "", 5, 6); }
    void GetSubItems(HTREEITEM, CPathEx path, CStringList& names, bool& relative) override
    {
        names.RemoveAll();
        relative = true;
        for (const std::string& name : children[std::string(path)])
            names.AddTail(name.c_str());
    }
    bool ShouldItemBeAdded(CPathEx path) override { return path.GetFile().Left(1) != "x"; }
    CString OnGetItemText(TVDISPINFO* info) override
    {
        return CVNPath(CVNTreeCtrlEx::OnGetItemText(info)).GetFile();
    }
    bool ValidateNewItemName(HTREEITEM, CPathEx, CPathEx newName) override
    {
        validated.push_back(std::string(newName));
        return newName != "bad";
    }
    bool QueryRenameSelected() override { return renamable; }
    HTREEITEM Root() const { return m_hRootItem; }

    bool renamable = true;

    std::map<std::string, std::vector<std::string>> children;
    std::vector<std::string> validated;
};

// The item and its later siblings as text: each shown text with its
// children in brackets.
std::string DumpItems(CVNTreeCtrl& tree, HTREEITEM item)
{
    std::string text;
    for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
        if (!text.empty())
            text += ' ';
        text += std::string(tree.GetItemText(item));
        if (HTREEITEM child = tree.GetChildItem(item))
            text += "(" + DumpItems(tree, child) + ")";
    }
    return text;
}

class VNTreeCtrlExTest : public ControlTest {
protected:
    void Make(DWORD style = TVS_EDITLABELS)
    {
        ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 300, 180), &m_parent, 1));
        m_tree.children = {{"", {"a", "c", "xhidden"}}, {"a", {"b"}}, {"a\\b", {"d"}}};
        m_tree.SetupTree();
    }
    std::string Dump() { return DumpItems(m_tree, m_tree.GetRootItem()); }
    HTREEITEM Find(const char* path)
    {
        HTREEITEM item = m_tree.Root();
        CStringList units;
        CVNPath(path).GetUnits(units);
        for (POSITION position = units.GetHeadPosition(); position != nullptr && item != nullptr;)
            item = m_tree.FindChildItemByString(item, units.GetNext(position));
        return item;
    }
    std::string Guid(const char* path) { return std::string(m_tree.GetItemGUIDFromItem(Find(path))); }
    std::string Path(HTREEITEM item, bool withRoot) { return std::string(m_tree.GetItemPath(item, withRoot)); }
    // What the tree answers when its control asks for the item's text and
    // images, into a buffer of that capacity.
    NMTVDISPINFO Ask(HTREEITEM item, char* buffer, int capacity)
    {
        NMTVDISPINFO info{};
        info.hdr.hwndFrom = m_tree.m_hWnd;
        info.hdr.idFrom = 1;
        info.hdr.code = TVN_GETDISPINFO;
        info.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        info.item.hItem = item;
        info.item.pszText = buffer;
        info.item.cchTextMax = capacity;
        info.item.lParam = static_cast<LPARAM>(m_tree.GetItemData(item));
        m_parent.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&info));
        return info;
    }

    // Types the name into the open label editor and presses Enter.
    void EnterName(CWnd* edit, const char* name)
    {
        edit->SetWindowText(name);
        edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        Pump();
    }

    SourceTree m_tree;
};

TEST_F(VNTreeCtrlExTest, FillsRecursivelyThroughTheHooks)
{
    Make();
    EXPECT_EQ(Dump(), "root(a(b(d)) c)");
    EXPECT_TRUE(m_tree.IsRootItem(m_tree.Root()));
    EXPECT_EQ(m_tree.GetItemType(Find("a\\b")), 1);
    const TAG_VNTREECTRLEX_ITEM_DATA* record = m_tree.GetVNTreeCtrlExItemData(Find("a\\b"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->text), "a\\b");
    EXPECT_EQ(record->extra, 1u);
    EXPECT_EQ(record->parentGuid, m_tree.GetItemGUIDFromItem(Find("a")));

    // A second fill replaces the items, their records and their index entries.
    const std::string oldGuid = Guid("a");
    m_tree.children[""] = {"e"};
    m_tree.UpdateTreeData();
    EXPECT_EQ(Dump(), "root(e)");
    EXPECT_EQ(m_tree.GetItemFromItemGUID(oldGuid.c_str()), nullptr);
}

TEST_F(VNTreeCtrlExTest, PathsFollowTheParentGuids)
{
    Make();
    EXPECT_EQ(Path(Find("a\\b\\d"), false), "a\\b\\d");
    EXPECT_EQ(Path(Find("a\\b\\d"), true), "root\\a\\b\\d");
    EXPECT_EQ(Path(m_tree.Root(), false), "");
    EXPECT_EQ(Path(m_tree.Root(), true), "root");
    EXPECT_EQ(std::string(m_tree.RemoveRootItem("root\\a\\b")), "a\\b");
    EXPECT_EQ(std::string(m_tree.RemoveRootItem("root")), "root");
}

TEST_F(VNTreeCtrlExTest, GuidsFindTheirItemsInAnyCaseAndTheMarkers)
{
    Make();
    std::string guid = Guid("a\\b");
    ASSERT_FALSE(guid.empty());
    std::transform(guid.begin(), guid.end(), guid.begin(), ::tolower);
    EXPECT_EQ(m_tree.GetItemFromItemGUID(guid.c_str()), Find("a\\b"));

    const std::pair<const char*, HTREEITEM> markers[] = {{"9d574b11-bceb-11d4-806b-00104b1f989c", TVI_ROOT},
                                                         {"9D574B12-BCEB-11D4-806B-00104B1F989C", TVI_FIRST},
                                                         {"9d574b13-bceb-11d4-806b-00104b1f989c", TVI_SORT},
                                                         {"9D574B14-BCEB-11d4-806B-00104B1F989C", TVI_LAST}};
    for (const auto& [text, marker] : markers)
        EXPECT_EQ(m_tree.GetItemFromItemGUID(text), marker) << text;
    EXPECT_EQ(m_tree.GetItemFromItemGUID("no such guid"), nullptr);
    EXPECT_EQ(m_tree.GetItemFromItemGUID(""), nullptr);
}

TEST_F(VNTreeCtrlExTest, RemovingABranchForgetsEveryGuidInIt)
{
    Make();
    const std::string a = Guid("a");
    const std::string d = Guid("a\\b\\d");
    m_tree.RemoveItemFromTree("unknown");
    EXPECT_EQ(Dump(), "root(a(b(d)) c)");
    m_tree.RemoveItemFromTree(a.c_str());
    EXPECT_EQ(Dump(), "root(c)");
    EXPECT_EQ(m_tree.GetItemFromItemGUID(a.c_str()), nullptr);
    EXPECT_EQ(m_tree.GetItemFromItemGUID(d.c_str()), nullptr);

    m_tree.RemoveItemFromTree(std::string(m_tree.GetItemGUIDFromItem(m_tree.Root())).c_str());
    EXPECT_EQ(Dump(), "");
    // Without its root the tree fills its branches at the top level.
    HTREEITEM f = m_tree.InsertTree("f", "", "");
    EXPECT_EQ(f, m_tree.GetRootItem());
}

TEST_F(VNTreeCtrlExTest, RenamesAndRedrawsByGuid)
{
    Make();
    m_tree.RenameItemInTree(Guid("c").c_str(), "renamed");
    m_tree.RenameItemInTree("unknown", "lost");
    m_tree.RedrawVNTreeCtrlExItem("unknown");
    EXPECT_EQ(Dump(), "root(a(b(d)) renamed)");
}

TEST_F(VNTreeCtrlExTest, MovingRebuildsTheBranchUnderItsNewParent)
{
    Make();
    m_tree.children["c\\b"] = {"moved child"};
    const std::string b = Guid("a\\b");
    HTREEITEM moved = m_tree.MoveItemInTree(b.c_str(), Guid("c").c_str(), "");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Dump(), "root(a c(b(moved child)))");
    EXPECT_EQ(m_tree.GetItemFromItemGUID(b.c_str()), nullptr);
    EXPECT_NE(m_tree.GetItemGUIDFromItem(moved), CString(b.c_str()));
    EXPECT_EQ(Path(moved, true), "root\\c\\b");
    EXPECT_TRUE(m_tree.GetItemState(Find("c"), TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(VNTreeCtrlExTest, InsertsABranchAtTheMarkerItsGuidNames)
{
    Make();
    m_tree.children["a\\z"] = {"y"};
    HTREEITEM item = m_tree.InsertTree("a\\z", Guid("a").c_str(), VNTREE_GUID_FIRST);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Dump(), "root(a(z(y) b(d)) c)");
    EXPECT_EQ(m_tree.GetItemFromItemGUID(m_tree.GetItemGUIDFromItem(item)), item);
}

TEST_F(VNTreeCtrlExTest, DropsMoveOnlyOntoAnotherBranch)
{
    Make();
    HTREEITEM a = Find("a");
    m_tree.OnDropItem(a, a);
    m_tree.OnDropItem(a, nullptr);
    m_tree.OnDropItem(nullptr, a);
    m_tree.OnDropItem(a, Find("a\\b\\d"));
    EXPECT_EQ(Dump(), "root(a(b(d)) c)");
    m_tree.children["c\\a"] = {"b"};
    m_tree.OnDropItem(a, Find("c"));
    EXPECT_EQ(Dump(), "root(c(a(b)))");
}

// Records made by every form of insertion carry their values, are indexed,
// and a caller's own lParam is taken as it is, without an index entry.
TEST_F(VNTreeCtrlExTest, EveryInsertionMakesAnIndexedRecord)
{
    Make();
    HTREEITEM root = m_tree.Root();
    TVINSERTSTRUCT insert{};
    insert.hParent = root;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPSTR>("four");
    insert.item.iImage = 7;
    insert.item.iSelectedImage = 8;
    HTREEITEM items[] = {
        m_tree.InsertItem("one", 3, 4, root, TVI_LAST, "G1", 11, "t1", 2, 9),
        m_tree.InsertItem("two", root, TVI_LAST, "G2", 12, "t2", 2, 9),
        m_tree.InsertItem(TVIF_TEXT | TVIF_STATE, "three", 5, 6, TVIS_BOLD, TVIS_BOLD, 0, root, TVI_LAST, "G3", 13,
                          "t3", 2, 9),
        m_tree.InsertItem(&insert, "G4", 14, "t4", 2, 9),
    };
    EXPECT_EQ(insert.item.pszText, LPSTR_TEXTCALLBACK);
    EXPECT_EQ(insert.item.lParam, reinterpret_cast<LPARAM>(m_tree.GetVNTreeCtrlExItemData(items[3])));
    const char* names[] = {"one", "two", "three", "four"};
    const int images[][2] = {{3, 4}, {0, 0}, {5, 6}, {7, 8}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_NE(items[i], nullptr);
        const TAG_VNTREECTRLEX_ITEM_DATA* record = m_tree.GetVNTreeCtrlExItemData(items[i]);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(std::string(record->path), names[i]);
        EXPECT_EQ(record->data, static_cast<DWORD>(11 + i));
        EXPECT_EQ(record->parentGuid, m_tree.GetItemGUIDFromItem(root));
        EXPECT_EQ(std::string(m_tree.GetItemText(items[i])), names[i]);
        EXPECT_EQ(m_tree.GetItemFromItemGUID(("g" + std::to_string(i + 1)).c_str()), items[i]);
        char buffer[32];
        const NMTVDISPINFO asked = Ask(items[i], buffer, sizeof buffer);
        EXPECT_EQ(asked.item.iImage, images[i][0]);
        EXPECT_EQ(asked.item.iSelectedImage, images[i][1]);
    }
    EXPECT_TRUE(m_tree.GetItemState(items[2], TVIS_BOLD) & TVIS_BOLD);

    auto* own = new TAG_VNTREECTRLEX_ITEM_DATA;
    own->guid = "OWN";
    HTREEITEM taken = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "own", 0, 0, 0, 0, reinterpret_cast<LPARAM>(own),
                                        root, TVI_LAST, "", 0, "", 0, 0);
    EXPECT_EQ(m_tree.GetVNTreeCtrlExItemData(taken), own);
    EXPECT_EQ(m_tree.GetItemFromItemGUID("OWN"), nullptr);
}

TEST_F(VNTreeCtrlExTest, AGuidGivenTwiceKeepsItsFirstItem)
{
    Make();
    HTREEITEM root = m_tree.Root();
    HTREEITEM first = m_tree.InsertItem("first", root, TVI_LAST, "SAME", 0, "", 2, 0);
    HTREEITEM second = m_tree.InsertItem("second", root, TVI_LAST, "same", 0, "", 2, 0);
    EXPECT_EQ(m_tree.GetItemFromItemGUID("SAME"), first);
    m_tree.DeleteItem(second);
    EXPECT_EQ(m_tree.GetItemFromItemGUID("SAME"), first);
    m_tree.DeleteItem(first);
    EXPECT_EQ(m_tree.GetItemFromItemGUID("SAME"), nullptr);
}

TEST_F(VNTreeCtrlExTest, ANewGuidOfARecordMovesItsIndexEntry)
{
    Make();
    HTREEITEM c = Find("c");
    const std::string old = Guid("c");
    m_tree.SetVNTreeCtrlExItemData(c, m_tree.Root(), 42, "c", 3, 0, "NEW");
    EXPECT_EQ(m_tree.GetItemFromItemGUID("new"), c);
    EXPECT_EQ(m_tree.GetItemFromItemGUID(old.c_str()), nullptr);
    EXPECT_EQ(m_tree.GetVNTreeCtrlExItemData(c)->data, 42u);
    EXPECT_EQ(m_tree.GetItemType(c), 3);
}

// Texts asked for by the control are cut only between characters and always
// end with a zero byte; images come from the record.
TEST_F(VNTreeCtrlExTest, TextRequestsAreCutBetweenCharacters)
{
    Make();
    HTREEITEM item = m_tree.InsertItem("x", m_tree.Root(), TVI_LAST, "", 0, "", 2, 0);
    m_tree.GetVNTreeCtrlExItemData(item)->path = "ab\xC3\xA9\xE2\x82\xAC";  // "abé€"
    struct Case {
        int capacity;
        std::string shown;
    };
    const Case cases[] = {{3, "ab"}, {4, "ab"}, {5, "ab\xC3\xA9"}, {7, "ab\xC3\xA9"}, {8, "ab\xC3\xA9\xE2\x82\xAC"}};
    for (const Case& test : cases) {
        char buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        Ask(item, buffer, test.capacity);
        EXPECT_EQ(std::string(buffer), test.shown) << test.capacity;
        EXPECT_EQ(buffer[test.capacity], '#');
    }
}

TEST_F(VNTreeCtrlExTest, RenamingValidatesThenKeepsTheNewLabel)
{
    Make();
    HTREEITEM c = Find("c");
    m_tree.SelectItem(c);
    ASSERT_NE(m_tree.EditLabel(c), nullptr);
    CWnd* edit = m_tree.GetEditControl();
    ASSERT_NE(edit, nullptr);
    EnterName(edit, "bad");
    EXPECT_EQ(m_tree.validated, std::vector<std::string>{"bad"});
    EXPECT_EQ(std::string(m_tree.GetItemText(c)), "c");
    edit = m_tree.GetEditControl();
    ASSERT_NE(edit, nullptr) << "the editor opens again on a refused name";
    EnterName(edit, "good");
    EXPECT_EQ(std::string(m_tree.GetItemText(c)), "good");
}

TEST_F(VNTreeCtrlExTest, NoEditorOpensWhileRenamingIsRefused)
{
    Make();
    HTREEITEM c = Find("c");
    m_tree.SelectItem(c);
    m_tree.renamable = false;
    EXPECT_EQ(m_tree.EditLabel(c), nullptr);
    EXPECT_EQ(m_tree.GetEditControl(), nullptr);
    // The parent decides while it edits the labels.
    m_tree.SetVNStyle(0x0002, 0);
    EXPECT_NE(m_tree.EditLabel(c), nullptr);
}

// While the parent edits labels, the tree neither validates nor renames.
TEST_F(VNTreeCtrlExTest, ParentEditingLeavesLabelsToTheParent)
{
    Make();
    m_tree.SetVNStyle(VNTS_PARENTEDIT, 0);
    HTREEITEM c = Find("c");
    m_tree.SelectItem(c);
    ASSERT_NE(m_tree.EditLabel(c), nullptr);
    CWnd* edit = m_tree.GetEditControl();
    ASSERT_NE(edit, nullptr);
    EnterName(edit, "bad");
    EXPECT_TRUE(m_tree.validated.empty());
    EXPECT_EQ(std::string(m_tree.GetItemText(c)), "c");
}

// Folder and file fillers on a real folder whose names hold any bytes.
class FileSystemTree : public VNTreeCtrlExTest {
protected:
    void SetUp() override
    {
        VNTreeCtrlExTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "tree-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        ASSERT_TRUE(m_files.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 180), &m_parent, 2));
        m_top = m_files.InsertRootItem("files", "", 0, 0);
    }
    void TearDown() override
    {
        m_files.DestroyWindow();
        VNTreeCtrlExTest::TearDown();
        std::filesystem::remove_all(m_root);
    }
    void MakeFile(const std::string& relative)
    {
        std::filesystem::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << "x";
    }
    void MakeFolder(const std::string& relative) { std::filesystem::create_directories(m_root / relative); }
    CPathEx Home(const std::string& relative = "") const
    {
        std::string home = "C:" + (relative.empty() ? m_root : m_root / relative).string();
        std::replace(home.begin(), home.end(), '/', '\\');
        return CPathEx(home.c_str());
    }
    std::string DumpFiles(HTREEITEM item) { return DumpItems(m_files, item); }
    std::string RecordText(HTREEITEM item) { return std::string(m_files.GetVNTreeCtrlExItemData(item)->text); }

    std::filesystem::path m_root;
    CVNTreeCtrlEx m_files{true};
    HTREEITEM m_top = nullptr;
};

TEST_F(FileSystemTree, SubfoldersOfEveryLevelBecomeItems)
{
    MakeFolder("x/y");
    MakeFolder("w");
    MakeFolder("skipped");
    MakeFile("x/file.txt");
    HTREEITEM folder = m_files.InsertSubFolderTree(Home(), "x;w", 7, nullptr, true);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(DumpFiles(m_top), "files(" + m_root.filename().string() + "(w x(y)))");
    EXPECT_EQ(RecordText(folder), std::string(Home()));
    HTREEITEM y = m_files.GetChildItem(m_files.GetNextSiblingItem(m_files.GetChildItem(folder)));
    EXPECT_EQ(RecordText(y), std::string(Home("x/y")));
    EXPECT_EQ(m_files.GetItemType(y), 7);
    EXPECT_EQ(std::string(m_files.GetItemPath(y, true)), "files\\" + m_root.filename().string() + "\\x\\y");

    // Without the folder's own item the subfolders go under the parent.
    m_files.DeleteAllItems();
    m_top = m_files.InsertRootItem("files", "", 0, 0);
    EXPECT_EQ(m_files.InsertSubFolderTree(Home(), "*.*", 7, TVI_ROOT, false), m_top);
    EXPECT_EQ(DumpFiles(m_top), "files(skipped w x(y))");
}

TEST_F(FileSystemTree, FilesShowWithOrWithoutTheirExtension)
{
    MakeFile("a.txt");
    MakeFile("b.log");
    MakeFile("c.TXT");
    MakeFolder("folder.txt");
    struct Case {
        bool withExtension;
        const char* shown;
    };
    const Case cases[] = {{false, "a c"}, {true, "a.txt c.TXT"}};
    for (const Case& test : cases) {
        m_files.DeleteAllItems();
        m_top = m_files.InsertRootItem("files", "", 0, 0);
        HTREEITEM parent = m_files.InsertFileItems(Home(), "*.txt", 2, m_top, false, test.withExtension);
        EXPECT_EQ(parent, m_top);
        EXPECT_EQ(DumpFiles(m_files.GetChildItem(m_top)), test.shown);
        EXPECT_EQ(RecordText(m_files.GetChildItem(m_top)), std::string(Home("a.txt")));
    }
    HTREEITEM folder = m_files.InsertFileItems(Home(), "b.*", 2, m_top, true, true);
    EXPECT_EQ(std::string(m_files.GetItemText(folder)), m_root.filename().string());
    EXPECT_EQ(DumpFiles(m_files.GetChildItem(folder)), "b.log");
}

// Names in several-byte UTF-8 and names that are no UTF-8 at all are shown
// whole, and their records keep the exact path.
TEST_F(FileSystemTree, NamesOfAnyBytesAreShownWhole)
{
    const std::string names[] = {"caf\xC3\xA9 \xE2\x82\xAC", "raw\xFF\xFE", std::string(200, 'n') + "\xE6\x97\xA5"};
    for (const std::string& name : names)
        MakeFolder("top/" + name);
    MakeFile("top/" + names[1] + "/\xC3\xA9t\xC3\xA9.txt");
    HTREEITEM folder = m_files.InsertSubFolderTree(Home("top"), "*.*", 1, m_top, true);
    std::vector<std::string> shown;
    for (HTREEITEM item = m_files.GetChildItem(folder); item != nullptr; item = m_files.GetNextSiblingItem(item))
        shown.emplace_back(m_files.GetItemText(item));
    std::vector<std::string> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected);

    HTREEITEM files = m_files.InsertFileItems(Home("top/" + names[1]), "*.*", 1, m_top, true, false);
    EXPECT_EQ(DumpFiles(m_files.GetChildItem(files)), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(RecordText(m_files.GetChildItem(files)), std::string(Home("top/" + names[1] + "/\xC3\xA9t\xC3\xA9.txt")));
}

TEST_F(FileSystemTree, AMissingFolderAddsOnlyItsOwnItem)
{
    HTREEITEM folder = m_files.InsertSubFolderTree(Home("missing"), "*.*", 1, m_top, true);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(m_files.GetChildItem(folder), nullptr);
    EXPECT_EQ(m_files.InsertFileItems(Home("missing"), "*.*", 1, m_top, false, true), m_top);
    EXPECT_EQ(DumpFiles(m_top), "files(missing)");
}

// A file dragged onto a folder, as a person does it: the folder under the
// pointer is highlighted as the drop target while dragging; dropped, the file
// shows under it by its own name, in the place its name sorts to, and the
// folder alone opens.
TEST_F(FileSystemTree, AFileDraggedOntoAFolderMovesUnderItByItsName)
{
    MakeFolder("docs/notes");
    MakeFolder("other/deep");
    MakeFile("readme.txt");
    m_files.InsertSubFolderTree(Home(), "*.*", 1, m_top, false);
    m_files.InsertFileItems(Home(), "*.*", 2, m_top, false, true);
    m_files.Expand(m_top, TVE_EXPAND);
    m_files.SetVNStyle(VNTS_DRAGDROP, 0);
    ASSERT_EQ(DumpFiles(m_top), "files(docs(notes) other(deep) readme.txt)");
    HTREEITEM docs = m_files.GetChildItem(m_top);
    HTREEITEM other = m_files.GetNextSiblingItem(docs);
    HTREEITEM readme = m_files.GetNextSiblingItem(other);

    auto screenPoint = [&](HTREEITEM item, int x) {
        CRect label;
        EXPECT_TRUE(m_files.GetItemRect(item, &label, TRUE));
        CPoint point(x < 0 ? label.left + 3 : x, label.CenterPoint().y);
        m_files.ClientToScreen(&point);
        return point;
    };
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    auto highlighted = [&](HTREEITEM item) {
        CRect label;
        m_files.GetItemRect(item, &label, TRUE);
        m_files.UpdateWindow();
        return Count(m_files.m_hWnd, label, highlight);
    };
    EXPECT_EQ(highlighted(docs), 0);

    const CPoint start = screenPoint(readme, -1);
    InjectMouseButton(VK_LBUTTON, true, start);
    Pump();
    InjectMouseMove(CPoint(start.x + 8, start.y));
    Pump();
    ASSERT_TRUE(m_files.IsDragging());
    // Right of the label, so that the drag image leaves it in sight.
    const CPoint overDocs = screenPoint(docs, 250);
    InjectMouseMove(overDocs);
    Pump();
    EXPECT_EQ(m_files.GetDropHilightItem(), docs);
    EXPECT_GT(highlighted(docs), 20) << "the drop target drawn highlighted";
    InjectMouseButton(VK_LBUTTON, false, overDocs);
    Pump();

    EXPECT_FALSE(m_files.IsDragging());
    EXPECT_EQ(m_files.GetDropHilightItem(), nullptr);
    EXPECT_EQ(DumpFiles(m_top), "files(docs(notes readme.txt) other(deep))");
    HTREEITEM moved = m_files.GetNextSiblingItem(m_files.GetChildItem(docs));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(std::string(m_files.GetItemPath(moved, false)), "docs\\readme.txt");
    EXPECT_TRUE(m_files.GetItemState(docs, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(m_files.GetItemState(other, TVIS_EXPANDED) & TVIS_EXPANDED) << "only the drop target opens";
}

}  // namespace
