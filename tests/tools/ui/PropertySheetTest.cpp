#include "ControlTestSupport.h"

#include "tools/ui/VNPropertyPage.h"
#include "tools/ui/VNPropertyPageEx.h"
#include "tools/ui/VNPropertySheet.h"
#include "tools/ui/VNPropertySheetEx.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Input.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/WinThread.h"

#include <memory>

namespace {

constexpr UINT editId = 1001;
constexpr UINT staticId = 1002;
constexpr UINT buttonId = 1003;
constexpr UINT listId = 1004;
constexpr UINT captionId = 7001;
constexpr UINT headerTitleId = 7002;
constexpr UINT headerSubTitleId = 7003;

DialogItemTemplate Control(UINT id, const char* className, DWORD style, LONG top)
{
    DialogItemTemplate item;
    item.id = id;
    item.windowClass.text = className;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.rect = RECT{7, top, 100, top + 12};
    return item;
}

// A page with an edit field, a static text, a push button and a list.
DialogTemplate PageTemplate()
{
    DialogTemplate page;
    page.style = WS_CHILD | DS_SETFONT;
    page.rect = RECT{0, 0, 200, 100};
    page.hasFont = true;
    page.pointSize = 8;
    page.faceName = "MS Sans Serif";
    page.items = {Control(editId, "Edit", WS_TABSTOP | WS_BORDER, 7), Control(staticId, "Static", SS_LEFT, 22),
                  Control(buttonId, "Button", WS_TABSTOP, 37), Control(listId, "ListBox", WS_TABSTOP, 52)};
    return page;
}

// Counts what the sheet asked of a page, and vetoes on request.
template <class Base>
class TestPage : public Base {
public:
    template <class... Args>
    explicit TestPage(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        this->InitModalIndirect(PageTemplate());
    }
    bool CheckValid() override
    {
        ++checks;
        return valid;
    }
    BOOL OnApply() override
    {
        ++applyCalls;
        BOOL applied = Base::OnApply();
        applied_ += applied ? 1 : 0;
        return applied;
    }
    void DoDataExchange(CDataExchange* exchange) override { DDX_Text(exchange, static_cast<int>(editId), text); }

    bool valid = true;
    int checks = 0;
    int applyCalls = 0;
    int applied_ = 0;
    CString text;
};

using Page = TestPage<CVNPropertyPage>;
using PageEx = TestPage<CVNPropertyPageEx>;

// A sheet whose choices of next and back page and of cancelling tests set,
// and whose command-UI handler enables the page's push button.
template <class Base, class PageType>
class TestSheet : public Base {
public:
    template <class... Args>
    explicit TestSheet(Args&&... args) : Base(std::forward<Args>(args)...)
    {
    }
    int GetNextPage(int templateId) override
    {
        asked.push_back(templateId);
        return next;
    }
    int GetBackPage(int templateId) override
    {
        asked.push_back(templateId);
        return back;
    }
    BOOL OnQueryCancel(PageType* page) override
    {
        cancelAskedBy = page;
        return allowCancel;
    }
    void OnUpdateButton(CCmdUI* state) { state->Enable(TRUE); }
    void OnButton() {}

    static const msg::MessageMap& Messages()
    {
        static const auto map = msg::map<TestSheet>(Base::Messages(), msg::update(buttonId, &TestSheet::OnUpdateButton),
                                                     msg::command(buttonId, &TestSheet::OnButton));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }

    int next = 0;
    int back = 0;
    BOOL allowCancel = TRUE;
    PageType* cancelAskedBy = nullptr;
    std::vector<int> asked;
};

using Sheet = TestSheet<CVNPropertySheet, CVNPropertyPage>;
using SheetEx = TestSheet<CVNPropertySheetEx, CVNPropertyPageEx>;

class PropertySheetTest : public ControlTest {
protected:
    // A wizard of count pages with template ids 101, 102...
    void MakeWizard(int count, DWORD style = 0)
    {
        for (int index = 0; index < count; ++index)
            m_pages.push_back(std::make_unique<Page>(101 + index, 0, style));
        m_sheet = std::make_unique<Sheet>("Wizard", &m_parent, 0, PSH_WIZARD);
        for (auto& page : m_pages)
            m_sheet->AddPage(page.get());
        ASSERT_TRUE(m_sheet->Create(&m_parent));
        Pump();
    }
    HWND Button(UINT id) const { return GetDlgItem(m_sheet->m_hWnd, static_cast<int>(id)); }
    // The wizard buttons a user can press, as PSWIZB_ bits.
    DWORD UsableButtons() const
    {
        auto usable = [this](UINT id) { return IsWindowVisible(Button(id)) && IsWindowEnabled(Button(id)); };
        return (usable(ID_WIZBACK) ? PSWIZB_BACK : 0) | (usable(ID_WIZNEXT) ? PSWIZB_NEXT : 0) |
               (usable(ID_WIZFINISH) ? PSWIZB_FINISH : 0);
    }
    void Press(int button)
    {
        m_sheet->PressButton(button);
        Pump();
    }

