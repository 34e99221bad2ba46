#include "platform/ui/PropertySheet.h"

#include "platform/ui/DC.h"
#include "platform/ui/Input.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/WinThread.h"

#include "ResourceText.h"
#include "WindowCreation.h"

#include <algorithm>

namespace {

// Layout of the sheet, in dialog units.
constexpr LONG margin = 7;
constexpr LONG headerHeight = 36;
constexpr LONG buttonWidth = 50;
constexpr LONG buttonHeight = 14;
constexpr LONG buttonGap = 4;
constexpr SIZE smallestPage{212, 114};

DialogItemTemplate Button(UINT id, const char* text, LONG left, LONG top, DWORD style = 0)
{
    DialogItemTemplate item;
    item.id = id;
    item.windowClass.text = "Button";
    item.title.text = text;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
    item.rect = RECT{left, top, left + buttonWidth, top + buttonHeight};
    return item;
}

DialogItemTemplate HeaderText(UINT id, LONG top, LONG width)
{
    DialogItemTemplate item;
    item.id = id;
    item.windowClass.text = "Static";
    item.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    item.rect = RECT{margin, top, margin + width, top + 10};
    return item;
}

HWND Control(HWND sheet, UINT id)
{
    return ::GetDlgItem(sheet, static_cast<int>(id));
}

void ShowControl(HWND sheet, UINT id, bool show, bool enable)
{
    HWND control = Control(sheet, id);
    ::EnableWindow(control, enable);
    ::ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
}

// 1 for the next tab (Ctrl+Tab, Ctrl+PageDown), -1 for the previous one
// (Ctrl+Shift+Tab, Ctrl+PageUp), 0 for any other message.
int SheetTabStep(const MSG& message)
{
    if (message.message != WM_KEYDOWN || (::GetKeyState(VK_CONTROL) & 0x8000) == 0)
        return 0;
    if (message.wParam == VK_TAB)
        return (::GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1;
    if (message.wParam == VK_NEXT || message.wParam == VK_PRIOR)
        return message.wParam == VK_NEXT ? 1 : -1;
    return 0;
}

}  // namespace

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) : m_strCaption(LoadResourceText(captionId))
{
    CommonConstruct(parent, selectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage) : m_strCaption(caption)
{
    CommonConstruct(parent, selectPage);
}

CPropertySheet::~CPropertySheet()
{
    if (m_headerFont != nullptr)
        ::DeleteObject(m_headerFont);
}

void CPropertySheet::CommonConstruct(CWnd* parent, UINT selectPage)
{
    m_psh.hwndParent = parent != nullptr ? parent->m_hWnd : nullptr;
    m_psh.pszCaption = m_strCaption;
    m_psh.nStartPage = selectPage;
}

const msg::MessageMap& CPropertySheet::Messages()
{
    using S = CPropertySheet;
    static const auto map = msg::map<S>(
        CWnd::Messages(), msg::command(IDOK, &S::OnOK), msg::command(IDCANCEL, &S::OnCancel),
        msg::command(ID_APPLY_NOW, &S::OnApplyNow), msg::command(ID_WIZBACK, &S::OnWizardBack),
        msg::command(ID_WIZNEXT, &S::OnWizardNext), msg::command(ID_WIZFINISH, &S::OnWizardFinish),
        msg::message(PSM_SETCURSEL, &S::HandleSetCurSel), msg::message(PSM_SETWIZBUTTONS, &S::HandleSetWizButtons),
        msg::message(PSM_PRESSBUTTON, &S::HandlePressButton),
        msg::message(PSM_SETFINISHTEXT, &S::HandleSetFinishText), msg::message(PSM_CHANGED, &S::HandleChanged),
        msg::message(PSM_UNCHANGED, &S::HandleUnchanged), msg::message(PSM_CANCELTOCLOSE, &S::HandleCancelToClose),
        msg::message(PSM_GETCURRENTPAGEHWND, &S::HandleGetCurrentPage),
        msg::message(PSM_SETHEADERTITLE, &S::HandleSetHeaderTitle),
        msg::message(PSM_SETHEADERSUBTITLE, &S::HandleSetHeaderSubTitle),
        msg::notify(TCN_SELCHANGING, AFX_IDC_TAB_CONTROL, &S::OnTabChanging),
        msg::notify(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, &S::OnTabChange), msg::onPaint(&S::OnPaint),
        msg::message(WM_CTLCOLORSTATIC, &S::OnControlColor));
    return map;
}

const msg::MessageMap& CPropertySheet::GetMessageMap() const
{
    return Messages();
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    m_pages.push_back(page);
    InsertTab(GetPageCount() - 1);
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    if (index == m_active && GetPageCount() > 1)
        ShowPage(index == 0 ? 1 : index - 1);
    if (page->m_hWnd != nullptr)
        page->DestroyWindow();
    m_pages.erase(m_pages.begin() + index);
    ::SendMessageA(TabControl(), TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    if (m_active >= index)
        m_active = m_pages.empty() ? -1 : std::max(0, m_active - 1);
}

int CPropertySheet::GetPageCount() const
{
    return static_cast<int>(m_pages.size());
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(m_hWnd != nullptr ? m_active : static_cast<int>(m_psh.nStartPage));
}

int CPropertySheet::GetActiveIndex() const
{
    return m_hWnd != nullptr ? m_active : static_cast<int>(m_psh.nStartPage);
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (m_hWnd == nullptr) {
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return static_cast<BOOL>(SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index)));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page)
{
    int index = GetPageIndex(page);
    return index >= 0 && SetActivePage(index);
}

void CPropertySheet::SetWizardMode()
{
    m_psh.dwFlags |= PSH_WIZARD;
}

void CPropertySheet::SetWizardButtons(DWORD buttons)
{
    SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
}

void CPropertySheet::SetFinishText(LPCTSTR text)
{
    SendMessage(PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void CPropertySheet::PressButton(int button)
{
    SendMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(button));
}

void CPropertySheet::EndDialog(int result)
{
    Finish(result);
}

bool CPropertySheet::IsWizard() const
{
    return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0;
}

bool CPropertySheet::ShowsHeader() const
{
    return (m_psh.dwFlags & PSH_WIZARD97) != 0 && (m_psh.dwFlags & PSH_HEADER) != 0;
}

SIZE CPropertySheet::PageAreaSize() const
{
    SIZE size = smallestPage;
    for (CPropertyPage* page : m_pages) {
        SIZE pageSize = page->TemplateSize();
        size.cx = std::max(size.cx, pageSize.cx);
        size.cy = std::max(size.cy, pageSize.cy);
    }
    return size;
}

DialogTemplate CPropertySheet::SheetTemplate() const
{
    SIZE page = PageAreaSize();
    LONG pageTop = margin + (ShowsHeader() ? headerHeight : 0);
    LONG buttonsTop = pageTop + page.cy + margin;
    LONG right = margin + page.cx;
    DialogTemplate sheet;
    sheet.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT | DS_3DLOOK;
    sheet.rect = RECT{0, 0, right + margin, buttonsTop + buttonHeight + margin};
    sheet.title = static_cast<LPCSTR>(m_strCaption);
    sheet.hasFont = true;
    sheet.pointSize = 8;
    sheet.faceName = "MS Sans Serif";
    if (ShowsHeader()) {
        sheet.items.push_back(HeaderText(ID_WIZHEADERTITLE, margin, page.cx));
        sheet.items.push_back(HeaderText(ID_WIZHEADERSUBTITLE, margin + 14, page.cx));
    }
    if (!IsWizard()) {
        DialogItemTemplate tabs;
        tabs.id = AFX_IDC_TAB_CONTROL;
        tabs.windowClass.text = WC_TABCONTROLA;
        tabs.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TCS_MULTILINE;
        tabs.rect = RECT{margin, pageTop, right, pageTop + page.cy};
        sheet.items.push_back(tabs);
    }
    std::vector<std::pair<UINT, const char*>> buttons;
    if (IsWizard())
        buttons = {{ID_WIZBACK, "< &Back"}, {ID_WIZNEXT, "&Next >"}, {IDCANCEL, "Cancel"}};
    else if (m_psh.dwFlags & PSH_NOAPPLYNOW)
        buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    else
        buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_APPLY_NOW, "&Apply"}};
    LONG left = right - static_cast<LONG>(buttons.size()) * (buttonWidth + buttonGap) + buttonGap;
    for (const auto& [id, text] : buttons) {
        // Apply waits for a change; Finish hides behind Next until asked for.
        sheet.items.push_back(Button(id, text, left, buttonsTop,
                                     id == IDOK || id == ID_WIZNEXT ? BS_DEFPUSHBUTTON
                                     : id == ID_APPLY_NOW          ? WS_DISABLED
                                                                   : 0));
        if (id == ID_WIZNEXT) {
            sheet.items.push_back(Button(ID_WIZFINISH, "Finish", left, buttonsTop));
            sheet.items.back().style &= ~WS_VISIBLE;
        }
        left += buttonWidth + buttonGap;
    }
    return sheet;
}

