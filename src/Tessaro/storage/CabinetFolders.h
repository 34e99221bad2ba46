// CCabinetFolders: the folders a save of a cabinet writes in, disk 1's folder
// and the disk folders beside it ("Disk<n>"), and the names in them as the file
// calls will reach them. A name a journal gives is outside data: it counts as
// the cabinet's only when the entry it reaches lies in those folders or below
// them, with no symbolic link on the way (a link could lead anywhere) and
// nothing at the name but what a save puts there. The folders are known by
// what they are on the disk, not by how a path spells them: a journal written
// through one path to them (a linked parent, a bind mount, another case) is
// the cabinet's through any other.
#pragma once

#include "storage/FolderEntry.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class CCabinetFolders {
public:
    // diskOne: the folder of the cabinet's header, as given (a link to it is
    // the caller's choice and followed).
    explicit CCabinetFolders(const CString& diskOne);

    enum class Entry { file, folder };
    // Whether name is the cabinet's: a full path of the home form, no '/', no
    // empty, "." or ".." unit, in the folders (a folder entry may be one of
    // them) or below them, each folder on the way there a real one and the
    // entry itself, when there, a plain file or a real folder as asked. place
    // then holds the entry by its folder, entered from the folders given here
    // down, whatever path name took to them; it is empty for disk 1's folder
    // itself (which holds the journal) and where no call gets to the entry
    // (a file, or nothing, on the way). Otherwise false, with why telling
    // what it is.
    bool Reach(const CString& name, Entry entry, CFolderEntry& place, CString& why) const;

private:
    using Folder = CFolderEntry::Folder;
    // A folder as the disk knows it.
    struct Identity {
        DWORD volume = 0;
        ULONGLONG index = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity IdentityOf(const BY_HANDLE_FILE_INFORMATION& facts);
    static std::optional<Identity> IdentityOf(HANDLE folder);
    static std::optional<Identity> IdentityOf(const std::string& native);

    // The units of native below the cabinet's folder it lies in or is, the
    // shortest leading part of it that is one, each looked up as the file
    // calls follow it: below disk 1's folder, or (when !inDiskOne) below its
    // parent, the first unit a disk folder's. False when it lies in none.
    bool Split(const std::string& native, bool& inDiskOne, std::vector<std::string>& units) const;
    // The folder name of folder (at: its path from the folders given), held
    // for every name below it while that folder has the name; null when it
    // is none. False for a link.
    bool Enter(Folder& folder, std::string& at, const std::string& name) const;

    std::string m_diskOne;
    std::string m_parent;
    Folder m_diskOneFolder;
    Folder m_parentFolder;
    std::optional<Identity> m_diskOneIdentity;
    std::optional<Identity> m_parentIdentity;
    mutable std::map<std::string, Folder> m_entered;
};