    std::vector<std::unique_ptr<Page>> m_pages;
    std::unique_ptr<Sheet> m_sheet;
};

struct ButtonCase {
    int pages;
    int active;
    DWORD buttons;
};

class WizardButtonsTest : public PropertySheetTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(WizardButtonsTest, FollowThePagePlace)
{
    MakeWizard(GetParam().pages);
    ASSERT_TRUE(m_sheet->SetActivePage(GetParam().active));
    Pump();
    EXPECT_EQ(UsableButtons(), GetParam().buttons);
}

INSTANTIATE_TEST_SUITE_P(Places, WizardButtonsTest,
                         testing::Values(ButtonCase{1, 0, PSWIZB_FINISH}, ButtonCase{3, 0, PSWIZB_NEXT},
                                         ButtonCase{3, 1, PSWIZB_BACK | PSWIZB_NEXT},
                                         ButtonCase{3, 2, PSWIZB_BACK | PSWIZB_FINISH},
                                         ButtonCase{2, 1, PSWIZB_BACK | PSWIZB_FINISH}));

TEST_F(PropertySheetTest, WizardButtonsArePostedAndLeftAloneOnRequest)
{
    MakeWizard(3);
    m_sheet->SetWizardButtons(PSWIZB_BACK);
    EXPECT_EQ(UsableButtons(), PSWIZB_NEXT) << "the change waits in the queue";
    Pump();
    EXPECT_EQ(UsableButtons(), PSWIZB_BACK);

    auto quiet = std::make_unique<Page>(201, 0, 0x0004);
    m_sheet->AddPage(quiet.get());
    ASSERT_TRUE(m_sheet->SetActivePage(3));
    Pump();
    EXPECT_EQ(UsableButtons(), PSWIZB_BACK) << "a page with a no-wizard-buttons bit leaves them";
    m_sheet->DestroyWindow();
}

TEST_F(PropertySheetTest, ButtonsOfAPlainSheetAreNeverPosted)
{
    Page page(101);
    Sheet sheet("Plain", &m_parent);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(&m_parent));
    Pump();
    EXPECT_FALSE(sheet.IsWizardMode());
    sheet.SetWizardButtons(PSWIZB_NEXT);
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, sheet.m_hWnd, PSM_SETWIZBUTTONS, PSM_SETWIZBUTTONS, PM_NOREMOVE));
    Sheet wizard97("Wizard 97", &m_parent, 0, PSH_WIZARD97);
    EXPECT_TRUE(wizard97.IsWizardMode());
}

TEST_F(PropertySheetTest, NextAndBackFollowTheSheetsAnswers)
{
    MakeWizard(3);
    m_sheet->next = 103;
    Press(PSBTN_NEXT);
    EXPECT_EQ(m_sheet->GetActiveIndex(), 2) << "the template id of a later page skips the pages between";
    EXPECT_EQ(m_pages[1]->m_hWnd, nullptr);
    EXPECT_EQ(m_sheet->asked, std::vector<int>{101});

    m_sheet->back = -1;
    Press(PSBTN_BACK);
    EXPECT_EQ(m_sheet->GetActiveIndex(), 2) << "-1 stays";
    m_sheet->back = 0;
    Press(PSBTN_BACK);
    EXPECT_EQ(m_sheet->GetActiveIndex(), 1) << "0 takes the sheet's order";
    EXPECT_TRUE(IsWindowVisible(m_pages[1]->m_hWnd));
    EXPECT_FALSE(IsWindowVisible(m_pages[2]->m_hWnd));
    EXPECT_EQ(m_sheet->asked, (std::vector<int>{101, 103, 103}));
    m_sheet->DestroyWindow();
}