RECT CPropertySheet::PageArea() const
{
    if (!::IsRectEmpty(&m_pageArea))
        return m_pageArea;
    SIZE page = PageAreaSize();
    LONG top = margin + (ShowsHeader() ? headerHeight : 0);
    RECT area{margin, top, margin + page.cx, top + page.cy};
    ::MapDialogRect(m_hWnd, &area);
    return area;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle)
{
    if (m_pages.empty())
        return FALSE;
    DialogTemplate sheet = SheetTemplate();
    if (style != static_cast<DWORD>(-1))
        sheet.style = style | DS_SETFONT;
    sheet.exStyle |= exStyle;
    if (parent != nullptr)
        m_psh.hwndParent = parent->m_hWnd;
    m_result = 0;
    m_active = -1;
    m_pageArea = RECT{};
    WindowCreation creation(this);
    HWND window = CreateDialogFromTemplate(nullptr, sheet, m_psh.hwndParent, nullptr, 0);
    if (!creation.Finish(window) || window == nullptr || m_hWnd != window)
        return FALSE;
    if (IsWizard())
        HandleSetWizButtons(0, PSWIZB_BACK | PSWIZB_NEXT);
    LayOutTabs();
    LayOutWizardPictures();
    UINT start = m_psh.nStartPage < m_pages.size() ? m_psh.nStartPage : 0;
    if (!ShowPage(static_cast<int>(start)) && !ShowPage(0)) {
        DestroyWindow();
        return FALSE;
    }
    if (!m_modal)
        ShowWindow(SW_SHOW);
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    HWND owner = m_psh.hwndParent != nullptr ? ::GetAncestor(m_psh.hwndParent, GA_ROOT) : nullptr;
    if (owner == nullptr) {
        CWinApp* app = AfxGetApp();
        CWnd* main = app != nullptr ? app->GetMainWnd() : nullptr;
        owner = main != nullptr ? main->m_hWnd : nullptr;
    }
    bool enableOwner = owner != nullptr && ::IsWindowEnabled(owner);
    if (enableOwner)
        ::EnableWindow(owner, FALSE);
    m_modal = true;
    INT_PTR result = -1;
    if (Create(FromHandle(owner))) {
        result = m_result != 0 ? m_result : RunModalLoop(MLF_SHOWONIDLE);
        if (result == -1 && m_result != 0)
            result = m_result;
        ShowWindow(SW_HIDE);
    }
    m_modal = false;
    if (enableOwner) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
    DestroyWindow();
    return result;
}

