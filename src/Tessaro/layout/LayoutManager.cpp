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
        CCmdTarget::Dispatch(), disp::get(u"Error", 1, &CLayoutManager::GetError),
        disp::method(u"NewLayout", 2, &CLayoutManager::NewLayout),
        disp::method(u"OpenLayout", 3, &CLayoutManager::OpenLayout),
        disp::method(u"NewLayoutEx", 4, &CLayoutManager::NewLayoutEx));
    return table;
}

IUnknown* CLayoutManager::GetInterface(REFIID iid) {
    return iid == IID_ILayoutManager ? GetIDispatch(FALSE) : CCmdTarget::GetInterface(iid);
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
