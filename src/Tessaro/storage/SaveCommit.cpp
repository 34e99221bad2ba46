#include "storage/SaveCommit.h"

#include "ErrorRecord.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr LPCSTR kPlan = CSaveCommit::kPlanLine;
constexpr LPCSTR kKinds[] = {"temporary", "folder", "replace", "create", "remove"};

CString InFolder(const CString& folder, const CString& name) {
    CPath path = folder;
    path ^= name;
    return path;
}

bool Exists(const CString& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool IsReadOnly(const CString& path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool SetReadOnly(const CString& path, bool readOnly) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD wanted = readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
    return wanted == attributes || SetFileAttributesA(path, wanted);
}

// Gone already counts as done.
bool Discard(const CString& path) {
    if (!Exists(path))
        return true;
    SetReadOnly(path, false);
    return DeleteFileA(path) || !Exists(path);
}

// Fields are separated by tabs, entries end with a line feed: both, and the
// escape character itself, are escaped in names.
CString Escaped(const CString& text) {
    CString escaped;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c != '%' && c != '\t' && c != '\n' && c != '\r') {
            escaped += c;
            continue;
        }
        CString code;
        code.Format("%%%02X", static_cast<unsigned char>(c));
        escaped += code;
    }
    return escaped;
}

CString Unescaped(const CString& text) {
    CString plain;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '%' && i + 2 < text.GetLength()) {
            plain += static_cast<char>(strtol(static_cast<LPCSTR>(text.Mid(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

std::vector<CString> Fields(const CString& line) {
    std::vector<CString> fields;
    int start = 0;
    for (int tab = line.Find('\t'); tab >= 0; start = tab + 1, tab = line.Find('\t', start))
        fields.push_back(Unescaped(line.Mid(start, tab - start)));
    fields.push_back(Unescaped(line.Mid(start)));
    return fields;
}

CString FullPath(const CString& path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? CString(full) : CString();
}

// "rest" begins with the unit "Disk<n>" (any case), then a backslash or its end.
bool StartsWithDiskFolder(const CString& rest) {
    if (rest.GetLength() < 5 || _strnicmp(rest, "Disk", 4) != 0)
        return false;
    int end = 4;
    while (end < rest.GetLength() && rest[end] >= '0' && rest[end] <= '9')
        ++end;
    return end > 4 && (end == rest.GetLength() || rest[end] == '\\');
}

// In disk 1's folder or a disk folder beside it, or below them; the folders
// themselves only when allowed.
bool InCabinetFolders(const CString& diskOne, const CString& path, bool folderItself) {
    const CString full = FullPath(path);
    const CString one = FullPath(diskOne);
    if (full.IsEmpty() || one.IsEmpty())
        return false;
    const auto below = [&](const CString& root) {
        return full.GetLength() > root.GetLength() + 1 && _strnicmp(full, root + "\\", root.GetLength() + 1) == 0;
    };
    if (below(one) || (folderItself && full.CompareNoCase(one) == 0))
        return true;
    const CString parent = CVNPath(one).GetPath();
    if (!below(parent))
        return false;
    const CString rest = full.Mid(parent.GetLength() + 1);
    return StartsWithDiskFolder(rest) && (folderItself || rest.Find('\\') > 0);
}

// CAB or DAT, hexadecimal digits and ".tmp", as GetTempFileNameA names them.
bool IsTemporaryName(const CString& path) {
    const CString name = CVNPath(path).GetFile();
    if (name.GetLength() < 8 || name.GetLength() > 11 || name.Right(4).CompareNoCase(".tmp") != 0 ||
        (_strnicmp(name, "CAB", 3) != 0 && _strnicmp(name, "DAT", 3) != 0))
        return false;
    for (int i = 3; i < name.GetLength() - 4; ++i) {
        if (!isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// Whether a save of the cabinet in diskOne can have written the entry.
bool IsOwnEntry(const CString& diskOne, const CSaveCommit::Entry& entry) {
    using Entry = CSaveCommit::Entry;
    const bool temporaryOwn = (entry.kind != Entry::replace && entry.kind != Entry::create) ||
                              (IsTemporaryName(entry.temporary) && InCabinetFolders(diskOne, entry.temporary, false));
    const bool backupOwn = (entry.kind != Entry::replace && entry.kind != Entry::remove) ||
                           entry.backup == CSaveCommit::BackupPath(entry.target);
    switch (entry.kind) {
    case Entry::madeFolder:
        return InCabinetFolders(diskOne, entry.target, true);
    case Entry::madeFile:
        return IsTemporaryName(entry.target) && InCabinetFolders(diskOne, entry.target, false);
    default:
        return InCabinetFolders(diskOne, entry.target, false) && temporaryOwn && backupOwn;
    }
}

CString LineOf(const CSaveCommit::Entry& entry) {
    CString line = kKinds[entry.kind];
    line += '\t' + Escaped(entry.target);
    if (entry.kind == CSaveCommit::Entry::replace || entry.kind == CSaveCommit::Entry::create)
        line += '\t' + Escaped(entry.temporary);
    if (entry.kind == CSaveCommit::Entry::replace || entry.kind == CSaveCommit::Entry::remove)
        line += '\t' + Escaped(entry.backup) + (entry.readOnly ? "\t1" : "\t0");
    return line;
}

bool ParseEntry(const CString& line, CSaveCommit::Entry& entry) {
    const std::vector<CString> fields = Fields(line);
    for (int kind = CSaveCommit::Entry::madeFile; kind <= CSaveCommit::Entry::remove; ++kind) {
        if (fields[0] != kKinds[kind])
            continue;
        entry = {static_cast<CSaveCommit::Entry::Kind>(kind), fields.size() > 1 ? fields[1] : CString(), {}, {}, false};
        size_t next = 2;
        if ((kind == CSaveCommit::Entry::replace || kind == CSaveCommit::Entry::create) && next < fields.size())
            entry.temporary = fields[next++];
        if ((kind == CSaveCommit::Entry::replace || kind == CSaveCommit::Entry::remove) && next + 1 < fields.size()) {
            entry.backup = fields[next];
            entry.readOnly = fields[next + 1] == "1";
        }
        return !entry.target.IsEmpty();
    }
    return false;
}

// What the journal at path holds: the entries of complete lines that a save
// of the cabinet in diskOne can have written, and whether the moves were
// planned whole. False when it cannot be read.
bool ReadJournal(const CString& diskOne, const CString& path, std::vector<CSaveCommit::Entry>& entries,
                 bool& planned) {
    entries.clear();
    planned = false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    std::string text;
    bool read = GetFileSizeEx(file, &size);
    if (read) {
        text.resize(static_cast<size_t>(size.QuadPart));
        DWORD done = 0;
        read = text.empty() || (ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) &&
                                done == text.size());
    }
    CloseHandle(file);
    // A line the killed save did not finish is not part of the journal.
    for (size_t start = 0, end = text.find('\n'); read && end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        const CString line(text.substr(start, end - start).c_str());
        CSaveCommit::Entry entry;
        if (line == kPlan)
            planned = true;
        else if (ParseEntry(line, entry) && IsOwnEntry(diskOne, entry))
            entries.push_back(entry);
    }
    return read;
}

// Each old file back at its name, from the last move to the first; true when
// all are.
bool PutBack(const std::vector<CSaveCommit::Entry>& entries) {
    bool whole = true;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        switch (entry->kind) {
        case CSaveCommit::Entry::replace:
            if (Exists(entry->backup)) {
                SetReadOnly(entry->target, false);
                whole = MoveFileExA(entry->backup, entry->target, MOVEFILE_REPLACE_EXISTING) && whole;
            }
            if (entry->readOnly)
                SetReadOnly(entry->target, true);
            break;
        case CSaveCommit::Entry::create:
            if (!Exists(entry->temporary))
                whole = Discard(entry->target) && whole;
            break;
        case CSaveCommit::Entry::remove:
            if (Exists(entry->backup))
                whole = MoveFileExA(entry->backup, entry->target, MOVEFILE_REPLACE_EXISTING) && whole;
            break;
        default:
            break;
        }
    }
    return whole;
}

// The files and folders the save made go, the folders last and innermost
// first; a folder that holds anything else stays.
void RemoveMade(const std::vector<CSaveCommit::Entry>& entries) {
    for (const CSaveCommit::Entry& entry : entries)
        if (entry.kind == CSaveCommit::Entry::madeFile)
            Discard(entry.target);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (entry->kind == CSaveCommit::Entry::madeFolder)
            RemoveDirectoryA(entry->target);
}

// After the commit mark: the backups and whatever the save made and did not
// move in go. True when nothing is left to do.
bool RemoveBackups(const std::vector<CSaveCommit::Entry>& entries) {
    bool whole = true;
    for (const CSaveCommit::Entry& entry : entries) {
        if (entry.kind == CSaveCommit::Entry::replace || entry.kind == CSaveCommit::Entry::remove)
            whole = Discard(entry.backup) && whole;
        else if (entry.kind == CSaveCommit::Entry::madeFile)
            whole = Discard(entry.target) && whole;
    }
    return whole;
}

}  // namespace

CSaveCommit::CSaveCommit(const CString& folder, const CString& baseName, const std::vector<CString>& made)
    : m_journalPath(JournalPath(folder, baseName)),
      m_donePath(DonePath(folder, baseName)),
      m_nextNumber(static_cast<UINT>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                     reinterpret_cast<uintptr_t>(this))) {
    for (const CString& path : made)
        m_made.push_back({Entry::madeFolder, path, {}, {}, false});
    // A save of this process already under way owns the journal.
    const CString header = InFolder(folder, baseName + "1.hdr");
    if (!m_lock.Acquire(folder, baseName, true, errOpenFileWrite, header)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(header));
    }
    Recover(folder, baseName);
    m_journal = CreateFileA(m_journalPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (m_journal == INVALID_HANDLE_VALUE)
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(m_journalPath));
    for (const Entry& entry : m_made)
        Append(entry);
}

// A file that cannot go back leaves the journal, and what the save made, to
// the next open. The folder of the journal and the lock file can go only once
// the lock has.
CSaveCommit::~CSaveCommit() {
    CloseJournal();
    const bool undone = !m_committed && (!m_planned || PutBack(m_moves));
    if (undone) {
        RemoveMade(m_made);
        Discard(m_journalPath);
    }
    m_lock.Release();
    if (undone)
        RemoveMade(m_made);
}

void CSaveCommit::AppendLine(const CString& line) {
    const CString text = line + "\n";
    DWORD written = 0;
    if (m_journal == INVALID_HANDLE_VALUE ||
        !WriteFile(m_journal, static_cast<LPCSTR>(text), static_cast<DWORD>(text.GetLength()), &written, nullptr))
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(m_journalPath));
}

void CSaveCommit::Append(const Entry& entry) { AppendLine(LineOf(entry)); }

CString CSaveCommit::JournalLine(const Entry& entry) { return LineOf(entry); }

CString CSaveCommit::JournalPath(const CString& folder, const CString& baseName) {
    return InFolder(folder, "." + baseName + ".cab-journal");
}

CString CSaveCommit::DonePath(const CString& folder, const CString& baseName) {
    return InFolder(folder, "." + baseName + ".cab-done");
}

// Beside the file, hidden, one per name: a backup is never another's.
CString CSaveCommit::BackupPath(const CString& target) {
    const CVNPath path(target);
    return InFolder(CString(path.GetPath()), "." + CString(path.GetFile()) + ".cab-old");
}

void CSaveCommit::CloseJournal() {
    if (m_journal != INVALID_HANDLE_VALUE)
        CloseHandle(m_journal);
    m_journal = INVALID_HANDLE_VALUE;
}

CString CSaveCommit::MakeTemporary(const CString& folder, LPCSTR prefix) {
    for (UINT tries = 0; tries <= 0xFFFF; ++tries) {
        const UINT number = m_nextNumber++ & 0xFFFF;
        char name[MAX_PATH];
        if (number == 0)
            continue;
        if (GetTempFileNameA(folder, prefix, number, name) == 0)
            break;
        if (Exists(name))
            continue;
        const Entry entry{Entry::madeFile, name, {}, {}, false};
        Append(entry);
        m_made.push_back(entry);
        HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return name;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    throw _Error::CannotWrite(folder);
}

CString CSaveCommit::WriteTemporary(const CString& folder, const std::vector<BYTE>& bytes) {
    const CString name = MakeTemporary(folder, "CAB");
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD written = 0;
    const bool whole = file != INVALID_HANDLE_VALUE &&
                       WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                       FlushFileBuffers(file);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!whole)
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(name));
    return name;
}

void CSaveCommit::NoteFolder(const CString& folder) {
    const Entry entry{Entry::madeFolder, folder, {}, {}, false};
    Append(entry);
    m_made.push_back(entry);
}

void CSaveCommit::Place(const CString& temporary, const CString& target) {
    m_moves.push_back({Entry::replace, target, temporary, BackupPath(target), false});
}

void CSaveCommit::Remove(const CString& target) {
    m_moves.push_back({Entry::remove, target, {}, BackupPath(target), false});
}

// Which names exist is read now, under the lock: a name that is free gets
// its file by a plain move. Backups left by a save nobody recorded go first.
void CSaveCommit::Commit() {
    for (Entry& move : m_moves) {
        if (move.kind == Entry::replace && !Exists(move.target))
            move = {Entry::create, move.target, move.temporary, {}, false};
        move.readOnly = move.kind != Entry::create && IsReadOnly(move.target);
        if (!move.backup.IsEmpty() && !Discard(move.backup))
            throw _Error("", errFileMove, static_cast<LPCSTR>(move.target), static_cast<LPCSTR>(move.backup));
        Append(move);
    }
    AppendLine(kPlan);
    if (!FlushFileBuffers(m_journal))
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(m_journalPath));
    // From here a failure leaves the undoing to the destructor.
    m_planned = true;
    for (const Entry& move : m_moves)
        Apply(move);
    CloseJournal();
    if (!MoveFileExA(m_journalPath, m_donePath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) &&
        Exists(m_journalPath))
        throw _Error("", errFileMove, static_cast<LPCSTR>(m_journalPath), static_cast<LPCSTR>(m_donePath));
    m_committed = true;
    if (RemoveBackups(m_moves) && RemoveBackups(m_made))
        Discard(m_donePath);
    m_lock.Release();
}

