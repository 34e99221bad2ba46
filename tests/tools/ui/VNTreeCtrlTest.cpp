// The tree control framework: branches from paths, search among children,
// whole-branch expansion, state words, sorting through the compare hook,
// keys, the context menu and its command-UI, and dragging items with their
// cursors and drops.
#include "ControlTestSupport.h"

#include "tools/ui/VNTreeCtrl.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Menus.h"

#include <string>
#include <vector>

namespace {

// A tree that keeps what its hooks were asked and can be told to allow drops
// over empty space.
class TestTree : public CVNTreeCtrl {
public:
    TestTree() : CVNTreeCtrl(true) {}

    // Inserts nothing and returns null, so the Insert key leaves only its record.
    HTREEITEM OnInsertItem() override
    {
        calls.push_back("insert");
        return nullptr;
    }
    bool OnDeleteSelectedItem() override
    {
        calls.push_back("delete");
        return false;
    }
    void OnDropItem(HTREEITEM dragged, HTREEITEM target) override
    {
        calls.push_back("drop " + Name(dragged) + " on " + Name(target));
    }
    // The flag can only widen the base answer: while it is false, the base class decides alone.
    bool QueryDropItem() override { return dropAnywhere || CVNTreeCtrl::QueryDropItem(); }
    // Sorts by descending item data: for data 1 and 3 the result is 2, which is positive and puts
    // the item with 1 after the one with 3. The context must be the tree itself.
    int OnCompareItems(long data1, long data2, long context) override
    {
        EXPECT_EQ(reinterpret_cast<CVNTreeCtrl*>(context), this);
        return static_cast<int>(data2 - data1);
    }
    UINT GetContextMenuID() override { return menuId; }

    std::string Name(HTREEITEM item) { return item != nullptr ? std::string(GetItemText(item)) : "nothing"; }

    // Does nothing; it gives command 301 a handler, while 302 has none and is expected grey in the
    // menu.
    void OnFirst() {}
    // Reads the flag whenever the menu state is updated, so a test can change it between two
    // openings.
    void OnUpdateFirst(CCmdUI* state) { state->Enable(firstEnabled); }

    // The map is built once, on the first call, and chains to the base map so that the base tree's
    // own handlers are still found.
    static const msg::MessageMap& Messages()
    {
        static const auto map = msg::map<TestTree>(CVNTreeCtrl::Messages(), msg::command(301, &TestTree::OnFirst),
                                                   msg::update(301, &TestTree::OnUpdateFirst));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }

    std::vector<std::string> calls;
    bool dropAnywhere = false;
    bool firstEnabled = false;
    UINT menuId = 0;
};

class VNTreeCtrlTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                  CRect(0, 0, 250, 180), &m_parent, 1));
    }
    void TearDown() override
    {
        // The chooser may hold references to a test's local variables, which are gone by now, so
        // it is removed before the windows are destroyed.
        SetPopupMenuChooser(nullptr);
        m_tree.DestroyWindow();
        ControlTest::TearDown();
    }

    // Lists only direct children, in sibling order, so a test can check both membership and
    // sorting.
    std::vector<std::string> Children(HTREEITEM parent = TVI_ROOT)
    {
        std::vector<std::string> texts;
        for (HTREEITEM child = m_tree.GetChildItem(parent); child != nullptr; child = m_tree.GetNextSiblingItem(child))
            texts.push_back(std::string(m_tree.GetItemText(child)));
        return texts;
    }
    // Every item, depth first, with its parents' texts before it.
    std::vector<std::string> Paths(HTREEITEM parent = TVI_ROOT, const std::string& prefix = "")
    {
        std::vector<std::string> paths;
        for (HTREEITEM child = m_tree.GetChildItem(parent); child != nullptr; child = m_tree.GetNextSiblingItem(child)) {
            std::string path = prefix + std::string(m_tree.GetItemText(child));
            paths.push_back(path);
            // The path with a separator becomes the prefix one level down: a passes "a\" on, and
            // its child b is listed as "a\b" right after a.
            for (const std::string& below : Paths(child, path + "\\"))
                paths.push_back(below);
        }
        return paths;
    }
    // Gives a screen point dx pixels into the item's text at mid height. The item must be visible,
    // since a hidden row has no rectangle.
    CPoint ScreenPointOf(HTREEITEM item, int dx = 3)
    {
        CRect text;
        EXPECT_TRUE(m_tree.GetItemRect(item, &text, TRUE));
        CPoint point(text.left + dx, text.CenterPoint().y);
        m_tree.ClientToScreen(&point);
        return point;
    }
    static WORD CursorShown() { return SystemCursorId(GetCursor()); }
    // The standard cursor names are small integers cast to pointers, so the pointer value is
    // itself the id.
    static WORD Id(LPCSTR cursor) { return static_cast<WORD>(reinterpret_cast<uintptr_t>(cursor)); }

    // Presses on the item and moves past the drag distance, still over the item.
    void StartDrag(HTREEITEM item, int dx = 3)
    {
        // The 8 pixel move is horizontal, so the pointer stays on the same row. The button is left
        // down, and the caller has to release it to end the drag.
        CPoint start = ScreenPointOf(item, dx);
        InjectMouseButton(VK_LBUTTON, true, start);
        Pump();
        InjectMouseMove(CPoint(start.x + 8, start.y));
        Pump();
    }

    TestTree m_tree;
};

