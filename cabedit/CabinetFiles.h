// The files on disk that make up a cabinet: its header, its volumes and the
// layout.bin beside it. They are known by file identity, so that another
// spelling of a path, or a link, is still seen to name one of them.
#pragma once

#include "platform/ComCall.h"
#include "platform/String.h"

#include <map>
#include <tuple>

class CCabinetFiles {
public:
    // The header, layout.bin and the own files in the header's folder.
    CCabinetFiles(const CString& cabinetPath, const CString& layoutPath);

    // Takes in the own files that the layout's disks list.
    void AddLayoutDisks(IDispatch* layout);
    // The same for the layout file, when the layout manager can open it.
    void AddLayoutDisks(IDispatch* layoutManager, const CString& layoutPath);

    // The own file that path names, as the cabinet knows it; empty when none.
    CString Find(LPCSTR path) const;

private:
    // The volume and the file index of an existing file.
    using Identity = std::tuple<DWORD, DWORD, DWORD>;
    static bool IdentityOf(LPCSTR path, Identity& identity);

    void Add(const CString& path);
    void AddOwnFile(const CString& folder, const CString& name);

    CString m_baseName;
    std::map<Identity, CString> m_files;
};
