#include "tools/ui/FileLinkMerge.h"

#include "tools/ui/DialogConfirmReplaceLink.h"
#include "tools/ui/FileLinkColumns.h"

#include "platform/Files.h"
#include "platform/ui/Dialogs.h"

#include <string>

namespace {

constexpr const char* pathFormats[] = {"VNFileData", "HDROP"};
constexpr UINT IDS_LINK_NAME_TAKEN = 28016;

// The path's own attributes: one look at the file, where its find data
// would list its folder.
bool IsFolder(const CPathEx& path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

int CFileLinkMerge::AddFiles(const CStringList& paths, bool& answered, bool& replace) {
    int replaced = 0;
    for (POSITION position = paths.GetHeadPosition(); position != nullptr;) {
        const CPathEx path(paths.GetNext(position));
        if (IsFolder(path)) continue;
        const CString name = CFileLinkColumns::FilePart(path);
        const int found = FindLinkByName(name);
        if (found == -1) {
            AppendLink(path);
            continue;
        }
        if (IsLinkedFrom(found, CFileLinkColumns::FolderPart(path))) continue;
        if (!answered) {
            const Answer answer = AskReplace(name);
            if (answer.result == IDCANCEL) return replaced;
            answered = answer.all;
            replace = answer.result == IDYES;
        }
        if (!replace) continue;
        RemoveLink(found);
        ++replaced;
        AppendLink(path);
    }
    Finished();
    return replaced;
}

bool CFileLinkMerge::ClipboardOffersPaths(CVNDataTransferMgr& transfer) {
    for (const char* format : pathFormats)
        if (transfer.IsClipboardDataAvailable(format) != 0) return true;
    return false;
}

void CFileLinkMerge::ReadClipboardPaths(CVNDataTransferMgr& transfer, CStringList& paths) {
    for (const char* format : pathFormats)
        if (transfer.IsClipboardDataAvailable(format) != 0) transfer.GetObjectsFromClipboard(paths, format);
}

void CFileLinkMerge::ReadDroppedPaths(HDROP drop, CStringList& paths) {
    for (const std::string& path : DragQueryFilePaths(drop)) paths.AddTail(CString(path.c_str()));
    DragFinish(drop);
}

CFileLinkMerge::Answer CFileLinkMerge::AskReplaceLink(CWnd* parent, const CString& name) {
    CString format;
    LoadResourceString(IDS_LINK_NAME_TAKEN, format);
    CString message;
    message.Format(format, static_cast<LPCSTR>(name));
    CDialogConfirmReplaceLink dialog(parent, CString(), message, CString());
    const int result = static_cast<int>(dialog.DoModal());
    return {result, dialog.GetAllFlag()};
}
