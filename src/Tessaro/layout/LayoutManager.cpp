#include "LayoutManager.h"

#include "DiskImage.h"
#include "DiskImages.h"
#include "Layout.h"
#include "LayoutFile.h"

#include "ClassFactories.h"

#include "platform/Files.h"

ENGINE_CLASS_FACTORY COleObjectFactory CLayoutManager::factory(CLSID_LayoutManager,
                                                               &COleObjectFactory::CreateObject<CLayoutManager>);

namespace {

// The argument converted to type; errInvalidArgument when it cannot be.
_variant_t Converted(const VARIANT& given, VARTYPE type) {
    _variant_t converted;
    if (FAILED(VariantChangeType(&converted, &given, 0, type)))
        throw _Error("NewLayout", errInvalidArgument);
    return converted;
}

// The full home form of a path, so a native or relative path names the same
// folders as it does for the file tools.
CString FullPath(LPCSTR path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length != 0 && length < MAX_PATH ? CString(full) : CString(path);
}

void PlaceLayout(LPCSTR path, LayoutSettings& settings) {
    CString absolute = FullPath(path);
    if (absolute.GetLength() > 3)
        absolute.TrimRight('\\');
    const CVNPath layoutPath(absolute);
    settings.folder = layoutPath.GetPath();
    settings.leaf = layoutPath.GetFile();
}

}  // namespace

CLayoutManager::CLayoutManager() : m_error(CRef<CError>::Adopt(new CError("Layout Manager"))) {}

const disp::DispTable& CLayoutManager::Dispatch() {
    static const auto table = disp::table<CLayoutManager>(
        CCmdTarget::Dispatch(),
        disp::Interface(IID_ILayoutManager, u"ILayoutManager").Help(u"Makes new layouts and opens saved ones."),
        disp::get(u"Error", 1, &CLayoutManager::GetError)
            .As(u"ICABError")
            .Help(u"The last error of the manager or of any layout made by it."),
        disp::method(u"NewLayout", 2, &CLayoutManager::NewLayout)
            .Args(u"Path", disp::Arg(u"Type", u"LayoutTypes"), u"Size", u"FilesDateTime")
            .As(u"ILayout")
            .Help(u"A new layout whose first disk is the folder Path; without Size the type's disk size."),
        disp::method(u"OpenLayout", 3, &CLayoutManager::OpenLayout)
            .Args(u"Path")
            .As(u"ILayout")
            .Help(u"The layout saved in a layout.bin file."),
        disp::method(u"NewLayoutEx", 4, &CLayoutManager::NewLayoutEx)
            .Args(u"Path", disp::Arg(u"Type", u"LayoutTypes"), u"Size", u"SizeHigh", u"FilesDateTime")
            .As(u"ILayout")
            .Help(u"NewLayout with the high 32 bits of the disk size."));
    return table;
}

void CLayoutManager::RaiseDispatchException() { ThrowDispatchFromCurrentException(*m_error); }

IDispatch* CLayoutManager::GetError() { return m_error->GetIDispatch(TRUE); }

IDispatch* CLayoutManager::NewLayout(disp::Path path, LayoutTypes type, disp::Optional size,
                                     disp::Optional filesDateTime) {
    return NewLayoutEx(path, type, size, disp::Optional(vtMissing), filesDateTime);
}

IDispatch* CLayoutManager::NewLayoutEx(disp::Path path, LayoutTypes type, disp::Optional size, disp::Optional sizeHigh,
                                       disp::Optional filesDateTime) {
    LayoutSettings settings;
    if (!filesDateTime.IsMissing())
        settings.filesDateTime = Converted(filesDateTime, VT_DATE).date;
    if (!sizeHigh.IsMissing()) {
        if (size.IsMissing())
            throw _Error("NewLayout", errInvalidArgument);
        settings.sizeHigh = static_cast<DWORD>(Converted(sizeHigh, VT_I4).lVal);
    }
    if (size.IsMissing()) {
        if (!CLayout::DefaultSize(type, settings.sizeLow, settings.sizeHigh))
            throw _Error("NewLayout", errMediaSize, static_cast<int>(type));
    } else {
        settings.sizeLow = static_cast<DWORD>(Converted(size, VT_I4).lVal);
    }
    PlaceLayout(path, settings);
    settings.type = static_cast<WORD>(type);
    settings.clusterSize = CLayout::DefaultClusterSize(type);
    return (new CLayout(*this, settings))->GetIDispatch(FALSE);
}

IDispatch* CLayoutManager::OpenLayout(disp::Path path) {
    if (LoadLayoutFile(path) != 0)
        throw _Error("", errOpenLayout, path);
    const LayoutHeader& header = GetLayoutHeader();
    LayoutSettings settings;
    PlaceLayout(CVNPath(FullPath(path)).GetPath(), settings);
    settings.type = header.type;
    settings.sizeLow = header.sizeLow;
    settings.sizeHigh = header.sizeHigh;
    settings.filesDateTime = header.filesDateTime;
    settings.clusterSize = header.clusterSize;
    CRef<CLayout> layout = CRef<CLayout>::Adopt(new CLayout(*this, settings));
    for (WORD number = 1; number <= GetLayoutDiskCount(); ++number)
        layout->GetDisks().CreateDisk(number).Restore(*GetLayoutDisk(number));
    FreeLayoutFile();
    return layout.Detach()->GetIDispatch(FALSE);
}