TEST_F(VNTreeCtrlTest, PathsBuildBranchesThatLaterPathsReuse)
{
    struct Case {
        const char* path;
        const char* returned;  // null: no item
        std::vector<std::string> paths;
    };
    // The cases share one tree, so each list includes what earlier paths left. "A\B\d" reuses a
    // and b despite the case and adds only d. Separators at either end make no empty items. The
    // item e is listed before x although it was inserted later with TVI_LAST, so the order is by
    // text, not by insertion.
    const Case cases[] = {
        {"a\\b\\c", "c", {"a", "a\\b", "a\\b\\c"}},
        {"A\\B\\d", "d", {"a", "a\\b", "a\\b\\c", "a\\b\\d"}},
        {"\\x\\y\\", "y", {"a", "a\\b", "a\\b\\c", "a\\b\\d", "x", "x\\y"}},
        {"e\\", "e", {"a", "a\\b", "a\\b\\c", "a\\b\\d", "e", "x", "x\\y"}},
        {"", nullptr, {"a", "a\\b", "a\\b\\c", "a\\b\\d", "e", "x", "x\\y"}},
        {"\\", nullptr, {"a", "a\\b", "a\\b\\c", "a\\b\\d", "e", "x", "x\\y"}},
    };
    for (const Case& test : cases) {
        HTREEITEM item = m_tree.InsertSubTreeItem(test.path, 1, 2, TVI_ROOT, TVI_LAST, 77);
        // A path without any name gives no item, and the comparison of Paths below shows that it
        // also leaves the tree as it was.
        if (test.returned == nullptr) {
            EXPECT_EQ(item, nullptr) << test.path;
        } else {
            ASSERT_NE(item, nullptr) << test.path;
            EXPECT_EQ(std::string(m_tree.GetItemText(item)), test.returned) << test.path;
            // The data and both images are checked on the returned item, which stands for the last
            // name in the path.
            EXPECT_EQ(m_tree.GetItemData(item), 77u);
            int image = 0;
            int selected = 0;
            m_tree.GetItemImage(item, image, selected);
            EXPECT_EQ(image, 1);
            EXPECT_EQ(selected, 2);
        }
        EXPECT_EQ(Paths(), test.paths) << test.path;
    }
}

TEST_F(VNTreeCtrlTest, ChildrenAreFoundWithoutCaseAmongTheDirectChildrenOnly)
{
    HTREEITEM top = m_tree.InsertItem("Top");
    HTREEITEM folder = m_tree.InsertItem("Folder", top);
    m_tree.InsertItem("Deep", folder);
    // The search ignores case but stays one level deep: Deep is a grandchild of top and is not
    // found. TVI_ROOT searches the top-level items, and an item is not counted among its own
    // children.
    EXPECT_EQ(m_tree.FindChildItemByString(top, "FOLDER"), folder);
    EXPECT_EQ(m_tree.FindChildItemByString(top, "deep"), nullptr);
    EXPECT_EQ(m_tree.FindChildItemByString(TVI_ROOT, "top"), top);
    EXPECT_EQ(m_tree.FindChildItemByString(folder, "Folder"), nullptr);
}

