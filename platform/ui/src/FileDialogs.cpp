// The Open and Save As dialogs (CommDlg.h).
#include "platform/ui/CommDlg.h"

#include "BuiltDialogs.h"

#include "platform/Files.h"
#include "platform/ShellInfo.h"
#include "platform/Text.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

thread_local DWORD lastError = 0;

constexpr char parentFolder[] = "..";
constexpr LPARAM folderItem = 1;
constexpr LPARAM fileItem = 0;

struct Filter {
    std::string name;
    std::vector<std::string> patterns;
};

struct FileBox {
    LPOPENFILENAMEA ofn;
    bool open;
    std::string folder;
    std::vector<Filter> filters;
    HWND hook = nullptr;
    DWORD error = 0;
    // A folder of the list was chosen after the name was last typed: OK opens it.
    bool folderChosen = false;
};

FileBox* BoxOf(HWND frame)
{
    return reinterpret_cast<FileBox*>(GetWindowLongPtrA(frame, DWLP_USER));
}

// --- Texts and paths ---

std::string HomePath(const std::string& path)
{
    std::string home;
    return ToHomePath(path.c_str(), home) ? home : path;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& folder, const std::string& name)
{
    if (name.size() >= 2 && (name[1] == ':' || IsSeparator(name[0])))
        return HomePath(name);
    bool separated = !folder.empty() && IsSeparator(folder.back());
    return HomePath(folder + (separated ? "" : "\\") + name);
}

bool IsFolder(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool Matches(const char* pattern, const char* name)
{
    if (*pattern == '\0')
        return *name == '\0';
    if (*pattern == '*')
        return Matches(pattern + 1, name) || (*name != '\0' && Matches(pattern, name + 1));
    if (*name == '\0')
        return false;
    bool same = *pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) ==
                                       std::tolower(static_cast<unsigned char>(*name));
    return same && Matches(pattern + 1, name + 1);
}

// "*.*" matches names without a dot too, as on the platform.
bool MatchesAny(const std::vector<std::string>& patterns, const std::string& name)
{
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
        return pattern == "*.*" || Matches(pattern.c_str(), name.c_str());
    });
}

std::vector<std::string> SplitPatterns(const std::string& text)
{
    std::vector<std::string> patterns;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        std::string pattern = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        pattern.erase(0, pattern.find_first_not_of(' '));
        if (!pattern.empty())
            patterns.push_back(pattern);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return patterns;
}

// The pairs of texts of a filter, up to the empty text that ends them.
std::vector<Filter> ReadFilters(LPCSTR filter)
{
    std::vector<Filter> filters;
    for (const char* at = filter; at != nullptr && *at != '\0';) {
        Filter entry{at, {}};
        at += entry.name.size() + 1;
        entry.patterns = SplitPatterns(at);
        at += std::strlen(at) + 1;
        filters.push_back(entry);
    }
    return filters;
}

// The names the user gave: several in double quotes, or one.
std::vector<std::string> ReadNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return names;
    if (text[first] != '"') {
        names.push_back(text.substr(first, text.find_last_not_of(' ') - first + 1));
        return names;
    }
    for (size_t at = first; (at = text.find('"', at)) != std::string::npos;) {
        size_t end = text.find('"', at + 1);
        if (end == std::string::npos)
            break;
        if (end > at + 1)
            names.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return names;
}

