/*
 * Moves two kinds of content through the clipboard, and objects through OLE data objects too.
 * Objects are written to a memory stream as a marker, a version, a count and then the objects;
 * reading checks the first two and collects everything before the caller's list is touched. File
 * lists skip that stream and travel as a file-drop block through the plain clipboard calls.
 * Ownership shapes the error paths: what was handed over successfully belongs to its receiver, and
 * what was not is released here.
 */
#include "tools/ui/VNDataTransferMgr.h"

#include "platform/ArchiveException.h"
#include "platform/FileException.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/Wnd.h"
#include "tools/System.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr char fileDataFormat[] = "VNFileData";
constexpr char dropFormat[] = "HDROP";
constexpr DWORD streamMarker = 0xFFFFFFFF;
constexpr DWORD currentVersion = 3;
constexpr UINT archiveBuffer = 4096;

// The clipboard format of a file list's format name, or 0.
UINT FileListFormat(const char* format) {
    if (format == nullptr) return 0;
    // CF_HDROP is a predefined number; registering the text HDROP would give a different format.
    if (std::strcmp(format, dropFormat) == 0) return CF_HDROP;
    return std::strcmp(format, fileDataFormat) == 0 ? RegisterClipboardFormatA(fileDataFormat) : 0;
}

CLIPFORMAT RegisteredFormat(const char* format) {
    return format != nullptr ? static_cast<CLIPFORMAT>(RegisterClipboardFormatA(format)) : 0;
}

HWND MainWindow() {
    CWinThread* thread = AfxGetThread();
    CWnd* main = thread != nullptr ? thread->GetMainWnd() : nullptr;
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// Deletes each object read once, however often the stream referred to it.
void DeleteObjects(const std::vector<CObject*>& objects) {
    // ReadObject can return the same pointer again for a repeated reference, and the set prevents
    // a second delete.
    for (CObject* object : std::set<CObject*>(objects.begin(), objects.end())) delete object;
}

}  // namespace

void CVNDataTransferMgr::WriteCurrentVersion(CArchive& archive) { archive << currentVersion; }

// Only an equal version passes, so a stream of version 2 is refused. A derived class that
// overrides this or WriteCurrentVersion must keep the two in step, reading just as many bytes as
// were written.
BOOL CVNDataTransferMgr::IsCurrentVersion(CArchive& archive) {
    DWORD version = 0;
    archive >> version;
    return version == currentVersion;
}