TEST_F(VNTreeCtrlTest, ExpandSubTreeOpensTheItemItsDescendantsAndItsLaterSiblings)
{
    m_tree.InsertSubTreeItem("a\\a1\\a11", 0, 0, TVI_ROOT, TVI_LAST, 0);
    m_tree.InsertSubTreeItem("b\\b1", 0, 0, TVI_ROOT, TVI_LAST, 0);
    m_tree.InsertSubTreeItem("c\\c1", 0, 0, TVI_ROOT, TVI_LAST, 0);
    HTREEITEM a = m_tree.GetRootItem();
    HTREEITEM b = m_tree.GetNextSiblingItem(a);
    HTREEITEM c = m_tree.GetNextSiblingItem(b);
    HTREEITEM a1 = m_tree.GetChildItem(a);
    // Reads the control's own expanded flag instead of relying on what was asked for.
    auto open = [&](HTREEITEM item) { return (m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    // Starting at b opens b and the later sibling c but leaves a closed, so the walk goes forward
    // only.
    m_tree.ExpandSubTree(b);
    EXPECT_FALSE(open(a));
    EXPECT_TRUE(open(b));
    EXPECT_TRUE(open(c));
    // TVI_ROOT begins at the first top-level item, which brings in a and the nested a1.
    m_tree.ExpandSubTree(TVI_ROOT);
    EXPECT_TRUE(open(a));
    EXPECT_TRUE(open(a1));
    // A null item must be tolerated; no state is checked afterwards.
    m_tree.ExpandSubTree(nullptr);
}

TEST_F(VNTreeCtrlTest, TheStyleWordAddsThenRemoves)
{
    struct Case {
        DWORD before;
        DWORD add;
        DWORD remove;
        DWORD after;
    };
    // Bits are added before they are removed, so a bit in both masks ends up clear, as the second
    // case shows. In the last one 0x0006 without 0x0004 leaves 0x0002.
    const Case cases[] = {{0, VNTS_DRAGDROP, 0, VNTS_DRAGDROP},
                          {VNTS_DRAGDROP, VNTS_DRAGDROP, VNTS_DRAGDROP, 0},
                          {VNTS_DRAGDROP, 0x0002, 0x0001, 0x0002},
                          {0x0006, 0, 0x0004, 0x0002}};
    for (const Case& test : cases) {
        // Clears every bit first, so no case inherits the style of the one before.
        m_tree.SetVNStyle(0, ~DWORD{0});
        m_tree.SetVNStyle(test.before, 0);
        m_tree.SetVNStyle(test.add, test.remove);
        EXPECT_EQ(m_tree.GetVNStyle(), test.after);
    }
}

TEST_F(VNTreeCtrlTest, StateWordsKeepTheBitsOutsideTheMask)
{
    HTREEITEM item = m_tree.InsertItem("item");
    // Sets two independent parts of the state word: the bold bit and state image 1.
    m_tree.SetItemState(item, TVIS_BOLD | INDEXTOSTATEIMAGEMASK(1), TVIS_BOLD | TVIS_STATEIMAGEMASK);
    // The mask covers only the image bits, so the index goes from 1 to 2, or 0x1000 to 0x2000,
    // while bold stays set. A result of 1 means success.
    EXPECT_EQ(m_tree.SetItemStateEx(item, INDEXTOSTATEIMAGEMASK(2), TVIS_STATEIMAGEMASK), 1);
    EXPECT_EQ(m_tree.GetItemStateEx(item, TVIS_BOLD | TVIS_STATEIMAGEMASK), TVIS_BOLD | INDEXTOSTATEIMAGEMASK(2));
    // 42 is not the handle of an item in this tree, so the call must report failure with 0.
    EXPECT_EQ(m_tree.SetItemStateEx(reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(42)), 0, 0), 0);
}

TEST_F(VNTreeCtrlTest, SelectionHelpersAndDeletingChildren)
{
    // An empty tree has neither a root to select under nor a selection, so both helpers answer
    // false.
    EXPECT_FALSE(m_tree.SelectFirstChildItemOfRoot());
    EXPECT_FALSE(m_tree.IsRootItemSelected());
    HTREEITEM root = m_tree.InsertItem("root");
    // A root without children still gives false, and the selection is then set by hand.
    EXPECT_FALSE(m_tree.SelectFirstChildItemOfRoot());
    m_tree.SelectItem(root);
    EXPECT_TRUE(m_tree.IsRootItemSelected());
    for (const char* name : {"x", "y", "z"})
        m_tree.InsertItem(name, root);
    EXPECT_TRUE(m_tree.SelectFirstChildItemOfRoot());
    EXPECT_EQ(std::string(m_tree.GetItemText(m_tree.GetSelectedItem())), "x");
    EXPECT_FALSE(m_tree.IsRootItemSelected());
    // The helper takes screen coordinates, which ScreenPointOf already returns.
    EXPECT_TRUE(m_tree.IsPointOverCurrentlySelectedItem(ScreenPointOf(m_tree.GetSelectedItem())));
    EXPECT_FALSE(m_tree.IsPointOverCurrentlySelectedItem(ScreenPointOf(root)));
    m_tree.DeleteAllChildren(root);
    EXPECT_TRUE(Children(root).empty());
    // The selected item x was among the deleted children, so the selection must move up to their
    // parent.
    EXPECT_EQ(m_tree.GetSelectedItem(), root);
}

TEST_F(VNTreeCtrlTest, PointsFromTheKeyboardAndTheCursorAreCompleted)
{
    CRect window;
    m_tree.GetWindowRect(&window);
    // Windows reports (-1, -1) when a context menu is opened from the keyboard. With nothing
    // selected, the point becomes the window's top left corner.
    CPoint keyboard(-1, -1);
    m_tree.UpdatePoint(keyboard);
    EXPECT_EQ(keyboard, window.TopLeft());
    HTREEITEM item = m_tree.InsertItem("item");
    m_tree.SelectItem(item);
    CRect text;
    m_tree.GetItemRect(item, &text, TRUE);
    CPoint centre = text.CenterPoint();
    m_tree.ClientToScreen(&centre);
    // UpdatePoint writes into its argument, so the keyboard value has to be set again. With a
    // selection the result is the centre of that item's text, in screen coordinates.
    keyboard = CPoint(-1, -1);
    m_tree.UpdatePoint(keyboard);
    EXPECT_EQ(keyboard, centre);
    SetCursorPos(33, 44);
    // (0, 0) is replaced by the current cursor position, whereas an ordinary point such as (5, 6)
    // passes through unchanged.
    CPoint cursor(0, 0);
    m_tree.UpdatePoint(cursor);
    EXPECT_EQ(cursor, CPoint(33, 44));
    CPoint other(5, 6);
    m_tree.UpdatePoint(other);
    EXPECT_EQ(other, CPoint(5, 6));
}

TEST_F(VNTreeCtrlTest, SortingGoesThroughTheCompareHook)
{
    HTREEITEM top = m_tree.InsertItem("top");
    int data = 1;
    // The items one, three and two get the data 1, 2 and 3. Descending data gives two, three, one,
    // which is neither the insertion order nor alphabetical, so only the compare hook can produce
    // it.
    for (const char* name : {"one", "three", "two"})
        m_tree.SetItemData(m_tree.InsertItem(name, top), static_cast<DWORD_PTR>(data++));
    m_tree.SortChildItems(top);
    EXPECT_EQ(Children(top), (std::vector<std::string>{"two", "three", "one"}));
}

TEST_F(VNTreeCtrlTest, KeysCallTheirHooksAndF2OpensTheEditor)
{
    HTREEITEM item = m_tree.InsertItem("item");
    m_tree.SelectItem(item);
    // Injected keys go to the window with the focus, so the tree must have it first.
    m_tree.SetFocus();
    for (UINT key : {VK_INSERT, VK_DELETE, VK_F2}) {
        InjectKey(key, true);
        InjectKey(key, false);
        Pump();
    }
    // F2 leaves no record, since it opens the label editor without calling either hook.
    EXPECT_EQ(m_tree.calls, (std::vector<std::string>{"insert", "delete"}));
    HWND edit = m_tree.GetEditControl()->GetSafeHwnd();
    ASSERT_NE(edit, nullptr);
    char text[32] = {};
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "item");
    // The base tree keeps no label the parent did not accept.
    SetWindowTextA(edit, "renamed");
    // Return ends the edit, and the label must still read "item".
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(std::string(m_tree.GetItemText(item)), "item");
    // RenameItem changes the text directly, without going through the editor.
    EXPECT_TRUE(m_tree.RenameItem(item, CPathEx("item"), CPathEx("renamed")));
    EXPECT_EQ(std::string(m_tree.GetItemText(item)), "renamed");
}

