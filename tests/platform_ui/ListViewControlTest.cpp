// The list view control: items and columns, the notifications and their
// order, texts cut whole, sorting, label editing, custom draw and hit tests;
// scrolling by bar, wheel and keys; Shift ranges; the focus frame; the
// header's dividers dragged and its titles pressed.
#include "SurfacePixels.h"
#include "WindowTestSupport.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScrollBar.h"

#include <set>
#include <string>
#include <vector>

namespace {

constexpr int ID_LIST = 300;

// Each test gets a visible parent with a report-style list as its child. What the list tells the
// parent through WM_NOTIFY is kept in the vectors below, so a test clears the vector it is
// interested in, acts on the list by message or injected input, and compares what arrived. The
// answers given in Notified steer the list as well, so changing one of them changes which
// notifications follow.
class ListView : public testing::Test {
protected:
    void SetUp() override
    {
        // Registered before the parent is created, so that notifications from the list's own
        // creation already find the handler. What Notified returns goes back as the answer to
        // WM_NOTIFY.
        TestWindows::HandleNext([this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_NOTIFY)
                return Notified(reinterpret_cast<NMHDR*>(lParam));
            return std::nullopt;
        });
        parent = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300});
        // The list is 300 pixels wide and its two columns take 120 + 80 = 200, which leaves an
        // empty strip at the right of each row. The hit tests and the overflow tests count on
        // these sizes.
        list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0, 300, 200, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_LIST)), nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        Column(0, "Name", 120);
        Column(1, "Size", 80);
    }
    void TearDown() override { DestroyWindow(parent); }

    // Sorts a notification into the vectors and chooses the answer. Custom draw is handled first
    // and returns early, so repainting never adds to codes and the exact comparisons there do not
    // depend on when the list paints.
    LRESULT Notified(NMHDR* header)
    {
        if (header->code == NM_CUSTOMDRAW) {
            auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
            stages.push_back(draw->nmcd.dwDrawStage);
            // Item stages are sent only if the answer to the first stage asks for them, and an
            // item's post-paint stage only if its pre-paint answer does. Without these two answers
            // stages would end after CDDS_PREPAINT.
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
                return CDRF_NOTIFYITEMDRAW;
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                // In a report list dwItemSpec is the row's index, so the second row alone gets the
                // red background.
                if (draw->nmcd.dwItemSpec == 1)
                    draw->clrTextBk = RGB(255, 0, 0);
                return CDRF_NOTIFYPOSTPAINT;
            }
            return 0;
        }
        codes.push_back(header->code);
        if (header->code == LVN_ITEMCHANGED)
            changed.push_back(reinterpret_cast<NMLISTVIEW*>(header)->iItem);
        // A cancelled edit arrives with a null text, which must be told apart before a string is
        // made of it. The answer decides whether the list takes the new text over.
        if (header->code == LVN_ENDLABELEDITA) {
            const char* text = reinterpret_cast<NMLVDISPINFOA*>(header)->item.pszText;
            edited.push_back(text != nullptr ? text : "(cancelled)");
            return acceptEdit;
        }
        // Zero has a meaning for some codes: it lets the change announced by LVN_ITEMCHANGING go
        // ahead, and after LVN_DELETEALLITEMS it asks for one LVN_DELETEITEM per item.
        return 0;
    }
    void Column(int index, const char* title, int width)
    {
        // The mask names the text and the width alone, so the zeros in the other members are not
        // read. The cast is needed because the same structure also serves for reading texts back.
        LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, width, const_cast<char*>(title), 0, 0};
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
    }
    // Appends an item and returns the index it really got. With a sorting style set, the list
    // picks the place by the text instead.
    int Add(const char* text, LPARAM data = 0)
    {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // An index past the end is brought down to the item count, which makes this an append for
        // lists shorter than 1000 items.
        item.iItem = 1000;
        item.pszText = const_cast<char*>(text);
        item.lParam = data;
        return static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    }
    // Reads a text into a buffer of exactly the given capacity, which includes the terminating
    // null and must be at least 1. A small capacity shows how the list cuts texts.
    std::string Text(int item, int column = 0, int capacity = 256)
    {
        // The filler makes a call that writes nothing visible: the result would be a run of X, not
        // an empty string.
        std::string buffer(static_cast<size_t>(capacity), 'X');
        LVITEMA info{};
        info.iSubItem = column;
        info.pszText = buffer.data();
        info.cchTextMax = capacity;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info));
        return buffer.c_str();
    }
    // Changes only the state bits named in the mask; bits in the mask but missing from bits are
    // cleared. Item -1 stands for every item.
    void Select(int item, UINT bits, UINT mask = LVIS_SELECTED | LVIS_FOCUSED)
    {
        LVITEMA info{};
        info.state = bits;
        info.stateMask = mask;
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info));
    }
    // Column 0 of each row from top to bottom, so that comparing the result checks the order of
    // the rows.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); ++i)
            texts.push_back(Text(i));
        return texts;
    }

    // Extra window styles for the list. SetUp reads it while creating the window, so a derived
    // fixture must fill it in before calling this SetUp.
    DWORD style = 0;
    TestWindows windows;
    HWND parent = nullptr;
    HWND list = nullptr;
    // Codes in the order they arrive, custom draw excepted. The header's notifications land here
    // too, since the list passes them on to its parent.
    std::vector<UINT> codes;
    // The item index of each LVN_ITEMCHANGED, in order.
    std::vector<int> changed;
    std::vector<DWORD> stages;
    std::vector<std::string> edited;
    // The answer to LVN_ENDLABELEDITA: TRUE keeps the typed text, FALSE leaves the item as it was.
    LRESULT acceptEdit = TRUE;
};