void CSaveCommit::Apply(const Entry& move) {
    bool done = false;
    switch (move.kind) {
    case Entry::replace:
        done = (!move.readOnly || SetReadOnly(move.target, false)) &&
               ReplaceFileA(move.target, move.temporary, move.backup, 0, nullptr, nullptr) &&
               (!move.readOnly || SetReadOnly(move.target, true));
        break;
    case Entry::create:
        done = MoveFileExA(move.temporary, move.target, 0);
        break;
    case Entry::remove:
        done = MoveFileExA(move.target, move.backup, MOVEFILE_REPLACE_EXISTING);
        break;
    default:
        done = true;
        break;
    }
    if (!done) {
        const CString& from = move.kind == Entry::remove ? move.target : move.temporary;
        const CString& to = move.kind == Entry::remove ? move.backup : move.target;
        throw _Error("", errFileMove, static_cast<LPCSTR>(from), static_cast<LPCSTR>(to));
    }
}

bool CSaveCommit::HasJournal(const CString& folder, const CString& baseName) {
    return Exists(JournalPath(folder, baseName)) || Exists(DonePath(folder, baseName));
}

void CSaveCommit::Recover(const CString& folder, const CString& baseName) {
    std::vector<Entry> entries;
    bool planned = false;
    const CString done = DonePath(folder, baseName);
    if (ReadJournal(folder, done, entries, planned) && RemoveBackups(entries))
        Discard(done);
    const CString journal = JournalPath(folder, baseName);
    if (!Exists(journal))
        return;
    if (!ReadJournal(folder, journal, entries, planned) || (planned && !PutBack(entries)))
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(journal));
    RemoveMade(entries);
    Discard(journal);
}