std::string WindowText(HWND window)
{
    int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(window, text.data(), length + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string DialogText(HWND dialog, int id)
{
    return WindowText(GetDlgItem(dialog, id));
}

std::string ListText(HWND list, int index)
{
    auto length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// --- Telling the hook ---

LRESULT Notify(HWND frame, FileBox& box, UINT code, LPSTR file = nullptr)
{
    if (box.hook == nullptr)
        return 0;
    OFNOTIFYA notice{{frame, 0, code}, box.ofn, file};
    return SendMessageA(box.hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
}

// --- The listing ---

const Filter* CurrentFilter(HWND frame, const FileBox& box)
{
    auto index = SendDlgItemMessageA(frame, cmb1, CB_GETCURSEL, 0, 0);
    return index >= 0 && static_cast<size_t>(index) < box.filters.size() ? &box.filters[static_cast<size_t>(index)]
                                                                           : nullptr;
}

void List(HWND frame, FileBox& box, const std::vector<std::string>& patterns)
{
    std::vector<std::string> folders;
    std::vector<std::string> files;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(Join(box.folder, "*").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found)) {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            folders.push_back(name);
        else if (MatchesAny(patterns, name))
            files.push_back(name);
    }
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    if (box.folder.size() > 3)
        folders.insert(folders.begin(), parentFolder);
    HWND list = GetDlgItem(frame, lst1);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    auto add = [&](const std::string& name, LPARAM kind) {
        auto index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), kind);
    };
    for (const auto& name : folders)
        add(name, folderItem);
    for (const auto& name : files)
        add(name, fileItem);
}

void ListCurrent(HWND frame, FileBox& box)
{
    const Filter* filter = CurrentFilter(frame, box);
    List(frame, box, filter != nullptr ? filter->patterns : std::vector<std::string>{"*.*"});
}

// The current folder follows the user's browsing unless OFN_NOCHANGEDIR.
void OpenFolder(HWND frame, FileBox& box, const std::string& folder)
{
    box.folder = HomePath(folder);
    box.folderChosen = false;
    if (!(box.ofn->Flags & OFN_NOCHANGEDIR))
        SetCurrentDirectoryA(box.folder.c_str());
    SetDlgItemTextA(frame, stc4, NativeFormOf(box.folder.c_str()).c_str());
    ListCurrent(frame, box);
    Notify(frame, box, CDN_FOLDERCHANGE);
}

// The chosen entries of the list into the file name edit.
void TakeSelection(HWND frame, FileBox& box)
{
    HWND list = GetDlgItem(frame, lst1);
    std::vector<std::string> names;
    auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int index = 0; index < count; ++index) {
        if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0 &&
            SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0) == fileItem)
            names.push_back(ListText(list, index));
    }
    std::string text;
    if (names.size() == 1)
        text = names.front();
    for (size_t i = 0; names.size() > 1 && i < names.size(); ++i)
        text += (i > 0 ? " \"" : "\"") + names[i] + "\"";
    if (!names.empty())
        SetDlgItemTextA(frame, edt1, text.c_str());
    const auto caret = SendMessageA(list, LB_GETCARETINDEX, 0, 0);
    box.folderChosen = caret >= 0 && SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(caret), 0) > 0 &&
                       SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(caret), 0) == folderItem;
    Notify(frame, box, CDN_SELCHANGE);
}

// --- The answer ---

std::string WithDefaultExtension(const FileBox& box, const std::string& name)
{
    const char* extension = box.ofn->lpstrDefExt;
    size_t unit = name.find_last_of("\\/");
    bool hasDot = name.find('.', unit == std::string::npos ? 0 : unit + 1) != std::string::npos;
    if (extension == nullptr || *extension == '\0' || hasDot)
        return name;
    return name + "." + extension;
}

WORD ExtensionOffset(const std::string& text, size_t nameStart)
{
    size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return static_cast<WORD>(std::min<size_t>(text.size(), 0xFFFF));
    return static_cast<WORD>(std::min<size_t>(dot + 1, 0xFFFF));
}