TEST_F(PropertySheetTest, InvalidPageCannotBeLeftOrApplied)
{
    Page first(101);
    Page second(102);
    Sheet sheet("Plain", &m_parent);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.Create(&m_parent));
    Pump();
    first.valid = false;
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(second.m_hWnd, nullptr);

    first.SetModified();
    sheet.PressButton(PSBTN_APPLYNOW);
    sheet.PressButton(PSBTN_OK);
    EXPECT_EQ(first.applied_, 0);
    EXPECT_EQ(sheet.GetResult(), 0) << "OK leaves the sheet open";

    first.valid = true;
    sheet.PressButton(PSBTN_OK);
    EXPECT_EQ(first.applied_, 1);
    EXPECT_EQ(sheet.GetResult(), IDOK);
}

TEST_F(PropertySheetTest, ApplyWaitsForAChange)
{
    Page page(101);
    Sheet sheet("Plain", &m_parent);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(&m_parent));
    HWND apply = GetDlgItem(sheet.m_hWnd, static_cast<int>(ID_APPLY_NOW));
    EXPECT_FALSE(IsWindowEnabled(apply));
    page.SetModified();
    EXPECT_TRUE(IsWindowEnabled(apply));
    sheet.PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(page.applied_, 1);
    EXPECT_FALSE(IsWindowEnabled(apply));
    EXPECT_EQ(sheet.GetResult(), 0);
}

TEST_F(PropertySheetTest, ReadOnlyPageKeepsOnlyItsStaticTextsEnabled)
{
    MakeWizard(1, VNPS_READONLY);
    Page& page = *m_pages[0];
    EXPECT_TRUE(page.IsPageReadOnly());
    for (int pass = 0; pass < 2; ++pass) {
        m_sheet->SendMessage(WM_KICKIDLE, 0, 0);
        EXPECT_TRUE(IsWindowEnabled(page.GetDlgItem(staticId)->m_hWnd));
        for (UINT id : {editId, buttonId, listId})
            EXPECT_FALSE(IsWindowEnabled(page.GetDlgItem(static_cast<int>(id))->m_hWnd)) << id;
    }
    m_sheet->DestroyWindow();
}

TEST_F(PropertySheetTest, IdleUpdateAsksTheSheetForTheActivePage)
{
    MakeWizard(2);
    CWnd* button = m_pages[0]->GetDlgItem(buttonId);
    button->EnableWindow(FALSE);
    m_sheet->SendMessage(WM_KICKIDLE, 0, 0);
    EXPECT_TRUE(button->IsWindowEnabled()) << "the sheet's handler enables it";
    m_sheet->DestroyWindow();
}

TEST_F(PropertySheetTest, CancelIsTheSheetsChoice)
{
    MakeWizard(2);
    m_sheet->allowCancel = FALSE;
    Press(PSBTN_CANCEL);
    EXPECT_EQ(m_sheet->cancelAskedBy, m_pages[0].get());
    EXPECT_EQ(m_sheet->GetResult(), 0);
    m_sheet->allowCancel = TRUE;
    Press(PSBTN_CANCEL);
    EXPECT_EQ(m_sheet->GetResult(), IDCANCEL);
    m_sheet->DestroyWindow();
}

TEST_F(PropertySheetTest, FinishOnTheLastPageSavesItsData)
{
    MakeWizard(2);
    Press(PSBTN_NEXT);
    SetDlgItemTextA(m_pages[1]->m_hWnd, static_cast<int>(editId), "typed");
    Press(PSBTN_FINISH);
    EXPECT_EQ(m_pages[1]->text, CString("typed"));
    EXPECT_EQ(m_sheet->GetResult(), static_cast<int>(ID_WIZFINISH));
    m_sheet->DestroyWindow();
}

