// CSystem: copying folder trees and files through the shell, emptying folders,
// deleting files, replacing text in files and converting text files between a
// code page and UTF-16.
#include "tools/System.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ShellDialogs.h"
#include "platform/ShellFileOperation.h"
#include "platform/Text.h"
#include "tools/FileEx.h"
#include "tools/VNMapFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr FILEOP_FLAGS QUIET_COPY = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
constexpr DWORD LIST_FAILED = 0xFFFFFFFF;
constexpr WORD COUNT_LIMIT = 0xFFFF;
constexpr WCHAR BYTE_ORDER_MARK = 0xFEFF;

// Paths for the shell: each followed by a zero, the list by one more (the
// string's own terminator).
std::string ZeroSeparated(const CStringList& paths)
{
    std::string list;
    for (POSITION position = paths.GetHeadPosition(); position != nullptr;) {
        const CString& path = paths.GetNext(position);
        list.append(static_cast<LPCSTR>(path), static_cast<size_t>(path.GetLength()));
        list.push_back('\0');
    }
    return list;
}

std::string ZeroSeparated(const CString& path)
{
    CStringList paths;
    paths.AddTail(path);
    return ZeroSeparated(paths);
}

// One shell copy; without a window the shell works silently with the given
// flags, with one it shows what it shows owned by that window.
bool ShellCopy(const std::string& sources, const CString& target, CWnd* window, FILEOP_FLAGS quietFlags)
{
    const std::string targets = ZeroSeparated(target);
    SHFILEOPSTRUCTA operation{};
    operation.hwnd = window != nullptr ? VNOwnerWindow(window) : nullptr;
    operation.wFunc = FO_COPY;
    operation.pFrom = sources.c_str();
    operation.pTo = targets.c_str();
    operation.fFlags = window != nullptr ? 0 : quietFlags;
    return SHFileOperationA(&operation) == 0;
}

// Creates the folders of create and then checks that folder exists; a failed
// creation is recorded with folder as the path.
bool PrepareTargetFolder(const CPathEx& create, const CPathEx& folder)
{
    if (!CSystem::VNMakeSureDirectoryPathExists(create)) {
        CSystem::SetLastSystemError();
        CSystem::SetLastSystemErrorPath(folder);
        return false;
    }
    return CSystem::DoesFileExist(folder);
}

// Makes the target folder with every folder above it; folder receives it
// without a trailing backslash.
bool MakeCopyFolder(const CPathEx& target, CPathEx& folder)
{
    folder = target;
    folder.RemoveLastSlash();
    CPathEx create = folder;
    create.AddLastSlash();
    return PrepareTargetFolder(create, folder);
}

// The folder as the file system finally reaches it: absolute, without '.' and
// '..', every symbolic link followed. Empty when it cannot be resolved.
CPathEx ResolvedPath(const CPathEx& path)
{
    char resolved[MAX_PATH];
    const DWORD length = GetFinalPathNameA(path, resolved, MAX_PATH);
    return length != 0 && length < MAX_PATH ? CPathEx(resolved) : CPathEx();
}

// Deletes one entry that is not a folder. A symbolic link is deleted itself:
// its attributes are those of its target, so they are left alone.
bool DeleteEntry(const CPathEx& path, DWORD attributes)
{
    const bool link = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!link)
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path) != FALSE;
}

bool EmptySubfolders(const CPathEx& folder, const CString& pattern)
{
    CStringList names;
    CSystem::GetFileList(folder, names, CStringEx(pattern), FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY, false);
    for (POSITION position = names.GetHeadPosition(); position != nullptr;) {
        const CPathEx subfolder = folder ^ names.GetNext(position);
        if (!CSystem::EmptyFolder(subfolder, "*.*") || !RemoveDirectoryA(subfolder))
            return false;
    }
    return true;
}

bool DeleteFilesOfFolder(const CPathEx& folder, const CString& pattern)
{
    CStringList names;
    CSystem::GetFileList(folder, names, CStringEx(pattern), ~FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY,
                         false);
    for (POSITION position = names.GetHeadPosition(); position != nullptr;) {
        const CPathEx file = folder ^ names.GetNext(position);
        if (!DeleteEntry(file, GetFileAttributesA(file)))
            return false;
    }
    return true;
}

