// Type-ahead: a letter typed in a list box, a drop-down list, a list view or a
// tree view selects the next item that begins with it; letters typed quickly
// one after another make a prefix.
#include "WindowTestSupport.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const std::vector<std::string> fruit{"apple", "apricot", "banana", "Blueberry", "cherry", "\xc3\xa9" "clair",
                                     "\xc3\xa9pine"};

// One kind of list: made with the fruit, the first item selected, and
// asked for the selected item's text.
class Kind {
public:
    virtual ~Kind() = default;
    virtual HWND Make(HWND parent) = 0;
    virtual std::string Selected(HWND control) = 0;
};

HWND Child(HWND parent, const char* className, DWORD style)
{
    return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 200, 150, parent, nullptr,
                           nullptr, nullptr);
}

class ListBoxKind : public Kind {
public:
    HWND Make(HWND parent) override
    {
        HWND list = Child(parent, "ListBox", LBS_NOTIFY);
        for (const std::string& name : fruit)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        return list;
    }
    std::string Selected(HWND list) override
    {
        char text[64] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(SendMessageA(list, LB_GETCURSEL, 0, 0)),
                     reinterpret_cast<LPARAM>(text));
        return text;
    }
};

class DropDownListKind : public Kind {
public:
    HWND Make(HWND parent) override
    {
        HWND combo = Child(parent, "ComboBox", CBS_DROPDOWNLIST);
        for (const std::string& name : fruit)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        return combo;
    }
    std::string Selected(HWND combo) override
    {
        char text[64] = {};
        GetWindowTextA(combo, text, sizeof text);
        return text;
    }
};

class ListViewKind : public Kind {
public:
    HWND Make(HWND parent) override
    {
        HWND list = Child(parent, WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL);
        LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, 150, const_cast<char*>("Name"), 0, 0};
        SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        for (const std::string& name : fruit) {
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = 1000;
            item.pszText = const_cast<char*>(name.c_str());
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        LVITEMA first{};
        first.stateMask = first.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
        return list;
    }
    std::string Selected(HWND list) override
    {
        const auto item = SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
        char text[64] = {};
        LVITEMA info{};
        info.pszText = text;
        info.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info));
        return text;
    }
};

class TreeViewKind : public Kind {
public:
    HWND Make(HWND parent) override
    {
        HWND tree = Child(parent, WC_TREEVIEWA, TVS_HASLINES);
        HTREEITEM first = nullptr;
        for (const std::string& name : fruit) {
            TVINSERTSTRUCTA insert{};
            insert.hParent = TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT;
            insert.item.pszText = const_cast<char*>(name.c_str());
            auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
            if (first == nullptr)
                first = item;
        }
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
        return tree;
    }
    std::string Selected(HWND tree) override
    {
        char text[64] = {};
        TVITEMA item{};
        item.mask = TVIF_TEXT;
        item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return text;
    }
};

struct Typed {
    const char* name;
    const char* text;  // typed at once, from the first item
    const char* selected;
};

const Typed typedCases[] = {
    {"OneLetter", "b", "banana"},
    {"LettersMakeAPrefix", "bl", "Blueberry"},
    {"LettersWithoutCase", "BL", "Blueberry"},
    {"TheSameLetterGoesOn", "bb", "Blueberry"},
    {"TheSameLetterGoesRound", "bbb", "banana"},
    // The first letter goes on from the current item, the prefix stays where it found it.
    {"APrefixGoesOnFromTheCurrentItem", "ap", "apricot"},
    {"APrefixOnlyALaterItemHas", "ch", "cherry"},
    {"NoItemBeginsSoNothingMoves", "x", "apple"},
    {"ABlankAloneIsNoSearch", " ", "apple"},
    // A character of several bytes, typed as its bytes in turn.
    {"ACharacterOfSeveralBytes", "\xc3\xa9", "\xc3\xa9" "clair"},
    {"TheSameCharacterOfSeveralBytesGoesOn", "\xc3\xa9\xc3\xa9", "\xc3\xa9pine"},
    {"APrefixBeyondASCII", "\xc3\xa9p", "\xc3\xa9pine"},
};

using Case = std::tuple<const char*, Typed>;

const char* const kindNames[] = {"ListBox", "DropDownList", "ListView", "TreeView"};

std::unique_ptr<Kind> KindNamed(const std::string& kind)
{
    if (kind == "ListBox")
        return std::make_unique<ListBoxKind>();
    if (kind == "DropDownList")
        return std::make_unique<DropDownListKind>();
    if (kind == "ListView")
        return std::make_unique<ListViewKind>();
    return std::make_unique<TreeViewKind>();
}

class TypeAhead : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        m_kind = KindNamed(std::get<0>(GetParam()));
        m_parent = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 250});
        m_control = m_kind->Make(m_parent);
        SetFocus(m_control);
        TestWindows::Pump();
    }
    void TearDown() override { DestroyWindow(m_parent); }

    TestWindows m_windows;
    std::unique_ptr<Kind> m_kind;
    HWND m_parent = nullptr;
    HWND m_control = nullptr;
};

TEST_P(TypeAhead, SelectsTheItemTheLettersBegin)
{
    const Typed& typed = std::get<1>(GetParam());
    InjectText(typed.text);
    TestWindows::Pump();
    EXPECT_EQ(m_kind->Selected(m_control), typed.selected);
}

INSTANTIATE_TEST_SUITE_P(Controls, TypeAhead,
                         testing::Combine(testing::ValuesIn(kindNames),
                                          testing::ValuesIn(typedCases)),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// A pause of more than a second between letters starts the search afresh.
// The pause is real time, as the typed messages carry it; one wait serves
// every kind of list.
TEST(TypeAheadPause, StartsAFreshSearch)
{
    TestWindows windows;
    HWND parent = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 250});
    std::vector<std::pair<std::unique_ptr<Kind>, HWND>> lists;
    for (const char* name : kindNames) {
        std::unique_ptr<Kind> kind = KindNamed(name);
        HWND control = kind->Make(parent);
        lists.emplace_back(std::move(kind), control);
    }
    auto type = [](HWND control, const char* text) {
        SetFocus(control);
        InjectText(text);
        TestWindows::Pump();
    };
    for (const auto& [kind, control] : lists)
        type(control, "b");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    for (size_t index = 0; index < lists.size(); ++index) {
        const auto& [kind, control] = lists[index];
        type(control, "c");
        EXPECT_EQ(kind->Selected(control), "cherry") << kindNames[index];
    }
    DestroyWindow(parent);
}

}  // namespace
