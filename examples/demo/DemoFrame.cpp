#include "DemoFrame.h"

#include "DemoOptionsPage.h"
#include "DemoResources.h"

#include "tools/ui/DialogSelectIcon.h"
#include "tools/ui/FileLinkColumns.h"
#include "tools/ui/VNFileDialogOpen.h"
#include "tools/ui/VNPropertySheet.h"

#include "platform/Files.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int margin = 8;
constexpr int gap = 6;
constexpr int buttonWidth = 96;
constexpr int buttonHeight = 23;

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

// The regular files of a folder by their home form, in name order.
std::vector<std::string> FilesOf(const CString& folder)
{
    std::string native;
    std::vector<std::string> files;
    if (!ToNativePath(folder, native))
        return files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(native, error)) {
        std::string home;
        if (entry.is_regular_file(error) && ToHomePath(entry.path().c_str(), home))
            files.push_back(home);
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

CDemoFrame::CDemoFrame() : m_links(true, linkColumns, &m_transfer) {}

BOOL CDemoFrame::CreateDemo(const CString& folder)
{
    LPCTSTR windowClass = AfxRegisterWndClass(0, LoadSystemCursor(IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE));
    if (!Create(windowClass, "VN Tools Demo", WS_OVERLAPPEDWINDOW, CRect(32, 32, 752, 552), nullptr,
                nullptr))
        return FALSE;
    LinkFilesOf(folder);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

int CDemoFrame::OnCreate(LPCREATESTRUCT create)
{
    if (CFrameWnd::OnCreate(create) == -1)
        return -1;
    const CRect none(0, 0, 0, 0);
    if (!m_links.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this, IDC_DEMO_LINKS) ||
        !m_properties.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this, IDC_DEMO_PROPERTIES))
        return -1;
    m_links.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    m_properties.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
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

// The lists share the height left above the row of buttons, links on top.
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
    const int width = std::max(0, cx - 2 * margin);
    m_links.MoveWindow(margin, margin, width, linksHeight);
    m_properties.MoveWindow(margin, margin + linksHeight + gap, width, listsHeight - linksHeight - gap);
    int left = margin;
    for (CButton& button : m_buttons) {
        button.MoveWindow(left, buttonsTop, buttonWidth, buttonHeight);
        left += buttonWidth + gap;
    }
}

void CDemoFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize = CPoint(400, 300);
}

void CDemoFrame::LinkFilesOf(const CString& folder)
{
    for (const std::string& file : FilesOf(folder))
        m_links.InsertVNListCtrlFileLinksItem(CPathEx(file.c_str()), false);
    m_links.AutoSizeAllColumns();
    if (m_links.GetItemCount() > 0)
        m_links.SelectItemByIndex(0, true, true, true);
    m_links.SetFocus();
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

void CDemoFrame::OnSelectIcon()
{
    const CString path = SelectedPath();
    if (path.IsEmpty())
        return;
    CDialogSelectIcon dialog(CVNPath(path), 0, CString(), CString(), this);
    dialog.DoModal();
}

void CDemoFrame::OnOptions()
{
    CString title;
    GetWindowText(title);
    CDemoOptionsPage page(title);
    CVNPropertySheet sheet("Demo Options", this);
    sheet.AddPage(&page);
    if (sheet.DoModal() == IDOK)
        SetWindowText(page.GetTitle());
}

const msg::MessageMap& CDemoFrame::Messages()
{
    static const auto map = msg::map<CDemoFrame>(
        CFrameWnd::Messages(), msg::onCreate(&CDemoFrame::OnCreate),
        msg::onGetMinMaxInfo(&CDemoFrame::OnGetMinMaxInfo),
        msg::message(WM_VNLISTCTRL_SELCHANGE, &CDemoFrame::OnLinkSelected),
        msg::command(IDC_DEMO_ADD_FILES, &CDemoFrame::OnAddFiles),
        msg::command(IDC_DEMO_SELECT_ICON, &CDemoFrame::OnSelectIcon),
        msg::command(IDC_DEMO_OPTIONS, &CDemoFrame::OnOptions));
    return map;
}

const msg::MessageMap& CDemoFrame::GetMessageMap() const
{
    return Messages();
}
