// The files on disk that -l and -x never write: the cabinet's own files as
// the engine knows them (CCabinetFiles: its header, every volume its reader
// reaches, layout.bin, its lock and journal files), and besides every file
// that the editor takes for the cabinet's own (IsOwnFile) in the header's
// folder and on the layout's disks.
#pragma once

#include "platform/ComCall.h"
#include "platform/String.h"
#include "tools/CabinetFiles.h"

class CCabinetOwnFiles {
public:
    // The cabinet's files, layout.bin at layoutPath, and the own files in
    // the header's folder.
    CCabinetOwnFiles(const CString& cabinetPath, const CString& layoutPath);

    // Takes in the own files that the layout's disks list.
    void AddLayoutDisks(IDispatch* layout);
    // The same for the layout file, when the layout manager can open it.
    void AddLayoutDisks(IDispatch* layoutManager, const CString& layoutPath);

    // The own file that path names, as the cabinet knows it; empty when none.
    CString Find(LPCSTR path) const { return m_files.Find(path); }

private:
    void AddOwnFile(const CString& folder, const CString& name);

    CString m_baseName;
    CCabinetFiles m_files;
};
