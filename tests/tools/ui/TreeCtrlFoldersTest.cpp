// The folder tree: chains of items from display paths, reused units, folder
// records with their patterns, folder pictures, and folders that must exist.
#include "ControlTestSupport.h"

#include "tools/ui/TreeCtrlFolders.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh tree, empty at the start, bound to a child window of the test's parent
// before the body runs. The two helpers read the tree back as plain strings, so a whole level or
// pattern list can be compared at once.
class TreeCtrlFoldersTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // As in a dialog: the control of the template is subclassed.
        HWND tree = Child("SysTreeView32", "", 0, {0, 0, 300, 180});
        // A fatal failure in SetUp keeps the test body from running, so no test works on a tree
        // without a window.
        ASSERT_TRUE(m_tree.SubclassWindow(tree));
    }
    std::vector<std::string> Children(HTREEITEM parent)
    {
        std::vector<std::string> texts;
        // Walks one level in sibling order and does not descend; TVI_ROOT as the parent gives the
        // top level.
        for (HTREEITEM item = m_tree.GetChildItem(parent); item != nullptr; item = m_tree.GetNextSiblingItem(item))
            texts.emplace_back(m_tree.GetItemText(item));
        return texts;
    }
    std::vector<std::string> Patterns(HTREEITEM item)
    {
        std::vector<std::string> patterns;
        // The record is used without a check, so pass an item that carries a folder: the inner
        // items of a chain have none and give null here.
        const TAG_TREECTRLFOLDERS_ITEM_DATA* record = m_tree.GetFolderItemData(item);
        for (POSITION position = record->patterns.GetHeadPosition(); position != nullptr;)
            patterns.emplace_back(record->patterns.GetNext(position));
        return patterns;
    }

    CTreeCtrlFolders m_tree;
};

TEST_F(TreeCtrlFoldersTest, ChainsShareTheirUnitsAndTheLastCarriesTheFolder)
{
    // The display path is split at its backslashes into three nested items. The call returns the
    // topmost item, not the one that carries the record, so the test walks down to C.
    HTREEITEM top = m_tree.InsertFolderItem("A\\B\\C", "*.txt;*.log", "C:\\data\\c", nullptr, TVI_LAST, false);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(std::string(m_tree.GetItemText(top)), "A");
    HTREEITEM b = m_tree.GetChildItem(top);
    HTREEITEM c = m_tree.GetChildItem(b);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(m_tree.GetFolderItemData(top), nullptr);
    EXPECT_EQ(m_tree.GetFolderItemData(b), nullptr);
    EXPECT_EQ(std::string(m_tree.GetFolderItemData(c)->folder), "C:\\data\\c");
    EXPECT_EQ(Patterns(c), (std::vector<std::string>{"*.txt", "*.log"}));

    // Units are matched without regard to case: "a\\b" finds A and B, and D alone is new. The
    // shared items keep their first spelling, and TVI_ROOT names the same level as the null parent
    // above.
    EXPECT_EQ(m_tree.InsertFolderItem("a\\b\\D", "*.*", "C:\\data\\d", TVI_ROOT, TVI_LAST, false), top);
    EXPECT_EQ(Children(TVI_ROOT), std::vector<std::string>{"A"});
    EXPECT_EQ(Children(b), (std::vector<std::string>{"C", "D"}));

    // A chain inserted again replaces its folder record.
    m_tree.InsertFolderItem("A\\B\\C", "*.cab", "C:\\other", nullptr, TVI_LAST, false);
    // The handle taken before the second insertion still serves, because the item stays and its
    // record changes.
    EXPECT_EQ(std::string(m_tree.GetFolderItemData(c)->folder), "C:\\other");
    EXPECT_EQ(Patterns(c), std::vector<std::string>{"*.cab"});
    EXPECT_EQ(m_tree.InsertFolderItem("", "*.*", "C:\\x", nullptr, TVI_LAST, false), nullptr);
}

// A rooted path starts at the native root, whichever form it is given in.
TEST_F(TreeCtrlFoldersTest, ARootedPathStartsAtTheNativeRoot)
{
    // The drive and its backslash become the one unit "/", followed by home, ann and x.
    HTREEITEM top = m_tree.InsertFolderItem("C:\\home\\ann\\x", "*.*", "", nullptr, TVI_LAST, false);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(std::string(m_tree.GetItemText(top)), "/");
    EXPECT_EQ(m_tree.InsertFolderItem("/home/ann/y", "*.*", "", nullptr, TVI_LAST, false), top);
    EXPECT_EQ(Children(TVI_ROOT), std::vector<std::string>{"/"});
    HTREEITEM ann = m_tree.GetChildItem(m_tree.GetChildItem(top));
    EXPECT_EQ(Children(ann), (std::vector<std::string>{"x", "y"}));
    // With an empty folder argument the record takes the display path as it was given, not its
    // native form.
    EXPECT_EQ(std::string(m_tree.GetFolderItemData(m_tree.GetChildItem(ann))->folder), "C:\\home\\ann\\x");
    // Another drive names nothing here and is shown as it is.
    EXPECT_EQ(std::string(m_tree.GetItemText(m_tree.InsertFolderItem("D:\\data", "*.*", "", nullptr, TVI_LAST, false))),
              "D:");
}

TEST_F(TreeCtrlFoldersTest, NewItemsShowTheClosedAndOpenFolder)
{
    HTREEITEM top = m_tree.InsertFolderItem("Folder", "*.*", "C:\\f", nullptr, TVI_LAST, false);
    int image = -1;
    int selected = -1;
    ASSERT_TRUE(m_tree.GetItemImage(top, image, selected));
    EXPECT_EQ(image, 0);
    EXPECT_EQ(selected, 1);
    HIMAGELIST images = m_tree.GetImageList(TVSIL_NORMAL);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images), 2);
}

TEST_F(TreeCtrlFoldersTest, AFolderThatMustExistIsCheckedWithItsTokensReplaced)
{
    // mkdtemp writes the final name over the X's in place, so the pattern must be a writable
    // string and holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "folders-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Turns a native path into the home form the control takes: /tmp/folders-ab becomes
    // C:\tmp\folders-ab.
    std::string home = "C:" + pattern;
    std::replace(home.begin(), home.end(), '/', '\\');

    // The folder is checked before anything is inserted, so a refusal leaves no part of the chain
    // behind.
    EXPECT_EQ(m_tree.InsertFolderItem("Gone", "*.*", (home + "\\gone").c_str(), nullptr, TVI_LAST, true), nullptr);
    EXPECT_EQ(m_tree.GetCount(), 0u);
    HTREEITEM top = m_tree.InsertFolderItem("Here", "*.*", home.c_str(), nullptr, TVI_LAST, true);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(std::string(m_tree.GetFolderItemData(top)->folder), home);
    // Without a folder the display path is the folder.
    HTREEITEM same = m_tree.InsertFolderItem(home.c_str(), "*.*", "", nullptr, TVI_LAST, true);
    ASSERT_NE(same, nullptr);
    std::filesystem::remove_all(pattern);

    // The token is replaced before the check, as no folder has that literal name, and the record
    // keeps the replaced path.
    HTREEITEM current = m_tree.InsertFolderItem("Current", "*.*", "<CURRENTDIR>", nullptr, TVI_LAST, true);
    ASSERT_NE(current, nullptr);
    char folder[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, folder), 0u);
    EXPECT_EQ(std::string(m_tree.GetFolderItemData(current)->folder), folder);
}

}  // namespace