TEST_F(ListView, ColumnsLiveInTheHeaderAndTextsFollowTheirColumns)
{
    int first = Add("alpha");
    LVITEMA size{};
    size.iSubItem = 1;
    size.pszText = const_cast<char*>("12 KB");
    // The row comes from wParam and the column from iSubItem; the iItem in the structure plays no
    // part.
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(&size));
    auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 80);
    // A column inserted at 1 pushes the old column 1 to 2 and its texts go with it, so "12 KB" is
    // now read at 2 and the new column is empty. Deleting the new column brings the text back to
    // 1.
    Column(1, "Kind", 50);
    EXPECT_EQ(Text(first, 1), "");
    EXPECT_EQ(Text(first, 2), "12 KB");
    SendMessageA(list, LVM_DELETECOLUMN, 1, 0);
    EXPECT_EQ(Text(first, 1), "12 KB");
    // The constant is negative, so it is cut to a WORD to travel in the low half of lParam. The
    // fitted width includes some margin, hence the strict comparison with the bare text's width.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(static_cast<WORD>(LVSCW_AUTOSIZE_USEHEADER), 0));
    EXPECT_GT(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), SendMessageA(list, LVM_GETSTRINGWIDTHA, 0,
                                                                         reinterpret_cast<LPARAM>("alpha")));
}

