#include "tools/ui/FileLinkMerge.h"

#include "tools/System.h"
#include "tools/ui/FileLinkColumns.h"

#include "platform/ui/Dialogs.h"

#include <string>

namespace {

constexpr const char* pathFormats[] = {"VNFileData", "HDROP"};

}  // namespace

int CFileLinkMerge::AddFiles(const CStringList& paths, bool& answered, bool& replace) {
    int replaced = 0;
    for (POSITION position = paths.GetHeadPosition(); position != nullptr;) {
        const CPathEx path(paths.GetNext(position));
        if (CSystem::IsFolder(path)) continue;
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
