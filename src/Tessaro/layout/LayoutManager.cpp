#include "LayoutManager.h"

#include "DiskImage.h"
#include "DiskImages.h"
#include "Layout.h"
#include "LayoutFile.h"

#include "ClassFactories.h"
#include "ConvertedArgument.h"

#include "platform/Files.h"

ENGINE_CLASS_FACTORY COleObjectFactory CLayoutManager::factory(CLSID_LayoutManager,
                                                               &COleObjectFactory::CreateObject<CLayoutManager>);

namespace {

// The full home form of a path, so a native or relative path names the same
// folders as it does for the file tools.
CString FullPath(LPCSTR path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length != 0 && length < MAX_PATH ? CString(full) : CString(path);
}

// The layout file that path names: the file itself, or the layout.bin of the
// folder it names.
CString LayoutFileAt(const CString& path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return path;
    CString folder = path;
    folder.TrimRight('\\');
    return folder + "\\layout.bin";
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
            .Help(u"A new layout whose first disk is the folder Path, and further disks, but for layoutSingle, "
                  u"the folders Disk2, Disk3 and so on beside it. Size is the bytes one disk holds; without it the "
                  u"type's size (LayoutTypes)."),
        disp::method(u"OpenLayout", 3, &CLayoutManager::OpenLayout)
            .Args(u"Path")
            .As(u"ILayout")
            .Help(u"The layout saved in a layout.bin file."),
        disp::method(u"NewLayoutEx", 4, &CLayoutManager::NewLayoutEx)
            .Args(u"Path", disp::Arg(u"Type", u"LayoutTypes"), u"Size", u"SizeHigh", u"FilesDateTime")
            .As(u"ILayout")
            .Help(u"NewLayout with the bytes one disk holds given as Size, the low 32 bits, and SizeHigh, the high "
                  u"32 bits."));
    return table;
}

void CLayoutManager::RaiseDispatchException() { ThrowDispatchFromCurrentException(*m_error); }

IDispatch* CLayoutManager::GetError() { return m_error->GetIDispatch(TRUE); }

IDispatch* CLayoutManager::NewLayout(disp::Path path, LayoutTypes type, disp::Optional size,
                                     disp::Optional filesDateTime) {
    return MakeLayout("NewLayout", path, type, size, disp::Optional(vtMissing), filesDateTime);
}

IDispatch* CLayoutManager::NewLayoutEx(disp::Path path, LayoutTypes type, disp::Optional size, disp::Optional sizeHigh,
                                       disp::Optional filesDateTime) {
    return MakeLayout("NewLayoutEx", path, type, size, sizeHigh, filesDateTime);
}

IDispatch* CLayoutManager::MakeLayout(LPCSTR member, const CString& path, LayoutTypes type, disp::Optional size,
                                      disp::Optional sizeHigh, disp::Optional filesDateTime) {
    const auto converted = [member](const VARIANT& given, VARTYPE vt, LPCSTR argument) {
        return ConvertedArgument(given, vt, "NewLayout", member, argument);
    };
    LayoutSettings settings;
    if (!filesDateTime.IsMissing())
        settings.filesDateTime = converted(filesDateTime, VT_DATE, "FilesDateTime").date;
    if (!sizeHigh.IsMissing()) {
        if (size.IsMissing())
            throw _Error::InvalidArgument("NewLayout", member, "SizeHigh is given without Size");
        settings.sizeHigh = static_cast<DWORD>(converted(sizeHigh, VT_I4, "SizeHigh").lVal);
    }
    if (size.IsMissing()) {
        if (!CLayout::DefaultSize(type, settings.sizeLow, settings.sizeHigh))
            throw _Error("NewLayout", errMediaSize, static_cast<int>(type));
    } else {
        settings.sizeLow = static_cast<DWORD>(converted(size, VT_I4, "Size").lVal);
    }
    PlaceLayout(path, settings);
    settings.type = static_cast<WORD>(type);
    settings.clusterSize = CLayout::DefaultClusterSize(type);
    return (new CLayout(*this, settings))->GetIDispatch(FALSE);
}

IDispatch* CLayoutManager::OpenLayout(disp::Path path) {
    const CString file = LayoutFileAt(path);
    if (LoadLayoutFile(file) != 0)
        throw _Error("", errOpenLayout, file);
    const LayoutHeader& header = GetLayoutHeader();
    LayoutSettings settings;
    PlaceLayout(CVNPath(FullPath(file)).GetPath(), settings);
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