BOOL CPropertySheet::ContinueModal()
{
    return m_result == 0 && CWnd::ContinueModal();
}

BOOL CPropertySheet::PreTranslateMessage(MSG* message)
{
    if (m_hWnd == nullptr || message->message < WM_KEYFIRST || message->message > WM_KEYLAST)
        return FALSE;
    if (message->hwnd != m_hWnd && !::IsChild(m_hWnd, message->hwnd))
        return FALSE;
    return StepTab(*message) || ::IsDialogMessageA(m_hWnd, message);
}

LRESULT CPropertySheet::NotifyPage(CPropertyPage* page, UINT code) const
{
    if (page == nullptr || page->m_hWnd == nullptr)
        return 0;
    PSHNOTIFY notify{};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.code = code;
    return page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

bool CPropertySheet::ShowPage(int index, bool asked)
{
    CPropertyPage* page = GetPage(index);
    if (page == nullptr)
        return false;
    CPropertyPage* previous = GetPage(m_active);
    if (previous != nullptr && index != m_active && !asked && NotifyPage(previous, PSN_KILLACTIVE) != FALSE)
        return false;
    if (page->m_hWnd == nullptr) {
        if (!page->CreatePage(this))
            return false;
        RECT area = AreaOf(page);
        page->SetWindowPos(nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    }
    int left = m_active;
    m_active = index;
    if (NotifyPage(page, PSN_SETACTIVE) == -1) {
        m_active = left;
        return false;
    }
    if (previous != nullptr && previous != page)
        previous->ShowWindow(SW_HIDE);
    if (ShowsHeader() || WatermarkWidth() > 0)
        Invalidate();  // the header band or the watermark comes or goes
    // Over the tab control, which leaves its display area to the page.
    ::SetWindowPos(page->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SendMessageA(TabControl(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowHeaderTexts(page);
    return true;
}

HWND CPropertySheet::TabControl() const
{
    return m_hWnd != nullptr ? Control(m_hWnd, AFX_IDC_TAB_CONTROL) : nullptr;
}

void CPropertySheet::InsertTab(int index)
{
    HWND tabs = TabControl();
    if (tabs == nullptr)
        return;
    CString text = GetPage(index)->TabText();
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
    ::SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void CPropertySheet::LayOutTabs()
{
    HWND tabs = TabControl();
    if (tabs == nullptr)
        return;
    ::SendMessageA(tabs, WM_SETFONT, SendMessage(WM_GETFONT), FALSE);
    for (int index = 0; index < GetPageCount(); ++index)
        InsertTab(index);
    const RECT area = PageArea();
    // The rows depend on the control's width, the width on the area: twice settles it.
    RECT around = area;
    for (int pass = 0; pass < 2; ++pass) {
        ::SetWindowPos(tabs, nullptr, around.left, around.top, around.right - around.left, around.bottom - around.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        around = area;
        ::SendMessageA(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&around));
    }
    // The strip and frame go where the area was, the area moves inside them,
    // and the buttons and the sheet make room.
    const POINT shift{area.left - around.left, area.top - around.top};
    ::OffsetRect(&around, shift.x, shift.y);
    m_pageArea = area;
    ::OffsetRect(&m_pageArea, shift.x, shift.y);
    const SIZE grow{around.right - area.right, around.bottom - area.bottom};
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == tabs)
            continue;
        CRect place;
        ::GetWindowRect(child, &place);
        ScreenToClient(&place);
        ::SetWindowPos(child, nullptr, place.left + grow.cx, place.top + grow.cy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SetWindowPos(tabs, nullptr, around.left, around.top, around.right - around.left, around.bottom - around.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    CRect sheet;
    GetWindowRect(&sheet);
    SetWindowPos(nullptr, sheet.left - grow.cx / 2, sheet.top - grow.cy / 2, sheet.Width() + grow.cx,
                 sheet.Height() + grow.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CPropertySheet::StepTab(const MSG& message)
{
    HWND tabs = TabControl();
    const int step = SheetTabStep(message);
    const int count = GetPageCount();
    if (tabs == nullptr || step == 0 || count == 0)
        return false;
    const int current = static_cast<int>(::SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
    ::SendMessageA(tabs, TCM_SETCURFOCUS, static_cast<WPARAM>((current + step + count) % count), 0);
    // A focus that went with the page left behind goes to the tab strip, where it shows.
    HWND focus = ::GetFocus();
    if (focus == nullptr || !::IsWindowVisible(focus))
        ::SetFocus(tabs);
    return true;
}

void CPropertySheet::OnTabChanging(NMHDR*, LRESULT* result)
{
    *result = NotifyPage(GetPage(m_active), PSN_KILLACTIVE) != FALSE;
}

void CPropertySheet::OnTabChange(NMHDR*, LRESULT* result)
{
    const int chosen = static_cast<int>(::SendMessageA(TabControl(), TCM_GETCURSEL, 0, 0));
    if (!ShowPage(chosen, true))
        ::SendMessageA(TabControl(), TCM_SETCURSEL, static_cast<WPARAM>(m_active), 0);
    *result = 0;
}

void CPropertySheet::ShowHeaderTexts(const CPropertyPage* page)
{
    if (!ShowsHeader())
        return;
    const PROPSHEETPAGEA& psp = page->m_psp;
    for (UINT id : {ID_WIZHEADERTITLE, ID_WIZHEADERSUBTITLE})
        ::ShowWindow(Control(m_hWnd, id), (psp.dwFlags & PSP_HIDEHEADER) ? SW_HIDE : SW_SHOWNA);
    SetDlgItemText(ID_WIZHEADERTITLE, (psp.dwFlags & PSP_USEHEADERTITLE) ? psp.pszHeaderTitle : "");
    SetDlgItemText(ID_WIZHEADERSUBTITLE, (psp.dwFlags & PSP_USEHEADERSUBTITLE) ? psp.pszHeaderSubTitle : "");
}

int CPropertySheet::IndexOfTemplate(UINT templateId) const
{
    auto found = std::find_if(m_pages.begin(), m_pages.end(),
                              [templateId](const CPropertyPage* page) { return page->GetTemplateId() == templateId; });
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

void CPropertySheet::Finish(int result)
{
    m_result = result;
    if (m_modal)
        EndModalLoop(result);
}

bool CPropertySheet::ApplyPages()
{
    if (NotifyPage(GetPage(m_active), PSN_KILLACTIVE) != FALSE)
        return false;
    for (int index = 0; index < GetPageCount(); ++index) {
        LRESULT answer = NotifyPage(GetPage(index), PSN_APPLY);
        if (answer == PSNRET_INVALID)
            ShowPage(index);
        if (answer != PSNRET_NOERROR)
            return false;
    }
    ::EnableWindow(Control(m_hWnd, ID_APPLY_NOW), FALSE);
    return true;
}

void CPropertySheet::OnOK()
{
    if (ApplyPages())
        Finish(IDOK);
}

void CPropertySheet::OnApplyNow()
{
    ApplyPages();
}

void CPropertySheet::OnCancel()
{
    if (NotifyPage(GetPage(m_active), PSN_QUERYCANCEL) != FALSE)
        return;
    for (CPropertyPage* page : m_pages)
        NotifyPage(page, PSN_RESET);
    Finish(IDCANCEL);
}

void CPropertySheet::OnWizard(UINT code, int step)
{
    LRESULT answer = NotifyPage(GetPage(m_active), code);
    if (answer == -1)
        return;
    int target = answer == 0 ? m_active + step : IndexOfTemplate(static_cast<UINT>(answer));
    if (target >= 0)
        ShowPage(target);
}

void CPropertySheet::OnWizardBack()
{
    OnWizard(PSN_WIZBACK, -1);
}

void CPropertySheet::OnWizardNext()
{
    OnWizard(PSN_WIZNEXT, 1);
}

void CPropertySheet::OnWizardFinish()
{
    if (NotifyPage(GetPage(m_active), PSN_WIZFINISH) == FALSE)
        Finish(ID_WIZFINISH);
}

LRESULT CPropertySheet::HandleSetCurSel(WPARAM index, LPARAM page)
{
    int chosen = page != 0 ? GetPageIndex(reinterpret_cast<CPropertyPage*>(page)) : static_cast<int>(index);
    return ShowPage(chosen);
}

LRESULT CPropertySheet::HandleSetWizButtons(WPARAM, LPARAM buttons)
{
    bool finish = (buttons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    ::EnableWindow(Control(m_hWnd, ID_WIZBACK), (buttons & PSWIZB_BACK) != 0);
    ShowControl(m_hWnd, ID_WIZNEXT, !finish, (buttons & PSWIZB_NEXT) != 0);
    ShowControl(m_hWnd, ID_WIZFINISH, finish, (buttons & PSWIZB_FINISH) != 0);
    TakeDefault(finish ? ID_WIZFINISH : ID_WIZNEXT);
    return 0;
}

// Enter presses the button shown in Next's place; a focus that went with a
// button hidden or disabled goes to it (or into the page).
void CPropertySheet::TakeDefault(UINT id)
{
    SendMessage(DM_SETDEFID, id);
    HWND focus = ::GetFocus();
    const bool lost = focus == nullptr ? ::GetActiveWindow() == m_hWnd
                                       : ::IsChild(m_hWnd, focus) && (!::IsWindowVisible(focus) || !::IsWindowEnabled(focus));
    if (!lost)
        return;
    HWND button = Control(m_hWnd, id);
    HWND next = ::IsWindowVisible(button) && ::IsWindowEnabled(button) ? button : ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE);
    if (next != nullptr)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
}

LRESULT CPropertySheet::HandlePressButton(WPARAM button, LPARAM)
{
    static constexpr UINT commands[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL};
    if (button < std::size(commands))
        SendMessage(WM_COMMAND, MAKEWPARAM(commands[button], BN_CLICKED));
    return 0;
}

LRESULT CPropertySheet::HandleSetFinishText(WPARAM, LPARAM text)
{
    SetDlgItemText(ID_WIZFINISH, reinterpret_cast<LPCSTR>(text));
    ShowControl(m_hWnd, ID_WIZBACK, false, false);
    ShowControl(m_hWnd, ID_WIZNEXT, false, false);
    ShowControl(m_hWnd, ID_WIZFINISH, true, true);
    TakeDefault(ID_WIZFINISH);
    return 0;
}

LRESULT CPropertySheet::HandleChanged(WPARAM, LPARAM)
{
    ::EnableWindow(Control(m_hWnd, ID_APPLY_NOW), TRUE);
    return 0;
}

LRESULT CPropertySheet::HandleUnchanged(WPARAM, LPARAM)
{
    ::EnableWindow(Control(m_hWnd, ID_APPLY_NOW), FALSE);
    return 0;
}

LRESULT CPropertySheet::HandleCancelToClose(WPARAM, LPARAM)
{
    ::EnableWindow(Control(m_hWnd, IDCANCEL), FALSE);
    SetDlgItemText(IDOK, "Close");
    return 0;
}

LRESULT CPropertySheet::HandleGetCurrentPage(WPARAM, LPARAM)
{
    CPropertyPage* page = m_result == 0 ? GetPage(m_active) : nullptr;
    return reinterpret_cast<LRESULT>(page != nullptr ? page->m_hWnd : nullptr);
}

LRESULT CPropertySheet::HandleSetHeaderTitle(WPARAM index, LPARAM text)
{
    if (ShowsHeader() && static_cast<int>(index) == m_active)
        SetDlgItemText(ID_WIZHEADERTITLE, reinterpret_cast<LPCSTR>(text));
    return 0;
}

LRESULT CPropertySheet::HandleSetHeaderSubTitle(WPARAM index, LPARAM text)
{
    if (ShowsHeader() && static_cast<int>(index) == m_active)
        SetDlgItemText(ID_WIZHEADERSUBTITLE, reinterpret_cast<LPCSTR>(text));
    return 0;
}

int CPropertySheet::WatermarkWidth() const
{
    BITMAP facts{};
    if ((m_psh.dwFlags & (PSH_WIZARD97 | PSH_WATERMARK)) != (PSH_WIZARD97 | PSH_WATERMARK) || m_psh.hbmWatermark == nullptr ||
        ::GetObjectA(m_psh.hbmWatermark, sizeof facts, &facts) == 0)
        return 0;
    return facts.bmWidth;
}

bool CPropertySheet::IsExterior(const CPropertyPage* page) const
{
    return page != nullptr && (m_psh.dwFlags & PSH_WIZARD97) && (page->m_psp.dwFlags & PSP_HIDEHEADER);
}

// An exterior page lies beside the watermark, from the sheet's top; the
// others in the page area.
RECT CPropertySheet::AreaOf(const CPropertyPage* page) const
{
    RECT area = PageArea();
    if (!IsExterior(page))
        return area;
    const int watermark = WatermarkWidth();
    const LONG width = area.right - area.left;
    area.left = watermark > 0 ? watermark + area.left : area.left;
    area.right = area.left + width;
    area.top = 0;
    return area;
}

void CPropertySheet::LayOutWizardPictures()
{
    if (ShowsHeader()) {
        LOGFONTA bold{};
        ::GetObjectA(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)), sizeof bold, &bold);
        bold.lfWeight = FW_BOLD;
        m_headerFont = ::CreateFontIndirectA(&bold);
        ::SendMessageA(Control(m_hWnd, ID_WIZHEADERTITLE), WM_SETFONT, reinterpret_cast<WPARAM>(m_headerFont), FALSE);
    }
    const int watermark = WatermarkWidth();
    if (watermark == 0)
        return;
    CRect sheet;
    GetWindowRect(&sheet);
    SetWindowPos(nullptr, sheet.left - watermark / 2, sheet.top, sheet.Width() + watermark, sheet.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    for (UINT id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, static_cast<UINT>(IDCANCEL)}) {
        CRect place;
        ::GetWindowRect(Control(m_hWnd, id), &place);
        ScreenToClient(&place);
        ::SetWindowPos(Control(m_hWnd, id), nullptr, place.left + watermark, place.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CPropertySheet::OnPaint()
{
    CPaintDC dc(this);
    CPropertyPage* page = GetActivePage();
    CRect client;
    GetClientRect(&client);
    const RECT area = PageArea();
    const bool exterior = IsExterior(page);
    auto draw = [&dc](HBITMAP bitmap, int x, int y) {
        BITMAP facts{};
        ::GetObjectA(bitmap, sizeof facts, &facts);
        HDC source = ::CreateCompatibleDC(dc.m_hDC);
        HGDIOBJ previous = ::SelectObject(source, bitmap);
        ::BitBlt(dc.m_hDC, x, y, facts.bmWidth, facts.bmHeight, source, 0, 0, SRCCOPY);
        ::SelectObject(source, previous);
        ::DeleteDC(source);
    };
    if (exterior && WatermarkWidth() > 0) {
        RECT column{0, 0, WatermarkWidth(), area.bottom};
        ::FillRect(dc.m_hDC, &column, ::GetSysColorBrush(COLOR_WINDOW));
        draw(m_psh.hbmWatermark, 0, 0);
        return;
    }
    if (!ShowsHeader() || exterior)
        return;
    RECT band{0, 0, client.right, area.top - area.left / 2};
    ::FillRect(dc.m_hDC, &band, ::GetSysColorBrush(COLOR_WINDOW));
    RECT line{0, band.bottom, client.right, band.bottom + 2};
    ::DrawEdge(dc.m_hDC, &line, EDGE_ETCHED, BF_TOP);
    BITMAP facts{};
    if ((m_psh.dwFlags & PSH_HEADER) && m_psh.hbmHeader != nullptr && ::GetObjectA(m_psh.hbmHeader, sizeof facts, &facts) != 0)
        draw(m_psh.hbmHeader, client.right - facts.bmWidth - area.left, (band.bottom - facts.bmHeight) / 2);
}

LRESULT CPropertySheet::OnControlColor(WPARAM dc, LPARAM control)
{
    const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(control));
    if (!ShowsHeader() || (id != static_cast<int>(ID_WIZHEADERTITLE) && id != static_cast<int>(ID_WIZHEADERSUBTITLE)))
        return reinterpret_cast<LRESULT>(Default());
    ::SetBkColor(reinterpret_cast<HDC>(dc), ::GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
}
