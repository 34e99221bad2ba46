#include "TypeLibrary.h"

#include "TessaroApp.h"

#include "Error.h"
#include "layout/DiskImage.h"
#include "layout/DiskImageFiles.h"
#include "layout/DiskImages.h"
#include "layout/Layout.h"
#include "layout/LayoutManager.h"
#include "model/CABEngine.h"
#include "model/CABFile.h"
#include "model/FileItem.h"

namespace {

constexpr CLSID kCABFileClass = {0x4E6E9C22, 0xF661, 0x4DBF, {0x9D, 0xFC, 0x98, 0xF6, 0x32, 0x00, 0x58, 0xEB}};
constexpr IID kCABFileEvents = {0xBDABF302, 0xE74B, 0x446B, {0x81, 0xDE, 0x7F, 0x0E, 0xAD, 0xD3, 0x44, 0xBF}};
// The language the library is written for: English (United States).
constexpr LCID kUSEnglish = 0x0409;

TypeDescription Interface(const IID& iid, const char* name) { return {TKIND_DISPATCH, iid, name, {}, 0}; }

}  // namespace

const TypeLibraryDescription& EngineTypeLibrary() {
    static const TypeLibraryDescription library{
        LIBID_Tessaro40,
        "Tessaro40",
        kTessaroLibraryMajor,
        kTessaroLibraryMinor,
        kUSEnglish,
        {
            {TKIND_COCLASS, CLSID_XCABEngine, "XCABEngine", {IID_IXCABEngine}, TYPEFLAG_FCANCREATE},
            {TKIND_COCLASS, CLSID_LayoutManager, "LayoutManager", {IID_ILayoutManager}, TYPEFLAG_FCANCREATE},
            {TKIND_COCLASS, kCABFileClass, "CABFile", {IID_ICABFile, kCABFileEvents}, 0},
            {TKIND_COCLASS, CLSID_CABError, "CABError", {IID_ICABError}, 0},
            Interface(IID_IXCABEngine, "IXCABEngine"),
            Interface(IID_ICABFile, "ICABFile"),
            Interface(kCABFileEvents, "ICABFileEvents"),
            Interface(IID_ICABError, "ICABError"),
            Interface(IID_IFileItem, "IFileItem"),
            Interface(IID_ILayoutManager, "ILayoutManager"),
            Interface(IID_ILayout, "ILayout"),
            Interface(IID_IDiskImages, "IDiskImages"),
            Interface(IID_IDiskImage, "IDiskImage"),
            Interface(IID_IDiskImageFiles, "IDiskImageFiles"),
        }};
    return library;
}
