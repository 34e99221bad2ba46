// The list view control: items and columns, the notifications and their
// order, texts cut whole, sorting, label editing, custom draw and hit tests.
#include "WindowTestSupport.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"

#include <string>
#include <vector>

namespace {

constexpr int ID_LIST = 300;

class ListView : public testing::Test {
protected:
    void SetUp() override
    {
        TestWindows::HandleNext([this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_NOTIFY)
                return Notified(reinterpret_cast<NMHDR*>(lParam));
            return std::nullopt;
        });
        parent = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300});
        list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0, 300, 200, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_LIST)), nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        Column(0, "Name", 120);
        Column(1, "Size", 80);
    }
    void TearDown() override { DestroyWindow(parent); }

    LRESULT Notified(NMHDR* header)
    {
        if (header->code == NM_CUSTOMDRAW) {
            auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
            stages.push_back(draw->nmcd.dwDrawStage);
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
                return CDRF_NOTIFYITEMDRAW;
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                if (draw->nmcd.dwItemSpec == 1)
                    draw->clrTextBk = RGB(255, 0, 0);
                return CDRF_NOTIFYPOSTPAINT;
            }
            return 0;
        }
        codes.push_back(header->code);
        if (header->code == LVN_ITEMCHANGED)
            changed.push_back(reinterpret_cast<NMLISTVIEW*>(header)->iItem);
        if (header->code == LVN_ENDLABELEDITA) {
            const char* text = reinterpret_cast<NMLVDISPINFOA*>(header)->item.pszText;
            edited.push_back(text != nullptr ? text : "(cancelled)");
            return acceptEdit;
        }
        return 0;
    }
    void Column(int index, const char* title, int width)
    {
        LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, width, const_cast<char*>(title), 0, 0};
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
    }
    int Add(const char* text, LPARAM data = 0)
    {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = 1000;
        item.pszText = const_cast<char*>(text);
        item.lParam = data;
        return static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    }
    std::string Text(int item, int column = 0, int capacity = 256)
    {
        std::string buffer(static_cast<size_t>(capacity), 'X');
        LVITEMA info{};
        info.iSubItem = column;
        info.pszText = buffer.data();
        info.cchTextMax = capacity;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info));
        return buffer.c_str();
    }
    void Select(int item, UINT bits, UINT mask = LVIS_SELECTED | LVIS_FOCUSED)
    {
        LVITEMA info{};
        info.state = bits;
        info.stateMask = mask;
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info));
    }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); ++i)
            texts.push_back(Text(i));
        return texts;
    }

    DWORD style = 0;
    TestWindows windows;
    HWND parent = nullptr;
    HWND list = nullptr;
    std::vector<UINT> codes;
    std::vector<int> changed;
    std::vector<DWORD> stages;
    std::vector<std::string> edited;
    LRESULT acceptEdit = TRUE;
};

TEST_F(ListView, ColumnsLiveInTheHeaderAndTextsFollowTheirColumns)
{
    int first = Add("alpha");
    LVITEMA size{};
    size.iSubItem = 1;
    size.pszText = const_cast<char*>("12 KB");
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(&size));
    auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 80);
    Column(1, "Kind", 50);
    EXPECT_EQ(Text(first, 1), "");
    EXPECT_EQ(Text(first, 2), "12 KB");
    SendMessageA(list, LVM_DELETECOLUMN, 1, 0);
    EXPECT_EQ(Text(first, 1), "12 KB");
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(static_cast<WORD>(LVSCW_AUTOSIZE_USEHEADER), 0));
    EXPECT_GT(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), SendMessageA(list, LVM_GETSTRINGWIDTHA, 0,
                                                                         reinterpret_cast<LPARAM>("alpha")));
}