TEST_F(VNTreeCtrlTest, ARightClickSelectsTheItemAndTracksTheMenuUpdatedByTheTree)
{
    HTREEITEM first = m_tree.InsertItem("first");
    HTREEITEM second = m_tree.InsertItem("second");
    m_tree.SelectItem(first);
    CPoint at = ScreenPointOf(second);
    std::vector<std::string> shown;
    // Takes the place of a real popup, which would wait for the user. It records the position
    // relative to the click and the state of both commands, then returns 0, so no command is
    // picked.
    SetPopupMenuChooser([&](HMENU menu, POINT point, UINT flags) {
        shown.push_back(std::to_string(point.x - at.x) + "," + std::to_string(point.y - at.y));
        EXPECT_TRUE(flags & TPM_RIGHTBUTTON);
        shown.push_back((GetMenuState(menu, 301, MF_BYCOMMAND) & MF_GRAYED) ? "301 grey" : "301 on");
        shown.push_back((GetMenuState(menu, 302, MF_BYCOMMAND) & MF_GRAYED) ? "302 grey" : "302 on");
        return 0u;
    });
    // Without a menu id only the selection moves.
    InjectClick(VK_RBUTTON, at);
    Pump();
    EXPECT_EQ(m_tree.GetSelectedItem(), second);
    EXPECT_TRUE(shown.empty());
    m_tree.menuId = 5;
    m_tree.firstEnabled = true;
    // Moves the selection back, so that the second right click has to change it again.
    m_tree.SelectItem(first);
    InjectClick(VK_RBUTTON, at);
    Pump();
    EXPECT_EQ(m_tree.GetSelectedItem(), second);
    // "0,0" means the menu opens exactly at the click. 301 is on through OnUpdateFirst, and 302 is
    // grey because the map has no entry for it.
    EXPECT_EQ(shown, (std::vector<std::string>{"0,0", "301 on", "302 grey"}));
    // A click is no key press.
    EXPECT_TRUE(m_tree.calls.empty());
    // From the keyboard the menu opens at the selected item's text.
    shown.clear();
    m_tree.firstEnabled = false;
    // Both halves are 0xFFFF, which reads as (-1, -1) and marks a menu opened from the keyboard.
    m_tree.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_tree.m_hWnd), MAKELPARAM(0xFFFF, 0xFFFF));
    CRect text;
    m_tree.GetItemRect(second, &text, TRUE);
    CPoint centre = text.CenterPoint();
    m_tree.ClientToScreen(&centre);
    // The click was 3 pixels into the text at mid height, so for a text 40 pixels wide the
    // expected offset is "17,0". 301 has turned grey, which shows that the state is asked for
    // again at each opening.
    EXPECT_EQ(shown, (std::vector<std::string>{std::to_string(centre.x - at.x) + "," + std::to_string(centre.y - at.y),
                                               "301 grey", "302 grey"}));
}

