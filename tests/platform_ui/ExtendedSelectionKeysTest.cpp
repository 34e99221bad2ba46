// The keys of the lists that take several items (a list box with
// LBS_EXTENDEDSEL, a list view without LVS_SINGLESEL): Ctrl moves the focus
// alone, Ctrl+Space toggles the focused item, Ctrl+Shift adds a range, a key
// without Ctrl selects alone. One table for both kinds of list.
#include "WindowTestSupport.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ListView.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// What a test reads of a list of either kind.
struct ListKind {
    const char* name;
    std::function<HWND(HWND parent, int count)> make;
    std::function<std::set<int>(HWND)> selected;
    std::function<int(HWND)> focused;
};

HWND MakeListBox(HWND parent, int count)
{
    HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_EXTENDEDSEL, 10, 10, 150, 200,
                                parent, nullptr, nullptr, nullptr);
    SendMessageA(list, LB_SETITEMHEIGHT, 0, 16);
    for (int i = 0; i < count; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
    return list;
}

std::set<int> ListBoxSelected(HWND list)
{
    std::set<int> selected;
    for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i)
        if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            selected.insert(i);
    return selected;
}

HWND MakeListView(HWND parent, int count)
{
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 150, 200, parent,
                                nullptr, nullptr, nullptr);
    LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, 120, const_cast<char*>("Name"), 0, 0};
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < count; ++i) {
        std::string text = "item " + std::to_string(i);
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = text.data();
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    return list;
}

std::set<int> ListViewSelected(HWND list)
{
    std::set<int> selected;
    for (int item = -1;
         (item = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED))) >= 0;)
        selected.insert(item);
    return selected;
}

const ListKind kinds[] = {
    {"ListBox", MakeListBox, ListBoxSelected,
     [](HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0)); }},
    {"ListView", MakeListView, ListViewSelected,
     [](HWND list) {
         return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
     }},
};

// Each step from where the one before left the list. The six items fit in
// the list, so the page keys go to its ends.
struct KeyStep {
    const char* what;
    UINT key;
    std::vector<UINT> held;
    std::set<int> selected;
    int focused;
};

const KeyStep steps[] = {
    {"home selects the first", VK_HOME, {}, {0}, 0},
    {"ctrl down moves the focus alone", VK_DOWN, {VK_CONTROL}, {0}, 1},
    {"again", VK_DOWN, {VK_CONTROL}, {0}, 2},
    {"ctrl space adds the focused", VK_SPACE, {VK_CONTROL}, {0, 2}, 2},
    {"ctrl end", VK_END, {VK_CONTROL}, {0, 2}, 5},
    {"ctrl space at the end", VK_SPACE, {VK_CONTROL}, {0, 2, 5}, 5},
    {"ctrl up", VK_UP, {VK_CONTROL}, {0, 2, 5}, 4},
    {"ctrl home", VK_HOME, {VK_CONTROL}, {0, 2, 5}, 0},
    {"ctrl space takes the focused out", VK_SPACE, {VK_CONTROL}, {2, 5}, 0},
    {"ctrl page down", VK_NEXT, {VK_CONTROL}, {2, 5}, 5},
    {"ctrl page up", VK_PRIOR, {VK_CONTROL}, {2, 5}, 0},
    {"ctrl shift down adds the range from the focus moved to", VK_DOWN, {VK_CONTROL, VK_SHIFT}, {0, 1, 2, 5}, 1},
    {"a plain key selects alone", VK_DOWN, {}, {2}, 2},
};

class ExtendedSelectionKeys : public testing::TestWithParam<ListKind> {
protected:
    void SetUp() override { parent = TestWindows::Create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300}); }
    void TearDown() override { DestroyWindow(parent); }

    TestWindows windows;
    HWND parent = nullptr;
};

TEST_P(ExtendedSelectionKeys, CtrlMovesTheFocusAndCtrlSpaceToggles)
{
    const ListKind& kind = GetParam();
    HWND list = kind.make(parent, 6);
    SetFocus(list);
    TestWindows::Pump();
    for (const KeyStep& step : steps) {
        SCOPED_TRACE(step.what);
        InjectKeyStroke(step.key, step.held);
        TestWindows::Pump();
        EXPECT_EQ(kind.selected(list), step.selected);
        EXPECT_EQ(kind.focused(list), step.focused);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ExtendedSelectionKeys, testing::ValuesIn(kinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
