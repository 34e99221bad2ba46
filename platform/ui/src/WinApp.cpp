#include "platform/ui/WinThread.h"

#include "FrameworkMessageBox.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/DocView.h"
#include "platform/ui/RecentFileList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

CWinApp* application = nullptr;

// The extension a template's filter names ("*.txt" or ".txt"), without the dot.
CString FilterExtension(const CDocTemplate& docTemplate)
{
    CString filter;
    if (!docTemplate.GetDocString(filter, CDocTemplate::filterExt))
        return {};
    int dot = filter.ReverseFind('.');
    return dot >= 0 ? filter.Mid(dot + 1) : filter;
}

CString ExtensionOf(LPCTSTR path)
{
    CString text(path);
    int dot = text.ReverseFind('.');
    int separator = std::max(text.ReverseFind('\\'), text.ReverseFind('/'));
    return dot > separator ? text.Mid(dot + 1) : CString();
}

}  // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName)
{
    AttachToCurrentThread();
    if (application == nullptr)
        application = this;
}

CWinApp::~CWinApp()
{
    delete m_pRecentFileList;
    if (application == this)
        application = nullptr;
}

CWinApp* AfxGetApp()
{
    return application;
}

LPCTSTR AfxGetAppName()
{
    return application != nullptr ? application->m_pszAppName : nullptr;
}

int CWinApp::DoMessageBox(LPCTSTR prompt, UINT type, UINT)
{
    return ShowFrameworkMessageBox(prompt, type, m_pszAppName);
}

const msg::MessageMap& CWinApp::Messages()
{
    static const auto map = msg::map<CWinApp>(
        CWinThread::Messages(), msg::update(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu),
        msg::commandRangeEx(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile));
    return map;
}

const msg::MessageMap& CWinApp::GetMessageMap() const
{
    return Messages();
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

void CWinApp::SetRegistryKey(LPCTSTR key)
{
    m_strRegistryKey = key != nullptr ? key : "";
}

HKEY CWinApp::OpenSection(LPCTSTR section, bool create)
{
    CString path = "Software\\";
    if (!m_strRegistryKey.IsEmpty())
        path += m_strRegistryKey + "\\";
    path += m_pszAppName != nullptr ? m_pszAppName : "";
    if (section != nullptr && *section != '\0')
        path += CString("\\") + section;
    HKEY key = nullptr;
    LONG error = create ? ::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                            nullptr)
                        : ::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key);
    return error == ERROR_SUCCESS ? key : nullptr;
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue)
{
    CString value(defaultValue != nullptr ? defaultValue : "");
    HKEY key = OpenSection(section, false);
    if (key == nullptr)
        return value;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        CString stored;
        LPSTR buffer = stored.GetBuffer(static_cast<int>(size));
        if (::RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) == ERROR_SUCCESS) {
            stored.ReleaseBuffer();
            value = stored;
        } else {
            stored.ReleaseBuffer(0);
        }
    }
    ::RegCloseKey(key);
    return value;
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    if (entry == nullptr) {
        HKEY key = OpenSection("", false);
        if (key == nullptr)
            return TRUE;
        LONG error = ::RegDeleteKeyA(key, section);
        ::RegCloseKey(key);
        return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND;
    }
    HKEY key = OpenSection(section, value != nullptr);
    if (key == nullptr)
        return value == nullptr;
    LONG error = value == nullptr ? ::RegDeleteValueA(key, entry)
                                  : ::RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                                     static_cast<DWORD>(std::strlen(value) + 1));
    ::RegCloseKey(key);
    return error == ERROR_SUCCESS || (value == nullptr && error == ERROR_FILE_NOT_FOUND);
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue)
{
    CString text = GetProfileString(section, entry, nullptr);
    if (text.IsEmpty())
        return static_cast<UINT>(defaultValue);
    return static_cast<UINT>(std::strtol(text, nullptr, 10));
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value)
{
    CString text;
    text.Format("%d", value);
    return WriteProfileString(section, entry, text);
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles)
{
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (maxRecentFiles == 0)
        return;
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(maxRecentFiles));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(LPCTSTR path)
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->Add(path);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    m_templates.emplace_back(docTemplate);
}

std::vector<CDocTemplate*> CWinApp::GetDocTemplates() const
{
    std::vector<CDocTemplate*> templates;
    for (const auto& docTemplate : m_templates)
        templates.push_back(docTemplate.get());
    return templates;
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR path)
{
    if (m_templates.empty() || path == nullptr)
        return nullptr;
    for (const auto& docTemplate : m_templates)
        for (CDocument* document : docTemplate->GetDocuments())
            if (document->GetPathName().CompareNoCase(path) == 0) {
                for (CView* view : document->GetViews())
                    if (CFrameWnd* frame = view->GetParentFrame()) {
                        frame->ActivateFrame();
                        break;
                    }
                return document;
            }
    CDocTemplate* chosen = m_templates.front().get();
    CString extension = ExtensionOf(path);
    for (const auto& docTemplate : m_templates)
        if (!extension.IsEmpty() && FilterExtension(*docTemplate).CompareNoCase(extension) == 0) {
            chosen = docTemplate.get();
            break;
        }
    return chosen->OpenDocumentFile(path);
}

BOOL CWinApp::SaveAllModified()
{
    for (const auto& docTemplate : m_templates)
        if (!docTemplate->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession)
{
    for (const auto& docTemplate : m_templates)
        docTemplate->CloseAllDocuments(endSession);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui)
{
    if (m_pRecentFileList == nullptr)
        ui->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(ui);
}

BOOL CWinApp::OnOpenRecentFile(UINT id)
{
    if (m_pRecentFileList == nullptr)
        return FALSE;
    int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty())
        return FALSE;
    if (OpenDocumentFile((*m_pRecentFileList)[index]) == nullptr)
        m_pRecentFileList->Remove(index);
    return TRUE;
}
