// The tree view control: items and their places, callbacks, expansion and
// selection with their notification pairs, deletion order, sorting, label
// editing, hit tests, keys, drags, custom draw and what is drawn.
#include "WindowTestSupport.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/TreeView.h"

#include <string>
#include <vector>

namespace {

constexpr int ID_TREE = 310;

class TreeView : public testing::Test {
protected:
    void SetUp() override
    {
        TestWindows::HandleNext([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_NOTIFY)
                return Notified(reinterpret_cast<NMHDR*>(lParam));
            if (message == WM_CONTEXTMENU)
                contextMenus.push_back(reinterpret_cast<HWND>(wParam));
            return std::nullopt;
        });
        parent = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300});
        Make(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    }
    void TearDown() override { DestroyWindow(parent); }

    void Make(DWORD style)
    {
        if (tree != nullptr)
            DestroyWindow(tree);
        tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 170, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_TREE)), nullptr, nullptr);
        ASSERT_NE(tree, nullptr);
        log.clear();
    }

    LRESULT Notified(NMHDR* header)
    {
        if (header->code == NM_CUSTOMDRAW) {
            auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
                return CDRF_NOTIFYITEMDRAW;
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw->nmcd.lItemlParam == redParam)
                draw->clrTextBk = RGB(255, 0, 0);
            return CDRF_DODEFAULT;
        }
        if (header->code == TVN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
            if (info->item.mask & TVIF_TEXT)
                CopyTextToBuffer("call" + std::to_string(info->item.lParam), info->item.pszText,
                          info->item.cchTextMax);
            if (info->item.mask & TVIF_IMAGE)
                info->item.iImage = 1;
            if (info->item.mask & TVIF_CHILDREN)
                info->item.cChildren = 1;
            return 0;
        }
        if (header->code == NM_SETFOCUS || header->code == NM_KILLFOCUS)
            return 0;
        auto* change = reinterpret_cast<NMTREEVIEWA*>(header);
        std::string entry = Name(header->code);
        if (header->code == TVN_DELETEITEMA)
            entry += " " + Text(change->itemOld.hItem);
        if (header->code == TVN_SELCHANGINGA || header->code == TVN_SELCHANGEDA ||
            header->code == TVN_ITEMEXPANDINGA || header->code == TVN_ITEMEXPANDEDA || header->code == TVN_BEGINDRAGA)
            entry += " " + Text(change->itemNew.hItem);
        if (header->code == TVN_SELCHANGEDA && change->action != TVC_UNKNOWN)
            entry += change->action == TVC_BYMOUSE ? " by mouse" : " by keyboard";
        if (header->code == TVN_ENDLABELEDITA) {
            const char* text = reinterpret_cast<NMTVDISPINFOA*>(header)->item.pszText;
            entry += std::string(" ") + (text != nullptr ? text : "(cancelled)");
        }
        log.push_back(entry);
        if (header->code == TVN_SELCHANGINGA)
            return refuseSelection;
        if (header->code == TVN_ITEMEXPANDINGA)
            return refuseExpansion;
        if (header->code == TVN_ENDLABELEDITA)
            return acceptEdit;
        if (header->code == TVN_BEGINDRAGA)
            dragPoint = change->ptDrag;
        return 0;
    }
    static std::string Name(UINT code)
    {
        switch (code) {
        case TVN_SELCHANGINGA: return "selchanging";
        case TVN_SELCHANGEDA: return "selchanged";
        case TVN_ITEMEXPANDINGA: return "expanding";
        case TVN_ITEMEXPANDEDA: return "expanded";
        case TVN_DELETEITEMA: return "delete";
        case TVN_BEGINDRAGA: return "begindrag";
        case TVN_BEGINLABELEDITA: return "beginedit";
        case TVN_ENDLABELEDITA: return "endedit";
        case TVN_KEYDOWN: return "keydown";
        case NM_CLICK: return "click";
        case NM_DBLCLK: return "dblclk";
        case NM_RCLICK: return "rclick";
        default: return std::to_string(static_cast<int>(code));
        }
    }

    HTREEITEM Add(const char* text, HTREEITEM parentItem = TVI_ROOT, HTREEITEM after = TVI_LAST, LPARAM data = 0)
    {
        TVINSERTSTRUCTA insert{};
        insert.hParent = parentItem;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(text);
        insert.item.lParam = data;
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    std::string Text(HTREEITEM item, int capacity = 256)
    {
        std::string buffer(static_cast<size_t>(capacity), 'X');
        TVITEMA info{};
        info.mask = TVIF_TEXT | TVIF_HANDLE;
        info.hItem = item;
        info.pszText = buffer.data();
        info.cchTextMax = capacity;
        if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info)))
            return "(none)";
        return buffer.c_str();
    }
    HTREEITEM Next(HTREEITEM item, UINT code)
    {
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    std::vector<std::string> Children(HTREEITEM item = TVI_ROOT)
    {
        std::vector<std::string> texts;
        for (HTREEITEM child = Next(item, TVGN_CHILD); child != nullptr; child = Next(child, TVGN_NEXT))
            texts.push_back(Text(child));
        return texts;
    }
    BOOL Expand(HTREEITEM item, UINT code)
    {
        return static_cast<BOOL>(SendMessageA(tree, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
    }
    BOOL Select(HTREEITEM item, UINT code = TVGN_CARET)
    {
        return static_cast<BOOL>(SendMessageA(tree, TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    UINT StateOf(HTREEITEM item, UINT mask)
    {
        return static_cast<UINT>(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
    }
    RECT ItemRect(HTREEITEM item, bool textOnly)
    {
        RECT rect{};
        EXPECT_TRUE(TreeView_GetItemRect(tree, item, &rect, textOnly));
        return rect;
    }
    TVHITTESTINFO Hit(int x, int y)
    {
        TVHITTESTINFO info{{x, y}, 0, nullptr};
        SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    }
    POINT Screen(int x, int y)
    {
        POINT point{x, y};
        ClientToScreen(tree, &point);
        return point;
    }
    COLORREF Pixel(int x, int y)
    {
        UpdateWindow(tree);
        HDC dc = GetDC(tree);
        COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(tree, dc);
        return colour;
    }
    int Count(RECT rect, COLORREF colour)
    {
        UpdateWindow(tree);
        HDC dc = GetDC(tree);
        int count = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                count += GetPixel(dc, x, y) == colour ? 1 : 0;
        ReleaseDC(tree, dc);
        return count;
    }
    // a (a1 (a11), a2), b
    void Sample()
    {
        a = Add("a");
        a1 = Add("a1", a);
        a11 = Add("a11", a1);
        a2 = Add("a2", a);
        b = Add("b");
        log.clear();
    }

    TestWindows windows;
    HWND parent = nullptr;
    HWND tree = nullptr;
    HTREEITEM a = nullptr, a1 = nullptr, a11 = nullptr, a2 = nullptr, b = nullptr;
    std::vector<std::string> log;
    std::vector<HWND> contextMenus;
    LRESULT refuseSelection = FALSE;
    LRESULT refuseExpansion = FALSE;
    LRESULT acceptEdit = TRUE;
    LPARAM redParam = -1;
    POINT dragPoint{};
};

TEST_F(TreeView, ItemsTakeTheirPlacesFirstLastAfterAndSorted)
{
    HTREEITEM m = Add("m");
    Add("z");
    Add("a", TVI_ROOT, TVI_FIRST);
    Add("n", TVI_ROOT, m);
    Add("B", TVI_ROOT, TVI_SORT);
    Add("x", TVI_ROOT, reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(12345)));
    EXPECT_EQ(Children(), (std::vector<std::string>{"a", "B", "m", "n", "z", "x"}));
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(Next(nullptr, TVGN_ROOT), Next(TVI_ROOT, TVGN_CHILD));
    EXPECT_EQ(Next(m, TVGN_PARENT), nullptr);
    HTREEITEM child = Add("child", m);
    EXPECT_EQ(Next(child, TVGN_PARENT), m);
    EXPECT_EQ(Next(Next(m, TVGN_PREVIOUS), TVGN_NEXT), m);
    // A handle of no item inserts nothing under it.
    EXPECT_EQ(Add("lost", reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(999))), nullptr);
    EXPECT_EQ(Text(reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(999))), "(none)");
}

TEST_F(TreeView, TextsAreCutBetweenCharactersAndCallbacksAskTheParent)
{
    HTREEITEM item = Add("gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(Text(item, 5), "gr\xC3\xBC");
    EXPECT_EQ(Text(item, 4), "gr");
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_CHILDREN | TVIF_PARAM;
    insert.item.pszText = LPSTR_TEXTCALLBACKA;
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.cChildren = I_CHILDRENCALLBACK;
    insert.item.lParam = 7;
    auto called = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    EXPECT_EQ(Text(called), "call7");
    // A callback item with children to come expands: the parent fills it then.
    EXPECT_TRUE(Expand(called, TVE_EXPAND));
    EXPECT_EQ(log, (std::vector<std::string>{"expanding call7", "expanded call7"}));
    // An item without children and without the flag does not.
    EXPECT_FALSE(Expand(item, TVE_EXPAND));
}

TEST_F(TreeView, ExpansionSendsThePairAndTheParentMayRefuse)
{
    Sample();
    EXPECT_TRUE(Expand(a, TVE_EXPAND));
    EXPECT_EQ(StateOf(a, TVIS_EXPANDED | TVIS_EXPANDEDONCE), TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    // Already open: nothing to tell.
    EXPECT_TRUE(Expand(a, TVE_EXPAND));
    EXPECT_TRUE(Expand(a, TVE_TOGGLE));
    EXPECT_FALSE(Expand(a, TVE_COLLAPSE));
    EXPECT_EQ(log, (std::vector<std::string>{"expanding a", "expanded a", "expanding a", "expanded a"}));
    refuseExpansion = TRUE;
    log.clear();
    EXPECT_FALSE(Expand(a, TVE_EXPAND));
    EXPECT_EQ(StateOf(a, TVIS_EXPANDED), 0u);
    EXPECT_EQ(log, std::vector<std::string>{"expanding a"});
}

TEST_F(TreeView, CollapseResetDeletesTheChildrenAndCollapsingMovesTheCaretOut)
{
    Sample();
    Expand(a, TVE_EXPAND);
    Expand(a1, TVE_EXPAND);
    Select(a11);
    log.clear();
    EXPECT_TRUE(Expand(a, TVE_COLLAPSE | TVE_COLLAPSERESET));
    EXPECT_EQ(log, (std::vector<std::string>{"expanding a", "selchanging a", "selchanged a", "delete a11", "delete a1",
                                             "delete a2", "expanded a"}));
    EXPECT_EQ(Next(nullptr, TVGN_CARET), a);
    EXPECT_TRUE(Children(a).empty());
    EXPECT_EQ(StateOf(a, TVIS_EXPANDEDONCE), 0u);
}

TEST_F(TreeView, SelectionSendsThePairOpensTheBranchAndMayBeRefused)
{
    Sample();
    EXPECT_TRUE(Select(a11));
    EXPECT_EQ(log, (std::vector<std::string>{"selchanging a11", "selchanged a11", "expanding a", "expanded a",
                                             "expanding a1", "expanded a1"}));
    EXPECT_EQ(StateOf(a11, TVIS_SELECTED), TVIS_SELECTED);
    log.clear();
    EXPECT_TRUE(Select(a11));
    EXPECT_TRUE(log.empty());
    refuseSelection = TRUE;
    EXPECT_FALSE(Select(b));
    EXPECT_EQ(Next(nullptr, TVGN_CARET), a11);
    EXPECT_EQ(StateOf(b, TVIS_SELECTED), 0u);
    // The state word never moves the caret.
    TVITEMA info{TVIF_STATE | TVIF_HANDLE, b, TVIS_SELECTED | TVIS_BOLD, TVIS_SELECTED | TVIS_BOLD, nullptr, 0, 0, 0, 0, 0};
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(StateOf(b, TVIS_SELECTED | TVIS_BOLD), TVIS_BOLD);
    EXPECT_TRUE(Select(b, TVGN_DROPHILITE));
    EXPECT_EQ(Next(nullptr, TVGN_DROPHILITE), b);
    EXPECT_EQ(StateOf(b, TVIS_DROPHILITED), TVIS_DROPHILITED);
}

TEST_F(TreeView, DeletionTellsEachItemChildrenFirstAndMovesTheCaret)
{
    struct Case {
        const char* deleted;
        const char* caretAfter;
        std::vector<std::string> deletions;
    };
    const Case cases[] = {
        {"a", "b", {"delete a11", "delete a1", "delete a2", "delete a"}},
        {"a2", "a1", {"delete a2"}},
        {"a11", "a1", {"delete a11"}},
        {"b", "a", {"delete b"}},
    };
    for (const Case& test : cases) {
        SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        Sample();
        HTREEITEM items[] = {a, a1, a11, a2, b};
        HTREEITEM doomed = nullptr;
        for (HTREEITEM item : items)
            if (Text(item) == test.deleted)
                doomed = item;
        Select(doomed);
        log.clear();
        EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(doomed)));
        std::vector<std::string> deletions;
        for (const std::string& entry : log)
            if (entry.rfind("delete", 0) == 0)
                deletions.push_back(entry);
        EXPECT_EQ(deletions, test.deletions) << test.deleted;
        EXPECT_EQ(Text(Next(nullptr, TVGN_CARET)), test.caretAfter) << test.deleted;
        EXPECT_FALSE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(doomed)));
    }
    log.clear();
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Next(nullptr, TVGN_CARET), nullptr);
}