// Writes the answer into the structure; false when the file buffer is too small.
bool WriteAnswer(HWND frame, FileBox& box, const std::vector<std::string>& paths)
{
    OPENFILENAMEA& ofn = *box.ofn;
    std::string answer;
    size_t nameStart = 0;
    std::string firstName;
    if (paths.size() == 1) {
        answer = paths.front();
        size_t unit = answer.find_last_of('\\');
        nameStart = unit == std::string::npos ? 0 : unit + 1;
        firstName = answer.substr(nameStart);
        answer.push_back('\0');
    } else {
        answer = box.folder;
        answer.push_back('\0');
        nameStart = answer.size();
        // Names of the folder stand alone; a path elsewhere stands whole.
        const std::string prefix = box.folder + (!box.folder.empty() && IsSeparator(box.folder.back()) ? "" : "\\");
        for (const auto& path : paths) {
            const size_t unit = path.find_last_of('\\') + 1;
            if (firstName.empty())
                firstName = path.substr(unit);
            answer += unit == prefix.size() && path.compare(0, unit, prefix) == 0 ? path.substr(unit) : path;
            answer.push_back('\0');
        }
    }
    answer.push_back('\0');
    size_t needed = paths.size() == 1 ? answer.size() - 1 : answer.size();
    if (ofn.lpstrFile == nullptr || ofn.nMaxFile < needed) {
        if (ofn.lpstrFile != nullptr && ofn.nMaxFile >= 2) {
            auto size = static_cast<WORD>(std::min<size_t>(needed, 0xFFFF));
            std::memcpy(ofn.lpstrFile, &size, sizeof(size));
        }
        box.error = FNERR_BUFFERTOOSMALL;
        return false;
    }
    std::memcpy(ofn.lpstrFile, answer.data(), needed);
    ofn.nFileOffset = static_cast<WORD>(std::min<size_t>(nameStart, 0xFFFF));
    ofn.nFileExtension = paths.size() == 1 ? ExtensionOffset(paths.front(), nameStart) : 0;
    if (ofn.lpstrFileTitle != nullptr && ofn.nMaxFileTitle > 0) {
        auto* title = reinterpret_cast<unsigned char*>(ofn.lpstrFileTitle);
        _mbsnbcpy(title, reinterpret_cast<const unsigned char*>(firstName.c_str()), ofn.nMaxFileTitle - 1);
        title[ofn.nMaxFileTitle - 1] = '\0';
    }
    auto index = SendDlgItemMessageA(frame, cmb1, CB_GETCURSEL, 0, 0);
    ofn.nFilterIndex = index >= 0 ? static_cast<DWORD>(index) + 1 : ofn.nFilterIndex;
    bool readOnly = IsDlgButtonChecked(frame, chx1) == BST_CHECKED;
    ofn.Flags = (ofn.Flags & ~OFN_READONLY) | (readOnly ? OFN_READONLY : 0);
    const char* defaultExtension = ofn.lpstrDefExt != nullptr ? ofn.lpstrDefExt : "";
    bool different = paths.size() == 1 && *defaultExtension != '\0' &&
                     _stricmp(paths.front().c_str() + ofn.nFileExtension, defaultExtension) != 0;
    ofn.Flags = (ofn.Flags & ~OFN_EXTENSIONDIFFERENT) | (different ? OFN_EXTENSIONDIFFERENT : 0);
    return true;
}

// --- Refusals: the platform's message box over the dialog, then back to the name ---

void Refuse(HWND frame, const std::string& message)
{
    MessageBoxA(frame, message.c_str(), WindowText(frame).c_str(), MB_OK | MB_ICONEXCLAMATION);
    SendMessageA(frame, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(frame, edt1)), TRUE);
}

// Characters no file name of the platform holds.
bool IsValidName(const std::string& name)
{
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || std::strchr("<>|\"", c) != nullptr;
    });
}

// What is wrong with the path, or nothing.
std::string Complaint(const FileBox& box, const std::string& path)
{
    DWORD flags = box.ofn->Flags;
    if (flags & OFN_NOVALIDATE)
        return {};
    const std::string folder = path.substr(0, path.find_last_of('\\') + 1);
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(folder))
        return NativeFormOf(path.c_str()) + "\nPath does not exist.\nCheck the path and try again.";
    if ((flags & OFN_FILEMUSTEXIST) && box.open && !Exists(path))
        return NativeFormOf(path.c_str()) + "\nFile not found.\nCheck the file name and try again.";
    return {};
}

