#include "platform/ui/FileDialog.h"

#include "platform/Text.h"

#include <cstring>

namespace {

// The dialog object waiting for its window, on this thread.
thread_local CFileDialog* waitingDialog = nullptr;

// Attaches the waiting object to the explorer child when it starts; the
// object's map answers the rest.
UINT_PTR FrameworkHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG || waitingDialog == nullptr)
        return 0;
    CFileDialog* object = waitingDialog;
    waitingDialog = nullptr;
    object->SubclassWindow(dialog);
    return static_cast<UINT_PTR>(object->WindowProc(message, wParam, lParam));
}

// The length of the text at text within the size bytes it may use.
size_t BoundedLength(const char* text, size_t size)
{
    return strnlen(text, size);
}

// A name of a multiple selection below the folder; a rooted one (a file
// chosen in another folder) is the whole path.
CString JoinPath(const CString& folder, const CString& name)
{
    if (name.GetLength() >= 2 && (name[1] == ':' || name[0] == '\\'))
        return name;
    CString joined = folder;
    if (joined.IsEmpty() || joined[joined.GetLength() - 1] != '\\')
        joined += '\\';
    joined += name;
    return joined;
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog)
{
    m_pParentWnd = parent;
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof(m_szFileName);
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof(m_szFileTitle);
    m_ofn.Flags = flags | OFN_ENABLEHOOK | OFN_EXPLORER;
    m_ofn.lpstrDefExt = defaultExtension;
    m_ofn.lpfnHook = &FrameworkHook;
    if (fileName != nullptr)
        _mbsnbcpy(reinterpret_cast<unsigned char*>(m_szFileName), reinterpret_cast<const unsigned char*>(fileName),
                  sizeof(m_szFileName) - 1);
    if (filter != nullptr) {
        m_strFilter = filter;
        for (int i = 0; i < m_strFilter.GetLength(); ++i) {
            if (m_strFilter[i] == '|')
                m_strFilter.SetAt(i, '\0');
        }
        m_ofn.lpstrFilter = m_strFilter;
    }
}

INT_PTR CFileDialog::DoModal()
{
    if (m_ofn.hwndOwner == nullptr && m_pParentWnd != nullptr)
        m_ofn.hwndOwner = m_pParentWnd->m_hWnd;
    m_ofn.Flags |= OFN_ENABLEHOOK | OFN_EXPLORER;
    m_ofn.lpfnHook = &FrameworkHook;
    waitingDialog = this;
    INT_PTR result = RunFileDialog(&m_ofn, m_bOpenFileDialog != FALSE);
    waitingDialog = nullptr;
    if (m_hWnd != nullptr)
        Detach();
    if (result == -1 && CommDlgExtendedError() != 0)
        return IDCANCEL;
    return result;
}

CString CFileDialog::GetPathName() const
{
    if (m_ofn.lpstrFile == nullptr)
        return CString();
    return CString(m_ofn.lpstrFile, static_cast<int>(BoundedLength(m_ofn.lpstrFile, m_ofn.nMaxFile)));
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    return path.Mid(path.ReverseFind('\\') + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

BOOL CFileDialog::GetReadOnlyPref() const
{
    return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE;
}

POSITION CFileDialog::GetStartPosition() const
{
    if (m_ofn.lpstrFile == nullptr || m_ofn.nMaxFile == 0 || m_ofn.lpstrFile[0] == '\0')
        return nullptr;
    return reinterpret_cast<POSITION>(m_ofn.lpstrFile);
}

// One file gives its path; several give the folder, then each name after it.
CString CFileDialog::GetNextPathName(POSITION& position) const
{
    const char* buffer = m_ofn.lpstrFile;
    const char* end = buffer + m_ofn.nMaxFile;
    auto* at = reinterpret_cast<const char*>(position);
    size_t folderLength = BoundedLength(buffer, m_ofn.nMaxFile);
    bool several = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && folderLength + 1 < m_ofn.nMaxFile &&
                   buffer[folderLength + 1] != '\0';
    if (!several) {
        position = nullptr;
        return GetPathName();
    }
    if (at == buffer)
        at += folderLength + 1;
    size_t nameLength = BoundedLength(at, static_cast<size_t>(end - at));
    CString path = JoinPath(CString(buffer, static_cast<int>(folderLength)),
                            CString(at, static_cast<int>(nameLength)));
    const char* next = at + nameLength + 1;
    position = next < end && *next != '\0' ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
    return path;
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
    switch (notice->hdr.code) {
    case CDN_INITDONE:
        OnInitDone();
        return TRUE;
    case CDN_SELCHANGE:
        OnFileNameChange();
        return TRUE;
    case CDN_FOLDERCHANGE:
        OnFolderChange();
        return TRUE;
    case CDN_TYPECHANGE:
        OnTypeChange();
        return TRUE;
    case CDN_FILEOK:
        *result = OnFileNameOK();
        ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, *result);
        return TRUE;
    default:
        return CDialog::OnNotify(wParam, lParam, result);
    }
}

BOOL CFileDialog::OnFileNameOK() { return FALSE; }
void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}
