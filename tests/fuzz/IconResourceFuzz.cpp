// libFuzzer harness: any bytes as a program file (its icon groups, the image
// list of its icons, a rewrite of its resources), as an icon file, as a
// source of an icon replacement, as a file-drop block and as an object-list
// stream. Readers refuse what is malformed; a rewrite that succeeds leaves a
// file that loads with the resource it was given, and a replacement one that
// reads back with its one icon group.
#include "FuzzFolder.h"

#include "support/ProgramImages.h"
#include "support/TransferItem.h"
#include "tools/ui/Icon.h"
#include "tools/ui/ImageListEx.h"
#include "tools/ui/VNDataTransferMgr.h"

#include "platform/ResourceUpdate.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// The registered formats live in a clipboard folder of the harness's own.
struct PrivateClipboard {
    PrivateClipboard() : folder(std::filesystem::temp_directory_path() / ("vn-icon-fuzz-" + std::to_string(getpid()))) {
        setenv("VN_CLIPBOARD", folder.c_str(), 1);
    }
    ~PrivateClipboard() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

bool HoldsResource(const CString& path, const BYTE* data, DWORD size) {
    const HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return false;
    const HRSRC found = FindResourceExA(module, RT_RCDATA, MAKEINTRESOURCEA(1), 0);
    const auto* bytes = found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
    const bool same = bytes != nullptr && SizeofResource(module, found) == size && std::memcmp(bytes, data, size) == 0;
    FreeLibrary(module);
    return same;
}

void ProgramFile(const CString& path) {
    const int count = CIcon::GetIconCount(path);
    for (int index = 0; index < std::min(count, 8); ++index) {
        CString iconString;
        iconString.Format("%s,%d", static_cast<LPCSTR>(path), index);
        if (HICON icon = CIcon(CPathEx(iconString), 32, 32)) DestroyIcon(icon);
    }
    CImageListEx list;
    list.CreateEx(CVNPath(path), ILC_COLOR32 | ILC_MASK, 16, 16);
    if (HANDLE update = BeginUpdateResourceA(path, FALSE)) {
        BYTE data[] = {1, 2, 3};
        UpdateResourceA(update, RT_RCDATA, MAKEINTRESOURCEA(1), 0, data, sizeof data);
        if (EndUpdateResourceA(update, FALSE) && !HoldsResource(path, data, sizeof data))
            std::abort();  // a rewrite reported done that no longer loads or lost the resource
    }
}

void Replacement(const FuzzFolder& folder, const CString& source) {
    const Bytes bare = BareProgram();
    const CString target = folder.Write("target.exe", bare.data(), bare.size());
    if (CIcon::ReplaceIconInImage(CVNPath(target + ",-1"), CVNPath(source)) && CIcon::GetIconCount(target) != 1)
        std::abort();  // a replacement reported done that the target does not hold
}

void DropBlock(const uint8_t* data, size_t size) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (size != 0) std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    const auto drop = reinterpret_cast<HDROP>(block);
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        char path[260];
        if (DragQueryFileA(drop, index, path, sizeof path) >= sizeof path) std::abort();
    }
    DragFinish(drop);
}

void ObjectStream(const uint8_t* data, size_t size) {
    static const PrivateClipboard clipboard;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (size != 0) std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    COleDataSource source;
    source.CacheGlobalData(static_cast<CLIPFORMAT>(RegisterClipboardFormatA("FuzzItems")), block);
    COleDataObject object;
    object.Attach(&source);
    CObList objects;
    CVNDataTransferMgr().GetObjectsFromOleDataObject(objects, object, "FuzzItems");
    std::set<CObject*> distinct;
    for (POSITION position = objects.GetHeadPosition(); position != nullptr;) distinct.insert(objects.GetNext(position));
    for (CObject* each : distinct) delete each;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFolder folder("icon-fuzz");
    const CString program = folder.Write("x.exe", data, size);
    const CString icons = folder.Write("x.ico", data, size);
    ProgramFile(program);
    if (HICON icon = CIcon(CPathEx(icons), 32, 32)) DestroyIcon(icon);
    Replacement(folder, program + ",0");
    Replacement(folder, icons);
    DropBlock(data, size);
    ObjectStream(data, size);
    return 0;
}