TEST_F(ListView, SelectionChangesAreAskedThenToldAndDeletionsAreTold)
{
    Add("a", 10);
    Add("b", 11);
    Add("c", 12);
    // The three insertions have sent notifications of their own.
    codes.clear();
    // Both bits change in one call and are told as one pair: first the question, which the parent
    // could refuse, then the fact.
    Select(1, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(codes, (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
    // The mask leaves out LVIS_FOCUSED, so all three items become selected while the focus stays
    // on item 1.
    Select(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    // The search starts after the given item. Item 0 is selected too, but it is the start and is
    // passed over, so the answer is 1.
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, 0, LVNI_SELECTED), 1);
    codes.clear();
    SendMessageA(list, LVM_DELETEITEM, 0, 0);
    EXPECT_EQ(codes, std::vector<UINT>{LVN_DELETEITEM});
    codes.clear();
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    // Item 0 has gone already, so two deletions follow the announcement.
    EXPECT_EQ(codes, (std::vector<UINT>{LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListView, ASingleSelectionListKeepsOneSelectedItem)
{
    // The style is added to a list that already exists, so the list has to go by its current style
    // and not by the one it was created with.
    SetWindowLongA(list, GWL_STYLE, static_cast<LONG>(GetWindowLongA(list, GWL_STYLE) | LVS_SINGLESEL));
    Add("a");
    Add("b");
    Select(0, LVIS_SELECTED);
    changed.clear();
    Select(1, LVIS_SELECTED);
    // Selecting item 1 first takes the selection from item 0, and both changes are told in that
    // order.
    EXPECT_EQ(changed, (std::vector<int>{0, 1}));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST_F(ListView, TextsOfAnyBytesAreKeptAndCutOnlyBetweenCharacters)
{
    const std::string umlauts = "\xC3\xA4\xC3\xB6\xC3\xBC";  // three two-byte characters
    // Neither 0xFF nor a lone 0x80 is valid UTF-8, so the text survives only if the list stores
    // bytes without converting them.
    const std::string raw = "\xFF\x01 odd \x80";
    int first = Add(umlauts.c_str());
    int second = Add(raw.c_str());
    EXPECT_EQ(Text(first), umlauts);
    EXPECT_EQ(Text(second), raw);
    // One byte of the four goes to the null. The second character would need bytes 3 and 4, so it
    // is dropped whole and not split.
    EXPECT_EQ(Text(first, 0, 4), "\xC3\xA4");        // room for three bytes: one whole character
    EXPECT_EQ(Text(first, 0, 6), "\xC3\xA4\xC3\xB6");  // five bytes: two
    EXPECT_EQ(Text(first, 0, 1), "");
    // Long enough to show that stored texts are not cut at a small fixed size.
    const std::string longName(5000, 'n');
    int third = Add(longName.c_str());
    EXPECT_EQ(Text(third, 0, 6000), longName);
}

TEST_F(ListView, FindsByWholeTextPrefixOrData)
{
    Add("Readme.txt", 7);
    Add("setup.exe", 8);
    // LVFI_STRING alone compares the whole text without regard to case. The start index -1 passed
    // below means from the first item on.
    LVFINDINFOA find{LVFI_STRING, "SETUP.EXE", 0, {}, 0};
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
    find = {LVFI_PARTIAL | LVFI_STRING, "read", 0, {}, 0};
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 0);
    // Starting after item 0 skips the only match, and without LVFI_WRAP the search does not return
    // to the start.
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, 0, reinterpret_cast<LPARAM>(&find)), -1);
    find = {LVFI_PARAM, nullptr, 8, {}, 0};
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
}

// The list hands over the lParam of two items and, as sign, the wParam of LVM_SORTITEMS. With 1
// the data rises and with -1 it falls.
int CompareData(LPARAM first, LPARAM second, LPARAM sign)
{
    return static_cast<int>(sign) * (first < second ? -1 : first > second ? 1 : 0);
}

TEST_F(ListView, SortsThroughTheCallerOrByTheStyle)
{
    Add("b", 2);
    Add("A", 3);
    Add("c", 1);
    // The data are b=2, A=3, c=1. Falling order gives 3, 2, 1, which is A, b, c.
    SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&CompareData));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "b", "c"}));
    SendMessageA(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&CompareData));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"c", "b", "A"}));
    SetWindowLongA(list, GWL_STYLE, static_cast<LONG>(GetWindowLongA(list, GWL_STYLE) | LVS_SORTDESCENDING));
    // With no comparison function the list sorts by text in the direction its style names.
    SendMessageA(list, LVM_SORTITEMS, 0, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"c", "b", "A"}));
    // Add asks for the end, but the sorting style decides: in falling order "d" comes before "c"
    // and lands on row 0.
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
    // Two- and three-byte characters and 409 bytes in all, to show that the edit control neither
    // breaks characters nor limits the length.
    const std::string name = "n\xC3\xA9w \xE2\x82\xAC " + std::string(400, 'x');
    SetWindowTextA(edit, name.c_str());
    // Sent straight to the edit control, so editing has ended and been told by the time the call
    // returns.
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(edited, std::vector<std::string>{name});
    EXPECT_EQ(Text(item, 0, 1024), name);
    EXPECT_EQ(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0), 0);

    edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(item), 0));
    SetWindowTextA(edit, "ignored");
    SendMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    // From here on the parent refuses. "refused" is still reported in edited, but the item keeps
    // the name accepted first.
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
    // Finishes any painting still due, so that the stages recorded after the clear come from a
    // single full repaint.
    UpdateWindow(list);
    stages.clear();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    // CDDS_POSTPAINT is missing because the answer to CDDS_PREPAINT asked for item stages only.
    EXPECT_EQ(stages, (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPOSTPAINT, CDDS_ITEMPREPAINT,
                                          CDDS_ITEMPOSTPAINT}));
    // The message reads from left which part of the item is wanted, then overwrites the structure
    // with the rectangle.
    RECT second{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    HDC dc = GetDC(list);
    // A point near the row's right end, in the empty Size column, where no glyph can cover the
    // background.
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
    // State images are 16 pixels wide, so x = 4 is on the icon and x = 40 on the label. Column 1
    // covers 120 to 199, which holds 150, and 250 lies right of the last column. The last case is
    // below the last row.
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
    // Fails because the list has destroyed the image list along with itself, which proves that it
    // owned it.
    EXPECT_FALSE(ImageList_Destroy(states));
}

