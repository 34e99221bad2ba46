// The list control framework: column set-up, selection after deletions,
// sorting by text and number, renaming with validation, keys, item records.
#include "ControlTestSupport.h"

#include "tools/ui/VNListCtrlEx.h"

#include <string>
#include <vector>

namespace {

// A list whose numbers are the records' keys, that refuses the name "bad"
// and keeps what its hooks were asked.
class TestList : public CVNListCtrlEx {
public:
    long GetItemNumberFromItemData(long data) override
    {
        return static_cast<long>(reinterpret_cast<TAG_VNLISTCTRLEX_ITEM_DATA*>(data)->data);
    }
    bool ValidateNewItemName(int, CPathEx, CPathEx newName) override
    {
        validated.push_back(std::string(newName));
        return newName != "bad";
    }
    bool RenameItem(int item, CPathEx oldName, CPathEx newName) override
    {
        renamed.push_back(std::string(newName));
        GetVNListCtrlExItemData(item)->text = newName;
        return CVNListCtrlEx::RenameItem(item, oldName, newName);
    }
    void Sort(int reverse) { SortByRecord(0, reverse, 1); }

    std::vector<std::string> validated;
    std::vector<std::string> renamed;
};

class VNListCtrlTest : public ControlTest {
protected:
    void Make(DWORD style = 0)
    {
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS | style, CRect(0, 0, 300, 150),
                                  &m_parent, 1));
    }
    void Add(std::initializer_list<const char*> texts, DWORD firstKey = 0)
    {
        for (const char* text : texts)
            m_list.InsertVNListCtrlExItem(0, false, firstKey++, text, 0, "");
    }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            texts.push_back(std::string(m_list.GetItemText(i, 0)));
        return texts;
    }
    std::string End(const char* text)
    {
        HWND edit = m_list.GetEditControl();
        if (edit == nullptr)
            return "(no editor)";
        SetWindowTextA(edit, text);
        SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        return std::string(m_list.GetItemText(0, 0));
    }

    void PressCtrlA()
    {
        InjectKey(VK_CONTROL, true);
        Pump();
        m_list.SendMessage(WM_KEYDOWN, 'A', 0);
        InjectKey(VK_CONTROL, false);
        Pump();
    }

    TestList m_list;
};

TEST_F(VNListCtrlTest, SetupSharesTheWindowWidthAmongTheColumns)
{
    Make();
    CStringArray headers;
    for (const char* title : {"Name", "Size", "Type"})
        headers.Add(title);
    m_list.Setup(headers, nullptr, nullptr);
    EXPECT_EQ(m_list.GetNumColumns(), 3);
    EXPECT_EQ(m_list.GetColumnWidth(0), 100);
    EXPECT_EQ(m_list.GetColumnWidth(1), 100);
    EXPECT_EQ(m_list.GetColumnWidth(2), 96);
    EXPECT_EQ(std::string(m_list.GetColumnHeaderText(1)), "Size");
    m_list.Setup(headers, nullptr, nullptr);
    EXPECT_EQ(m_list.GetNumColumns(), 3);
    m_list.SetViewType(LVS_LIST);
    EXPECT_EQ(m_list.GetNumColumns(), 0);
    EXPECT_EQ(m_list.GetViewType(), LVS_LIST);
}

TEST_F(VNListCtrlTest, DeletingSelectsTheItemThatTookThePlace)
{
    struct Case {
        int deleted;
        int selected;
        std::vector<std::string> left;
    };
    const Case cases[] = {{2, 1, {"a", "b"}}, {0, 0, {"b", "c"}}, {1, 1, {"a", "c"}}};
    Make();
    for (const Case& test : cases) {
        m_list.DeleteAllItems();
        Add({"a", "b", "c"});
        m_list.DeleteItemEx(test.deleted);
        EXPECT_EQ(Texts(), test.left);
        EXPECT_EQ(m_list.GetFirstSelectedItemIndex(), test.selected);
    }
    m_list.DeleteItemByString("nothing");
    EXPECT_EQ(m_list.GetItemCount(), 2);
    m_list.DeleteItemByString("C");
    EXPECT_EQ(Texts(), std::vector<std::string>{"a"});
    m_list.SelectItemByIndex(0, true, true, false);
    m_list.SelectItemByIndex(-1, true, true, false);
    EXPECT_EQ(m_list.GetFirstSelectedItemIndex(), -1);
    EXPECT_EQ(m_list.GetFocusedItemIndex(), -1);
}

