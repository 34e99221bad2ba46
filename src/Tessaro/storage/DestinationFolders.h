// CDestinationFolders: the destination folders of a run of extractions, each
// walked and opened once (CDestinationFolder) and then reused while the
// folder as the client names it still leads to it, so that a file costs one
// look at its folder instead of a walk. A few are kept, the latest used:
// extractions go folder by folder, and every one held is an open descriptor.
#pragma once

#include "DestinationFolder.h"

#include <list>
#include <memory>
#include <utility>

// Both parts of a path at its last separator ('\\' or '/'); no separator: an
// empty folder.
std::pair<CString, CString> SplitAtLastSeparator(const CString& path);

class CDestinationFolders {
public:
    // The folder of the file at path (as a client gives it). The folders at
    // the end of its full path that repeat those storedDirectory leads
    // through (the folders of the stored name the file is extracted from,
    // both read as a full path resolves, compared without case) are entered
    // as CDestinationFolder enters a stored name's folders; the rest is the
    // client's. Errors as CDestinationFolder's, naming shownFile.
    std::shared_ptr<CDestinationFolder> Open(const CString& path, const CString& storedDirectory, LPCSTR shownFile);

private:
    static constexpr size_t kHeld = 8;

    struct Held {
        CString folder;  // as the client names it
        CString storedDirectory;
        std::shared_ptr<CDestinationFolder> opened;
    };

    static std::shared_ptr<CDestinationFolder> Walk(const CString& path, const CString& storedDirectory,
                                                    LPCSTR shownFile);

    std::list<Held> m_held;
};
