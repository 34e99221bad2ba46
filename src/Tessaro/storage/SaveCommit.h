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

#include "storage/CabinetLock.h"

#include "platform/Handles.h"
#include "tools/Path.h"

#include <vector>

class CSaveCommit {
public:
    // One move of the commit, or a file or folder the save made.
    struct Entry {
        enum Kind { madeFile, madeFolder, replace, create, remove } kind;
        CString target;     // the file's final name, or the temporary file or folder
        CString temporary;  // replace, create: the new file
        CString backup;     // replace, remove: where the old file goes
        bool readOnly = false;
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
    // the folder and the cause.
    CString MakeTemporary(const CString& folder, LPCSTR prefix);
    // A temporary file of these bytes, on the disk before this returns.
    CString WriteTemporary(const CString& folder, const std::vector<BYTE>& bytes);
    void NoteFolder(const CString& folder);
    // At the commit, temporary (a finished file, on the disk) takes target's
    // place, target's permissions with it.
    void Place(const CString& temporary, const CString& target);
    // At the commit, target leaves.
    void Remove(const CString& target);
    // Journal, moves, commit mark, and the cabinet's lock let go. A failure
    // before the mark leaves the putting back of the old files to the
    // destructor; one after it only leaves backups for the next save or open
    // to remove.
    void Commit();

    // What a save killed or failed before left in folder for the cabinet:
    // undone before its commit mark, finished after it. The caller holds the
    // cabinet alone. Failure: errOpenFileWrite naming the journal. A journal
    // is outside data: only entries a save of the cabinet can have written
    // are acted on, those whose files lie in folder or in a disk folder beside
    // it (Disk<n>), or below them, with names of the save's own schemes.
    static void Recover(const CString& folder, const CString& baseName);
    static bool HasJournal(const CString& folder, const CString& baseName);

    // The journal's text: one line per entry, and the line that ends the
    // plan of the moves.
    static CString JournalLine(const Entry& entry);
    static constexpr LPCSTR kPlanLine = "plan";
    static CString JournalPath(const CString& folder, const CString& baseName);
    static CString DonePath(const CString& folder, const CString& baseName);
    static CString BackupPath(const CString& target);

private:
    void Append(const Entry& entry);
    void AppendLine(const CString& line);
    void CloseJournal();
    void Apply(const Entry& entry);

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
