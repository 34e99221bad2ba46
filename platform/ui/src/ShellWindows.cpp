// The shell's windows the platform library loads this library for: the
// folder browser, the properties sheet of a file, and the window facts that
// code without the window layer asks for (ShellDialogs.h).
#include "BuiltDialogs.h"
#include "platform/ShellDialogs.h"
#include "platform/ShellInfo.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Time.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/Wnd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT browseTitleId = 0x3000;
constexpr UINT browseFolderId = 0x3001;
constexpr UINT browseListId = 0x3002;
constexpr UINT browseStatusId = 0x3003;
constexpr char parentFolder[] = "..";

DialogItemTemplate Item(DWORD id, const char* className, const char* text, DWORD style, RECT rect)
{
    return BuiltDialogItem(id, className, text, style, rect);
}

DialogTemplate Dialog(const char* title, RECT rect)
{
    return BuiltDialog(title, rect, "MS Sans Serif");
}

std::string LastUnit(const std::string& path)
{
    size_t end = path.find_last_not_of("\\/");
    if (end == std::string::npos)
        return path;
    size_t start = path.find_last_of("\\/", end);
    return path.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::string FullPath(const std::string& path)
{
    char full[MAX_PATH] = {};
    DWORD length = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    return length > 0 && length < sizeof(full) ? std::string(full) : path;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (name == parentFolder) {
        std::string joined = FullPath(folder + "\\..");
        return joined;
    }
    bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    return folder + (separated ? "" : "\\") + name;
}

// --- The folder browser ---

struct Browser {
    BROWSEINFOA* info;
    std::string current;
};

Browser* BrowserOf(HWND dialog)
{
    return reinterpret_cast<Browser*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

int Callback(HWND dialog, const Browser& browser, UINT message, LPARAM param)
{
    return browser.info->lpfn != nullptr ? browser.info->lpfn(dialog, message, param, browser.info->lParam) : 0;
}

// Shows folder's subfolders and tells the callback of the new selection.
void Open(HWND dialog, Browser& browser, const std::string& folder)
{
    browser.current = FullPath(folder);
    SetDlgItemTextA(dialog, browseFolderId, NativeFormOf(browser.current.c_str()).c_str());
    HWND list = GetDlgItem(dialog, browseListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (LastUnit(browser.current) != browser.current.substr(0, browser.current.find_first_of("\\/")))
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(parentFolder));
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(Join(browser.current, "*").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found)) {
        std::string name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    LPITEMIDLIST selection = VNPathToIDList(browser.current.c_str());
    Callback(dialog, browser, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(selection));
    CoTaskMemFree(selection);
}

void OpenChosen(HWND dialog, Browser& browser)
{
    HWND list = GetDlgItem(dialog, browseListId);
    auto index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return;
    char name[MAX_PATH] = {};
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) >= static_cast<LRESULT>(sizeof(name)))
        return;
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
    Open(dialog, browser, Join(browser.current, name));
}

INT_PTR BrowseProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* browser = reinterpret_cast<Browser*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        if (browser->info->lpszTitle != nullptr)
            SetDlgItemTextA(dialog, browseTitleId, browser->info->lpszTitle);
        Open(dialog, *browser, browser->current);
        Callback(dialog, *browser, BFFM_INITIALIZED, 0);
        return TRUE;
    }
    Browser* browser = BrowserOf(dialog);
    if (browser == nullptr)
        return FALSE;
    switch (message) {
    case BFFM_SETSELECTIONA:
        if (wParam && lParam != 0) {
            Open(dialog, *browser, reinterpret_cast<LPCSTR>(lParam));
        } else if (char path[MAX_PATH]; lParam != 0 && SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) {
            Open(dialog, *browser, path);
        }
        return TRUE;
    case BFFM_ENABLEOK:
        EnableWindow(GetDlgItem(dialog, IDOK), lParam != 0);
        return TRUE;
    case BFFM_SETSTATUSTEXTA:
        SetDlgItemTextA(dialog, browseStatusId, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(static_cast<DWORD>(wParam))) {
        case IDOK:
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case browseListId:
            if (HIWORD(static_cast<DWORD>(wParam)) == LBN_DBLCLK)
                OpenChosen(dialog, *browser);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

DialogTemplate BrowseDialog()
{
    DialogTemplate dialog = Dialog("Browse For Folder", RECT{0, 0, 220, 200});
    dialog.items = {
        Item(browseTitleId, "Static", "", SS_LEFT, RECT{7, 7, 213, 25}),
        Item(browseFolderId, "Static", "", SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS, RECT{7, 28, 213, 38}),
        Item(browseListId, "ListBox", "", WS_TABSTOP | WS_BORDER | LBS_NOTIFY | LBS_SORT, RECT{7, 40, 213, 160}),
        Item(browseStatusId, "Static", "", SS_LEFT, RECT{7, 162, 213, 172}),
        Item(IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{109, 178, 159, 192}),
        Item(IDCANCEL, "Button", "Cancel", WS_TABSTOP, RECT{163, 178, 213, 192}),
    };
    return dialog;
}

// --- The properties sheet ---

constexpr UINT propertiesFirstValueId = 0x3101;

std::string TimeText(const FILETIME& time)
{
    FILETIME local{};
    SYSTEMTIME parts{};
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &parts))
        return {};
    char text[48];
    std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u", parts.wYear, parts.wMonth, parts.wDay,
                  parts.wHour, parts.wMinute, parts.wSecond);
    return text;
}