// --- Scrolling ---

class ListViewScrolling : public ListView {
protected:
    // Adds enough rows to overflow and gives the list the focus, which injected key strokes need
    // in order to reach it.
    void SetUp() override
    {
        ListView::SetUp();
        for (int i = 0; i < 40; ++i)
            Add(("item " + std::to_string(i)).c_str());
        // Asked of the list, since the number of rows that fit depends on the font. Expected
        // positions are written in terms of it.
        page = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
        SetFocus(list);
        TestWindows::Pump();
    }
    int Top() { return static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0)); }
    int Focused() { return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)); }
    // Each hit becomes the start of the next search, which begins after it; -1 both starts the
    // walk and ends it.
    std::set<int> Selected()
    {
        std::set<int> selected;
        for (int item = -1; (item = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(item),
                                                                  LVNI_SELECTED))) >= 0;)
            selected.insert(item);
        return selected;
    }
    // Injected input waits in the queue, so the messages are pumped before the caller looks at the
    // result.
    void Key(UINT key, const std::vector<UINT>& held = {})
    {
        InjectKeyStroke(key, held);
        TestWindows::Pump();
    }
    // A click on an item's label, with keys held.
    void ClickItem(int item, const std::vector<UINT>& held = {})
    {
        // Nothing is scrolled here: the item must already be on show for the click to meet it.
        RECT label{LVIR_LABEL, 0, 0, 0};
        SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&label));
        POINT point{label.left + 10, (label.top + label.bottom) / 2};
        ClientToScreen(list, &point);
        InjectClickWith(point, held);
        TestWindows::Pump();
    }

    int page = 0;
};

// Each step from where the one before left the list: the first row shown and
// the focused item after it.
constexpr int asItWas = -100;

// An expected row is a count of rows plus a number of pages, so the table holds for any page size
// in the range the test asserts. For example, -1 rows and 1 page is row 9 when a page shows 10.
struct ScrollStep {
    const char* what;
    UINT message;  // WM_VSCROLL, WM_MOUSEWHEEL, WM_KEYDOWN or LVM_ENSUREVISIBLE
    WPARAM wParam;
    int top;  // rows, and pages of the rows a page shows
    int pages;
    int focused;  // rows and pages, or as it was
    int focusedPages;
};

