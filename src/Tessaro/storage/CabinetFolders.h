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

#include "platform/String.h"

#include <optional>
#include <string>

class CCabinetFolders {
public:
    // diskOne: the folder of the cabinet's header, as given (a link to it is
    // the caller's choice and followed).
    explicit CCabinetFolders(const CString& diskOne);

    enum class Entry { file, folder };
    // The native path the file calls reach for name, when it is the
    // cabinet's: a full path of the home form, no '/', no empty, "." or ".."
    // unit, in the folders (a folder entry may be one of them) or below them,
    // each folder on the way there a real one and the entry itself, when
    // there, a plain file or a real folder as asked. The path is spelt from
    // the folder given here down, whatever path name took to the folders.
    // Otherwise empty, with why telling what it is.
    std::string Reach(const CString& name, Entry entry, CString& why) const;

private:
    // A folder as the disk knows it.
    struct Identity {
        DWORD volume = 0;
        ULONGLONG index = 0;
        bool operator==(const Identity&) const = default;
    };
    static std::optional<Identity> IdentityOf(const std::string& native);

    // The folder of the cabinet that native lies in or is, spelt from the
    // folder given, and the rest of native below that folder; false when it
    // lies in none. Each leading part of native is looked up as the file
    // calls follow it, the shortest first.
    bool Split(const std::string& native, std::string& root, std::string& rest) const;

    std::string m_diskOne;
    std::string m_parent;
    std::optional<Identity> m_diskOneIdentity;
    std::optional<Identity> m_parentIdentity;
};