void OpenCaretFolder(HWND frame, FileBox& box)
{
    HWND list = GetDlgItem(frame, lst1);
    auto caret = SendMessageA(list, LB_GETCARETINDEX, 0, 0);
    OpenFolder(frame, box, Join(box.folder, ListText(list, static_cast<int>(caret))));
}

void Choose(HWND frame, FileBox& box)
{
    if (box.folderChosen) {
        OpenCaretFolder(frame, box);
        return;
    }
    const std::string typed = DialogText(frame, edt1);
    std::vector<std::string> names = ReadNames(typed);
    if (names.empty())
        return;
    if (names.size() == 1 && IsFolder(Join(box.folder, names.front()))) {
        SetDlgItemTextA(frame, edt1, "");
        OpenFolder(frame, box, Join(box.folder, names.front()));
        return;
    }
    if (names.size() == 1 && names.front().find_first_of("*?") != std::string::npos) {
        List(frame, box, SplitPatterns(names.front()));
        return;
    }
    const bool tooMany = names.size() > 1 && !(box.ofn->Flags & OFN_ALLOWMULTISELECT);
    if (tooMany || !std::all_of(names.begin(), names.end(), IsValidName)) {
        Refuse(frame, typed + "\nThe file name is not valid.");
        return;
    }
    std::vector<std::string> paths;
    for (const auto& name : names)
        paths.push_back(Join(box.folder, WithDefaultExtension(box, name)));
    for (const auto& path : paths) {
        if (const std::string complaint = Complaint(box, path); !complaint.empty()) {
            Refuse(frame, complaint);
            return;
        }
    }
    if (!WriteAnswer(frame, box, paths)) {
        EndDialog(frame, IDCANCEL);
        return;
    }
    if (Notify(frame, box, CDN_FILEOK) == 0)
        EndDialog(frame, IDOK);
}

void OpenChosenEntry(HWND frame, FileBox& box)
{
    HWND list = GetDlgItem(frame, lst1);
    auto index = SendMessageA(list, LB_GETCARETINDEX, 0, 0);
    if (index < 0)
        return;
    if (SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0) == folderItem)
        OpenCaretFolder(frame, box);
    else
        Choose(frame, box);
}

// --- The entries: each with the system's small picture of a folder or of its kind of file ---

constexpr UINT entryHeight = 18;

