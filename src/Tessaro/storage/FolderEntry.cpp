#include "storage/FolderEntry.h"

#include "platform/Files.h"
#include "platform/FolderHandles.h"

#include <string>

CFolderEntry::Folder CFolderEntry::Hold(HANDLE folder) {
    if (folder == INVALID_HANDLE_VALUE)
        return nullptr;
    return Folder(folder, [](void* handle) { CloseHandle(handle); });
}

CFolderEntry::CFolderEntry(Folder folder, const CString& name, const CString& shown)
    : m_folder(std::move(folder)), m_name(name), m_path(shown) {}

CFolderEntry::CFolderEntry(const CString& path) : m_path(path) {}

bool CFolderEntry::In(const std::function<bool(HANDLE folder, LPCSTR name)>& act) const {
    if (m_folder)
        return act(m_folder.get(), m_name);
    std::string native;
    if (m_path.IsEmpty() || !ToNativePath(m_path, native))
        return false;
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    const size_t slash = native.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == native.size())
        return false;
    const Folder folder = Hold(OpenFolder(slash == 0 ? "/" : native.substr(0, slash).c_str()));
    return folder && act(folder.get(), native.c_str() + slash + 1);
}

bool CFolderEntry::Facts(BY_HANDLE_FILE_INFORMATION& facts) const {
    return In([&facts](HANDLE folder, LPCSTR name) { return GetFileInformationIn(folder, name, &facts) != FALSE; });
}

bool CFolderEntry::Exists() const {
    BY_HANDLE_FILE_INFORMATION facts;
    return Facts(facts);
}

bool CFolderEntry::IsPlainFile() const {
    BY_HANDLE_FILE_INFORMATION facts;
    return Facts(facts) && (facts.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) &&
           !(facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool CFolderEntry::IsReadOnly() const {
    BY_HANDLE_FILE_INFORMATION facts;
    return Facts(facts) && (facts.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
}

bool CFolderEntry::SetReadOnly(bool readOnly) const {
    return In([readOnly](HANDLE folder, LPCSTR name) { return SetReadOnlyIn(folder, name, readOnly) != FALSE; });
}

bool CFolderEntry::Discard() const {
    if (!Exists())
        return true;
    SetReadOnly(false);
    return In([](HANDLE folder, LPCSTR name) { return DeleteFileIn(folder, name) != FALSE; }) || !Exists();
}

bool CFolderEntry::MoveTo(const CFolderEntry& to) const {
    return In([&to](HANDLE folder, LPCSTR name) {
        return to.In([&](HANDLE toFolder, LPCSTR toName) { return MoveFileIn(folder, name, toFolder, toName) != FALSE; });
    });
}

bool CFolderEntry::RemoveFolder() const {
    return In([](HANDLE folder, LPCSTR name) { return RemoveFolderIn(folder, name) != FALSE; });
}