TEST_F(TreeView, SortingByTextOrByTheCallersRoutine)
{
    HTREEITEM top = Add("top");
    Add("c", top, TVI_LAST, 1);
    HTREEITEM bItem = Add("B", top, TVI_LAST, 3);
    Add("a", top, TVI_LAST, 2);
    Add("y", bItem);
    Add("x", bItem);
    SendMessageA(tree, TVM_SORTCHILDREN, TRUE, reinterpret_cast<LPARAM>(top));
    EXPECT_EQ(Children(top), (std::vector<std::string>{"a", "B", "c"}));
    EXPECT_EQ(Children(bItem), (std::vector<std::string>{"x", "y"}));
    TVSORTCB byData{top, [](LPARAM x, LPARAM y, LPARAM sign) { return static_cast<int>(sign * (x - y)); }, -1};
    SendMessageA(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&byData));
    EXPECT_EQ(Children(top), (std::vector<std::string>{"B", "a", "c"}));
}

TEST_F(TreeView, LabelEditingTellsTheParentWhichKeepsOrRefusesTheText)
{
    Sample();
    struct Case {
        WPARAM key;
        LRESULT accept;
        std::string entry;
        std::string text;
    };
    const Case cases[] = {{VK_RETURN, TRUE, "endedit new", "new"},
                          {VK_RETURN, FALSE, "endedit other", "new"},
                          {VK_ESCAPE, TRUE, "endedit (cancelled)", "new"}};
    for (const Case& test : cases) {
        acceptEdit = test.accept;
        log.clear();
        auto edit = reinterpret_cast<HWND>(SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(b)));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0)), edit);
        SetWindowTextA(edit, test.entry == "endedit other" ? "other" : "new");
        SendMessageA(edit, WM_KEYDOWN, test.key, 0);
        EXPECT_EQ(log, (std::vector<std::string>{"beginedit", test.entry}));
        EXPECT_EQ(Text(b), test.text);
        EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
    }
}