void DrawEntry(const DRAWITEMSTRUCT& draw)
{
    if (draw.itemID == static_cast<UINT>(-1))
        return;
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const std::string name = ListText(draw.hwndItem, static_cast<int>(draw.itemID));
    SHFILEINFOA shell{};
    const DWORD attributes = draw.itemData == folderItem ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    SHGetFileInfoA(name.c_str(), attributes, &shell, sizeof shell,
                   SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    const int top = (draw.rcItem.top + draw.rcItem.bottom - 16) / 2;
    ImageList_Draw(VNSystemImageList(TRUE), shell.iIcon, draw.hDC, draw.rcItem.left + 1, top, ILD_TRANSPARENT);
    RECT text = draw.rcItem;
    text.left += 20;
    SetBkMode(draw.hDC, TRANSPARENT);
    SetTextColor(draw.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextA(draw.hDC, name.c_str(), static_cast<int>(name.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (draw.itemState & ODS_FOCUS)
        DrawFocusRect(draw.hDC, &draw.rcItem);
}

// --- The frame ---

UINT_PTR NoHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

INT_PTR HookProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* ofn = reinterpret_cast<LPOPENFILENAMEA>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        ofn = reinterpret_cast<LPOPENFILENAMEA>(lParam);
    }
    LPOFNHOOKPROC hook = ofn != nullptr && ofn->lpfnHook != nullptr ? ofn->lpfnHook : &NoHook;
    return static_cast<INT_PTR>(hook(dialog, message, wParam, lParam));
}

DialogTemplate EmptyChild()
{
    DialogTemplate dialog;
    dialog.style = WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT;
    dialog.hasFont = true;
    dialog.pointSize = 8;
    dialog.faceName = "MS Shell Dlg";
    return dialog;
}

HWND MakeHookDialog(HWND frame, FileBox& box)
{
    OPENFILENAMEA& ofn = *box.ofn;
    auto param = reinterpret_cast<LPARAM>(&ofn);
    if (ofn.Flags & OFN_ENABLETEMPLATE)
        return CreateDialogParamA(ofn.hInstance, ofn.lpTemplateName, frame, &HookProcedure, param);
    return CreateDialogFromTemplate(nullptr, EmptyChild(), frame, &HookProcedure, param);
}

void FillFilters(HWND frame, FileBox& box)
{
    box.filters = ReadFilters(box.ofn->lpstrFilter);
    for (const auto& filter : box.filters)
        SendDlgItemMessageA(frame, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.name.c_str()));
    DWORD index = box.ofn->nFilterIndex;
    if (!box.filters.empty())
        SendDlgItemMessageA(frame, cmb1, CB_SETCURSEL, index >= 1 && index <= box.filters.size() ? index - 1 : 0, 0);
}

// The folder and name to start with: the file buffer's path, the initial
// folder, else the current one.
void Start(HWND frame, FileBox& box)
{
    const OPENFILENAMEA& ofn = *box.ofn;
    std::string folder = ofn.lpstrInitialDir != nullptr && *ofn.lpstrInitialDir ? ofn.lpstrInitialDir : HomePath(".");
    std::string name = ofn.lpstrFile != nullptr ? std::string(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile)) : "";
    size_t unit = name.find_last_of("\\/");
    if (unit != std::string::npos && IsFolder(Join(folder, name.substr(0, unit + 1)))) {
        folder = Join(folder, name.substr(0, unit + 1));
        name.erase(0, unit + 1);
    }
    box.folder = HomePath(folder);
    SetDlgItemTextA(frame, stc4, NativeFormOf(box.folder.c_str()).c_str());
    SetDlgItemTextA(frame, edt1, name.c_str());
    ListCurrent(frame, box);
}

