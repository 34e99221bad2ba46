// CVNDataTransferMgr: lists of framework objects (an archive stream under a
// format the caller names) and lists of files (a file-drop block as
// "VNFileData" or "HDROP") through the clipboard and drag and drop.
#pragma once

#include "platform/Archive.h"
#include "platform/ObList.h"
#include "platform/OleDataTransfer.h"
#include "platform/ShellDrop.h"
#include "tools/VNTools.h"

class VNTOOLS_API CVNDataTransferMgr {
public:
    CVNDataTransferMgr() = default;
    CVNDataTransferMgr(const CVNDataTransferMgr&) {}
    CVNDataTransferMgr& operator=(const CVNDataTransferMgr&) { return *this; }

    virtual void WriteCurrentVersion(CArchive& archive);
    virtual BOOL IsCurrentVersion(CArchive& archive);

    // Results are 1 for success and 0 for failure.
    int PutObjectsIntoOleDataSource(const CObList& objects, COleDataSource& source, const char* format);
    int PutObjectsOnClipboard(const CObList& objects, const char* format);
    // Appends the objects; on any failure (a stream that is cut, holds wrong
    // counts or unknown classes) the list is left as it was.
    int GetObjectsFromOleDataObject(CObList& objects, COleDataObject& data, const char* format);
    int GetObjectsFromClipboard(CObList& objects, const char* format);
    int IsDataAvailable(COleDataObject& data, const char* format);
    int IsClipboardDataAvailable(const char* format);

    // format is "VNFileData" or "HDROP" (exactly); any other gives 0.
    int PutObjectsOnClipboard(const CStringList& files, const char* format);
    int GetObjectsFromClipboard(CStringList& files, const char* format);
    // A new block the caller (or the clipboard it is given to) owns; null
    // when memory runs out.
    HGLOBAL ConvertFileListToHDrop(const CStringList& files);

private:
    int PutFilesOnClipboard(const CStringList& files, UINT format);
    int GetFilesFromClipboard(CStringList& files, UINT format);
    int RetrieveFileListFromHDrop(HDROP drop, CStringList& files);
};
