#include "DemoFrame.h"

#include "DemoExtendedTreeDialog.h"
#include "DemoFilePicker.h"
#include "DemoFoldersDialog.h"
#include "DemoLinksDialog.h"
#include "DemoOptionsPage.h"
#include "DemoResources.h"

#include "tools/ui/DialogPlaceable.h"
#include "tools/ui/DialogResizing.h"
#include "tools/ui/DialogSelectIcon.h"
#include "tools/ui/FileLinkColumns.h"
#include "tools/ui/VNFileDialogOpen.h"
#include "tools/ui/VNPropertyPage.h"
#include "tools/ui/VNPropertyPageEx.h"
#include "tools/ui/VNPropertySheet.h"
#include "tools/ui/VNPropertySheetEx.h"

#include "platform/Files.h"
#include "platform/ui/WinThread.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int margin = 8;
constexpr int gap = 6;
constexpr int buttonWidth = 96;
constexpr int buttonHeight = 23;
constexpr int foldersWidth = 180;
// How many levels of subfolders the tree shows.
constexpr int folderDepth = 2;

// The features a setup could offer, as the selection tree shows them: one
// the user cannot change, one left out.
struct FeatureSpec {
    const char* name;
    bool checked;
    bool enabled;
};
constexpr std::array<FeatureSpec, 4> featureSpecs{{
    {"Program files", true, false},
    {"Help", true, true},
    {"Samples", false, true},
    {"Source code", true, true},
}};

// Name, type, size, modification time and the folder linked to: the folder
// column lets the list tell a name linked from another folder.
constexpr DWORD linkColumns = 1u << CFileLinkColumns::Name | 1u << CFileLinkColumns::Type |
                              1u << CFileLinkColumns::Size | 1u << CFileLinkColumns::Modified |
                              1u << CFileLinkColumns::LinkTo;

struct ButtonSpec {
    const char* text;
    UINT id;
};
constexpr std::array<ButtonSpec, 3> buttonSpecs{{
    {"&Add Files...", IDC_DEMO_ADD_FILES},
    {"Select &Icon...", IDC_DEMO_SELECT_ICON},
    {"&Options...", IDC_DEMO_OPTIONS},
}};

// The regular files or the subfolders of a folder by their home form, in name order.
std::vector<std::string> EntriesOf(const CString& folder, bool folders)
{
    std::string native;
    std::vector<std::string> entries;
    if (!ToNativePath(folder, native))
        return entries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(native, error)) {
        std::string home;
        const bool wanted = folders ? entry.is_directory(error) : entry.is_regular_file(error);
        if (wanted && ToHomePath(entry.path().c_str(), home))
            entries.push_back(home);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

CDemoFrame::CDemoFrame() : m_links(true, linkColumns, &m_transfer) {}

BOOL CDemoFrame::CreateDemo(const CString& folder)
{
    LPCTSTR windowClass = AfxRegisterWndClass(0, LoadSystemCursor(IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE));
    if (!Create(windowClass, "VN Tools Demo", WS_OVERLAPPEDWINDOW, CRect(32, 32, 752, 552), nullptr,
                nullptr))
        return FALSE;
    std::string home;
    if (!ToHomePath(folder, home))
        return FALSE;
    m_folder = home.c_str();
    m_menu.Attach(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_DEMO_MENU)));
    SetMenu(&m_menu);
    FillFeatures();
    // The folder a person gave is shown as it is written on this system.
    HTREEITEM root = InsertFolder(home.c_str(), NativeFormOf(home.c_str()).c_str(), TVI_ROOT, folderDepth);
    m_folders.Expand(root, TVE_EXPAND);
    m_folders.SelectItem(root);
    m_folders.SetFocus();
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

int CDemoFrame::OnCreate(LPCREATESTRUCT create)
{
    if (CFrameWnd::OnCreate(create) == -1)
        return -1;
    const CRect none(0, 0, 0, 0);
    if (!m_folders.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                              TVS_SHOWSELALWAYS,
                          none, this, IDC_DEMO_FOLDERS) ||
        !m_features.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                               TVS_SHOWSELALWAYS,
                           none, this, IDC_DEMO_FEATURES) ||
        !m_links.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this, IDC_DEMO_LINKS) ||
        !m_properties.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this, IDC_DEMO_PROPERTIES))
        return -1;
    for (CWnd* pane : std::initializer_list<CWnd*>{&m_folders, &m_features, &m_links, &m_properties})
        pane->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    m_links.SetupVNListCtrlFileLinks(linkColumns);
    m_properties.SetupVNListCtrlProperties();
    const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (size_t index = 0; index < buttonSpecs.size(); ++index) {
        if (!m_buttons[index].Create(buttonSpecs[index].text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none,
                                     this, buttonSpecs[index].id))
            return -1;
        m_buttons[index].SetFont(font, FALSE);
    }
    return 0;
}