BOOL InitFrame(HWND frame, FileBox& box)
{
    const OPENFILENAMEA& ofn = *box.ofn;
    SetWindowLongPtrA(frame, DWLP_USER, reinterpret_cast<LONG_PTR>(&box));
    SetWindowTextA(frame, ofn.lpstrTitle != nullptr ? ofn.lpstrTitle : (box.open ? "Open" : "Save As"));
    ShowWindow(GetDlgItem(frame, chx1), (ofn.Flags & OFN_HIDEREADONLY) ? SW_HIDE : SW_SHOW);
    CheckDlgButton(frame, chx1, (ofn.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    ShowWindow(GetDlgItem(frame, pshHelp), (ofn.Flags & OFN_SHOWHELP) ? SW_SHOW : SW_HIDE);
    FillFilters(frame, box);
    Start(frame, box);
    if ((ofn.Flags & OFN_EXPLORER) && (ofn.Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE))) {
        box.hook = MakeHookDialog(frame, box);
        if (box.hook == nullptr) {
            box.error = CDERR_DIALOGFAILURE;
            EndDialog(frame, -1);
            return TRUE;
        }
    }
    // A person types the name first.
    SetFocus(GetDlgItem(frame, edt1));
    Notify(frame, box, CDN_INITDONE);
    Notify(frame, box, CDN_FOLDERCHANGE);
    return FALSE;
}

BOOL OnCommand(HWND frame, FileBox& box, WORD id, WORD code)
{
    switch (id) {
    case IDOK:
        Choose(frame, box);
        return TRUE;
    case IDCANCEL:
        EndDialog(frame, IDCANCEL);
        return TRUE;
    case pshHelp:
        Notify(frame, box, CDN_HELP);
        return TRUE;
    case edt1:
        if (code == EN_CHANGE)
            box.folderChosen = false;
        return TRUE;
    case lst1:
        if (code == LBN_SELCHANGE)
            TakeSelection(frame, box);
        else if (code == LBN_DBLCLK)
            OpenChosenEntry(frame, box);
        return TRUE;
    case cmb1:
        if (code == CBN_SELCHANGE) {
            ListCurrent(frame, box);
            Notify(frame, box, CDN_TYPECHANGE);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR FrameProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return InitFrame(frame, *reinterpret_cast<FileBox*>(lParam));
    if (message == WM_MEASUREITEM && wParam == lst1) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = entryHeight;
        return TRUE;
    }
    if (message == WM_DRAWITEM && wParam == lst1) {
        DrawEntry(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    FileBox* box = BoxOf(frame);
    if (box == nullptr || message != WM_COMMAND)
        return FALSE;
    auto command = static_cast<DWORD>(wParam);
    return OnCommand(frame, *box, LOWORD(command), HIWORD(command));
}

DialogTemplate FrameTemplate(DWORD flags)
{
    DialogTemplate dialog = BuiltDialog("", RECT{0, 0, 280, 190}, "MS Shell Dlg", DS_3DLOOK);
    DWORD selection = (flags & OFN_ALLOWMULTISELECT) ? LBS_EXTENDEDSEL : 0;
    dialog.items = {
        BuiltDialogItem(0xFFFF, "Static", "Look &in:", SS_LEFT, RECT{7, 8, 50, 18}),
        BuiltDialogItem(stc4, "Static", "", SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS, RECT{52, 8, 273, 18}),
        BuiltDialogItem(lst1, "ListBox", "",
                        WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                            LBS_NOINTEGRALHEIGHT | selection,
                        RECT{7, 22, 273, 120}),
        BuiltDialogItem(0xFFFF, "Static", "File &name:", SS_LEFT, RECT{7, 126, 60, 136}),
        BuiltDialogItem(edt1, "Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, RECT{62, 124, 210, 136}),
        BuiltDialogItem(0xFFFF, "Static", "Files of &type:", SS_LEFT, RECT{7, 144, 60, 154}),
        BuiltDialogItem(cmb1, "ComboBox", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{62, 142, 210, 200}),
        BuiltDialogItem(chx1, "Button", "Open as &read-only", WS_TABSTOP | BS_AUTOCHECKBOX, RECT{62, 160, 210, 170}),
        BuiltDialogItem(IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{218, 124, 273, 138}),
        BuiltDialogItem(IDCANCEL, "Button", "Cancel", WS_TABSTOP, RECT{218, 142, 273, 156}),
        BuiltDialogItem(pshHelp, "Button", "&Help", WS_TABSTOP, RECT{218, 160, 273, 174}),
    };
    return dialog;
}

}  // namespace

INT_PTR RunFileDialog(LPOPENFILENAMEA ofn, bool open)
{
    lastError = 0;
    if (ofn == nullptr || ofn->lStructSize < offsetof(OPENFILENAMEA, pvReserved)) {
        lastError = CDERR_STRUCTSIZE;
        return -1;
    }
    FileBox box{ofn, open, {}, {}};
    HWND frame = CreateDialogFromTemplate(nullptr, FrameTemplate(ofn->Flags), ofn->hwndOwner, &FrameProcedure,
                                          reinterpret_cast<LPARAM>(&box));
    if (frame == nullptr) {
        lastError = CDERR_DIALOGFAILURE;
        return -1;
    }
    INT_PTR result = RunModalDialog(frame, ofn->hwndOwner);
    lastError = box.error;
    return box.error != 0 ? -1 : result;
}

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    return RunFileDialog(ofn, true) == IDOK;
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    return RunFileDialog(ofn, false) == IDOK;
}

DWORD CommDlgExtendedError()
{
    return lastError;
}
