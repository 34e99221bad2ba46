// The framework's property sheet and its pages, with the sheet control's
// messages (PSM_*) and the notifications it sends its pages (PSN_*).
//
// A sheet is a dialog window of our own holding its pages one above the other
// in the page area, the active one shown: OK, Cancel and Apply Now, or in
// wizard mode Back, Next, Finish and Cancel (the Finish button takes Next's
// place when shown). Outside wizard mode a tab control (AFX_IDC_TAB_CONTROL)
// holds a tab per page, its display area the page area: a tab is changed by
// the mouse, the arrow keys in the strip, Ctrl+Tab, Ctrl+Shift+Tab and
// Ctrl+PageDown/PageUp anywhere in the sheet, each asking the active page to
// be left first. A page's window is made at its first activation. Pages
// answer the notifications by returning the value, as the framework's pages
// do through their message maps:
//   PSN_SETACTIVE   0 shown, -1 refused (the previous page stays)
//   PSN_KILLACTIVE  FALSE may be left, TRUE stays
//   PSN_APPLY       PSNRET_NOERROR, PSNRET_INVALID (made active), PSNRET_INVALID_NOCHANGEPAGE
//   PSN_WIZBACK/NEXT 0 the sheet's order, -1 stay, or the template id of the page to show
//   PSN_WIZFINISH   FALSE finishes, TRUE stays
//   PSN_QUERYCANCEL FALSE may cancel, TRUE refuses
// The extended forms add the wizard's header title and subtitle (shown in the
// header area of a PSH_WIZARD97 sheet with PSH_HEADER, a white band with the
// header bitmap at its right end) and the watermark bitmap, drawn down the
// left side of the pages marked PSP_HIDEHEADER (the wizard's first and last),
// which lie beside it.
#pragma once

#include "platform/ui/Dialog.h"

#include <vector>

constexpr DWORD PSH_DEFAULT = 0x00000000;
constexpr DWORD PSH_PROPTITLE = 0x00000001;
constexpr DWORD PSH_USEHICON = 0x00000002;
constexpr DWORD PSH_PROPSHEETPAGE = 0x00000008;
constexpr DWORD PSH_WIZARDHASFINISH = 0x00000010;
constexpr DWORD PSH_WIZARD = 0x00000020;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr DWORD PSH_MODELESS = 0x00000400;
constexpr DWORD PSH_WIZARD97 = 0x00002000;
constexpr DWORD PSH_WATERMARK = 0x00008000;
constexpr DWORD PSH_USEHBMWATERMARK = 0x00010000;
constexpr DWORD PSH_USEHPLWATERMARK = 0x00020000;
constexpr DWORD PSH_HEADER = 0x00080000;
constexpr DWORD PSH_USEHBMHEADER = 0x00100000;

constexpr DWORD PSP_DEFAULT = 0x00000000;
constexpr DWORD PSP_USETITLE = 0x00000008;
constexpr DWORD PSP_HASHELP = 0x00000020;
constexpr DWORD PSP_HIDEHEADER = 0x00000800;
constexpr DWORD PSP_USEHEADERTITLE = 0x00001000;
constexpr DWORD PSP_USEHEADERSUBTITLE = 0x00002000;

constexpr DWORD PSWIZB_BACK = 0x00000001;
constexpr DWORD PSWIZB_NEXT = 0x00000002;
constexpr DWORD PSWIZB_FINISH = 0x00000004;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x00000008;

constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;

constexpr UINT PSN_FIRST = 0U - 200U;
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr UINT PSN_WIZBACK = PSN_FIRST - 6;
constexpr UINT PSN_WIZNEXT = PSN_FIRST - 7;
constexpr UINT PSN_WIZFINISH = PSN_FIRST - 8;
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;

constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
constexpr UINT PSM_SETFINISHTEXTA = WM_USER + 115;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr UINT PSM_SETHEADERTITLEA = WM_USER + 125;
constexpr UINT PSM_SETHEADERSUBTITLEA = WM_USER + 127;
constexpr UINT PSM_SETFINISHTEXT = PSM_SETFINISHTEXTA;
constexpr UINT PSM_SETHEADERTITLE = PSM_SETHEADERTITLEA;
constexpr UINT PSM_SETHEADERSUBTITLE = PSM_SETHEADERSUBTITLEA;

// The sheet's buttons.
constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr UINT ID_WIZBACK = 0x3023;
constexpr UINT ID_WIZNEXT = 0x3024;
constexpr UINT ID_WIZFINISH = 0x3025;
// The static texts of a wizard's header area.
constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
constexpr UINT ID_WIZHEADERTITLE = 0x3026;
constexpr UINT ID_WIZHEADERSUBTITLE = 0x3027;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};

struct PROPSHEETPAGEA {
    DWORD dwSize = sizeof(PROPSHEETPAGEA);
    DWORD dwFlags = PSP_DEFAULT;
    LPCSTR pszTemplate = nullptr;
    LPCSTR pszTitle = nullptr;
    LPCSTR pszHeaderTitle = nullptr;
    LPCSTR pszHeaderSubTitle = nullptr;
    LPARAM lParam = 0;
};

struct PROPSHEETHEADERA {
    DWORD dwSize = sizeof(PROPSHEETHEADERA);
    DWORD dwFlags = PSH_DEFAULT;
    HWND hwndParent = nullptr;
    LPCSTR pszCaption = nullptr;
    UINT nStartPage = 0;
    HBITMAP hbmWatermark = nullptr;
    HPALETTE hplWatermark = nullptr;
    HBITMAP hbmHeader = nullptr;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    explicit CPropertyPage(LPCTSTR templateName, UINT captionId = 0);

