// CDestinationFolder: the folder that an extracted file goes to, held open.
// The folder a client named is reached as named (made when missing, links
// and another case of its names found as every path finds them); below it
// the folders of the stored name are each entered by their own name, made
// when missing, and never through a symbolic link, so that a link planted in
// the destination, or an entry there of another case, cannot lead a stored
// name outside it. What is then written through the handle lands in the
// folder met, whatever becomes of its path meanwhile.
#pragma once

#include "platform/Handles.h"
#include "platform/String.h"

#include <vector>

class CDestinationFolder {
public:
    // shownFile: the destination file as errors name it. Raises errInternal
    // (CannotWrite) when the client's folder cannot be made or opened, and
    // errInvalidArgument when a folder below it is a link or no folder.
    CDestinationFolder(const CString& clientFolder, const std::vector<CString>& storedFolders, LPCSTR shownFile);
    CDestinationFolder(const CDestinationFolder&) = delete;
    CDestinationFolder& operator=(const CDestinationFolder&) = delete;
    ~CDestinationFolder();

    // Refuses, as the constructor does, a folder of relativeFolder below
    // folder that is a link or no folder, as far as they exist, without
    // making any: for a writer that makes the rest itself.
    static void RefuseLinksBelow(const CString& folder, const CString& relativeFolder, LPCSTR shownFile);

    HANDLE GetHandle() const { return m_folder; }
    // The folder's own facts (its identity).
    const BY_HANDLE_FILE_INFORMATION& GetFacts() const { return m_facts; }

private:
    // The folder as it is, or none.
    explicit CDestinationFolder(const CString& folder);
    // False when create is not set and the folder is missing.
    bool Enter(const CString& name, bool create, LPCSTR shownFile);

    HANDLE m_folder = INVALID_HANDLE_VALUE;
    CString m_path;
    BY_HANDLE_FILE_INFORMATION m_facts{};
};
