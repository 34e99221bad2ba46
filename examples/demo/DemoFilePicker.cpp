#include "DemoFilePicker.h"

#include "DemoResources.h"

#include "tools/ui/VNFileDialog.h"

namespace {

// More kinds than the type box's dropped list shows rows without scrolling.
constexpr const char* fileTypes =
    "Text files (*.txt)|*.txt|Cabinets (*.cab)|*.cab|Settings (*.ini)|*.ini|Documents (*.doc)|*.doc|"
    "Pictures (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Programs (*.exe)|*.exe|Libraries (*.dll)|*.dll|"
    "Help files (*.chm)|*.chm|Pages (*.htm)|*.htm||";

}  // namespace

CDemoFilePicker::CDemoFilePicker(CVNListCtrlFileLinks& links)
    : m_links(links),
      m_dialog(TRUE, fileTypes, VNFD_ALLFILES, nullptr,
               OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER, nullptr)
{
}

BOOL CDemoFilePicker::Open(CWnd* owner)
{
    LPCTSTR windowClass = AfxRegisterWndClass(0, LoadSystemCursor(IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE));
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    if (!CreateEx(0, windowClass, "Add Files", style, 120, 100, 400, 300, owner->m_hWnd, nullptr)) {
        delete this;
        return FALSE;
    }
    if (!m_dialog.Create(this, IDC_DEMO_FILE_PICKER)) {
        DestroyWindow();
        return FALSE;
    }
    // The window fits the dialog, which keeps the place it was made at until moved.
    m_dialog.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect dialog;
    m_dialog.GetWindowRect(&dialog);
    CRect frame(0, 0, dialog.Width(), dialog.Height());
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    return TRUE;
}

LRESULT CDemoFilePicker::OnDialogEnded(WPARAM result, LPARAM)
{
    if (result == IDOK) {
        CStringList paths;
        for (POSITION position = m_dialog.GetStartPosition(); position != nullptr;)
            paths.AddTail(m_dialog.GetNextPathName(position));
        m_links.AddFiles(paths, false, false);
    }
    PostMessage(WM_CLOSE);
    return 0;
}

void CDemoFilePicker::PostNcDestroy()
{
    delete this;
}

const msg::MessageMap& CDemoFilePicker::Messages()
{
    static const auto map = msg::map<CDemoFilePicker>(
        CWnd::Messages(), msg::message(WM_VNFILEDIALOGMODELESS, &CDemoFilePicker::OnDialogEnded));
    return map;
}

const msg::MessageMap& CDemoFilePicker::GetMessageMap() const
{
    return Messages();
}