TEST_F(PropertySheetTest, FinishTextLeavesBackAndNext)
{
    MakeWizard(3);
    ASSERT_TRUE(m_sheet->SetActivePage(1));
    Pump();
    m_sheet->SetFinishTextEx("Done");
    char text[32] = {};
    GetWindowTextA(Button(ID_WIZFINISH), text, sizeof(text));
    EXPECT_STREQ(text, "Done");
    EXPECT_EQ(UsableButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet->DestroyWindow();
}

// Enter, typed as a person types it with the focus on Next (where a click left
// it), goes a page on, and on the last page presses Finish: the hidden, disabled
// Next keeps neither the focus nor the default.
TEST_F(PropertySheetTest, EnterGoesOnFromEveryPageAndFinishes)
{
    MakeWizard(3);
    ShowWindow(m_sheet->m_hWnd, SW_SHOW);
    SetForegroundWindow(m_sheet->m_hWnd);
    m_sheet->SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Button(ID_WIZNEXT)), TRUE);
    auto enter = [] {
        InjectKey(VK_RETURN, true);
        InjectKey(VK_RETURN, false);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!AfxWalkPreTranslateTree(nullptr, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    };
    for (int page = 1; page < 3; ++page) {
        enter();
        EXPECT_EQ(m_sheet->GetActiveIndex(), page);
    }
    EXPECT_EQ(m_sheet->SendMessage(DM_GETDEFID), MAKELONG(ID_WIZFINISH, DC_HASDEFID));
    EXPECT_EQ(GetFocus(), Button(ID_WIZFINISH));
    EXPECT_EQ(GetWindowLongA(Button(ID_WIZFINISH), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    enter();
    EXPECT_EQ(m_sheet->GetResult(), static_cast<int>(ID_WIZFINISH));
    m_sheet->DestroyWindow();
}

// Presses Finish from inside the modal loop, after the buttons it posted.
class FinishingPage : public Page {
public:
    using Page::Page;
    BOOL OnSetActive() override
    {
        BOOL shown = Page::OnSetActive();
        GetParent()->PostMessage(PSM_PRESSBUTTON, PSBTN_FINISH);
        return shown;
    }
};

TEST_F(PropertySheetTest, ModalWizardEndsAtFinish)
{
    FinishingPage only(101);
    Sheet sheet("Modal", &m_parent, 0, PSH_WIZARD);
    sheet.AddPage(&only);
    EXPECT_EQ(sheet.DoModal(), static_cast<INT_PTR>(ID_WIZFINISH));
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_TRUE(m_parent.IsWindowEnabled());
}

TEST_F(PropertySheetTest, ExPagesShowHeaderTextsAndTakeTheFocusAfterInit)
{
    PageEx first(101, 0, headerTitleId, headerSubTitleId);
    PageEx second(102);
    first.SetFocusToControlAfterInit(static_cast<int>(editId));
    SheetEx sheet(captionId, &m_parent, 0, nullptr, nullptr, reinterpret_cast<HBITMAP>(1), PSH_WIZARD97);
    EXPECT_EQ(sheet.m_strCaption, CString("Sheet caption"));
    EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_HEADER);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.Create(&m_parent));
    // An idle pass ends the temporary control object the page found at init.
    CWnd::DeleteTempMap();
    Pump();
    auto text = [&](UINT id) {
        CString value;
        sheet.GetDlgItemText(static_cast<int>(id), value);
        return value;
    };
    EXPECT_EQ(text(ID_WIZHEADERTITLE), CString("Header title"));
    EXPECT_EQ(text(ID_WIZHEADERSUBTITLE), CString("Header subtitle"));
    EXPECT_EQ(GetFocus(), first.GetDlgItem(editId)->m_hWnd);

    sheet.next = 0;
    sheet.PressButton(PSBTN_NEXT);
    Pump();
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(text(ID_WIZHEADERTITLE), CString(""));
    EXPECT_EQ(sheet.asked, std::vector<int>{101});
}

TEST_F(PropertySheetTest, PageOfTheOtherFamilyIsAFrameworkPage)
{
    Page plain(101);
    Page other(102);
    SheetEx sheet("Ex", &m_parent, 0, nullptr, nullptr, nullptr, PSH_WIZARD);
    sheet.next = -1;
    sheet.allowCancel = FALSE;
    sheet.AddPage(&plain);
    sheet.AddPage(&other);
    ASSERT_TRUE(sheet.Create(&m_parent));
    Pump();
    sheet.PressButton(PSBTN_NEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 1) << "the sheet's choice is not asked";
    EXPECT_TRUE(sheet.asked.empty());
    sheet.PressButton(PSBTN_CANCEL);
    EXPECT_EQ(sheet.GetResult(), IDCANCEL);
}