TEST_F(ListViewScrolling, RequestsWheelAndKeysMoveTheRows)
{
    // The wheel moves three rows, and the second page-down key reaches almost two pages down;
    // within these bounds neither runs into an end of the 40 rows.
    ASSERT_GT(page, 3);
    ASSERT_LT(page, 20);
    // The first row shown when the list is scrolled fully down: 30 if a page shows 10.
    const int last = 40 - page;
    const ScrollStep steps[] = {
        {"line down", WM_VSCROLL, SB_LINEDOWN, 1, 0, asItWas, 0},
        {"page down", WM_VSCROLL, SB_PAGEDOWN, 1, 1, asItWas, 0},
        {"line up", WM_VSCROLL, SB_LINEUP, 0, 1, asItWas, 0},
        {"page up", WM_VSCROLL, SB_PAGEUP, 0, 0, asItWas, 0},
        {"thumb", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 7, 0, asItWas, 0},
        {"top", WM_VSCROLL, SB_TOP, 0, 0, asItWas, 0},
        {"bottom", WM_VSCROLL, SB_BOTTOM, last, 0, asItWas, 0},
        {"past the end", WM_VSCROLL, SB_LINEDOWN, last, 0, asItWas, 0},
        {"wheel towards the start", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), last - 3, 0, asItWas, 0},
        {"wheel towards the end", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), last, 0, asItWas, 0},
        {"home", WM_KEYDOWN, VK_HOME, 0, 0, 0, 0},
        {"page down key: to the page's last row", WM_KEYDOWN, VK_NEXT, 0, 0, -1, 1},
        {"page down key again: a page on", WM_KEYDOWN, VK_NEXT, -1, 1, -2, 2},
        {"page up key: to the page's first row", WM_KEYDOWN, VK_PRIOR, -1, 1, -1, 1},
        {"end", WM_KEYDOWN, VK_END, last, 0, 39, 0},
        {"up", WM_KEYDOWN, VK_UP, last, 0, 38, 0},
        {"ensure visible", LVM_ENSUREVISIBLE, 2, 2, 0, asItWas, 0},
    };
    // The steps depend on their order. With 10 rows a page, the first page-down key moves the
    // focus from 0 to 9 without scrolling, the second makes 9 the top row and focuses 18, and page
    // up then returns to row 9.
    for (const ScrollStep& step : steps) {
        SCOPED_TRACE(step.what);
        const int focusedBefore = Focused();
        // Keys go in as real strokes by way of the focus; the other messages are sent directly to
        // the list.
        if (step.message == WM_KEYDOWN)
            Key(static_cast<UINT>(step.wParam));
        else
            SendMessageA(list, step.message, step.wParam, 0);
        EXPECT_EQ(Top(), step.top + step.pages * page);
        EXPECT_EQ(Focused(), step.focused == asItWas ? focusedBefore : step.focused + step.focusedPages * page);
        EXPECT_EQ(GetScrollPos(list, SB_VERT), Top());
    }
}

