#include "storage/SaveCommit.h"

#include "storage/FileReplace.h"
#include "storage/SaveJournal.h"

#include "platform/Files.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>

namespace {

using Entry = CSaveCommit::Entry;

CString InFolder(const CString& folder, const CString& name) {
    CPath path = folder;
    path ^= name;
    return path;
}

// The full home form, as the journal names files.
CString FullPath(const CString& path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? CString(full) : path;
}

// The save's own names, acted on where they lead now.
CFolderEntry At(const CString& path) { return CFolderEntry(path); }

bool Exists(const CString& path) { return At(path).Exists(); }

bool Discard(const CString& path) { return At(path).Discard(); }

Entry::Places OwnPlaces(const Entry& entry) { return {At(entry.target), At(entry.temporary), At(entry.backup)}; }

// What the file at the entry is; false when it cannot be told.
bool IdentityOf(const CFolderEntry& file, Entry::Identity& identity) {
    BY_HANDLE_FILE_INFORMATION facts;
    if (!file.Facts(facts))
        return false;
    identity = {(ULONGLONG{facts.nFileSizeHigh} << 32) | facts.nFileSizeLow, facts.dwVolumeSerialNumber,
                (ULONGLONG{facts.nFileIndexHigh} << 32) | facts.nFileIndexLow};
    return true;
}

// The file a create moved in, and nothing else that took its name.
bool IsCreatedFile(const Entry& entry) {
    Entry::Identity now;
    return entry.at.target.IsPlainFile() && IdentityOf(entry.at.target, now) && now == entry.identity;
}

// Whether a planned move ran: its old file is at the backup, or its new file
// at the target.
bool HasMoved(const Entry& entry) {
    switch (entry.kind) {
    case Entry::replace:
    case Entry::remove:
        return entry.at.backup.Exists();
    case Entry::create:
        return !entry.at.temporary.Exists() && IsCreatedFile(entry);
    default:
        return false;
    }
}

// Each old file back at its name, from the last move to the first; true when
// all are.
bool PutBack(const std::vector<Entry>& entries) {
    bool whole = true;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const Entry::Places& at = entry->at;
        switch (entry->kind) {
        case Entry::replace:
            if (at.backup.Exists()) {
                at.target.SetReadOnly(false);
                whole = at.backup.MoveTo(at.target) && whole;
            }
            if (entry->readOnly)
                at.target.SetReadOnly(true);
            break;
        case Entry::create:
            if (HasMoved(*entry))
                whole = at.target.Discard() && whole;
            break;
        case Entry::remove:
            if (at.backup.Exists())
                whole = at.backup.MoveTo(at.target) && whole;
            break;
        default:
            break;
        }
    }
    return whole;
}

// The files and folders the save made go, the folders last and innermost
// first; a folder that holds anything else stays.
void RemoveMade(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries)
        if (entry.kind == Entry::madeFile)
            entry.at.target.Discard();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (entry->kind == Entry::madeFolder)
            entry->at.target.RemoveFolder();
}

// After the commit mark: the backups and whatever the save made and did not
// move in go. True when nothing is left to do.
bool RemoveBackups(const std::vector<Entry>& entries) {
    bool whole = true;
    for (const Entry& entry : entries) {
        if (entry.kind == Entry::replace || entry.kind == Entry::remove)
            whole = entry.at.backup.Discard() && whole;
        else if (entry.kind == Entry::madeFile)
            whole = entry.at.target.Discard() && whole;
    }
    return whole;
}

CString HeaderPath(const CString& folder, const CString& baseName) { return InFolder(folder, baseName + "1.hdr"); }

// Tried by making a file, as nothing else tells for every kind of file system.
bool CanMakeFilesIn(const CString& folder) {
    char probe[MAX_PATH];
    return GetTempFileNameA(folder, "CAB", 0, probe) != 0 && DeleteFileA(probe);
}

_Error Notice(UINT wording, const CString& file, LPCSTR detail) {
    return _Error::Worded(wording, "", errOpenFileWrite, file, detail);
}

// A journal nobody may act on leaves the cabinet half saved, maybe: it is
// not read as it stands.
_Error Refused(LONG number, const CString& journal, LPCSTR why) {
    SetLastError(ERROR_SUCCESS);
    return _Error::Worded(IDS_JOURNAL_REFUSED, "", number, journal, why);
}

}  // namespace

CSaveCommit::CSaveCommit(const CString& folder, const CString& baseName, const std::vector<CString>& made)
    : m_folders(folder),
      m_journalPath(JournalPath(folder, baseName)),
      m_donePath(DonePath(folder, baseName)),
      m_nextNumber(static_cast<UINT>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                     reinterpret_cast<uintptr_t>(this))) {
    // A save of this process already under way owns the journal.
    const CString header = HeaderPath(folder, baseName);
    if (!m_lock.Acquire(folder, baseName, CCabinetLock::Mode::alone, errOpenFileWrite, header)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(header));
    }
    if (const std::optional<_Error> left = Recover(folder, baseName, m_lock.HoldsAlone(), errOpenFileWrite))
        throw *left;
    m_journal = CreateFileA(m_journalPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (m_journal == INVALID_HANDLE_VALUE)
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(m_journalPath));
    // The journal is there before anything it names can be.
    if (!FlushFile(folder)) {
        const _Error failure = _Error::CannotWrite(folder);
        CloseJournal();
        Discard(m_journalPath);
        throw failure;
    }
    for (const CString& path : made)
        Made({Entry::madeFolder, FullPath(path), {}, {}, false});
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

void CSaveCommit::Made(const Entry& entry) {
    Entry checked = entry;
    CString why;
    if (CSaveJournal::Check(checked, m_folders, why))
        Append(entry);
    m_made.push_back(entry);
    m_made.back().at = OwnPlaces(entry);
}

