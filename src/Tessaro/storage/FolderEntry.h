// CFolderEntry: one entry of a folder, acted on by its name in that folder: a
// link at the name is itself removed or moved, never followed. A held folder
// (CCabinetFolders gives them) stays the folder that was checked, whatever
// becomes of a path to it; an entry named by a path (a save's own files) has
// its folder found, as the file calls find it, each time it is acted on. An
// empty entry stands for one no call could reach (a file on its way): it
// never exists, and nothing done to it fails.
#pragma once

#include "platform/Handles.h"
#include "platform/String.h"

#include <functional>
#include <memory>

class CFolderEntry {
public:
    // A folder handle, closed with its last holder.
    using Folder = std::shared_ptr<void>;
    static Folder Hold(HANDLE folder);

    CFolderEntry() = default;
    // name: one unit, the entry's name in folder; shown: its path.
    CFolderEntry(Folder folder, const CString& name, const CString& shown);
    // The entry path names; a missing unit is found without case, as the
    // file calls find it.
    explicit CFolderEntry(const CString& path);

    bool Facts(BY_HANDLE_FILE_INFORMATION& facts) const;
    bool Exists() const;
    // A file of its own, not a link to one.
    bool IsPlainFile() const;
    bool IsReadOnly() const;
    // A plain file's flag; a link is refused.
    bool SetReadOnly(bool readOnly) const;
    // Gone already counts as done; a read-only file goes too.
    bool Discard() const;
    // This entry to the name of to, replacing what is there.
    bool MoveTo(const CFolderEntry& to) const;
    // An empty folder.
    bool RemoveFolder() const;

private:
    // act on the folder and the name, the folder found now for an entry
    // named by a path; false when there is none.
    bool In(const std::function<bool(HANDLE folder, LPCSTR name)>& act) const;

    Folder m_folder;
    CString m_name;
    CString m_path;  // for an entry named by a path
};