// The bars come when the rows or the columns overflow, and are used by mouse.
TEST_F(ListView, BarsComeWhenRowsOrColumnsOverflowAndScrollByMouse)
{
    Add("one");
    EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
    for (int i = 0; i < 30; ++i)
        Add("more");
    EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL, 0);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    // 31 rows are numbered from 0, so the range ends at 30.
    EXPECT_EQ(info.nMax, 30);
    EXPECT_EQ(static_cast<int>(info.nPage), SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));

    TestWindows::Pump();
    RECT frame{};
    GetWindowRect(list, &frame);
    // No horizontal bar is shown yet, so the vertical bar reaches down to the corner and its arrow
    // lies under this point.
    InjectClick(VK_LBUTTON, POINT{frame.right - 8, frame.bottom - 8});  // the down arrow
    TestWindows::Pump();
    EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 1);

    // The columns now take 120 + 400 = 520 pixels, more than the list's 300. The horizontal bar
    // counts in pixels, and its range ends at 519.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(400, 0));
    EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL, 0);
    RECT client{};
    GetClientRect(list, &client);
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
    EXPECT_EQ(info.nMax, 519);
    EXPECT_EQ(static_cast<int>(info.nPage), client.right);
    SendMessageA(list, WM_HSCROLL, SB_PAGEDOWN, 0);
    // A whole page would go too far. With a client width of 280, for instance, the scroll stops at
    // 520 - 280 = 240.
    const int scrolled = 520 - client.right;  // no further than the columns' end
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), scrolled);
    // The header and the cells move left together.
    auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    RECT title{};
    SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&title));
    // Two points, because a RECT is mapped as its two corners.
    MapWindowPoints(header, list, reinterpret_cast<POINT*>(&title), 2);
    EXPECT_EQ(title.left, 120 - scrolled);
    // At least 220 pixels are scrolled away, so x = 10 falls past the 120 pixels of column 0.
    LVHITTESTINFO hit{{10, 40}, 0, 0, 0};
    SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.iSubItem, 1);
}

// The wheel tilted scrolls the columns across, three characters' steps a
// notch, never past either end.
TEST_F(ListView, TheTiltedWheelScrollsTheColumnsAcross)
{
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(400, 0));
    TestWindows::Pump();
    RECT frame{};
    GetWindowRect(list, &frame);
    const POINT over{frame.left + 50, frame.top + 50};
    // 48 pixels a notch. One notch gives 48 and two more give 144, still short of the end; ten
    // notches back would pass 0 and stop there.
    const int step = 3 * 16;
    InjectMouseWheel(over, WHEEL_DELTA, true);
    TestWindows::Pump();
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), step);
    InjectMouseWheel(over, 2 * WHEEL_DELTA, true);
    TestWindows::Pump();
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), 3 * step);
    InjectMouseWheel(over, -10 * WHEEL_DELTA, true);
    TestWindows::Pump();
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), 0);
}

// Shift extends from the mark, Ctrl adds to the selection or moves the focus
// alone; a single-selection list takes neither.
struct RangeStep {
    const char* what;
    int click;  // an item to click, else the key
    UINT key;
    std::vector<UINT> held;
    // Left empty, it stands for the long range from item 10 to the last, which the test builds in
    // a loop.
    std::set<int> selected;
    int focused;
};

TEST_F(ListViewScrolling, ShiftSelectsRangesFromTheMark)
{
    // The mark stays while Shift extends, so from 2 the range grows to 5, flips to 0 and shrinks
    // to 1. Ctrl with a click or with space moves the mark, to 7 and then 10, which is why Shift
    // with End selects 10 to 39. Ctrl with Down moves only the focus.
    const RangeStep steps[] = {
        {"click", 2, 0, {}, {2}, 2},
        {"shift click", 5, 0, {VK_SHIFT}, {2, 3, 4, 5}, 5},
        {"shift click before the mark", 0, 0, {VK_SHIFT}, {0, 1, 2}, 0},
        {"shift down", -1, VK_DOWN, {VK_SHIFT}, {1, 2}, 1},
        {"ctrl click adds", 7, 0, {VK_CONTROL}, {1, 2, 7}, 7},
        {"ctrl shift click adds a range from the new mark", 9, 0, {VK_CONTROL, VK_SHIFT}, {1, 2, 7, 8, 9}, 9},
        {"ctrl down moves the focus alone", -1, VK_DOWN, {VK_CONTROL}, {1, 2, 7, 8, 9}, 10},
        {"ctrl space toggles the focused", -1, VK_SPACE, {VK_CONTROL}, {1, 2, 7, 8, 9, 10}, 10},
        {"shift end", -1, VK_END, {VK_SHIFT}, {}, 39},
        {"plain down", -1, VK_DOWN, {}, {39}, 39},
    };
    std::set<int> toEnd;
    for (int item = 10; item < 40; ++item)
        toEnd.insert(item);
    for (const RangeStep& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.click >= 0)
            ClickItem(step.click, step.held);
        else
            Key(step.key, step.held);
        EXPECT_EQ(Selected(), step.selected.empty() ? toEnd : step.selected);
        EXPECT_EQ(Focused(), step.focused);
    }
    // The last plain key had nowhere further to go, yet it reduced the selection to item 39 and
    // set the mark there.
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), 39);
}