// Writes the whole text into an existing file from its start and cuts it
// there; false when any step fails.
bool WriteOver(LPCSTR path, const CString& text)
{
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const auto size = static_cast<DWORD>(text.GetLength());
    DWORD written = 0;
    const bool whole = WriteFile(file, static_cast<LPCSTR>(text), size, &written, nullptr) && written == size &&
                       SetEndOfFile(file);
    return CloseHandle(file) && whole;
}

// A file that another name reaches too (a hard link) stays one file only when
// it is written in place.
bool HasOtherNames(const CVNPath& path)
{
    const HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION facts{};
    const bool shared = GetFileInformationByHandle(file, &facts) && facts.nNumberOfLinks > 1;
    CloseHandle(file);
    return shared;
}

enum class Rewrite { done, failed, notPossible };

// The new text goes to a file beside the old one, which it replaces only once
// it is written whole: a failure leaves the old file as it was. Not possible
// when the folder cannot hold the temporary file or the replacement cannot
// keep the file's owner and group.
Rewrite ReplaceThroughTemporary(const CVNPath& file, const CString& text)
{
    const CVNPath folder = file.GetPath();
    char temporary[MAX_PATH];
    if (GetTempFileNameA(folder.IsEmpty() ? "." : static_cast<LPCSTR>(folder), "vnr", 0, temporary) == 0)
        return Rewrite::notPossible;
    if (!WriteOver(temporary, text)) {
        const DWORD error = GetLastError();
        DeleteFileA(temporary);
        SetLastError(error);
        return Rewrite::failed;
    }
    if (ReplaceFileA(file, temporary, nullptr, 0, nullptr, nullptr))
        return Rewrite::done;
    DeleteFileA(temporary);
    return Rewrite::notPossible;
}

// Through a temporary file where that loses nothing; in place otherwise, which
// keeps the file itself: its owner, group and every name it has. A symbolic
// link is replaced by the new file and never written through, so a tree's
// links never lead the rewriting outside it.
bool RewriteFile(const CVNPath& file, const CString& text)
{
    const DWORD attributes = GetFileAttributesA(file);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (link || !HasOtherNames(file)) {
        const Rewrite rewrite = ReplaceThroughTemporary(file, text);
        if (rewrite != Rewrite::notPossible || link)
            return rewrite == Rewrite::done;
    }
    return WriteOver(file, text);
}

// Sums of replacement counts that stop at the largest 16-bit value instead of
// wrapping.
class ReplacementTally {
public:
    void Add(ULONGLONG replacements)
    {
        total_ += replacements;
        if (replacements != 0)
            ++changes_;
    }
    WORD Total() const { return static_cast<WORD>(std::min<ULONGLONG>(total_, COUNT_LIMIT)); }
    // Total in the high word, changes in the low word; the changes stop one
    // short of the limit so that the result never reads as a failed listing.
    DWORD Packed() const
    {
        return (static_cast<DWORD>(Total()) << 16) | static_cast<DWORD>(std::min<ULONGLONG>(changes_, COUNT_LIMIT - 1));
    }

private:
    ULONGLONG total_ = 0;
    ULONGLONG changes_ = 0;
};

void RecordFailure(DWORD code, const CPathEx& path)
{
    CSystem::SetLastSystemError(code);
    CSystem::SetLastSystemErrorPath(path);
}

// The conversions read at most an int's worth of text, as the converters count.
bool FitsConverter(DWORD size, const CPathEx& source)
{
    if (size <= INT_MAX)
        return true;
    RecordFailure(ERROR_FILE_TOO_LARGE, source);
    return false;
}

// Maps the target with exactly size bytes and lets write fill them; false, with
// the last error of the system services set, when the target cannot be mapped.
// The source stays mapped meanwhile, unshared: a target that is the source
// under any name (a link, a hard link) fails to open and cannot empty it.
template <class Write>
bool WriteMappedTarget(const CPathEx& target, ULONGLONG size, Write write)
{
    if (size > 0xFFFFFFFF) {
        RecordFailure(ERROR_FILE_TOO_LARGE, target);
        return false;
    }
    DWORD mapped = static_cast<DWORD>(size);
    CVNMapFile output(target, mapped, true);
    if (!output.m_bOpen)
        return false;
    write(static_cast<BYTE*>(output.m_pView));
    output.m_dwSize = mapped;
    return true;
}

} // namespace

