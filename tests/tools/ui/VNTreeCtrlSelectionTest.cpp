// The check-box selection tree: toggling by click and Space with disabled
// items, checking whole branches, counting, and the boxes and grey disabled
// items as they are drawn.
#include "ControlTestSupport.h"

#include "tools/ui/VNTreeCtrlSelection.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The tests drive a live tree control through direct calls and injected mouse and key input, then
// compare its check states, hook calls and pixels with expected values. Build must run first,
// because the other helpers find items by text in the map it fills. Give folds a Check into the
// show, checked and enabled arguments of ShowCheckState, and Read turns the tree's answers back
// into a Check. Changes recorded by TestTree show which actions reached the check hook, and in
// what order.
enum class Check { none, unchecked, checked, uncheckedDisabled, checkedDisabled };

// The calls of HandleCheckStateChange: item and new state.
using Changes = std::vector<std::pair<HTREEITEM, bool>>;

// Records hook calls instead of acting on them, so a test can compare the exact calls afterwards.
class TestTree : public CVNTreeCtrlSelection {
public:
    explicit TestTree(bool create = true) : CVNTreeCtrlSelection(create) {}
    void HandleCheckStateChange(HTREEITEM item, bool checked) override { changes.emplace_back(item, checked); }
    bool OnDeleteSelectedItem() override
    {
        ++deletions;
        return false;
    }
    // Exposes the inherited state image list so a test can compare it with the list the window
    // uses.
    const CImageListState* States() const { return m_pStateImageList; }

    Changes changes;
    int deletions = 0;
};

class SelectionTreeTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // A failure here is fatal, so the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                  CRect(0, 0, 300, 180), &m_parent, 1));
    }
    void TearDown() override
    {
        m_tree.DestroyWindow();
        ControlTest::TearDown();
    }

    // Inserts each item under the named parent, in order, and expands them all.
    void Build(std::initializer_list<std::pair<const char*, const char*>> items)
    {
        // A parent must stand earlier in the list than its children, since at() throws for an
        // unknown text. Texts must also be unique: a repeated one would replace the earlier handle
        // in the map.
        for (const auto& [text, parent] : items) {
            HTREEITEM under = parent != nullptr ? m_items.at(parent) : TVI_ROOT;
            m_items[text] = m_tree.InsertVNTreeCtrlExItem(text, under, TVI_LAST, 1, "");
        }
        // Rows under a collapsed parent have no rectangle, and Box and Label need one.
        m_tree.ExpandSubTree(TVI_ROOT);
    }
    HTREEITEM Item(const char* text) const { return m_items.at(text); }

    void Give(const char* text, Check check)
    {
        HTREEITEM item = Item(text);
        // The five states become two flags here: checkedDisabled gives checked true and enabled
        // false, while none gives false for both and also hides the box.
        bool checked = check == Check::checked || check == Check::checkedDisabled;
        bool enabled = check == Check::unchecked || check == Check::checked;
        m_tree.ShowCheckState(item, check != Check::none, checked, enabled);
    }
    Check Read(const char* text)
    {
        HTREEITEM item = Item(text);
        // The box is asked about first, so an item without one reads as none whatever its other
        // two answers are.
        if (!m_tree.DoesItemIncludeCheckState(item))
            return Check::none;
        if (m_tree.GetDisabled(item))
            return m_tree.GetCheckEx(item) ? Check::checkedDisabled : Check::uncheckedDisabled;
        return m_tree.GetCheckEx(item) ? Check::checked : Check::unchecked;
    }

    // The client rectangle of an item's check box, found by hit testing its row.
    CRect Box(const char* text)
    {
        CRect row;
        m_tree.GetItemRect(Item(text), &row, FALSE);
        CRect box(0, row.top, 0, row.bottom);
        // Walks the row at mid height, one pixel at a time. If x from 20 to 32 hits the state
        // icon, the box runs from left 20 to right 33. Without a hit both stay 0 and the rectangle
        // is empty, which callers rely on to recognise a missing box.
        for (int x = row.left; x < row.right; ++x) {
            UINT flags = 0;
            HTREEITEM hit = m_tree.HitTest(CPoint(x, row.CenterPoint().y), &flags);
            if (hit != Item(text) || (flags & TVHT_ONITEMSTATEICON) == 0)
                continue;
            // The right edge is 0 only until the first hit, so it also tells whether left has been
            // set.
            box.left = box.right == 0 ? x : box.left;
            box.right = x + 1;
        }
        return box;
    }
    CRect Label(const char* text)
    {
        CRect label;
        // TRUE limits the rectangle to the item's text, where Box asks for the whole row.
        m_tree.GetItemRect(Item(text), &label, TRUE);
        return label;
    }
    void Click(UINT button, CPoint point)
    {
        // Injected input takes screen coordinates. The point is a copy, so the caller's stays in
        // client coordinates.
        m_tree.ClientToScreen(&point);
        InjectClick(button, point);
        Pump();
    }

    TestTree m_tree;
    std::map<std::string, HTREEITEM> m_items;
};

