// CSaveCommit: the end of a save in one step. The save holds the cabinet
// alone from start to end. Every file and folder it makes is named in a
// journal beside the header (".<base name>.cab-journal") before it exists. At
// the end the moves that put the new files in place are added to the journal,
// which is written through to the disk; then each old file is set aside under
// a backup name (".<name>.cab-old" in its folder) and its replacement moved in,
// and a single rename of the journal (to ".<base name>.cab-done") commits the
// whole; only then do the backups go. Whatever stops a save, the journal tells
// the next save or open of the cabinet what to undo (before the commit) or to
// finish (after it). docs/save-commit.md gives the whole design.
#pragma once

#include "ErrorRecord.h"
#include "storage/CabinetFolders.h"
#include "storage/CabinetLock.h"

#include "platform/Handles.h"
#include "tools/Path.h"

#include <optional>
#include <vector>

class CSaveCommit {
public:
    // One move of the commit, or a file or folder the save made.
    struct Entry {
        enum Kind { madeFile, madeFolder, replace, create, remove };
        Entry() = default;
        Entry(Kind kind, const CString& target, const CString& temporary = {}, const CString& backup = {},
              bool readOnly = false)
            : kind(kind), target(target), temporary(temporary), backup(backup), readOnly(readOnly) {}

        Kind kind = madeFile;
        CString target;     // the file's final name, or the temporary file or folder
        CString temporary;  // replace, create: the new file
        CString backup;     // replace, remove: where the old file goes
        bool readOnly = false;
        // create: the new file, recorded when the moves are planned, so that
        // only that file is ever taken away again.
        struct Identity {
            ULONGLONG size = 0;
            ULONGLONG volume = 0;
            ULONGLONG index = 0;
            bool operator==(const Identity&) const = default;
        } identity;
        // What undoing and finishing act on: where the names lead, checked
        // (a journal read back) or the save's own.
        struct Places {
            CFolderEntry target;
            CFolderEntry temporary;
            CFolderEntry backup;
        } at;
    };

    // folder: disk 1's folder, where the header goes; baseName: the cabinet's
    // base name. Takes the cabinet's lock alone (errOpenFileWrite naming the
    // header when others hold it for the whole wait), finishes what an
    // earlier save left, and starts the journal. The folders in made were made
    // for the save before the journal could be.
    CSaveCommit(const CString& folder, const CString& baseName, const std::vector<CString>& made);
    CSaveCommit(const CSaveCommit&) = delete;
    CSaveCommit& operator=(const CSaveCommit&) = delete;
    // Unless committed: the old files back in place, and every file and
    // folder the save made removed.
    ~CSaveCommit();

    // A new empty file in folder named prefix, hexadecimal digits and ".tmp",
    // named in the journal before it is made. Failure: errInternal naming
    // the folder and the cause. Names are kept full; the journal names only
    // what lies in the cabinet's folders (CCabinetFolders), and the save
    // itself removes the rest when it fails.
    CString MakeTemporary(const CString& folder, LPCSTR prefix);
    // A temporary file of these bytes, on the disk before this returns.
    CString WriteTemporary(const CString& folder, const std::vector<BYTE>& bytes);
    void NoteFolder(const CString& folder);
    // At the commit, temporary (a finished file, on the disk) takes target's
    // place, target's permissions with it.
    void Place(const CString& temporary, const CString& target);
    // At the commit, target leaves.
    void Remove(const CString& target);
    // Journal, moves, each folder moved into written through, commit mark,
    // and the cabinet's lock let go. A move into a place no later recovery
    // could undo it in (a symbolic link in the cabinet's folders, a name
    // outside them) fails first, with errFileMove naming it. A failure
    // before the mark leaves the putting back of the old files to the
    // destructor; one after it only leaves backups for the next save or open
    // to remove.
    void Commit();

    // What a save killed or failed before left in folder for the cabinet:
    // undone before its commit mark, finished after it, when mayWrite (the
    // caller holds the cabinet alone). A journal is outside data: one that
    // holds anything a save of the cabinet cannot have written
    // (CSaveJournal) is left as it is, and the cabinet with it: refusal (the
    // caller's error number) naming the journal, why and what to do. Every
    // journal is left when nothing may be written (read-only media): answers
    // a notice when the cabinet can still be read as it stands
    // (errOpenFileWrite naming the header), throws errOpenCABFile naming the
    // header when it cannot (files moved that cannot be put back). Throws
    // errOpenFileWrite naming the journal when a put back fails.
    static std::optional<_Error> Recover(const CString& folder, const CString& baseName, bool mayWrite, LONG refusal);
    static bool HasJournal(const CString& folder, const CString& baseName);

    static CString JournalPath(const CString& folder, const CString& baseName);
    static CString DonePath(const CString& folder, const CString& baseName);
    static CString BackupPath(const CString& target);

private:
    // Named in the journal when a later recovery may act on it; kept for the
    // save's own undoing either way.
    void Made(const Entry& entry);
    void Append(const Entry& entry);
    void AppendLine(const CString& line);
    void CloseJournal();
    void PlanMove(Entry& move);
    void Apply(const Entry& entry);
    void WriteThroughMovedFolders() const;

    CCabinetFolders m_folders;
    CCabinetLock m_lock;
    CString m_journalPath;
    CString m_donePath;
    HANDLE m_journal = INVALID_HANDLE_VALUE;
    std::vector<Entry> m_made;
    std::vector<Entry> m_moves;
    bool m_planned = false;
    bool m_committed = false;
    UINT m_nextNumber;
};