bool CSystem::CopyFolderTree(CPathEx source, CPathEx target, CString pattern, bool emptyFirst, CWnd* window)
{
    ResetLastSystemError();
    if (!source.IsAbsPath() || !target.IsAbsPath())
        return false;
    if (emptyFirst && DoesFileExist(target))
        EmptyFolder(target, pattern);
    CPathEx folder;
    if (!MakeCopyFolder(target, folder))
        return false;
    return ShellCopy(ZeroSeparated(source ^ pattern), folder, window, QUIET_COPY);
}

bool CSystem::CopyFileList(CStringList& files, CPathEx target, CWnd* window)
{
    ResetLastSystemError();
    if (!target.IsAbsPath())
        return false;
    CPathEx folder;
    if (!MakeCopyFolder(target, folder))
        return false;
    return ShellCopy(ZeroSeparated(files), folder, window, QUIET_COPY);
}

bool CSystem::CopyFileA(CPathEx source, CPathEx target, CWnd* window)
{
    ResetLastSystemError();
    if (!source.IsAbsPath() || !target.IsAbsPath())
        return false;
    if (!PrepareTargetFolder(target, target.GetPath()))
        return false;
    return ShellCopy(ZeroSeparated(source), target, window, QUIET_COPY | FOF_MULTIDESTFILES);
}

bool CSystem::EmptyFolder(CPathEx folder, CString pattern)
{
    if (folder.IsEmpty() || folder.IsRoot())
        return false;
    if (!DoesFileExist(folder))
        return true;
    // The root test again where the folder really leads: "C:\x\.." and a link
    // to the root are the root too.
    const CPathEx resolved = ResolvedPath(folder);
    if (resolved.IsEmpty() || resolved.IsRoot())
        return false;
    return EmptySubfolders(folder, pattern) && DeleteFilesOfFolder(folder, pattern);
}

bool CSystem::DeleteFileEx(CPathEx path, bool keepReadOnly)
{
    const DWORD attributes = GetFileAttributesA(path);
    if (keepReadOnly && (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0))
        return false;
    return DeleteEntry(path, attributes);
}

WORD CSystem::ReplaceInFile(CVNPath find, CVNPath replacement, CVNPath file, bool matchCase)
{
    CStringList finds;
    CStringList replacements;
    finds.AddTail(find);
    replacements.AddTail(replacement);
    return ReplaceInFile(finds, replacements, file, matchCase);
}

WORD CSystem::ReplaceInFile(CStringList& finds, CStringList& replacements, CVNPath file, bool matchCase)
{
    SetLastError(NO_ERROR);
    CStringEx text = CFileEx::ReadFileIntoString(file);
    if (text.IsEmpty()) {
        if (GetLastError() == ERROR_FILE_TOO_LARGE)
            RecordFailure(ERROR_FILE_TOO_LARGE, file);
        return 0;
    }
    ReplacementTally tally;
    POSITION findPosition = finds.GetHeadPosition();
    POSITION replacementPosition = replacements.GetHeadPosition();
    while (findPosition != nullptr && replacementPosition != nullptr) {
        const CString& find = finds.GetNext(findPosition);
        const CString& replacement = replacements.GetNext(replacementPosition);
        tally.Add(static_cast<ULONGLONG>(matchCase ? text.Replace(find, replacement)
                                                   : text.ReplaceNoCase(find, replacement, 0)));
    }
    if (!RewriteFile(file, text)) {
        RecordFailure(GetLastError(), file);
        return 0;
    }
    return tally.Total();
}

DWORD CSystem::ReplaceInFiles(CVNPath find, CVNPath replacement, CVNPath folder, CVNPath pattern, bool matchCase,
                              bool recurse)
{
    CStringList finds;
    CStringList replacements;
    finds.AddTail(find);
    replacements.AddTail(replacement);
    return ReplaceInFiles(finds, replacements, folder, pattern, matchCase, recurse);
}