TEST_F(TreeView, HitTestsNameThePartsOfARow)
{
    Sample();
    Expand(a, TVE_EXPAND);
    RECT text = ItemRect(a1, true);
    RECT row = ItemRect(a1, false);
    EXPECT_EQ(row.left, 0);
    EXPECT_EQ(row.right, 200);
    EXPECT_GT(text.left, ItemRect(a, true).left);
    int y = (text.top + text.bottom) / 2;
    struct Case {
        int x;
        UINT flags;
        HTREEITEM item;
    };
    int indent = static_cast<int>(SendMessageA(tree, TVM_GETINDENT, 0, 0));
    const Case cases[] = {{2, TVHT_ONITEMINDENT, a1},
                          {indent + indent / 2, TVHT_ONITEMBUTTON, a1},
                          {text.left + 2, TVHT_ONITEMLABEL, a1},
                          {text.right + 5, TVHT_ONITEMRIGHT, a1},
                          {-1, TVHT_TOLEFT, nullptr}};
    for (const Case& test : cases) {
        TVHITTESTINFO hit = Hit(test.x, y);
        EXPECT_EQ(hit.flags, test.flags) << test.x;
        EXPECT_EQ(hit.hItem, test.item) << test.x;
    }
    EXPECT_EQ(Hit(10, 160).flags, TVHT_NOWHERE);
    EXPECT_EQ(Hit(10, 400).flags, TVHT_BELOW);
    // A collapsed branch has no rectangles.
    RECT hidden{};
    EXPECT_FALSE(TreeView_GetItemRect(tree, a11, &hidden, TRUE));
}