void CSaveCommit::AppendLine(const CString& line) {
    const CString text = line + "\n";
    DWORD written = 0;
    if (m_journal == INVALID_HANDLE_VALUE ||
        !WriteFile(m_journal, static_cast<LPCSTR>(text), static_cast<DWORD>(text.GetLength()), &written, nullptr))
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(m_journalPath));
}

void CSaveCommit::Append(const Entry& entry) { AppendLine(CSaveJournal::Line(entry)); }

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
    const CString full = FullPath(folder);
    for (UINT tries = 0; tries <= 0xFFFF; ++tries) {
        const UINT number = m_nextNumber++ & 0xFFFF;
        char name[MAX_PATH];
        if (number == 0)
            continue;
        if (GetTempFileNameA(full, prefix, number, name) == 0)
            break;
        if (Exists(name))
            continue;
        Made({Entry::madeFile, name, {}, {}, false});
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

void CSaveCommit::NoteFolder(const CString& folder) { Made({Entry::madeFolder, FullPath(folder), {}, {}, false}); }

void CSaveCommit::Place(const CString& temporary, const CString& target) {
    const CString full = FullPath(target);
    m_moves.push_back({Entry::replace, full, FullPath(temporary), BackupPath(full), false});
}

void CSaveCommit::Remove(const CString& target) {
    const CString full = FullPath(target);
    m_moves.push_back({Entry::remove, full, {}, BackupPath(full), false});
}

// Which names exist is read now, under the lock: a name that is free gets
// its file by a plain move, and what that file is goes into the journal.
// Backups left by a save nobody recorded go first. Every move is one the
// next open could undo.
void CSaveCommit::PlanMove(Entry& move) {
    if (move.kind == Entry::replace && !Exists(move.target))
        move = {Entry::create, move.target, move.temporary, {}, false};
    move.at = OwnPlaces(move);
    move.readOnly = move.kind != Entry::create && move.at.target.IsReadOnly();
    if (move.kind == Entry::create && !IdentityOf(move.at.temporary, move.identity))
        throw _Error("", errOpenFileRead, static_cast<LPCSTR>(move.temporary));
    Entry checked = move;
    CString why;
    if (!CSaveJournal::Check(checked, m_folders, why))
        throw _Error::Worded(IDS_NOT_IN_CABINET_FOLDERS, "", errFileMove, move.target, static_cast<LPCSTR>(why));
    if (!move.at.backup.Discard())
        throw _Error("", errFileMove, static_cast<LPCSTR>(move.target), static_cast<LPCSTR>(move.backup));
}

void CSaveCommit::Commit() {
    for (Entry& move : m_moves) {
        PlanMove(move);
        Append(move);
    }
    AppendLine(CSaveJournal::kPlanLine);
    if (!FlushFileBuffers(m_journal))
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(m_journalPath));
    // From here a failure leaves the undoing to the destructor.
    m_planned = true;
    for (const Entry& move : m_moves)
        Apply(move);
    WriteThroughMovedFolders();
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
        done = (!move.readOnly || move.at.target.SetReadOnly(false)) &&
               ReplaceFileA(move.target, move.temporary, move.backup, 0, nullptr, nullptr) &&
               (!move.readOnly || move.at.target.SetReadOnly(true));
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

// The moves are on the disk before the commit mark can be.
void CSaveCommit::WriteThroughMovedFolders() const {
    std::set<CString> folders;
    for (const Entry& move : m_moves)
        folders.insert(CString(CVNPath(move.target).GetPath()));
    for (const CString& folder : folders) {
        if (!FlushFile(folder))
            throw _Error::CannotWrite(folder);
    }
}

bool CSaveCommit::HasJournal(const CString& folder, const CString& baseName) {
    return Exists(JournalPath(folder, baseName)) || Exists(DonePath(folder, baseName));
}

// Nothing is acted on before the whole journal is known to be the cabinet's.
std::optional<_Error> CSaveCommit::Recover(const CString& folder, const CString& baseName, bool mayWrite,
                                           LONG refusal) {
    if (!HasJournal(folder, baseName))
        return std::nullopt;
    mayWrite = mayWrite && CanMakeFilesIn(folder);
    const CCabinetFolders folders(folder);
    std::optional<_Error> notice;
    const CString done = DonePath(folder, baseName);
    if (Exists(done)) {
        const CSaveJournal::Contents committed = CSaveJournal::Read(done, folders);
        if (!committed.refusal.IsEmpty())
            throw Refused(refusal, done, committed.refusal);
        if (!mayWrite)
            notice = Notice(IDS_SAVE_NOT_FINISHED, HeaderPath(folder, baseName), "that save left it");
        else if (RemoveBackups(committed.entries))
            Discard(done);
    }
    const CString journal = JournalPath(folder, baseName);
    if (!Exists(journal))
        return notice;
    const CSaveJournal::Contents left = CSaveJournal::Read(journal, folders);
    if (!left.refusal.IsEmpty())
        throw Refused(refusal, journal, left.refusal);
    if (!mayWrite) {
        if (left.planned && std::any_of(left.entries.begin(), left.entries.end(), HasMoved))
            throw _Error::Worded(IDS_SAVE_CANNOT_BE_UNDONE, "", errOpenCABFile, HeaderPath(folder, baseName));
        return Notice(IDS_SAVE_NOT_FINISHED, HeaderPath(folder, baseName), "it was before that save");
    }
    if (left.planned && !PutBack(left.entries))
        throw _Error("", errOpenFileWrite, static_cast<LPCSTR>(journal));
    RemoveMade(left.entries);
    Discard(journal);
    return notice;
}
