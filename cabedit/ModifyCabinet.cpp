#include "ModifyCabinet.h"

#include "FileEntry.h"
#include "OlderEngine.h"

#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// DISPIDs of the calls made here.
constexpr DISPID kOpenLayout = 3;
constexpr DISPID kNewLayout = 2;
constexpr DISPID kNewLayoutEx = 4;
constexpr DISPID kLayoutType = 1;
constexpr DISPID kLayoutSize = 2;
constexpr DISPID kLayoutClusterSize = 3;
constexpr DISPID kLayoutSizeHigh = 5;
constexpr DISPID kLayoutFilesDateTime = 6;
constexpr DISPID kLayoutDisks = 0;
constexpr DISPID kLayoutSave = 4;
constexpr DISPID kDisksCount = 1;
constexpr DISPID kDisksItem = 0;
constexpr DISPID kDiskReservedBytes = 1;
constexpr DISPID kDiskPath = 3;
constexpr DISPID kDiskFiles = 4;
constexpr DISPID kDiskAddFile = 5;
constexpr DISPID kDiskRemoveFile = 6;
constexpr DISPID kDiskFilesCount = 1;
constexpr DISPID kDiskFilesItem = 2;
constexpr DISPID kCabinetComponents = 0;
constexpr DISPID kCabinetFileGroups = 2;
constexpr DISPID kCollectionItem = 0;
constexpr DISPID kComponentPassword = 16;
constexpr DISPID kGroupFiles = 0;
constexpr DISPID kFilesAdd = 2;
constexpr DISPID kFilesRemove = 3;
constexpr DISPID kFileExtractTo = 9;

constexpr LONG kFileCopy = 1;
constexpr int kExtensionChars = 4;

bool IsReservedSection(const CString& name) {
    return lstrcmpiA(name, "VNCAB Info") == 0 || lstrcmpiA(name, "ComponentPasswords") == 0;
}

// A path on disk as the engine takes it: absolute, in the home form, so that
// native and relative paths both name the file meant.
CString EnginePath(const CString& path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length == 0 || length >= MAX_PATH ? path : CString(full);
}

IDispatchPtr OpenLayout(IDispatch* layoutManager, LPCSTR layoutPath) {
    IDispatchPtr layout = CallForObject(layoutManager, kOpenLayout, _bstr_t(layoutPath));
    if (!layout)
        _com_issue_error(E_POINTER);
    return layout;
}

CString LayoutFolder(LPCSTR layoutPath) {
    const CString path(layoutPath);
    return path.Left(path.ReverseFind('\\') < 0 ? 0 : path.ReverseFind('\\'));
}

// An empty layout in the layout folder with the old one's type and size.
IDispatchPtr NewLayoutLike(IDispatch* layoutManager, IDispatch* oldLayout, LPCSTR layoutPath) {
    const LONG size = GetLong(oldLayout, kLayoutSize);
    const LONG type = GetLong(oldLayout, kLayoutType);
    return CallForObject(layoutManager, kNewLayout, _bstr_t(static_cast<LPCSTR>(LayoutFolder(layoutPath))), type,
                         _variant_t(size), vtMissing);
}

// An empty layout in the layout folder with every setting of the old one:
// type, both halves of the disk size, the files' date and the cluster size.
IDispatchPtr NewLayoutKeeping(IDispatch* layoutManager, IDispatch* oldLayout, LPCSTR layoutPath) {
    const LONG type = GetLong(oldLayout, kLayoutType);
    const _variant_t size = ComGet(oldLayout, kLayoutSize);
    const _variant_t sizeHigh = ComGet(oldLayout, kLayoutSizeHigh);
    const _variant_t filesDateTime = ComGet(oldLayout, kLayoutFilesDateTime);
    const IDispatchPtr layout = CallForObject(layoutManager, kNewLayoutEx,
                                              _bstr_t(static_cast<LPCSTR>(LayoutFolder(layoutPath))), type, size,
                                              sizeHigh, filesDateTime);
    ComPut(layout, kLayoutClusterSize, GetLong(oldLayout, kLayoutClusterSize));
    return layout;
}

void CopyDiskFiles(IDispatch* oldDisk, IDispatch* newDisk, const CString& baseName) {
    const IDispatchPtr files = GetObjectOf(oldDisk, kDiskFiles);
    for (LONG i = 1; i <= GetLong(files, kDiskFilesCount); ++i) {
        const CString name(static_cast<LPCSTR>(static_cast<_bstr_t>(ComGet(files, kDiskFilesItem, i))));
        const CString folder = GetText(oldDisk, kDiskPath);
        if (IsOwnFile(name, baseName))
            ComMethod(newDisk, kDiskRemoveFile, _bstr_t(static_cast<LPCSTR>(name)));
        else
            ComMethod(newDisk, kDiskAddFile, _bstr_t(static_cast<LPCSTR>(folder + "\\" + name)),
                      _bstr_t(static_cast<LPCSTR>(name)), kFileCopy);
    }
}