TEST_F(VNTreeCtrlTest, DraggingShowsWhetherADropIsPossibleAndDropsOnTheItemUnderTheButton)
{
    HTREEITEM source = m_tree.InsertItem("source");
    HTREEITEM target = m_tree.InsertItem("target");
    // Dragging is off until this style bit is set.
    m_tree.SetVNStyle(VNTS_DRAGDROP, 0);
    StartDrag(source);
    ASSERT_TRUE(m_tree.IsDragging());
    EXPECT_EQ(m_tree.GetDragItem(), source);
    // Capture keeps mouse messages coming to the tree wherever the pointer goes, and the focus
    // lets it see Shift.
    EXPECT_EQ(GetCapture(), m_tree.m_hWnd);
    EXPECT_EQ(GetFocus(), m_tree.m_hWnd);
    // The image list library returns a drag image only while a drag is in progress.
    EXPECT_NE(ImageList_GetDragImage(nullptr, nullptr), nullptr);

    struct Step {
        const char* where;
        bool shift;
        LPCSTR cursor;
    };
    // The steps run in order and carry the Shift state along. Over the target Shift changes the
    // arrow to an up arrow; over empty space the cursor refuses the drop even with Shift held. The
    // last step releases Shift, so the drop is made without it.
    const Step steps[] = {{"target", false, IDC_ARROW},
                          {"target", true, IDC_UPARROW},
                          {"empty", true, IDC_NO},
                          {"target", false, IDC_ARROW}};
    CRect client;
    m_tree.GetClientRect(&client);
    CPoint empty(client.right - 5, client.bottom - 5);
    m_tree.ClientToScreen(&empty);
    bool shiftDown = false;
    for (const Step& step : steps) {
        CPoint point = std::string(step.where) == "target" ? ScreenPointOf(target) : empty;
        InjectMouseMove(point);
        Pump();
        // A key event is sent only when the state changes, so the third step moves with Shift
        // still held from the second.
        if (step.shift != shiftDown) {
            // The cursor follows Shift at once, without a move.
            InjectKey(VK_SHIFT, step.shift);
            Pump();
            shiftDown = step.shift;
        }
        EXPECT_EQ(CursorShown(), Id(step.cursor)) << step.where << step.shift;
    }
    InjectMouseButton(VK_LBUTTON, false, ScreenPointOf(target));
    Pump();
    // Exactly one drop is reported, and the checks below make sure that the drag item, the capture
    // and the drag image are all released.
    EXPECT_EQ(m_tree.calls, std::vector<std::string>{"drop source on target"});
    EXPECT_FALSE(m_tree.IsDragging());
    EXPECT_EQ(m_tree.GetDragItem(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
}

TEST_F(VNTreeCtrlTest, DropsOverEmptySpaceCallTheHookOnlyWhenItAllows)
{
    HTREEITEM source = m_tree.InsertItem("source");
    m_tree.SetVNStyle(VNTS_DRAGDROP, 0);
    CRect client;
    m_tree.GetClientRect(&client);
    // A point 5 pixels in from the bottom right corner, well below the single row, so no item lies
    // under it.
    CPoint empty(client.right - 5, client.bottom - 5);
    m_tree.ClientToScreen(&empty);
    // The refused drop comes first and must leave no call. The allowed one reaches the hook with a
    // null target, which Name writes as "nothing".
    for (bool allowed : {false, true}) {
        m_tree.calls.clear();
        m_tree.dropAnywhere = allowed;
        // Apart from the press before, so that it is no double click.
        StartDrag(source, allowed ? 20 : 3);
        ASSERT_TRUE(m_tree.IsDragging());
        InjectMouseMove(empty);
        InjectMouseButton(VK_LBUTTON, false, empty);
        Pump();
        EXPECT_FALSE(m_tree.IsDragging());
        EXPECT_EQ(m_tree.calls, allowed ? std::vector<std::string>{"drop source on nothing"} : std::vector<std::string>{});
    }
}

TEST_F(VNTreeCtrlTest, NoDragStartsWithoutTheStyle)
{
    HTREEITEM source = m_tree.InsertItem("source");
    m_tree.InsertItem("target");
    StartDrag(source);
    EXPECT_FALSE(m_tree.IsDragging());
    // Without a drag the tree must not be holding the mouse after the move.
    EXPECT_NE(GetCapture(), m_tree.m_hWnd);
    // Releases the button that StartDrag left down, and shows that this does not count as a drop
    // either.
    InjectMouseButton(VK_LBUTTON, false, ScreenPointOf(source));
    Pump();
    EXPECT_TRUE(m_tree.calls.empty());
}

TEST_F(VNTreeCtrlTest, TheDragImageFollowsThePointerOverTheTree)
{
    HTREEITEM source = m_tree.InsertItem("source");
    m_tree.SetVNStyle(VNTS_DRAGDROP, 0);
    CRect client;
    m_tree.GetClientRect(&client);
    // An area under the only row, where text colour can come only from the drag image.
    RECT below{20, 120, 120, 150};
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    // Finishes pending painting, so that the zero count is taken from a drawn tree.
    m_tree.UpdateWindow();
    EXPECT_EQ(Count(m_tree.m_hWnd, below, ink), 0);
    StartDrag(source);
    // The pointer goes to the top left corner of the measured area, so that the image drawn beside
    // it falls inside.
    CPoint point(20, 120);
    m_tree.ClientToScreen(&point);
    InjectMouseMove(point);
    Pump();
    EXPECT_GT(Count(m_tree.m_hWnd, below, ink), 5);
    InjectMouseButton(VK_LBUTTON, false, point);
    Pump();
    // Once the drag ends, the image must be wiped from the tree without leaving traces.
    EXPECT_EQ(Count(m_tree.m_hWnd, below, ink), 0);
}

TEST_F(VNTreeCtrlTest, RedrawItemPaintsAtOnce)
{
    HTREEITEM item = m_tree.InsertItem("item");
    CRect text;
    m_tree.GetItemRect(item, &text, TRUE);
    // Clears pending painting before the colour changes, so the new colour can be put down to the
    // calls that follow.
    m_tree.UpdateWindow();
    m_tree.SetBkColor(RGB(0, 128, 0));
    m_tree.RedrawItem(item, true);
    // Messages are not pumped in between, so the pixel is right only if RedrawItem painted before
    // returning.
    EXPECT_EQ(Pixel(m_tree.m_hWnd, text.right - 1, text.top + 1), RGB(0, 128, 0));
    // A null item stands for the whole tree: the point checked next lies near the bottom right
    // corner, far from the item.
    m_tree.RedrawItem(nullptr, false);
    EXPECT_EQ(Pixel(m_tree.m_hWnd, 240, 170), RGB(0, 128, 0));
}

}  // namespace
