// The files on disk that -l and -x never write: the cabinet's own files as
// the engine knows them (CCabinetFiles: its header, every volume its reader
// reaches, layout.bin, its lock and journal files), and besides every file
// that the editor takes for the cabinet's own (IsOwnFile) in the header's
// folder and on the layout's disks.
#pragma once

#include "platform/ComCall.h"
#include "platform/String.h"
#include "tools/CabinetFiles.h"

#include <optional>
#include <string>
#include <unordered_map>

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
    // The own file that a file made at path would replace; empty when none.
    // An extraction replaces the entry there and never writes through it,
    // so only its folder and name count: each folder is looked at once.
    CString FindDestination(const CString& path);

private:
    void AddOwnFile(const CString& folder, const CString& name);
    // The folder's facts; false when it is not there.
    bool FolderFacts(const CString& folder, BY_HANDLE_FILE_INFORMATION& facts);

    CString m_baseName;
    CCabinetFiles m_files;
    // By the folder's text as destinations give it; none for a missing one.
    std::unordered_map<std::string, std::optional<BY_HANDLE_FILE_INFORMATION>> m_folders;
};
