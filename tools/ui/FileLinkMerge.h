// CFileLinkMerge: how a file-link list takes in paths. Each file is linked
// once; a name already linked from another folder is replaced only when the
// user says so, once per duplicate until an answer for all is given.
#pragma once

#include "tools/PathEx.h"
#include "tools/ui/VNDataTransferMgr.h"

#include "platform/ui/Wnd.h"
#include "tools/VNTools.h"

class VNTOOLS_API CFileLinkMerge {
public:
    // The confirmation's answer: IDYES, IDNO or IDCANCEL, and whether it
    // holds for all further duplicates.
    struct Answer {
        int result;
        bool all;
    };

    virtual ~CFileLinkMerge() = default;

    // answered: an answer for all duplicates is given; replace: that answer.
    // Both may change as the paths are taken in. Folders are skipped.
    // Answers the number of links replaced; Cancel stops at once and skips
    // Finished().
    int AddFiles(const CStringList& paths, bool& answered, bool& replace);

    // Asks, over parent, whether a link to a file of the name replaces the
    // one linked from another folder.
    static Answer AskReplaceLink(CWnd* parent, const CString& name);

    // Whether the clipboard offers paths as "VNFileData" or "HDROP".
    static bool ClipboardOffersPaths(CVNDataTransferMgr& transfer);
    // Appends the clipboard's "VNFileData" paths, then its "HDROP" paths.
    static void ReadClipboardPaths(CVNDataTransferMgr& transfer, CStringList& paths);
    // Appends every dropped path whole and releases the drop.
    static void ReadDroppedPaths(HDROP drop, CStringList& paths);

protected:
    // The item linked under the name (compared without case), or -1.
    virtual int FindLinkByName(const CString& name) = 0;
    // Whether the item is known to link from the folder (false when the
    // list cannot tell).
    virtual bool IsLinkedFrom(int index, const CString& folder) = 0;
    virtual void RemoveLink(int index) = 0;
    virtual void AppendLink(const CPathEx& path) = 0;
    virtual Answer AskReplace(const CString& name) = 0;
    virtual void Finished() = 0;
};