// The user's ways of toggling an item's box, and what each does to each state.
enum class Input { clickBox, rightClickBox, clickLabel, space };

// Equal before and after states mean that the input must not reach the hook at all.
struct ToggleCase {
    const char* name;
    Input input;
    Check before;
    Check after;
};

class ToggleTest : public SelectionTreeTest, public testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleTest, ChangesOnlyEnabledBoxesHitByTheUser)
{
    const ToggleCase& test = GetParam();
    Build({{"root", nullptr}, {"a", "root"}, {"b", "root"}});
    Give("b", Check::unchecked);  // its box shows where a's would be
    Give("a", test.before);
    CRect box = Box("b");
    // Both items are children of root and so equally indented, which lets b's box be moved to a's
    // row even when a has no box. With a's label at 18 and b's at 36, the shift is -18.
    box.OffsetRect(0, Label("a").top - Label("b").top);
    // With an empty box the click would miss, and the cases that expect no change would pass for
    // the wrong reason.
    ASSERT_FALSE(box.IsRectEmpty());
    switch (test.input) {
    case Input::clickBox:
        Click(VK_LBUTTON, box.CenterPoint());
        break;
    case Input::rightClickBox:
        Click(VK_RBUTTON, box.CenterPoint());
        break;
    case Input::clickLabel:
        Click(VK_LBUTTON, Label("a").CenterPoint());
        break;
    case Input::space:
        // Space acts on the selected item. The message is sent straight to the tree, so it needs
        // no focus and is handled before the call returns.
        m_tree.SelectItem(Item("a"));
        m_tree.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
        break;
    }
    EXPECT_EQ(Read("a"), test.after);
    EXPECT_EQ(Read("b"), Check::unchecked);
    const Changes none;
    // A toggle must report exactly one call with the new state, so ClickUnchecks expects a with
    // false. The comparison also fails if Give's own calls reach the hook.
    const Changes one{{Item("a"), test.after == Check::checked}};
    EXPECT_EQ(m_tree.changes, test.after == test.before ? none : one);
}