DWORD CSystem::ReplaceInFiles(CStringList& finds, CStringList& replacements, CVNPath folder, CVNPath pattern,
                              bool matchCase, bool recurse)
{
    CStringList entries;
    if (!GetFileList(folder, entries, CStringEx(pattern), 0, 0, recurse))
        return LIST_FAILED;
    // Without recursion the list holds bare names, which belong to folder.
    const CVNPath base = recurse ? CVNPath() : CVNPath(GetAbsolutePath(folder));
    ReplacementTally tally;
    for (POSITION entry = entries.GetHeadPosition(); entry != nullptr;) {
        const CVNPath file = base ^ entries.GetNext(entry);
        POSITION findPosition = finds.GetHeadPosition();
        POSITION replacementPosition = replacements.GetHeadPosition();
        while (findPosition != nullptr && replacementPosition != nullptr)
            tally.Add(ReplaceInFile(finds.GetNext(findPosition), replacements.GetNext(replacementPosition), file,
                                    matchCase));
    }
    return tally.Packed();
}

bool CSystem::IsFileUnicode(CPathEx path)
{
    DWORD size = 0;
    CVNMapFile file(path, size, false);
    if (!file.m_bOpen)
        return false;
    return IsTextUnicodeEx(file.m_pView, static_cast<int>(std::min<DWORD>(size, INT_MAX)), nullptr) != 0;
}

DWORD CSystem::IsTextUnicodeEx(void* data, int size, int* tests)
{
    if (IsTextUnicode(data, size, tests))
        return 1;
    if (size < 2)
        return 0;
    WCHAR first = 0;
    std::memcpy(&first, data, sizeof first);
    return first == BYTE_ORDER_MARK ? 1 : 0;
}

bool CSystem::ConvertFileToUnicode(CPathEx source, CPathEx target, UINT codePage)
{
    ResetLastSystemError();
    DWORD size = 0;
    CVNMapFile input(source, size, false);
    if (!input.m_bOpen || !FitsConverter(size, source))
        return false;
    constexpr DWORD flags = MB_PRECOMPOSED | MB_USEGLYPHCHARS;
    const LPCSTR text = static_cast<LPCSTR>(input.m_pView);
    const int units = MultiByteToWideChar(codePage, flags, text, static_cast<int>(size), nullptr, 0);
    if (units == 0) {
        RecordFailure(GetLastError(), target);
        return false;
    }
    const ULONGLONG bytes = sizeof(WCHAR) * (static_cast<ULONGLONG>(units) + 1);
    return WriteMappedTarget(target, bytes, [&](BYTE* view) {
        WCHAR* wide = reinterpret_cast<WCHAR*>(view);
        wide[0] = BYTE_ORDER_MARK;
        MultiByteToWideChar(codePage, flags, text, static_cast<int>(size), wide + 1, units);
    });
}

bool CSystem::ConvertFileFromUnicode(CPathEx source, CPathEx target, UINT codePage)
{
    ResetLastSystemError();
    DWORD size = 0;
    CVNMapFile input(source, size, false);
    if (!input.m_bOpen || !FitsConverter(size, source))
        return false;
    if (!IsTextUnicodeEx(input.m_pView, static_cast<int>(size), nullptr))
        return false;
    constexpr DWORD flags = WC_COMPOSITECHECK | WC_DEFAULTCHAR;
    const char defaultChar[] = "\x7F";
    LPCWSTR wide = static_cast<LPCWSTR>(input.m_pView);
    int units = static_cast<int>(size / sizeof(WCHAR));
    if (units > 0 && wide[0] == BYTE_ORDER_MARK) {
        ++wide;
        --units;
    }
    const int bytes = WideCharToMultiByte(codePage, flags, wide, units, nullptr, 0, defaultChar, nullptr);
    if (bytes == 0) {
        RecordFailure(GetLastError(), target);
        return false;
    }
    return WriteMappedTarget(target, static_cast<ULONGLONG>(bytes), [&](BYTE* view) {
        WideCharToMultiByte(codePage, flags, wide, units, reinterpret_cast<LPSTR>(view), bytes, defaultChar,
                            nullptr);
    });
}
