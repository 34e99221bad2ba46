// CCabinetFolders: the folders a save of a cabinet writes in, disk 1's folder
// and the disk folders beside it ("Disk<n>"), and the names in them as the file
// calls will reach them. A name a journal gives is outside data: it counts as
// the cabinet's only when the entry it reaches lies in those folders or below
// them, with no symbolic link on the way (a link could lead anywhere) and
// nothing at the name but what a save puts there.
#pragma once

#include "platform/String.h"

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
    // there, a plain file or a real folder as asked. Otherwise empty, with why
    // telling what it is.
    std::string Reach(const CString& name, Entry entry, CString& why) const;

private:
    // The folder of the cabinet that native lies in or is, and the rest of it
    // below that folder; false when it lies in none.
    bool Split(const std::string& native, std::string& root, std::string& rest) const;

    std::string m_diskOne;
    std::string m_parent;
};