// The last argument makes each case's name part of the test name, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ToggleTest,
    testing::Values(ToggleCase{"ClickChecks", Input::clickBox, Check::unchecked, Check::checked},
                    ToggleCase{"ClickUnchecks", Input::clickBox, Check::checked, Check::unchecked},
                    ToggleCase{"RightClickChecks", Input::rightClickBox, Check::unchecked, Check::checked},
                    ToggleCase{"ClickOnTheLabelLeavesIt", Input::clickLabel, Check::unchecked, Check::unchecked},
                    ToggleCase{"SpaceChecks", Input::space, Check::unchecked, Check::checked},
                    ToggleCase{"SpaceUnchecks", Input::space, Check::checked, Check::unchecked},
                    ToggleCase{"ClickOnADisabledBoxLeavesIt", Input::clickBox, Check::checkedDisabled,
                               Check::checkedDisabled},
                    ToggleCase{"SpaceOnADisabledItemLeavesIt", Input::space, Check::uncheckedDisabled,
                               Check::uncheckedDisabled},
                    ToggleCase{"ClickWhereNoBoxIs", Input::clickBox, Check::none, Check::none},
                    ToggleCase{"SpaceWithoutABox", Input::space, Check::none, Check::none}),
    [](const testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

TEST_F(SelectionTreeTest, SpaceWithNothingSelectedChangesNothing)
{
    Build({{"root", nullptr}, {"a", "root"}});
    Give("a", Check::unchecked);
    // The selection is cleared explicitly, while a keeps a box that a wrongly directed Space would
    // tick.
    m_tree.SelectItem(nullptr);
    m_tree.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(Read("a"), Check::unchecked);
    EXPECT_TRUE(m_tree.changes.empty());
}

TEST_F(SelectionTreeTest, TheTreesOwnKeysStillWorkBesideSpace)
{
    Build({{"root", nullptr}, {"a", "root"}});
    Give("a", Check::unchecked);
    m_tree.SelectItem(Item("a"));
    m_tree.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(m_tree.deletions, 0);
    m_tree.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(m_tree.deletions, 1);
    // The tick set by Space survives Delete, because the overridden hook only counts.
    EXPECT_EQ(Read("a"), Check::checked);
}

TEST_F(SelectionTreeTest, CheckingAllItemsEnablesAndBoxesThemButNotTheRoot)
{
    Build({{"root", nullptr}, {"a", "root"}, {"b", "root"}, {"c", "root"}});
    Give("a", Check::unchecked);
    Give("b", Check::uncheckedDisabled);
    // The three children start unchecked, disabled and without a box, and all must end as enabled,
    // checked boxes. The root has no box and must not gain one.
    m_tree.CheckAllItems(true);
    EXPECT_EQ(Read("root"), Check::none);
    EXPECT_EQ(Read("a"), Check::checked);
    EXPECT_EQ(Read("b"), Check::checked);
    EXPECT_EQ(Read("c"), Check::checked);
    EXPECT_EQ(m_tree.changes, (Changes{{Item("a"), true}, {Item("b"), true}, {Item("c"), true}}));
    EXPECT_EQ(m_tree.GetCheckedCount(), 3);
}

TEST_F(SelectionTreeTest, CheckingABranchReachesItsDescendantsOnly)
{
    Build({{"root", nullptr}, {"a", "root"}, {"a1", "a"}, {"a11", "a1"}, {"b", "root"}});
    for (const char* text : {"a", "a1", "a11", "b"})
        Give(text, Check::checked);
    // The hook is expected parent first, down the branch: a, a1, a11. The sibling b keeps its
    // tick.
    m_tree.CheckAllSubItemsAndItem(Item("a"), false);
    EXPECT_EQ(Read("a"), Check::unchecked);
    EXPECT_EQ(Read("a1"), Check::unchecked);
    EXPECT_EQ(Read("a11"), Check::unchecked);
    EXPECT_EQ(Read("b"), Check::checked);
    EXPECT_EQ(m_tree.changes, (Changes{{Item("a"), false}, {Item("a1"), false}, {Item("a11"), false}}));
}

TEST_F(SelectionTreeTest, CountsCheckedDescendantsOfTheFirstTopLevelItem)
{
    Build({{"root", nullptr},
           {"a", "root"},
           {"a1", "a"},
           {"b", "root"},
           {"c", "root"},
           {"d", "root"},
           {"other", nullptr},
           {"o1", "other"}});
    // The root is checked to prove that it does not count itself. What counts is a, a1 although
    // disabled, and b, making 3; d is unchecked and o1 lies under the second top-level item.
    Give("root", Check::checked);
    Give("a", Check::checked);
    Give("a1", Check::checkedDisabled);
    Give("b", Check::checked);
    Give("d", Check::unchecked);
    Give("o1", Check::checked);
    EXPECT_EQ(m_tree.GetCheckedCount(), 3);
    EXPECT_EQ(m_tree.GetCheckedCountForItem(TVI_ROOT), 3);
    // Only a1 counts here, since an item's own tick is left out of its branch.
    EXPECT_EQ(m_tree.GetCheckedCountForItem(Item("a")), 1);
    EXPECT_EQ(m_tree.GetCheckedCountForItem(Item("other")), 1);
    // Hiding the box wins over the checked argument, so b drops out and the count falls from 3 to
    // 2.
    m_tree.ShowCheckState(Item("b"), false, true, true);
    EXPECT_FALSE(m_tree.DoesItemIncludeCheckState(Item("b")));
    EXPECT_EQ(m_tree.GetCheckedCount(), 2);
}

TEST_F(SelectionTreeTest, DrawsBoxesAndGreysDisabledItems)
{
    Build({{"root", nullptr}, {"plain", "root"}, {"ticked", "root"}, {"greyed", "root"}});
    Give("plain", Check::unchecked);
    Give("ticked", Check::checked);
    Give("greyed", Check::checkedDisabled);
    // Lets the pending painting finish before pixels are read.
    Pump();
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // A box's frame, and the check mark inside it, in the text colour or in grey.
    const int frame = Count(m_tree, Box("plain"), text);
    // Guards the comparisons below, which would mean little against a frame that was barely drawn.
    EXPECT_GT(frame, 40);
    EXPECT_GT(Count(m_tree, Box("ticked"), text), frame);
    EXPECT_EQ(Count(m_tree, Box("greyed"), text), 0);
    EXPECT_GT(Count(m_tree, Box("greyed"), grey), frame);
    EXPECT_GT(Count(m_tree, Label("greyed"), grey), 0);
    EXPECT_EQ(Count(m_tree, Label("plain"), grey), 0);
    EXPECT_GT(Count(m_tree, Label("plain"), text), 0);
    // The root has no box, so Box returns an empty rectangle and nothing is counted.
    EXPECT_EQ(Count(m_tree, Box("root"), text), 0);
}

TEST_F(SelectionTreeTest, ATreeOfADialogGetsItsBoxesWhenSubclassed)
{
    HWND window = Child(WC_TREEVIEWA, "", 0, {0, 0, 200, 100}, 2);
    // With false the object waits for an existing window, which SubclassWindow then attaches.
    TestTree tree(false);
    ASSERT_TRUE(tree.SubclassWindow(window));
    ASSERT_NE(tree.States(), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_STATE), tree.States()->GetSafeHandle());
    HTREEITEM item = tree.InsertVNTreeCtrlExItem("x", TVI_ROOT, TVI_LAST, 1, "");
    tree.SetCheckEx(item, true, true);
    EXPECT_TRUE(tree.GetCheckEx(item));
    // The window goes while the local tree object still exists, not later with the fixture's
    // parent.
    tree.DestroyWindow();
}

}  // namespace
