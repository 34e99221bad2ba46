#include "ModifyCabinet.h"

#include "CabinetFiles.h"
#include "FileEntry.h"
#include "LayoutMembers.h"
#include "Messages.h"
#include "OlderEngine.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "tools/StoredNames.h"

namespace {

// DISPIDs of the calls made here.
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

bool HoldsQuoteOrLineEnd(const CString& name) { return name.FindOneOf("\"\r\n") >= 0; }

// Applies one entry of a file group's section. An extraction whose path is
// made of a name that would lead outside the folder it is joined to is
// refused with a message of its own; false then.
bool ApplyEntry(IDispatch* files, const CString& group, const CString& value, int operation, DISPID fileItem) {
    CString file;
    CString path;
    bool fileInPath = false;
    if (!SplitFileEntry(value, file, path, &fileInPath))
        RaiseError(E_INVALIDARG, "A file or path is longer than 259 characters: " + value);
    const _bstr_t fileText(static_cast<LPCSTR>(file));
    const _bstr_t pathText(static_cast<LPCSTR>(EnginePath(path)));
    switch (operation) {
    case opAdd:
        // A listing could not give such a name back.
        if (HoldsQuoteOrLineEnd(file))
            RaiseError(kInvalidArgument, FormattedMessage(msgNameNotForIni, static_cast<LPCSTR>(OnOneLine(file))));
        ComMethod(files, kFilesAdd, fileText, pathText);
        break;
    case opExtract:
        if (fileInPath && !NamesAFileInside(file)) {
            PrintMessage(stderr, msgNotExtracted, static_cast<LPCSTR>(OnOneLine(file)),
                         static_cast<LPCSTR>(OnOneLine(group)));
            return false;
        }
        ComMethod(GetObjectOf(files, fileItem, _variant_t(static_cast<LPCSTR>(file))), kFileExtractTo, pathText);
        break;
    case opRemove:
        ComMethod(files, kFilesRemove, fileText);
        break;
    default:
        break;
    }
    return true;
}

// Before anything is extracted: no destination may be one of the cabinet's
// own files. Answers 0 or the exit code after the message.
int RefuseOwnFileDestinations(const CIniFile& ini, const CCabinetFiles& own) {
    for (const auto& [name, section] : ini.Sections()) {
        if (IsReservedSection(name))
            continue;
        for (const auto& entry : section.Entries()) {
            CString file;
            CString path;
            if (!SplitFileEntry(entry.second, file, path))
                continue;
            const CString found = own.Find(path);
            if (!found.IsEmpty()) {
                PrintMessage(stderr, msgOwnFile, static_cast<LPCSTR>(path), static_cast<LPCSTR>(ShownText(found)));
                return exitCommandLine;
            }
        }
    }
    return exitSuccess;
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
    const CIniFileSection& section = ini.GetSection("ComponentPasswords");
    for (const auto& [name, password] : section.Entries()) {
        if (password.IsEmpty())
            continue;
        const IDispatchPtr component = GetObjectOf(components, kCollectionItem, _variant_t(static_cast<LPCSTR>(name)));
        ComPut(component, kComponentPassword, _bstr_t(static_cast<LPCSTR>(password)));
    }
}

int ProcessFileGroupSections(IDispatch* cabinet, CIniFile& ini, int operation, DISPID fileItem) {
    ApplyComponentPasswords(GetObjectOf(cabinet, kCabinetComponents), ini);
    const IDispatchPtr groups = GetObjectOf(cabinet, kCabinetFileGroups);
    int outcome = exitSuccess;
    for (const auto& [name, section] : ini.Sections()) {
        if (IsReservedSection(name))
            continue;
        const IDispatchPtr group = GetObjectOf(groups, kCollectionItem, _variant_t(static_cast<LPCSTR>(name)));
        const IDispatchPtr files = GetObjectOf(group, kGroupFiles);
        for (const auto& entry : section.Entries()) {
            if (!ApplyEntry(files, name, entry.second, operation, fileItem))
                outcome = exitFilesNotExtracted;
        }
    }
    return outcome;
}

int ModifyOpenCabinet(const EngineSet& engine, IDispatch* cabinet, LPCSTR cabinetPath, CIniFile& ini, int operation,
                      LPCSTR layoutPath) {
    const CString baseName = CabinetBaseName(cabinetPath);
    const IDispatchPtr oldLayout = OpenLayout(engine.layoutManager, layoutPath);
    if (operation == opExtract) {
        CCabinetFiles own(cabinetPath, layoutPath);
        own.AddLayoutDisks(oldLayout);
        if (const int refused = RefuseOwnFileDestinations(ini, own))
            return refused;
    }
    const IDispatchPtr newLayout = engine.savesLayoutWithCabinet
                                       ? NewLayoutKeeping(engine.layoutManager, oldLayout, layoutPath)
                                       : NewLayoutLike(engine.layoutManager, oldLayout, layoutPath);
    CopyDiskImages(oldLayout, newLayout, baseName);
    const int outcome = ProcessFileGroupSections(cabinet, ini, operation, engine.fileItem);
    if (operation != opAdd && operation != opRemove)
        return outcome;
    const _variant_t layout(static_cast<IDispatch*>(newLayout));
    if (engine.savesLayoutWithCabinet) {
        // One commit: the cabinet and layout.bin change together or not at all.
        ComMethod(cabinet, engine.cabinetSave, layout, true);
        return outcome;
    }
    // The layout file follows the cabinet: until then the old one still
    // lists the same own files.
    ComMethod(cabinet, engine.cabinetSave, layout);
    ComMethod(newLayout, kLayoutSave);
    return outcome;
}

int ModifyCabinet(LPCSTR cabinetPath, LPCSTR password, CIniFile& ini, int operation, LPCSTR layoutPath) {
    const EngineSet engine = CurrentEngine();
    int outcome = exitSuccess;
    const int failure = RunOnCabinet(
        engine, cabinetPath, password,
        [&](IDispatch* cabinet) { outcome = ModifyOpenCabinet(engine, cabinet, cabinetPath, ini, operation, layoutPath); },
        [&] { return ModifyCabinetOldEngine(cabinetPath, password, ini, operation, layoutPath); });
    return failure != exitSuccess ? failure : outcome;
}