// The folders and the features on the left above the row of buttons; the
// lists share the height on the right, links on top.
void CDemoFrame::RecalcLayout(BOOL)
{
    if (m_links.m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int cx = client.Width();
    const int cy = client.Height();
    const int buttonsTop = cy - margin - buttonHeight;
    const int listsHeight = std::max(0, buttonsTop - gap - margin);
    const int linksHeight = listsHeight / 2;
    const int listsLeft = margin + foldersWidth + gap;
    const int width = std::max(0, cx - listsLeft - margin);
    const int foldersHeight = listsHeight * 3 / 5;
    m_folders.MoveWindow(margin, margin, foldersWidth, foldersHeight);
    m_features.MoveWindow(margin, margin + foldersHeight + gap, foldersWidth,
                          std::max(0, listsHeight - foldersHeight - gap));
    m_links.MoveWindow(listsLeft, margin, width, linksHeight);
    m_properties.MoveWindow(listsLeft, margin + linksHeight + gap, width, listsHeight - linksHeight - gap);
    int left = margin;
    for (CButton& button : m_buttons) {
        button.MoveWindow(left, buttonsTop, buttonWidth, buttonHeight);
        left += buttonWidth + gap;
    }
}

void CDemoFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize = CPoint(560, 300);
}

HTREEITEM CDemoFrame::InsertFolder(const CString& folder, const CString& text, HTREEITEM parent, int depth)
{
    HTREEITEM item = m_folders.InsertItem(text, parent);
    m_folders.SetItemData(item, m_folderPaths.size());
    m_folderPaths.push_back(folder);
    if (depth > 0)
        for (const std::string& subfolder : EntriesOf(folder, true))
            InsertFolder(subfolder.c_str(), CFileLinkColumns::FilePart(CPathEx(subfolder.c_str())), item, depth - 1);
    return item;
}

void CDemoFrame::FillFeatures()
{
    HTREEITEM root = m_features.InsertItem("Features", TVI_ROOT);
    for (const FeatureSpec& feature : featureSpecs)
        m_features.ShowCheckState(m_features.InsertItem(feature.name, root), true, feature.checked, feature.enabled);
    m_features.Expand(root, TVE_EXPAND);
}

void CDemoFrame::OnFolderSelected(NMHDR* header, LRESULT*)
{
    const auto* change = reinterpret_cast<NMTREEVIEW*>(header);
    if (change->itemNew.hItem == nullptr)
        return;
    m_links.DeleteAllItems();
    LinkFilesOf(m_folderPaths.at(m_folders.GetItemData(change->itemNew.hItem)));
    OnLinkSelected(0, 0);
}

void CDemoFrame::LinkFilesOf(const CString& folder)
{
    for (const std::string& file : EntriesOf(folder, false))
        m_links.InsertVNListCtrlFileLinksItem(CPathEx(file.c_str()), false);
    m_links.AutoSizeAllColumns();
    if (m_links.GetItemCount() > 0)
        m_links.SelectItemByIndex(0, true, true, true);
}

CString CDemoFrame::SelectedPath() const
{
    const int item = m_links.GetFirstSelectedItemIndex();
    return item == -1 ? CString() : m_links.GetVNListCtrlExItemData(item)->text;
}

LRESULT CDemoFrame::OnLinkSelected(WPARAM, LPARAM)
{
    m_properties.ShowFile(SelectedPath());
    return 0;
}

// Names linked already from another folder are replaced only when the user says so.
void CDemoFrame::OnAddFiles()
{
    CVNFileDialogOpen dialog(nullptr, VNFD_ALLFILES, nullptr,
                             OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER, nullptr, this);
    if (dialog.DoModal() != IDOK)
        return;
    CStringList paths;
    for (POSITION position = dialog.GetStartPosition(); position != nullptr;)
        paths.AddTail(dialog.GetNextPathName(position));
    m_links.AddFiles(paths, false, false);
}

// The window of the dialog goes on its own; meanwhile this one stays usable.
void CDemoFrame::OnAddFilesModeless()
{
    (new CDemoFilePicker(m_links))->Open(this);
}

// The file opens in the view of the application's document template, and
// joins the recent files of the File menu.
void CDemoFrame::OnOpenDocument()
{
    CVNFileDialogOpen dialog(nullptr, VNFD_ALLFILES, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER,
                             nullptr, this);
    if (dialog.DoModal() == IDOK)
        AfxGetApp()->OpenDocumentFile(dialog.GetPathName());
}

// The icons of the selected link's file; without one, of a file chosen first.
void CDemoFrame::OnSelectIcon()
{
    CString path = SelectedPath();
    if (path.IsEmpty()) {
        CVNFileDialogOpen choice("Icons and Programs (*.ico;*.exe;*.dll)|*.ico;*.exe;*.dll||", VNFD_ALLFILES, nullptr,
                                 OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER, nullptr, this);
        if (choice.DoModal() != IDOK)
            return;
        path = choice.GetPathName();
    }
    CDialogSelectIcon dialog(CVNPath(path), 0, CString(), CString(), this);
    dialog.DoModal();
}

