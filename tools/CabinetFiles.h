// The files that make up a cabinet on disk, for everything that writes a file
// and must not write one of them: the header, every volume that the
// cabinet's reader reaches (beside the header or in the sibling "disk<n>"
// folders it looks in, whether a layout names them or not), layout.bin beside
// the header, and the lock and journal files of the cabinet's saves. Each is
// known by identity (device and inode), so that another spelling of its
// path, a hard link or a link to it is still seen to be it, and by its name
// in its folder, so that a file about to be made under that name (a journal,
// a lock) is seen before it exists. Names are compared without case, as the
// cabinet's own files are found.
#pragma once

#include "platform/Handles.h"
#include "platform/String.h"
#include "tools/VNTools.h"

#include <compare>
#include <map>
#include <set>
#include <vector>

// The base name of a cabinet's files: the file name of its header or first
// volume without the extension and the "1" that ends it (media1.hdr gives
// media).
VNTOOLS_API CString CabinetFileBase(LPCSTR cabinetPath);

// "<basePath><volume>.<extension>": the header is volume 1 "hdr", the data
// volumes are "cab" from 1.
VNTOOLS_API CString CabinetFileName(LPCSTR basePath, int volume, LPCSTR extension);

// The numbers of the folders "disk<n>" beside folder (n without leading
// zeros), found without regard to case.
VNTOOLS_API std::set<int> SiblingDiskFolders(LPCSTR folder);

// The places where volume n of a cabinet is looked for, in order: the cabinet's
// folder, then for n >= 2 the sibling folders "..\diskJ" after the cabinet
// folder's own trailing number k (0 when it has none), J from k+1 to k+n-1.
// With disks, only the numbers J it holds (the disk folders that exist), so
// that a large volume number costs no more than the folders there are.
VNTOOLS_API std::vector<CString> VolumeCandidates(LPCSTR folder, LPCSTR baseName, int volume,
                                                  const std::set<int>* disks = nullptr);

// Where the reader of the cabinet at cabinetPath (its first volume or header,
// a full path) finds volume n: volume 1 is the ".cab" of that path, any other
// the first of its VolumeCandidates that is a file, disks being the
// SiblingDiskFolders of the cabinet's folder. Empty when there is none.
VNTOOLS_API CString FindVolume(LPCSTR cabinetPath, int volume, const std::set<int>& disks);

class VNTOOLS_API CCabinetFiles {
public:
    // The files of the cabinet whose header or first volume is at cabinetPath
    // (a full path): the volumes from 1 as long as the next one is found.
    explicit CCabinetFiles(LPCSTR cabinetPath);

    // One more file of the cabinet: the entry at path and its name there.
    void Add(LPCSTR path);

    // The cabinet's file that the entry name of the folder is (entry: its
    // facts, null when there is none), or that a file made under that name
    // would become; empty when none. A link there is not the file it leads to.
    CString FindIn(const BY_HANDLE_FILE_INFORMATION& folder, LPCSTR name,
                   const BY_HANDLE_FILE_INFORMATION* entry) const;
    // The same for the entry a path names, and for the file a link there
    // leads to.
    CString Find(LPCSTR path) const;

private:
    struct Identity {
        DWORD volume = 0;
        DWORD high = 0;
        DWORD low = 0;
        auto operator<=>(const Identity&) const = default;
    };
    // A name in a folder that the cabinet gives one of its files.
    struct Place {
        Identity folder;
        CString name;
        CString path;
    };

    static Identity IdentityOf(const BY_HANDLE_FILE_INFORMATION& facts);
    // The identity of the file or folder at path, links followed.
    static bool IdentityOfPath(LPCSTR path, Identity& identity);
    CString FindPlace(const Identity& folder, LPCSTR name) const;

    std::map<Identity, CString> m_files;
    std::vector<Place> m_places;
};
