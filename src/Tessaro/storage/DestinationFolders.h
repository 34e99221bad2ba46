// CDestinationFolders: the destination folders of a run of extractions, each
// walked and opened once (CDestinationFolder) and then reused while its path
// still leads to it, so that a file costs one look at its folder instead of a
// walk. A few are kept, the latest used: extractions go folder by folder, and
// every one held is an open descriptor.
#pragma once

#include "DestinationFolder.h"

#include <list>
#include <memory>
#include <vector>

class CDestinationFolders {
public:
    // The folder clientFolder with storedFolders below it, as
    // CDestinationFolder opens it (the same errors, naming shownFile).
    std::shared_ptr<CDestinationFolder> Open(const CString& clientFolder, const std::vector<CString>& storedFolders,
                                             LPCSTR shownFile);
private:
    static constexpr size_t kHeld = 8;

    struct Held {
        CString path;
        size_t storedFolders = 0;
        std::shared_ptr<CDestinationFolder> folder;
    };

    std::list<Held> m_held;
};