TEST_F(TreeView, KeysMoveTheCaretAndOpenAndCloseBranches)
{
    Sample();
    Select(a);
    SetFocus(tree);
    struct Step {
        WPARAM key;
        const char* caret;
        bool aOpen;
    };
    const Step steps[] = {{VK_RIGHT, "a", true},  {VK_RIGHT, "a1", true}, {VK_DOWN, "a2", true},
                          {VK_DOWN, "b", true},   {VK_HOME, "a", true},   {VK_LEFT, "a", false},
                          {VK_DOWN, "b", false},  {VK_UP, "a", false},    {VK_MULTIPLY, "a", true},
                          {VK_END, "b", true},    {VK_BACK, "b", true}};
    for (const Step& step : steps) {
        SendMessageA(tree, WM_KEYDOWN, step.key, 0);
        EXPECT_EQ(Text(Next(nullptr, TVGN_CARET)), step.caret) << step.key;
        EXPECT_EQ(StateOf(a, TVIS_EXPANDED) != 0, step.aOpen) << step.key;
    }
    EXPECT_EQ(StateOf(a1, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(std::count(log.begin(), log.end(), "keydown"), static_cast<long>(std::size(steps)));
    EXPECT_EQ(std::count(log.begin(), log.end(), "selchanged b by keyboard"), 3);
}

TEST_F(TreeView, ClicksSelectToggleButtonsAndRightClicksAskForTheMenu)
{
    Sample();
    RECT text = ItemRect(b, true);
    POINT onB = Screen(text.left + 3, (text.top + text.bottom) / 2);
    InjectClick(VK_LBUTTON, onB);
    TestWindows::Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"selchanging b", "selchanged b by mouse", "click"}));
    log.clear();
    RECT aRow = ItemRect(a, true);
    int indent = static_cast<int>(SendMessageA(tree, TVM_GETINDENT, 0, 0));
    InjectClick(VK_LBUTTON, Screen(indent / 2, (aRow.top + aRow.bottom) / 2));
    TestWindows::Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"expanding a", "expanded a", "click"}));
    log.clear();
    contextMenus.clear();
    InjectClick(VK_RBUTTON, Screen(aRow.left + 3, (aRow.top + aRow.bottom) / 2));
    TestWindows::Pump();
    EXPECT_EQ(log, std::vector<std::string>{"rclick"});
    EXPECT_EQ(contextMenus, std::vector<HWND>{tree});
    EXPECT_EQ(Next(nullptr, TVGN_CARET), b);
}