TEST_F(ListViewScrolling, ASingleSelectionListTakesNoRange)
{
    SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | LVS_SINGLESEL);
    ClickItem(2);
    // Shift is ignored for the selection: the click moves it from 2 to 5, and the key below moves
    // it on to 6.
    ClickItem(5, {VK_SHIFT});
    Key(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ(Selected(), std::set<int>{6});
}

// The focused item is framed with a dotted line while the list has the focus.
TEST_F(ListViewScrolling, TheFocusedItemIsFramed)
{
    ClickItem(2);
    // Not being selected matters: the label's background is then the plain window colour, and
    // other pixels on its top line come from the frame.
    Key(VK_DOWN, {VK_CONTROL});  // the focus on item 3, which is not selected
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&label));
    const auto framed = [&] {
        int dots = 0;
        for (LONG x = label.left; x < label.right; ++x)
            dots += ClientPixel(list, x, label.top) != GetSysColor(COLOR_WINDOW) ? 1 : 0;
        return dots;
    };
    // A dotted line colours about every second pixel. A label 90 wide would have some 45 dots,
    // clear of the 30 demanded here.
    EXPECT_GT(framed(), (label.right - label.left) / 3);
    SetFocus(parent);
    TestWindows::Pump();
    EXPECT_EQ(framed(), 0) << "not without the focus";
}

// --- The header ---

class ListViewHeader : public ListView {
protected:
    // Clears codes last, so that the header tests see only what their own input causes.
    void SetUp() override
    {
        ListView::SetUp();
        header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
        TestWindows::Pump();
        codes.clear();
    }
    // The screen position of a point at x in the header, halfway down the titles, as injected
    // mouse input needs it.
    POINT OnHeader(int x)
    {
        RECT title{};
        SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&title));
        POINT point{x, (title.top + title.bottom) / 2};
        ClientToScreen(header, &point);
        return point;
    }
    std::vector<UINT> HeaderCodes() const
    {
        std::vector<UINT> result;
        // These codes are negative numbers held as unsigned and count downwards, so HDN_TRACKA is
        // the lowest of the range and HDN_ITEMCHANGINGA the highest.
        for (UINT code : codes)
            if (code >= HDN_TRACKA && code <= HDN_ITEMCHANGINGA)
                result.push_back(code);
        return result;
    }

    HWND header = nullptr;
};

// The divider between the first two titles, dragged 30 pixels right: the
// column follows the pointer, with the notifications of each step.
TEST_F(ListViewHeader, ADraggedDividerSizesItsColumn)
{
    InjectMouseMove(OnHeader(119));
    EXPECT_EQ(GetCursor(), LoadSystemCursor(IDC_SIZEWE));
    // The divider is at 120 and is caught one pixel before it. The width changes by the distance
    // moved and does not jump to the pointer: 120 + (149 - 119) = 150.
    InjectMouseButton(VK_LBUTTON, true, OnHeader(119));
    InjectMouseMove(OnHeader(149));
    InjectMouseButton(VK_LBUTTON, false, OnHeader(149));
    TestWindows::Pump();
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 150);
    const std::vector<UINT> wanted{HDN_BEGINTRACKA, HDN_TRACKA, HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA, HDN_ENDTRACKA};
    EXPECT_EQ(HeaderCodes(), wanted);
    LVHITTESTINFO hit{{140, 40}, 0, 0, 0};
    SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.iSubItem, 0) << "the cells follow their column";

    InjectMouseMove(OnHeader(60));
    EXPECT_EQ(GetCursor(), LoadSystemCursor(IDC_ARROW));
}