void ApplyEntry(IDispatch* files, const CString& value, int operation, DISPID fileItem) {
    CString file;
    CString path;
    if (!SplitFileEntry(value, file, path))
        RaiseError(E_INVALIDARG, "A file or path is longer than 259 characters: " + value);
    const _bstr_t fileText(static_cast<LPCSTR>(file));
    const _bstr_t pathText(static_cast<LPCSTR>(EnginePath(path)));
    switch (operation) {
    case opAdd:
        ComMethod(files, kFilesAdd, fileText, pathText);
        break;
    case opExtract:
        ComMethod(GetObjectOf(files, fileItem, _variant_t(static_cast<LPCSTR>(file))), kFileExtractTo, pathText);
        break;
    case opRemove:
        ComMethod(files, kFilesRemove, fileText);
        break;
    default:
        break;
    }
}

}  // namespace

CString CabinetBaseName(const CString& cabinetPath) {
    CString base = cabinetPath.Left(cabinetPath.GetLength() - kExtensionChars);
    int end = base.GetLength();
    while (end > 0 && base[end - 1] >= '0' && base[end - 1] <= '9')
        --end;
    base = base.Left(end);
    return base.Mid(base.ReverseFind('\\') + 1);
}

bool IsOwnFile(const CString& name, const CString& baseName) {
    return _strnicmp(name, baseName, static_cast<size_t>(baseName.GetLength())) == 0 &&
           (name.Right(3).Compare("cab") == 0 || name.Right(3).Compare("hdr") == 0);
}

void CopyDiskImages(IDispatch* oldLayout, IDispatch* newLayout, const CString& baseName) {
    const IDispatchPtr oldDisks = GetObjectOf(oldLayout, kLayoutDisks);
    const IDispatchPtr newDisks = GetObjectOf(newLayout, kLayoutDisks);
    for (SHORT d = 1; d <= static_cast<SHORT>(ComGet(oldDisks, kDisksCount)); ++d) {
        const IDispatchPtr oldDisk = GetObjectOf(oldDisks, kDisksItem, d);
        const IDispatchPtr newDisk = GetObjectOf(newDisks, kDisksItem, d);
        ComPut(newDisk, kDiskReservedBytes, GetLong(oldDisk, kDiskReservedBytes));
        CopyDiskFiles(oldDisk, newDisk, baseName);
    }
}

void ApplyComponentPasswords(IDispatch* components, CIniFile& ini) {
    const CIniFileSection section = ini.GetSection("ComponentPasswords");
    for (const auto& [name, password] : section.Entries()) {
        if (password.IsEmpty())
            continue;
        const IDispatchPtr component = GetObjectOf(components, kCollectionItem, _variant_t(static_cast<LPCSTR>(name)));
        ComPut(component, kComponentPassword, _bstr_t(static_cast<LPCSTR>(password)));
    }
}

void ProcessFileGroupSections(IDispatch* cabinet, CIniFile& ini, int operation, DISPID fileItem) {
    ApplyComponentPasswords(GetObjectOf(cabinet, kCabinetComponents), ini);
    const IDispatchPtr groups = GetObjectOf(cabinet, kCabinetFileGroups);
    for (const auto& [name, section] : ini.Sections()) {
        if (IsReservedSection(name))
            continue;
        const IDispatchPtr group = GetObjectOf(groups, kCollectionItem, _variant_t(static_cast<LPCSTR>(name)));
        const IDispatchPtr files = GetObjectOf(group, kGroupFiles);
        for (const auto& entry : section.Entries())
            ApplyEntry(files, entry.second, operation, fileItem);
    }
}

void ModifyOpenCabinet(const EngineSet& engine, IDispatch* cabinet, LPCSTR cabinetPath, CIniFile& ini,
                       int operation, LPCSTR layoutPath) {
    const CString baseName = CabinetBaseName(cabinetPath);
    const IDispatchPtr oldLayout = OpenLayout(engine.layoutManager, layoutPath);
    const IDispatchPtr newLayout = engine.savesLayoutWithCabinet
                                       ? NewLayoutKeeping(engine.layoutManager, oldLayout, layoutPath)
                                       : NewLayoutLike(engine.layoutManager, oldLayout, layoutPath);
    CopyDiskImages(oldLayout, newLayout, baseName);
    ProcessFileGroupSections(cabinet, ini, operation, engine.fileItem);
    if (operation != opAdd && operation != opRemove)
        return;
    const _variant_t layout(static_cast<IDispatch*>(newLayout));
    if (engine.savesLayoutWithCabinet) {
        // One commit: the cabinet and layout.bin change together or not at all.
        ComMethod(cabinet, engine.cabinetSave, layout, true);
        return;
    }
    // The layout file follows the cabinet: until then the old one still
    // lists the same own files.
    ComMethod(cabinet, engine.cabinetSave, layout);
    ComMethod(newLayout, kLayoutSave);
}

int ModifyCabinet(LPCSTR cabinetPath, LPCSTR password, CIniFile& ini, int operation, LPCSTR layoutPath) {
    const EngineSet engine = CurrentEngine();
    return RunOnCabinet(
        engine, cabinetPath, password,
        [&](IDispatch* cabinet) { ModifyOpenCabinet(engine, cabinet, cabinetPath, ini, operation, layoutPath); },
        [&] { return ModifyCabinetOldEngine(cabinetPath, password, ini, operation, layoutPath); });
}