TEST_F(TreeView, PressingAndMovingPastTheDragDistanceBeginsADrag)
{
    Sample();
    RECT text = ItemRect(b, true);
    POINT start{text.left + 3, (text.top + text.bottom) / 2};
    InjectMouseButton(VK_LBUTTON, true, Screen(start.x, start.y));
    TestWindows::Pump();
    InjectMouseMove(Screen(start.x + 2, start.y));
    TestWindows::Pump();
    EXPECT_TRUE(log.empty());
    InjectMouseMove(Screen(start.x + 20, start.y - 20));
    TestWindows::Pump();
    EXPECT_EQ(log, std::vector<std::string>{"begindrag b"});
    EXPECT_EQ(dragPoint.x, start.x);
    EXPECT_EQ(dragPoint.y, start.y);
    InjectMouseButton(VK_LBUTTON, false, Screen(start.x + 20, start.y - 20));
    TestWindows::Pump();
    // A drag is no click: the caret stays where it was.
    EXPECT_EQ(Next(nullptr, TVGN_CARET), nullptr);

    Make(TVS_DISABLEDRAGDROP);
    Sample();
    text = ItemRect(b, true);
    InjectMouseButton(VK_LBUTTON, true, Screen(text.left + 3, text.top + 2));
    InjectMouseMove(Screen(text.left + 40, text.top + 40));
    InjectMouseButton(VK_LBUTTON, false, Screen(text.left + 40, text.top + 40));
    TestWindows::Pump();
    EXPECT_EQ(std::count(log.begin(), log.end(), "begindrag b"), 0);
}