TEST_F(VNListCtrlTest, SortsByTextWithoutCaseAndByNumberLargestFirst)
{
    Make();
    Add({"b", "A", "c"});
    m_list.SortItemsBySpecifiedStyle(LVS_SORTDESCENDING, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"c", "b", "A"}));
    m_list.SortItemsBySpecifiedStyle(LVS_SORTASCENDING, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_FALSE(m_list.SortItemsByControlStyle());

    m_list.DeleteAllItems();
    m_list.InsertVNListCtrlExItem(0, false, 5, "five", 0, "");
    m_list.InsertVNListCtrlExItem(0, false, 10, "ten", 0, "");
    m_list.InsertVNListCtrlExItem(0, false, 1, "one", 0, "");
    m_list.Sort(0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ten", "five", "one"}));
    m_list.Sort(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "five", "ten"}));
    EXPECT_EQ(m_list.FindItemIndexByData(10), 2);
    EXPECT_EQ(m_list.FindItemIndexByData(7), -1);
}

TEST_F(VNListCtrlTest, ARefusedNameReopensTheEditorAndKeepsTheOldLabel)
{
    Make();
    Add({"old"});
    m_list.SelectItemByIndex(0, true, true, true);
    m_list.OnEditSelectedItem();
    EXPECT_EQ(End("bad"), "old");
    EXPECT_NE(m_list.GetEditControl(), nullptr);
    EXPECT_EQ(End(""), "old");
    EXPECT_EQ(m_list.validated, std::vector<std::string>{"bad"});
    EXPECT_TRUE(m_list.renamed.empty());
    m_list.OnEditSelectedItem();
    const std::string name = "n\xC3\xA9u \xE2\x82\xAC" + std::string(300, 'x') + "\xF0\x9F\x93\x81";
    EXPECT_EQ(End(name.c_str()), name);
    EXPECT_EQ(m_list.renamed, std::vector<std::string>{name});
    EXPECT_EQ(m_list.GetEditControl(), nullptr);
}

TEST_F(VNListCtrlTest, KeysEditOnlyWhatMayBeRenamedAndSelectAllOnlyInMultipleSelection)
{
    Make(LVS_SINGLESEL);
    Add({"a", "b"});
    PressCtrlA();
    EXPECT_EQ(m_list.GetSelectedCount(), 0u);
    m_list.ModifyStyle(LVS_SINGLESEL, 0);
    PressCtrlA();
    EXPECT_EQ(m_list.GetSelectedCount(), 2u);
    m_list.SendMessage(WM_KEYDOWN, VK_F2, 0);
    EXPECT_EQ(m_list.GetEditControl(), nullptr);  // two selected: no renaming
}

TEST_F(VNListCtrlTest, StyleBitsAndQueries)
{
    Make();
    m_list.ModifyVNStyle(VNLS_READONLY, VNLS_READONLY);
    EXPECT_EQ(m_list.GetVNStyle() & VNLS_READONLY, 0u);
    m_list.ModifyVNStyle(0, VNLS_READONLY);
    EXPECT_FALSE(m_list.QueryPaste());
    Add({"a"});
    m_list.SelectItemByIndex(0, true, true, false);
    EXPECT_FALSE(m_list.QueryCut());
    EXPECT_TRUE(m_list.QueryCopy());
    EXPECT_TRUE(m_list.QueryProperties());
}

}  // namespace