int CVNDataTransferMgr::PutObjectsIntoOleDataSource(const CObList& objects, COleDataSource& source, const char* format) {
    const CLIPFORMAT clipFormat = RegisteredFormat(format);
    IStream* stream = nullptr;
    // TRUE ties the memory to the stream, so the last Release frees both.
    if (clipFormat == 0 || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return 0;
    try {
        COleStreamFile file(stream);
        CArchive archive(&file, CArchive::store, archiveBuffer);
        archive << streamMarker;
        WriteCurrentVersion(archive);
        archive << static_cast<DWORD>(objects.GetCount());
        for (POSITION position = objects.GetHeadPosition(); position != nullptr;)
            archive.WriteObject(objects.GetNext(position));
        // Closing writes out the buffer and may throw, so it belongs inside the try.
        archive.Close();
    } catch (const CException&) {
        stream->Release();
        return 0;
    }
    STGMEDIUM medium{};
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = stream;
    // The data source takes over the medium, and with it the stream, so there is no Release after
    // this.
    source.CacheData(clipFormat, &medium);
    return 1;
}

int CVNDataTransferMgr::PutObjectsOnClipboard(const CObList& objects, const char* format) {
    auto* source = new COleDataSource;
    // After success the clipboard holds the source, so it is deleted only on failure.
    if (!PutObjectsIntoOleDataSource(objects, *source, format) || !source->SetClipboard()) {
        delete source;
        return 0;
    }
    return 1;
}

int CVNDataTransferMgr::GetObjectsFromOleDataObject(CObList& objects, COleDataObject& data, const char* format) {
    const CLIPFORMAT clipFormat = RegisteredFormat(format);
    FORMATETC wanted{clipFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    STGMEDIUM medium{};
    if (clipFormat == 0 || !data.GetData(clipFormat, &medium, &wanted)) return 0;
    std::vector<CObject*> read;
    bool complete = false;
    try {
        COleStreamFile file(medium.pstm);
        // The stream may still stand at its end after being written.
        file.SeekToBegin();
        CArchive archive(&file, CArchive::load, archiveBuffer);
        DWORD marker = 0;
        archive >> marker;
        if (marker == streamMarker && IsCurrentVersion(archive)) {
            DWORD count = 0;
            archive >> count;
            for (DWORD index = 0; index < count; ++index) read.push_back(archive.ReadObject(nullptr));
            // Reached only when the announced number of objects was read; a wrong marker or
            // version leaves it false.
            complete = true;
        }
        archive.Close();
    } catch (const CException&) {
        complete = false;
    }
    // The archive and file went out of scope with the try block, so they no longer use the stream.
    ReleaseStgMedium(&medium);
    if (!complete) {
        DeleteObjects(read);
        return 0;
    }
    for (CObject* object : read) objects.AddTail(object);
    return 1;
}

int CVNDataTransferMgr::GetObjectsFromClipboard(CObList& objects, const char* format) {
    COleDataObject data;
    data.AttachClipboard();
    return GetObjectsFromOleDataObject(objects, data, format);
}

int CVNDataTransferMgr::IsDataAvailable(COleDataObject& data, const char* format) {
    const CLIPFORMAT clipFormat = RegisteredFormat(format);
    return clipFormat != 0 && data.IsDataAvailable(clipFormat) ? 1 : 0;
}

int CVNDataTransferMgr::IsClipboardDataAvailable(const char* format) {
    // Tested here because RegisteredFormat does not know the predefined CF_HDROP.
    if (format != nullptr && std::strcmp(format, dropFormat) == 0) return IsClipboardFormatAvailable(CF_HDROP) ? 1 : 0;
    COleDataObject data;
    data.AttachClipboard();
    return IsDataAvailable(data, format);
}

int CVNDataTransferMgr::PutObjectsOnClipboard(const CStringList& files, const char* format) {
    const UINT clipFormat = FileListFormat(format);
    return clipFormat != 0 ? PutFilesOnClipboard(files, clipFormat) : 0;
}

int CVNDataTransferMgr::GetObjectsFromClipboard(CStringList& files, const char* format) {
    const UINT clipFormat = FileListFormat(format);
    return clipFormat != 0 ? GetFilesFromClipboard(files, clipFormat) : 0;
}

HGLOBAL CVNDataTransferMgr::ConvertFileListToHDrop(const CStringList& files) {
    std::vector<std::string> paths;
    for (POSITION position = files.GetHeadPosition(); position != nullptr;)
        paths.emplace_back(static_cast<LPCSTR>(files.GetNext(position)));
    return CreateFileDropBlock(paths, 0, 0, GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE);
}

int CVNDataTransferMgr::PutFilesOnClipboard(const CStringList& files, UINT format) {
    if (!OpenClipboard(MainWindow())) return 0;
    // EmptyClipboard also makes the main window the owner, which SetClipboardData needs, so no
    // block is built if it fails.
    const HGLOBAL block = EmptyClipboard() ? ConvertFileListToHDrop(files) : nullptr;
    const bool set = block != nullptr && SetClipboardData(format, block) != nullptr;
    // Once SetClipboardData succeeds the system owns the block and it must not be freed.
    if (!set && block != nullptr) GlobalFree(block);
    CloseClipboard();
    return set ? 1 : 0;
}

int CVNDataTransferMgr::GetFilesFromClipboard(CStringList& files, UINT format) {
    if (!OpenClipboard(MainWindow())) return 0;
    // The handle from GetClipboardData stays the clipboard's; the copy can be used after closing
    // and freed by DragFinish.
    const HGLOBAL copy = CSystem::CopyHandle(GetClipboardData(format));
    CloseClipboard();
    if (copy == nullptr) return 0;
    return RetrieveFileListFromHDrop(reinterpret_cast<HDROP>(copy), files);
}

int CVNDataTransferMgr::RetrieveFileListFromHDrop(HDROP drop, CStringList& files) {
    for (const std::string& path : DragQueryFilePaths(drop)) files.AddTail(CString(path.c_str()));
    // Frees the block, so drop must not be used afterwards.
    DragFinish(drop);
    return 1;
}