TEST_F(TreeView, DrawsButtonsLinesHighlightAndCustomColours)
{
    Sample();
    DWORD dataB = 5;
    TVITEMA info{TVIF_PARAM | TVIF_HANDLE, b, 0, 0, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dataB)};
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    redParam = 5;
    RECT bText = ItemRect(b, true);
    EXPECT_GT(Count(bText, RGB(255, 0, 0)), (bText.right - bText.left) * (bText.bottom - bText.top) / 2);
    // a's button: a frame in the shadow colour with a plus inside.
    int indent = static_cast<int>(SendMessageA(tree, TVM_GETINDENT, 0, 0));
    RECT aRow = ItemRect(a, false);
    RECT button{0, aRow.top, indent, aRow.bottom};
    int plusBefore = Count(button, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_GT(Count(button, GetSysColor(COLOR_BTNSHADOW)), 20);
    Expand(a, TVE_EXPAND);
    EXPECT_LT(Count(button, GetSysColor(COLOR_WINDOWTEXT)), plusBefore);
    // Dotted lines join a's children.
    RECT a2Row = ItemRect(a2, false);
    EXPECT_GT(Count(RECT{indent, a2Row.top, 2 * indent, a2Row.bottom}, GetSysColor(COLOR_GRAYTEXT)), 4);
    // The caret of a focused tree is highlighted.
    SetFocus(tree);
    Select(a2);
    RECT a2Text = ItemRect(a2, true);
    EXPECT_GT(Count(a2Text, GetSysColor(COLOR_HIGHLIGHT)), (a2Text.right - a2Text.left) * 4);
}

TEST_F(TreeView, StateImagesShowTheirOwnIndex)
{
    HIMAGELIST states = ImageList_Create(16, 16, ILC_COLOR32, 3, 0);
    const COLORREF colours[] = {RGB(1, 1, 1), RGB(0, 200, 0), RGB(0, 0, 200)};
    HDC screen = GetDC(nullptr);
    for (COLORREF colour : colours) {
        HBITMAP picture = CreateCompatibleBitmap(screen, 16, 16);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ previous = SelectObject(dc, picture);
        RECT all{0, 0, 16, 16};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SelectObject(dc, previous);
        DeleteDC(dc);
        ImageList_Add(states, picture, nullptr);
        DeleteObject(picture);
    }
    ReleaseDC(nullptr, screen);
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(states));
    HTREEITEM plain = Add("plain");
    HTREEITEM boxed = Add("boxed");
    TVITEMA info{TVIF_STATE | TVIF_HANDLE, boxed, INDEXTOSTATEIMAGEMASK(2), TVIS_STATEIMAGEMASK, nullptr, 0, 0, 0, 0, 0};
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_GT(Count(ItemRect(boxed, false), RGB(0, 0, 200)), 200);
    EXPECT_EQ(Count(ItemRect(plain, false), RGB(0, 0, 200)), 0);
    // Room is kept for the state image only where one is shown; a hit there names it.
    EXPECT_GT(ItemRect(boxed, true).left, ItemRect(plain, true).left);
    RECT row = ItemRect(boxed, false);
    EXPECT_EQ(Hit(ItemRect(plain, true).left + 2, row.top + 4).flags, TVHT_ONITEMSTATEICON);
    DestroyWindow(tree);
    tree = nullptr;
    ImageList_Destroy(states);
}

TEST_F(TreeView, ScrollingByRowsKeepsTheCaretInView)
{
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 30; ++i)
        items.push_back(Add(("item" + std::to_string(i)).c_str()));
    int page = static_cast<int>(SendMessageA(tree, TVM_GETVISIBLECOUNT, 0, 0));
    ASSERT_GT(page, 3);
    ASSERT_LT(page, 30);
    Select(items[20]);
    EXPECT_EQ(Next(nullptr, TVGN_FIRSTVISIBLE), items[static_cast<size_t>(20 - page + 1)]);
    SendMessageA(tree, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(Next(nullptr, TVGN_FIRSTVISIBLE), items[0]);
    SendMessageA(tree, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Next(nullptr, TVGN_FIRSTVISIBLE), items[1]);
    SendMessageA(tree, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(Next(nullptr, TVGN_FIRSTVISIBLE), items[static_cast<size_t>(30 - page)]);
    EXPECT_EQ(Next(nullptr, TVGN_LASTVISIBLE), items[29]);
    EXPECT_EQ(Next(items[5], TVGN_NEXTVISIBLE), items[6]);
    // Deleting rows never leaves the view scrolled past the end.
    for (size_t i = 10; i < 30; ++i)
        SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(items[i]));
    EXPECT_EQ(Next(nullptr, TVGN_FIRSTVISIBLE), items[static_cast<size_t>(std::max(0, 10 - page))]);
}