TEST_F(ListViewHeader, AParentRefusingTheTrackKeepsTheWidth)
{
    // TRUE as the answer to HDN_BEGINTRACKA forbids the drag. The 50 pixels moved below would
    // otherwise have made the column 170 wide.
    TestWindows::Handle(parent, [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == HDN_BEGINTRACKA)
            return TRUE;
        return std::nullopt;
    });
    InjectMouseButton(VK_LBUTTON, true, OnHeader(120));
    InjectMouseMove(OnHeader(170));
    InjectMouseButton(VK_LBUTTON, false, OnHeader(170));
    TestWindows::Pump();
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
}

// Escape puts the width back.
TEST_F(ListViewHeader, EscapeEndsTheDragWithTheWidthItHad)
{
    InjectMouseButton(VK_LBUTTON, true, OnHeader(121));
    InjectMouseMove(OnHeader(60));
    TestWindows::Pump();
    // The width follows during the drag, before the button is released: 120 + (60 - 121) = 59.
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 59);
    // Sent to the header itself, so it does not matter which window has the focus. The later
    // release, with the pointer still at 60, must not size the column again.
    SendMessageA(header, WM_KEYDOWN, VK_ESCAPE, 0);
    InjectMouseButton(VK_LBUTTON, false, OnHeader(60));
    TestWindows::Pump();
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
}

TEST_F(ListViewHeader, ADoubleClickOnADividerFitsTheColumnToItsTexts)
{
    Add("a rather longer name than the column holds, and then some");
    // Two quick clicks on the same spot make the double click.
    InjectClick(VK_LBUTTON, OnHeader(119));
    InjectClick(VK_LBUTTON, OnHeader(119));
    TestWindows::Pump();
    EXPECT_NE(std::find(codes.begin(), codes.end(), HDN_DIVIDERDBLCLICKA), codes.end());
    const auto width = SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0);
    EXPECT_GT(width, SendMessageA(list, LVM_GETSTRINGWIDTHA, 0,
                                  reinterpret_cast<LPARAM>("a rather longer name than the column holds, and then some")));
}

// A title is a button that sorts: pressed in while held, told as a column
// click on release; LVS_NOSORTHEADER makes it neither.
struct TitleCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    DWORD style;
    bool pressedLook;
    bool clicked;
};

class ListViewTitles : public ListViewHeader, public testing::WithParamInterface<TitleCase> {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which creates the list with this style.
        style = GetParam().style;
        ListViewHeader::SetUp();
    }
};

TEST_P(ListViewTitles, ArePressedAndClickedAsTheStyleSays)
{
    const TitleCase& title = GetParam();
    // A pixel at the edge of the first title, where a raised and a pressed button differ. Its
    // colour is compared only with itself, so the test assumes no particular colours.
    const COLORREF raised = ClientPixel(header, 1, 1);
    // The middle of the first title, well away from the divider, so the press cannot start a drag.
    InjectMouseButton(VK_LBUTTON, true, OnHeader(60));
    TestWindows::Pump();
    const COLORREF held = ClientPixel(header, 1, 1);
    InjectMouseButton(VK_LBUTTON, false, OnHeader(60));
    TestWindows::Pump();
    EXPECT_EQ(held != raised, title.pressedLook);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LVN_COLUMNCLICK), title.clicked ? 1 : 0);
    EXPECT_EQ(ClientPixel(header, 1, 1), raised);
}

INSTANTIATE_TEST_SUITE_P(Styles, ListViewTitles,
                         testing::Values(TitleCase{"Sorting", 0, true, true},
                                         TitleCase{"NoSortHeader", LVS_NOSORTHEADER, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