    PROPSHEETPAGEA m_psp;
    CString m_strCaption;

    // The page's template id (0 for a template given by name).
    UINT GetTemplateId() const;
    void SetModified(BOOL changed = TRUE);
    void CancelToClose();

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();
    // A page is not a dialog of its own: its keys are the sheet's, which
    // moves the focus across the page and its own buttons, takes Enter and
    // Escape, and changes tabs.
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;
    void OnCancel() override;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The page's window, a child of sheet, made from its template.
    BOOL CreatePage(CPropertySheet* sheet);
    // The template's size in dialog units; empty without a template.
    SIZE TemplateSize();
    // The text of the page's tab: its title, else its template's caption.
    CString TabText();

private:
    CPropertySheet* Sheet() const;
    bool m_firstSetActive = true;
};

class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    PROPSHEETHEADERA m_psh;
    CString m_strCaption;

    void AddPage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const;
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Activates the page as a tab change would: FALSE when the active page
    // refuses to be left or the page refuses to be shown.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);

    void SetWizardMode();
    void SetWizardButtons(DWORD buttons);
    void SetFinishText(LPCTSTR text);
    void PressButton(int button);
    void EndDialog(int result);

    using CWnd::Create;
    // Modeless: the sheet window over parent, shown; FALSE when a page fails.
    virtual BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
    // Modal: IDOK, IDCANCEL or ID_WIZFINISH; -1 when the sheet cannot be made.
    virtual INT_PTR DoModal();
    // IDOK, IDCANCEL or ID_WIZFINISH once a button ended the sheet, else 0.
    int GetResult() const { return m_result; }

    BOOL PreTranslateMessage(MSG* message) override;
    BOOL ContinueModal() override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    bool IsWizard() const;
    bool ShowsHeader() const;
    // The watermark's width when the sheet draws one, else 0.
    int WatermarkWidth() const;

private:
    void CommonConstruct(CWnd* parent, UINT selectPage);
    DialogTemplate SheetTemplate() const;
    SIZE PageAreaSize() const;
    RECT PageArea() const;
    LRESULT NotifyPage(CPropertyPage* page, UINT code) const;
    // asked: the active page has already agreed to be left.
    bool ShowPage(int index, bool asked = false);
    HWND TabControl() const;
    void InsertTab(int index);
    // Sizes the tab control round the page area and makes room for it.
    void LayOutTabs();
    // Ctrl+Tab and its kin: true when key changed (or tried to change) the tab.
    bool StepTab(const MSG& message);
    void OnTabChanging(NMHDR* header, LRESULT* result);
    void OnTabChange(NMHDR* header, LRESULT* result);
    // Makes room for the watermark and gives the header title its bold font.
    void LayOutWizardPictures();
    bool IsExterior(const CPropertyPage* page) const;
    RECT AreaOf(const CPropertyPage* page) const;
    void OnPaint();
    LRESULT OnControlColor(WPARAM dc, LPARAM control);
    void ShowHeaderTexts(const CPropertyPage* page);
    int IndexOfTemplate(UINT templateId) const;
    void Finish(int result);

    void OnOK();
    void OnCancel();
    void OnApplyNow();
    bool ApplyPages();
    void OnWizardBack();
    void OnWizardNext();
    void OnWizardFinish();
    void OnWizard(UINT code, int step);
    LRESULT HandleSetCurSel(WPARAM index, LPARAM page);
    LRESULT HandleSetWizButtons(WPARAM, LPARAM buttons);
    void TakeDefault(UINT id);
    LRESULT HandlePressButton(WPARAM button, LPARAM);
    LRESULT HandleSetFinishText(WPARAM, LPARAM text);
    LRESULT HandleChanged(WPARAM, LPARAM);
    LRESULT HandleUnchanged(WPARAM, LPARAM);
    LRESULT HandleCancelToClose(WPARAM, LPARAM);
    LRESULT HandleGetCurrentPage(WPARAM, LPARAM);
    LRESULT HandleSetHeaderTitle(WPARAM, LPARAM text);
    LRESULT HandleSetHeaderSubTitle(WPARAM, LPARAM text);

    std::vector<CPropertyPage*> m_pages;
    RECT m_pageArea{};  // in pixels, once the tab control is laid out
    HFONT m_headerFont = nullptr;
    int m_active = -1;
    int m_result = 0;
    bool m_modal = false;
};

class CPropertyPageEx : public CPropertyPage {
public:
    CPropertyPageEx(UINT templateId, UINT captionId = 0, UINT headerTitleId = 0, UINT headerSubTitleId = 0);
    CPropertyPageEx(LPCTSTR templateName, UINT captionId = 0, UINT headerTitleId = 0, UINT headerSubTitleId = 0);

    CString m_strHeaderTitle;
    CString m_strHeaderSubTitle;

private:
    void SetHeaderTexts(UINT headerTitleId, UINT headerSubTitleId);
};

class CPropertySheetEx : public CPropertySheet {
public:
    CPropertySheetEx(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0, HBITMAP watermark = nullptr,
                     HPALETTE palette = nullptr, HBITMAP header = nullptr);
    CPropertySheetEx(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0, HBITMAP watermark = nullptr,
                     HPALETTE palette = nullptr, HBITMAP header = nullptr);

private:
    void SetBitmaps(HBITMAP watermark, HPALETTE palette, HBITMAP header);
};