// The bar comes with more rows than fit and follows the first row shown; it
// is used by mouse, and the wheel and the page keys scroll too.
TEST_F(TreeView, TheBarFollowsTheRowsAndScrollsByMouseWheelAndKeys)
{
    HTREEITEM first = Add("first");
    EXPECT_EQ(GetWindowLongA(tree, GWL_STYLE) & WS_VSCROLL, 0);
    std::vector<HTREEITEM> items{first};
    for (int i = 1; i < 30; ++i)
        items.push_back(Add(("item" + std::to_string(i)).c_str()));
    const int page = static_cast<int>(SendMessageA(tree, TVM_GETVISIBLECOUNT, 0, 0));
    EXPECT_NE(GetWindowLongA(tree, GWL_STYLE) & WS_VSCROLL, 0);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(tree, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 29);
    EXPECT_EQ(static_cast<int>(info.nPage), page);
    const auto top = [&] { return Next(nullptr, TVGN_FIRSTVISIBLE); };

    TestWindows::Pump();
    RECT frame{};
    GetWindowRect(tree, &frame);
    InjectClick(VK_LBUTTON, POINT{frame.right - 8, frame.bottom - 8});  // the down arrow
    TestWindows::Pump();
    EXPECT_EQ(top(), items[1]);
    EXPECT_EQ(GetScrollPos(tree, SB_VERT), 1);
    SendMessageA(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(top(), items[4]);
    SendMessageA(tree, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 9), 0);
    EXPECT_EQ(top(), items[9]);

    Select(items[0]);
    SendMessageA(tree, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(Next(nullptr, TVGN_CARET), items[static_cast<size_t>(page - 1)]);
    SendMessageA(tree, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(top(), items[static_cast<size_t>(30 - page)]);
    EXPECT_EQ(GetScrollPos(tree, SB_VERT), 30 - page);

    for (size_t i = 1; i < items.size(); ++i)
        SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(items[i]));
    EXPECT_EQ(GetWindowLongA(tree, GWL_STYLE) & WS_VSCROLL, 0);
}

// TVM_ENSUREVISIBLE answers nonzero when it scrolled and expanded nothing.
TEST_F(TreeView, EnsureVisibleTellsWhetherItScrolledAlone)
{
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 30; ++i)
        items.push_back(Add(("item" + std::to_string(i)).c_str()));
    HTREEITEM hidden = Add("hidden", items[2]);
    const auto ensure = [&](HTREEITEM item) {
        return SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    };
    EXPECT_EQ(ensure(items[1]), 0) << "already shown";
    EXPECT_NE(ensure(items[25]), 0);
    EXPECT_EQ(ensure(hidden), 0) << "its parent was expanded";
    EXPECT_EQ(Next(items[2], TVGN_NEXTVISIBLE), hidden);
}

TEST_F(TreeView, TheDragImageShowsTheItemAndHidingPutsBackWhatItCovered)
{
    Sample();
    auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(tree, TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(b)));
    ASSERT_NE(images, nullptr);
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    RECT text = ItemRect(b, true);
    EXPECT_EQ(cy, text.bottom - text.top);
    EXPECT_GE(cx, text.right - text.left - 6);
    ASSERT_TRUE(ImageList_BeginDrag(images, 0, 0, 0));
    ImageList_Destroy(images);
    RECT spot{100, 120, 100 + cx, 120 + cy};
    UpdateWindow(tree);
    const COLORREF text_colour = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(Count(spot, text_colour), 0);
    ASSERT_TRUE(ImageList_DragEnter(tree, 100, 120));
    int drawn = Count(spot, text_colour);
    EXPECT_GT(drawn, 3);
    ImageList_DragMove(60, 140);
    EXPECT_LT(Count(spot, text_colour), drawn);
    POINT at{};
    EXPECT_NE(ImageList_GetDragImage(&at, nullptr), nullptr);
    EXPECT_EQ(at.x, 60);
    ImageList_DragLeave(tree);
    ImageList_EndDrag();
    EXPECT_EQ(Count(RECT{60, 140, 60 + cx, 140 + cy}, text_colour), 0);
    EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
}

}  // namespace