std::string SizeText(const WIN32_FIND_DATAA& found)
{
    unsigned long long size = static_cast<unsigned long long>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
    const std::string digits = std::to_string(size);
    std::string grouped;
    for (size_t at = 0; at < digits.size(); ++at) {
        if (at > 0 && (digits.size() - at) % 3 == 0)
            grouped += ',';
        grouped += digits[at];
    }
    return grouped + (size == 1 ? " byte" : " bytes");
}

// The facts shown, in the order of their lines: label and value.
std::vector<std::pair<std::string, std::string>> Facts(const std::string& path, const WIN32_FIND_DATAA& found)
{
    SHFILEINFOA info{};
    SHGetFileInfoA(path.c_str(), 0, &info, sizeof(info), SHGFI_TYPENAME);
    std::string full = FullPath(path);
    std::string folder = full.substr(0, full.size() - LastUnit(full).size());
    if (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return {
        {"Name:", LastUnit(full)},
        {"Type:", info.szTypeName},
        {"Location:", NativeFormOf(folder.c_str())},
        {"Size:", (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? std::string() : SizeText(found)},
        {"Created:", TimeText(found.ftCreationTime)},
        {"Modified:", TimeText(found.ftLastWriteTime)},
        {"Accessed:", TimeText(found.ftLastAccessTime)},
    };
}

DialogTemplate PropertiesDialog(const std::string& path, const WIN32_FIND_DATAA& found)
{
    DialogTemplate dialog = Dialog((LastUnit(FullPath(path)) + " Properties").c_str(), RECT{0, 0, 220, 150});
    dialog.style &= ~DS_MODALFRAME;
    dialog.style |= WS_VISIBLE;
    LONG top = 7;
    UINT id = propertiesFirstValueId;
    for (const auto& [label, value] : Facts(path, found)) {
        dialog.items.push_back(Item(0xFFFF, "Static", label.c_str(), SS_LEFT, RECT{7, top, 57, top + 8}));
        dialog.items.push_back(
            Item(id++, "Static", value.c_str(), SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_PATHELLIPSIS, RECT{60, top, 213, top + 8}));
        top += 12;
    }
    top += 4;
    const std::pair<DWORD, const char*> attributes[] = {
        {FILE_ATTRIBUTE_READONLY, "&Read-only"}, {FILE_ATTRIBUTE_HIDDEN, "&Hidden"}, {FILE_ATTRIBUTE_ARCHIVE, "&Archive"}};
    LONG left = 7;
    for (const auto& [flag, label] : attributes) {
        DialogItemTemplate box = Item(id++, "Button", label, WS_DISABLED | BS_CHECKBOX, RECT{left, top, left + 60, top + 10});
        dialog.items.push_back(box);
        left += 66;
    }
    dialog.items.push_back(Item(IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{163, 130, 213, 144}));
    return dialog;
}

INT_PTR PropertiesProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto attributes = static_cast<DWORD>(lParam);
        UINT id = propertiesFirstValueId + 7;
        for (DWORD flag : {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_ARCHIVE})
            CheckDlgButton(dialog, static_cast<int>(id++), (attributes & flag) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(static_cast<DWORD>(wParam)) == IDOK || LOWORD(static_cast<DWORD>(wParam)) == IDCANCEL)) {
        DestroyWindow(dialog);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

extern "C" LPITEMIDLIST VNShellBrowseForFolder(LPBROWSEINFOA info)
{
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof(current), current);
    Browser browser{info, current};
    DialogTemplate dialog = BrowseDialog();
    HWND window = CreateDialogFromTemplate(nullptr, dialog, info->hwndOwner, &BrowseProcedure,
                                           reinterpret_cast<LPARAM>(&browser));
    if (window == nullptr)
        return nullptr;
    INT_PTR result = RunModalDialog(window, info->hwndOwner);
    if (result != IDOK)
        return nullptr;
    if (info->pszDisplayName != nullptr) {
        std::string name = LastUnit(browser.current).substr(0, MAX_PATH - 1);
        std::memcpy(info->pszDisplayName, name.c_str(), name.size() + 1);
    }
    return VNPathToIDList(browser.current.c_str());
}

extern "C" BOOL VNShellShowProperties(HWND owner, LPCSTR path)
{
    WIN32_FIND_DATAA found{};
    HANDLE search = path != nullptr ? FindFirstFileA(path, &found) : INVALID_HANDLE_VALUE;
    if (search == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(search);
    return CreateDialogFromTemplate(nullptr, PropertiesDialog(path, found), owner, &PropertiesProcedure,
                                    static_cast<LPARAM>(found.dwFileAttributes)) != nullptr;
}

extern "C" HWND VNOwnerWindow_Layer(CWnd* window)
{
    if (window != nullptr)
        return window->m_hWnd;
    CWinThread* thread = AfxGetThread();
    CWnd* main = thread != nullptr ? thread->GetMainWnd() : nullptr;
    return main != nullptr ? main->m_hWnd : nullptr;
}

extern "C" LRESULT VNSendMessage_Layer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(window, message, wParam, lParam);
}