// A plain sheet of three titled pages, driven as a person drives it: input
// goes through the pre-translation of the windows it passes, as in a
// program's message loop.
class SheetTabsTest : public PropertySheetTest {
protected:
    void SetUp() override
    {
        PropertySheetTest::SetUp();
        const char* titles[] = {"General", "Options", "Summary"};
        for (int index = 0; index < 3; ++index) {
            m_pages.push_back(std::make_unique<Page>(101 + index));
            m_pages.back()->m_psp.dwFlags |= PSP_USETITLE;
            m_pages.back()->m_psp.pszTitle = titles[index];
        }
        m_sheet = std::make_unique<Sheet>("Plain", &m_parent);
        for (auto& page : m_pages)
            m_sheet->AddPage(page.get());
        ASSERT_TRUE(m_sheet->Create(&m_parent));
        SetForegroundWindow(m_sheet->m_hWnd);
        Walk();
        m_tabs = GetDlgItem(m_sheet->m_hWnd, static_cast<int>(AFX_IDC_TAB_CONTROL));
        ASSERT_NE(m_tabs, nullptr);
    }
    static void Walk()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (AfxWalkPreTranslateTree(nullptr, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    POINT TabCentre(int index) const
    {
        RECT rect{};
        SendMessageA(m_tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(m_tabs, &point);
        return point;
    }
    int TabShown() const { return static_cast<int>(SendMessageA(m_tabs, TCM_GETCURSEL, 0, 0)); }

    HWND m_tabs = nullptr;
};

TEST_F(SheetTabsTest, EveryPageHasATabAndLiesInItsDisplayArea)
{
    ASSERT_EQ(SendMessageA(m_tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    char text[32] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(m_tabs, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, "Summary");

    CRect tabs;
    GetWindowRect(m_tabs, &tabs);
    CRect area = tabs;
    area.OffsetRect(-tabs.left, -tabs.top);
    SendMessageA(m_tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    area.OffsetRect(tabs.left, tabs.top);
    CRect page;
    m_pages[0]->GetWindowRect(&page);
    EXPECT_EQ(page, area) << "the page fills the display area";
    CRect sheet;
    m_sheet->GetClientRect(&sheet);
    m_sheet->ClientToScreen(&sheet);
    EXPECT_TRUE(sheet.PtInRect(tabs.BottomRight() - CSize(1, 1))) << "the sheet holds the tab control";
    CRect ok;
    GetWindowRect(Button(IDOK), &ok);
    EXPECT_GE(ok.top, tabs.bottom) << "the buttons below it";

    // The page lies over the tab control: its controls take the clicks.
    CRect edit;
    m_pages[0]->GetDlgItem(editId)->GetWindowRect(&edit);
    InjectClick(VK_LBUTTON, edit.CenterPoint());
    Walk();
    EXPECT_EQ(GetFocus(), m_pages[0]->GetDlgItem(editId)->m_hWnd);
}

struct TabWay {
    const char* name;
    int from;
    std::vector<UINT> keys;  // held with Ctrl; empty: a click on the tab
    int to;
};

class SheetTabWays : public SheetTabsTest, public testing::WithParamInterface<TabWay> {
protected:
    void Go()
    {
        if (GetParam().keys.empty()) {
            InjectClick(VK_LBUTTON, TabCentre(GetParam().to));
            Walk();
            return;
        }
        std::vector<UINT> held{VK_CONTROL};
        held.insert(held.end(), GetParam().keys.begin(), GetParam().keys.end());
        for (UINT key : held)
            InjectKey(key, true);
        for (auto key = held.rbegin(); key != held.rend(); ++key)
            InjectKey(*key, false);
        Walk();
    }
};

// The page that will not be left keeps its tab; otherwise the tab and the
// page change together.
TEST_P(SheetTabWays, ChangePagesWhenThePageMayBeLeft)
{
    const TabWay& way = GetParam();
    ASSERT_TRUE(m_sheet->SetActivePage(way.from));
    m_pages[static_cast<size_t>(way.from)]->GetDlgItem(editId)->SetFocus();
    m_pages[static_cast<size_t>(way.from)]->valid = false;
    Go();
    EXPECT_EQ(m_sheet->GetActiveIndex(), way.from);
    EXPECT_EQ(TabShown(), way.from);
    EXPECT_GT(m_pages[static_cast<size_t>(way.from)]->checks, 0) << "the page was asked";

    m_pages[static_cast<size_t>(way.from)]->valid = true;
    Go();
    EXPECT_EQ(m_sheet->GetActiveIndex(), way.to);
    EXPECT_EQ(TabShown(), way.to);
    EXPECT_TRUE(m_pages[static_cast<size_t>(way.to)]->IsWindowVisible());
    EXPECT_FALSE(m_pages[static_cast<size_t>(way.from)]->IsWindowVisible());
    HWND focus = GetFocus();
    EXPECT_TRUE(focus != nullptr && IsWindowVisible(focus) && IsChild(m_sheet->m_hWnd, focus))
        << "the focus shows after the page changed";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SheetTabWays,
    testing::Values(TabWay{"Click", 0, {}, 2}, TabWay{"CtrlTab", 0, {VK_TAB}, 1},
                    TabWay{"CtrlTabWrapsAround", 2, {VK_TAB}, 0}, TabWay{"CtrlShiftTab", 1, {VK_SHIFT, VK_TAB}, 0},
                    TabWay{"CtrlPageDown", 1, {VK_NEXT}, 2}, TabWay{"CtrlPageUp", 0, {VK_PRIOR}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetTabsTest, ArrowsInTheStripChangeThePage)
{
    InjectClick(VK_LBUTTON, TabCentre(0));
    Walk();
    EXPECT_EQ(GetFocus(), m_tabs);
    for (UINT key : {VK_RIGHT, VK_RIGHT, VK_LEFT}) {
        InjectKey(key, true);
        InjectKey(key, false);
    }
    Walk();
    EXPECT_EQ(m_sheet->GetActiveIndex(), 1);
    EXPECT_TRUE(m_pages[1]->IsWindowVisible());
}

// Keys typed in a page's controls are the sheet's: Tab runs through the page
// and on to the sheet's own controls, Enter and Escape end the sheet.
struct PageKeys {
    const char* name;
    UINT start;                // the page's control with the focus
    std::vector<UINT> keys;    // pressed in turn, Shift held for the whole run when first
    UINT focus;                // the page's control with the focus after them, 0: one of the sheet's own
    int result;                // the sheet's end, 0: still open
};

class SheetPageKeys : public SheetTabsTest, public testing::WithParamInterface<PageKeys> {};

TEST_P(SheetPageKeys, AreTheSheets)
{
    const PageKeys& given = GetParam();
    CWnd* page = m_pages[0].get();
    page->GetDlgItem(static_cast<int>(given.start))->SetFocus();
    std::vector<UINT> keys = given.keys;
    const bool shift = keys.front() == VK_SHIFT;
    if (shift) {
        InjectKey(VK_SHIFT, true);
        keys.erase(keys.begin());
    }
    for (UINT key : keys) {
        InjectKey(key, true);
        InjectKey(key, false);
        Walk();
    }
    if (shift)
        InjectKey(VK_SHIFT, false);
    Walk();
    EXPECT_EQ(m_sheet->GetResult(), given.result);
    if (given.result != 0)
        return;
    HWND focus = GetFocus();
    if (given.focus != 0) {
        EXPECT_EQ(focus, page->GetDlgItem(static_cast<int>(given.focus))->m_hWnd);
    } else {
        EXPECT_TRUE(focus != nullptr && IsChild(m_sheet->m_hWnd, focus) && !IsChild(page->m_hWnd, focus))
            << "the focus left the page for the sheet's controls";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SheetPageKeys,
    testing::Values(PageKeys{"TabToTheNextControl", editId, {VK_TAB}, buttonId, 0},
                    PageKeys{"TabFromTheLastControlLeavesThePage", editId, {VK_TAB, VK_TAB, VK_TAB}, 0, 0},
                    PageKeys{"ShiftTabFromTheFirstControlLeavesThePage", editId, {VK_SHIFT, VK_TAB}, 0, 0},
                    PageKeys{"ShiftTabBack", listId, {VK_SHIFT, VK_TAB}, buttonId, 0},
                    PageKeys{"EscapeCancels", editId, {VK_ESCAPE}, 0, IDCANCEL},
                    PageKeys{"EnterIsOk", editId, {VK_RETURN}, 0, IDOK}),
    [](const auto& info) { return std::string(info.param.name); });

// The page's first edit takes the focus with its text selected, so typing replaces it.
TEST_F(SheetTabsTest, TheFirstEditOpensWithItsTextSelected)
{
    Page page(101);
    page.text = "Old title";
    Sheet sheet("Title", &m_parent);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(&m_parent));
    SetForegroundWindow(sheet.m_hWnd);
    Walk();
    HWND edit = page.GetDlgItem(editId)->m_hWnd;
    ASSERT_EQ(GetFocus(), edit);
    InjectText("New");
    Walk();
    char text[32] = {};
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "New");
}

class RefusingPage : public Page {
public:
    using Page::Page;
    BOOL OnSetActive() override { return FALSE; }
};

TEST_F(SheetTabsTest, APageRefusingToShowPutsTheTabBack)
{
    Page first(101);
    RefusingPage second(102);
    Sheet sheet("Refusing", &m_parent);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.Create(&m_parent));
    Walk();
    m_tabs = GetDlgItem(sheet.m_hWnd, static_cast<int>(AFX_IDC_TAB_CONTROL));
    InjectClick(VK_LBUTTON, TabCentre(1));
    Walk();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(TabShown(), 0);
    EXPECT_TRUE(first.IsWindowVisible());
}

// A wizard's first page lies beside the watermark; the pages inside it show
// the header band: white, the header bitmap at its right end, the titles on it.
TEST_F(PropertySheetTest, TheWizardDrawsItsWatermarkAndHeader)
{
    auto solid = [](int width, int height, COLORREF colour) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SelectObject(dc, previous);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return bitmap;
    };
    HBITMAP watermark = solid(60, 120, RGB(0, 0, 255));
    HBITMAP header = solid(40, 30, RGB(255, 0, 0));
    PageEx welcome(101);
    welcome.m_psp.dwFlags |= PSP_HIDEHEADER;
    PageEx inside(102, 0, headerTitleId, headerSubTitleId);
    SheetEx sheet("Wizard", &m_parent, 0, watermark, nullptr, header, PSH_WIZARD97 | PSH_WATERMARK);
    sheet.AddPage(&welcome);
    sheet.AddPage(&inside);
    ASSERT_TRUE(sheet.Create(&m_parent));
    Pump();
    CRect page;
    welcome.GetWindowRect(&page);
    sheet.ScreenToClient(&page);
    EXPECT_GE(page.left, 60) << "beside the watermark";
    EXPECT_EQ(Pixel(sheet.m_hWnd, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(sheet.m_hWnd, 30, 100), RGB(0, 0, 255));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet.m_hWnd, static_cast<int>(ID_WIZHEADERTITLE))));

    sheet.PressButton(PSBTN_NEXT);
    Pump();
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    CRect client;
    sheet.GetClientRect(&client);
    EXPECT_EQ(Count(sheet.m_hWnd, RECT{0, 0, client.right, 40}, RGB(0, 0, 255)), 0) << "no watermark inside";
    EXPECT_GT(Count(sheet.m_hWnd, RECT{client.right / 2, 0, client.right, 40}, RGB(255, 0, 0)), 40 * 30 / 2)
        << "the header bitmap at the right";
    EXPECT_EQ(Pixel(sheet.m_hWnd, 2, 2), GetSysColor(COLOR_WINDOW)) << "the white band";
    HWND title = GetDlgItem(sheet.m_hWnd, static_cast<int>(ID_WIZHEADERTITLE));
    EXPECT_TRUE(IsWindowVisible(title));
    CRect titleRect;
    GetClientRect(title, &titleRect);
    EXPECT_GT(Count(title, titleRect, GetSysColor(COLOR_WINDOW)), 0) << "the titles stand on the band";
    sheet.DestroyWindow();
    DeleteObject(watermark);
    DeleteObject(header);
}

}  // namespace