void CDemoFrame::OnOptions()
{
    CString title;
    GetWindowText(title);
    CDemoOptionsPage page(title);
    CVNPropertyPage about(IDD_DEMO_ABOUT_PAGE);
    CVNPropertySheet sheet("Demo Options", this);
    sheet.AddPage(&page);
    sheet.AddPage(&about);
    if (sheet.DoModal() == IDOK)
        SetWindowText(page.GetTitle());
}

void CDemoFrame::OnExit()
{
    PostMessage(WM_CLOSE);
}

void CDemoFrame::OnShowFolders()
{
    CDemoFoldersDialog dialog(m_folder, this);
    dialog.DoModal();
}

void CDemoFrame::OnShowExtendedTree()
{
    CDemoExtendedTreeDialog dialog(m_folder, this);
    dialog.DoModal();
}

void CDemoFrame::OnShowLinks()
{
    CDemoLinksDialog dialog(this);
    dialog.DoModal();
}

void CDemoFrame::OnShowResizing()
{
    CDialogResizing dialog(IDD_DEMO_RESIZING, this, CPoint(80, 80), CSize(0, 0), false, CSize(0, 0), true);
    dialog.SetControlInfo(IDCANCEL, RESIZE_MOVEX | RESIZE_MOVEY);
    dialog.DoModal();
}

void CDemoFrame::OnShowPlaceable()
{
    CDialogPlaceable dialog(IDD_DEMO_PLACEABLE, this, CPoint(140, 120));
    dialog.DoModal();
}

namespace {

// A picture of the wizard: rows of colour from top to bottom.
HBITMAP Stripes(int width, int height, std::initializer_list<COLORREF> colours)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    int top = 0;
    const int stripe = height / static_cast<int>(colours.size());
    for (COLORREF colour : colours) {
        RECT rect{0, top, width, top + stripe};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        top += stripe;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

}  // namespace

void CDemoFrame::OnShowWizard()
{
    HBITMAP watermark = Stripes(82, 240, {RGB(0, 0, 128), RGB(0, 64, 160), RGB(0, 128, 192), RGB(96, 176, 224)});
    HBITMAP header = Stripes(40, 40, {RGB(0, 128, 192), RGB(96, 176, 224)});
    CVNPropertyPageEx welcome(IDD_DEMO_WIZARD_WELCOME);
    CVNPropertyPageEx choice(IDD_DEMO_WIZARD_CHOICE, 0, IDS_DEMO_WIZARD_TITLE, IDS_DEMO_WIZARD_SUBTITLE);
    CVNPropertyPageEx done(IDD_DEMO_WIZARD_DONE);
    welcome.m_psp.dwFlags |= PSP_HIDEHEADER;
    done.m_psp.dwFlags |= PSP_HIDEHEADER;
    CVNPropertySheetEx sheet("Demo Wizard", this, 0, watermark, nullptr, header, PSH_WIZARD97 | PSH_WATERMARK);
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&welcome, &choice, &done})
        sheet.AddPage(page);
    sheet.DoModal();
    DeleteObject(watermark);
    DeleteObject(header);
}

const msg::MessageMap& CDemoFrame::Messages()
{
    static const auto map = msg::map<CDemoFrame>(
        CFrameWnd::Messages(), msg::onCreate(&CDemoFrame::OnCreate),
        msg::onGetMinMaxInfo(&CDemoFrame::OnGetMinMaxInfo),
        msg::message(WM_VNLISTCTRL_SELCHANGE, &CDemoFrame::OnLinkSelected),
        msg::notify(TVN_SELCHANGED, IDC_DEMO_FOLDERS, &CDemoFrame::OnFolderSelected),
        msg::command(IDC_DEMO_ADD_FILES, &CDemoFrame::OnAddFiles),
        msg::command(IDC_DEMO_ADD_FILES_MODELESS, &CDemoFrame::OnAddFilesModeless),
        msg::command(IDC_DEMO_OPEN_DOCUMENT, &CDemoFrame::OnOpenDocument),
        msg::command(IDC_DEMO_SELECT_ICON, &CDemoFrame::OnSelectIcon),
        msg::command(IDC_DEMO_OPTIONS, &CDemoFrame::OnOptions), msg::command(IDC_DEMO_EXIT, &CDemoFrame::OnExit),
        msg::command(IDC_DEMO_SHOW_FOLDERS, &CDemoFrame::OnShowFolders),
        msg::command(IDC_DEMO_SHOW_EXTENDED_TREE, &CDemoFrame::OnShowExtendedTree),
        msg::command(IDC_DEMO_SHOW_LINKS, &CDemoFrame::OnShowLinks),
        msg::command(IDC_DEMO_SHOW_RESIZING, &CDemoFrame::OnShowResizing),
        msg::command(IDC_DEMO_SHOW_PLACEABLE, &CDemoFrame::OnShowPlaceable),
        msg::command(IDC_DEMO_SHOW_WIZARD, &CDemoFrame::OnShowWizard));
    return map;
}

const msg::MessageMap& CDemoFrame::GetMessageMap() const
{
    return Messages();
}