TEST_F(ListView, SelectionChangesAreAskedThenToldAndDeletionsAreTold)
{
    Add("a", 10);
    Add("b", 11);
    Add("c", 12);
    codes.clear();
    Select(1, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(codes, (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
    Select(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, 0, LVNI_SELECTED), 1);
    codes.clear();
    SendMessageA(list, LVM_DELETEITEM, 0, 0);
    EXPECT_EQ(codes, std::vector<UINT>{LVN_DELETEITEM});
    codes.clear();
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(codes, (std::vector<UINT>{LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListView, ASingleSelectionListKeepsOneSelectedItem)
{
    SetWindowLongA(list, GWL_STYLE, static_cast<LONG>(GetWindowLongA(list, GWL_STYLE) | LVS_SINGLESEL));
    Add("a");
    Add("b");
    Select(0, LVIS_SELECTED);
    changed.clear();
    Select(1, LVIS_SELECTED);
    EXPECT_EQ(changed, (std::vector<int>{0, 1}));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST_F(ListView, TextsOfAnyBytesAreKeptAndCutOnlyBetweenCharacters)
{
    const std::string umlauts = "\xC3\xA4\xC3\xB6\xC3\xBC";  // three two-byte characters
    const std::string raw = "\xFF\x01 odd \x80";
    int first = Add(umlauts.c_str());
    int second = Add(raw.c_str());
    EXPECT_EQ(Text(first), umlauts);
    EXPECT_EQ(Text(second), raw);
    EXPECT_EQ(Text(first, 0, 4), "\xC3\xA4");        // room for three bytes: one whole character
    EXPECT_EQ(Text(first, 0, 6), "\xC3\xA4\xC3\xB6");  // five bytes: two
    EXPECT_EQ(Text(first, 0, 1), "");
    const std::string longName(5000, 'n');
    int third = Add(longName.c_str());
    EXPECT_EQ(Text(third, 0, 6000), longName);
}

TEST_F(ListView, FindsByWholeTextPrefixOrData)
{
    Add("Readme.txt", 7);
    Add("setup.exe", 8);
    LVFINDINFOA find{LVFI_STRING, "SETUP.EXE", 0, {}, 0};
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
    find = {LVFI_PARTIAL | LVFI_STRING, "read", 0, {}, 0};
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 0);
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, 0, reinterpret_cast<LPARAM>(&find)), -1);
    find = {LVFI_PARAM, nullptr, 8, {}, 0};
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
}

int CompareData(LPARAM first, LPARAM second, LPARAM sign)
{
    return static_cast<int>(sign) * (first < second ? -1 : first > second ? 1 : 0);
}

TEST_F(ListView, SortsThroughTheCallerOrByTheStyle)
{
    Add("b", 2);
    Add("A", 3);
    Add("c", 1);
    SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&CompareData));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "b", "c"}));
    SendMessageA(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&CompareData));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"c", "b", "A"}));
    SetWindowLongA(list, GWL_STYLE, static_cast<LONG>(GetWindowLongA(list, GWL_STYLE) | LVS_SORTDESCENDING));
    SendMessageA(list, LVM_SORTITEMS, 0, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"c", "b", "A"}));
    Add("d");
    EXPECT_EQ(Text(0), "d");
}

TEST_F(ListView, LabelEditingTellsTheNewTextOrItsCancel)
{
    int item = Add("old name");
    codes.clear();
    auto edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(item), 0));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(codes, std::vector<UINT>{LVN_BEGINLABELEDITA});
    const std::string name = "n\xC3\xA9w \xE2\x82\xAC " + std::string(400, 'x');
    SetWindowTextA(edit, name.c_str());
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(edited, std::vector<std::string>{name});
    EXPECT_EQ(Text(item, 0, 1024), name);
    EXPECT_EQ(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0), 0);

    edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(item), 0));
    SetWindowTextA(edit, "ignored");
    SendMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    acceptEdit = FALSE;
    edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(item), 0));
    SetWindowTextA(edit, "refused");
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(edited, (std::vector<std::string>{name, "(cancelled)", "refused"}));
    EXPECT_EQ(Text(item, 0, 1024), name);
}

TEST_F(ListView, CustomDrawStagesComeInOrderAndTheirColoursAreDrawn)
{
    Add("one");
    Add("two");
    UpdateWindow(list);
    stages.clear();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    EXPECT_EQ(stages, (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPOSTPAINT, CDDS_ITEMPREPAINT,
                                          CDDS_ITEMPOSTPAINT}));
    RECT second{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    HDC dc = GetDC(list);
    EXPECT_EQ(GetPixel(dc, second.right - 3, second.top + 2), RGB(255, 0, 0));
    ReleaseDC(list, dc);
}

TEST_F(ListView, HitTestsNameTheStateIconTheLabelAndTheColumn)
{
    HIMAGELIST states = ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(states));
    Add("one");
    Add("two");
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    struct Case {
        POINT point;
        int item;
        UINT flags;
        int column;
    };
    const Case cases[] = {
        {{4, row.top + 2}, 1, LVHT_ONITEMSTATEICON, 0},
        {{40, row.top + 2}, 1, LVHT_ONITEMLABEL, 0},
        {{150, row.top + 2}, 1, LVHT_ONITEMLABEL, 1},
        {{250, row.top + 2}, -1, LVHT_NOWHERE, 0},
        {{40, row.bottom + 2}, -1, LVHT_NOWHERE, 0},
    };
    for (const Case& test : cases) {
        LVHITTESTINFO hit{test.point, 0, 0, 0};
        EXPECT_EQ(SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), test.item);
        EXPECT_EQ(hit.flags, test.flags);
        EXPECT_EQ(hit.iSubItem, test.column);
    }
    DestroyWindow(list);  // destroys its image lists unless they are shared
    EXPECT_FALSE(ImageList_Destroy(states));
}

}  // namespace
