#include "ModifyCabinet.h"

#include "CabinetOwnFiles.h"
#include "FileEntry.h"
#include "LayoutMembers.h"
#include "ListCabinet.h"
#include "Messages.h"
#include "NearestNames.h"
#include "OlderEngine.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "tools/StoredNames.h"

namespace {

// DISPIDs of the calls made here.
constexpr DISPID kCabinetComponents = Tessaro40::ICABFile::Components;
constexpr DISPID kCabinetFileGroups = Tessaro40::ICABFile::FileGroups;
constexpr DISPID kCollectionItem = Tessaro40::IComponents::Item;
constexpr DISPID kComponentPassword = Tessaro40::IComponent::Password;
constexpr DISPID kGroupFiles = Tessaro40::IFileGroup::Files;
constexpr DISPID kFilesAdd = Tessaro40::IFileItems::Add;
constexpr DISPID kFilesRemove = Tessaro40::IFileItems::Remove;
constexpr DISPID kFileExtractTo = Tessaro40::IFileItem::ExtractTo;
constexpr DISPID kCollectionCount = Tessaro40::IFileGroups::Count;
constexpr DISPID kGroupName = Tessaro40::IFileGroup::Name;
constexpr DISPID kFilesCount = Tessaro40::IFileItems::Count;

constexpr HRESULT kItemNotInCollection = static_cast<HRESULT>(0x80040200 + Tessaro40::errItemNotInCollection);

constexpr LONG kFileCopy = Tessaro40::fileCopy;
constexpr int kExtensionChars = 4;

// The working folder, read once: the editor never changes it.
const CString& WorkingFolder() {
    static const CString folder = [] {
        char current[MAX_PATH];
        const DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
        return length == 0 || length >= MAX_PATH ? CString() : CString(current);
    }();
    return folder;
}

bool IsRelativePath(const CString& path) {
    return !path.IsEmpty() && path[0] != '\\' && path[0] != '/' && !(path.GetLength() > 1 && path[1] == ':');
}

// A path on disk as the engine takes it: absolute, in the home form, so that
// native and relative paths both name the file meant. Empty when that form
// is longer than a path may be.
CString FullEnginePath(const CString& path) {
    const CString from = IsRelativePath(path) && !WorkingFolder().IsEmpty() ? WorkingFolder() + "\\" + path : path;
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(from, MAX_PATH, full, nullptr);
    return length == 0 || length >= MAX_PATH ? CString() : CString(full);
}

CString EnginePath(const CString& path) {
    const CString full = FullEnginePath(path);
    return full.IsEmpty() ? path : full;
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

bool IsMemberMissing(const _com_error& error) { return error.Error() == DISP_E_MEMBERNOTFOUND; }

// The files' date of a layout; left out for a layout that has none to tell.
_variant_t FilesDateTimeOf(IDispatch* layout) {
    try {
        return ComGet(layout, kLayoutFilesDateTime);
    } catch (const _com_error& error) {
        if (!IsMemberMissing(error))
            throw;
        return vtMissing;
    }
}

}  // namespace

IDispatchPtr NewLayoutKeeping(IDispatch* layoutManager, IDispatch* oldLayout, LPCSTR layoutPath) {
    const LONG type = GetLong(oldLayout, kLayoutType);
    const _variant_t size = ComGet(oldLayout, kLayoutSize);
    const _variant_t sizeHigh = ComGet(oldLayout, kLayoutSizeHigh);
    const _variant_t filesDateTime = FilesDateTimeOf(oldLayout);
    IDispatchPtr layout;
    try {
        layout = CallForObject(layoutManager, kNewLayoutEx, _bstr_t(static_cast<LPCSTR>(LayoutFolder(layoutPath))),
                               type, size, sizeHigh, filesDateTime);
    } catch (const _com_error& error) {
        if (!IsMemberMissing(error))
            throw;
        layout = NewLayoutLike(layoutManager, oldLayout, layoutPath);
    }
    ComPut(layout, kLayoutClusterSize, GetLong(oldLayout, kLayoutClusterSize));
    return layout;
}

namespace {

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

// The names of the items of a collection, each read by name(item).
template <class Name>
std::vector<CString> NamesOf(IDispatch* collection, DISPID count, DISPID item, Name name) {
    std::vector<CString> names;
    const LONG items = GetLong(collection, count);
    for (LONG i = 1; i <= items; ++i) {
        const CString found = name(GetObjectOf(collection, item, i));
        if (!found.IsEmpty())
            names.push_back(found);
    }
    return names;
}

// The engine's "not in the collection" raised again with what the cabinet
// holds instead.
[[noreturn]] void RaiseNotFound(const _com_error& error, const CString& instead) {
    RaiseError(error.Error(), DescriptionOf(error) + "\n" + instead);
}

IDispatchPtr GroupNamed(IDispatch* groups, const CString& name) {
    try {
        return GetObjectOf(groups, kCollectionItem, _variant_t(static_cast<LPCSTR>(name)));
    } catch (const _com_error& error) {
        if (error.Error() != kItemNotInCollection)
            throw;
        const auto groupName = [](IDispatch* group) { return GetText(group, kGroupName); };
        const std::vector<CString> names = NamesOf(groups, kCollectionCount, kCollectionItem, groupName);
        if (names.empty())
            RaiseNotFound(error, FormattedMessage(msgNoGroups));
        const CString nearest = QuotedNames(NearestNames(name, names));
        RaiseNotFound(error, FormattedMessage(msgNearestGroups, static_cast<LPCSTR>(nearest)));
    }
}

// Runs work on the file of the group; a file the group does not hold is
// reported with the group's files nearest to its name.
template <class Work>
void OnFile(IDispatch* files, DISPID fileItem, const CString& group, const CString& file, Work work) {
    try {
        work();
    } catch (const _com_error& error) {
        if (error.Error() != kItemNotInCollection)
            throw;
        const std::vector<CString> names = NamesOf(files, kFilesCount, fileItem, ListedFileName);
        const CString shownGroup = OnOneLine(group);
        if (names.empty())
            RaiseNotFound(error, FormattedMessage(msgNoFiles, static_cast<LPCSTR>(shownGroup)));
        const CString nearest = QuotedNames(NearestNames(file, names));
        RaiseNotFound(error,
                      FormattedMessage(msgNearestFiles, static_cast<LPCSTR>(shownGroup), static_cast<LPCSTR>(nearest)));
    }
}

// Whether the engine failed to extract one file for a reason of that file
// alone: its destination leads through a link or onto a cabinet's file, or
// cannot be made or written (its folder gone, its name too long), or its
// stored data is unlike it.
bool IsRefusalOfTheFile(HRESULT error) {
    return error == kInvalidArgument || error == kCABCorrupted || error == kInternal || error == kOpenFileWrite;
}

// Extracts one file. The engine's refusal of this file alone is named, with
// the system's cause of a file that could not be opened, and the other
// files go on; false then.
bool Extract(IDispatch* item, const CString& file, const CString& group, const _bstr_t& path,
             const EngineSet& engine) {
    try {
        ComMethod(item, kFileExtractTo, path);
        return true;
    } catch (const _com_error& error) {
        if (!IsRefusalOfTheFile(error.Error()))
            throw;
        const ShownFailure failure = ShownFailureOf(error, engine);
        const bool withCause = error.Error() == kOpenFileWrite && !failure.cause.IsEmpty();
        const CString why = withCause ? failure.description + ": " + failure.cause : failure.description;
        PrintMessage(stderr, msgExtractionRefused, static_cast<LPCSTR>(OnOneLine(file)),
                     static_cast<LPCSTR>(OnOneLine(group)), static_cast<LPCSTR>(why));
        return false;
    }
}

// Applies one entry of a file group's section. An extraction whose name or
// path is longer than a path may be, whose path is made of a name that would
// lead outside the folder it is joined to, or that the engine refuses
// (Extract), is named with a message of its own; false then.
bool ApplyEntry(IDispatch* files, const CString& group, const CString& value, int operation, const EngineSet& engine) {
    const DISPID fileItem = engine.fileItem;
    CString file;
    CString path;
    bool fileInPath = false;
    const bool fits = SplitFileEntry(value, file, path, &fileInPath);
    if (operation == opExtract && (!fits || FullEnginePath(path).IsEmpty())) {
        PrintMessage(stderr, msgTooLongToExtract, static_cast<LPCSTR>(OnOneLine(file)),
                     static_cast<LPCSTR>(OnOneLine(group)));
        return false;
    }
    if (!fits)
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
    case opExtract: {
        if (fileInPath && !NamesAFileInside(file)) {
            PrintMessage(stderr, msgNotExtracted, static_cast<LPCSTR>(OnOneLine(file)),
                         static_cast<LPCSTR>(OnOneLine(group)));
            return false;
        }
        IDispatchPtr item;
        OnFile(files, fileItem, group, file,
               [&] { item = GetObjectOf(files, fileItem, _variant_t(static_cast<LPCSTR>(file))); });
        return Extract(item, file, group, pathText, engine);
    }
    case opRemove:
        OnFile(files, fileItem, group, file, [&] { ComMethod(files, kFilesRemove, fileText); });
        break;
    default:
        break;
    }
    return true;
}

// Before anything is extracted: no destination may be one of the cabinet's
// own files. Answers 0 or the exit code after the message.
int RefuseOwnFileDestinations(const CIniFile& ini, CCabinetOwnFiles& own) {
    for (const auto& [name, section] : ini.Sections()) {
        if (!IsFileGroupSection(name))
            continue;
        for (const auto& entry : section.Entries()) {
            CString file;
            CString path;
            if (!SplitFileEntry(entry.second, file, path))
                continue;
            const CString found = own.FindDestination(path);
            if (!found.IsEmpty()) {
                PrintMessage(stderr, msgOwnFile, static_cast<LPCSTR>(path), NativeFormOf(found).c_str());
                return exitCommandLine;
            }
        }
    }
    return exitSuccess;
}

}  // namespace

bool IsFileGroupSection(const CString& name) {
    return lstrcmpiA(name, "VNCAB Info") != 0 && lstrcmpiA(name, "ComponentPasswords") != 0;
}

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

int ProcessFileGroupSections(IDispatch* cabinet, CIniFile& ini, int operation, const EngineSet& engine) {
    ApplyComponentPasswords(GetObjectOf(cabinet, kCabinetComponents), ini);
    const IDispatchPtr groups = GetObjectOf(cabinet, kCabinetFileGroups);
    int outcome = exitSuccess;
    for (const auto& [name, section] : ini.Sections()) {
        if (!IsFileGroupSection(name))
            continue;
        const IDispatchPtr files = GetObjectOf(GroupNamed(groups, name), kGroupFiles);
        for (const auto& entry : section.Entries()) {
            if (!ApplyEntry(files, name, entry.second, operation, engine))
                outcome = exitFilesNotExtracted;
        }
    }
    return outcome;
}

int ModifyOpenCabinet(const EngineSet& engine, IDispatch* cabinet, LPCSTR cabinetPath, CIniFile& ini, int operation,
                      LPCSTR layoutPath) {
    // An extraction saves nothing: like a listing, it needs no layout.bin,
    // and takes in the own files of one it can read.
    if (operation == opExtract) {
        CCabinetOwnFiles own(cabinetPath, layoutPath);
        own.AddLayoutDisks(engine.layoutManager, layoutPath);
        if (const int refused = RefuseOwnFileDestinations(ini, own))
            return refused;
        return ProcessFileGroupSections(cabinet, ini, operation, engine);
    }
    const CString baseName = CabinetBaseName(cabinetPath);
    const IDispatchPtr oldLayout = OpenLayout(engine.layoutManager, layoutPath);
    const IDispatchPtr newLayout = engine.savesLayoutWithCabinet
                                       ? NewLayoutKeeping(engine.layoutManager, oldLayout, layoutPath)
                                       : NewLayoutLike(engine.layoutManager, oldLayout, layoutPath);
    CopyDiskImages(oldLayout, newLayout, baseName);
    const int outcome = ProcessFileGroupSections(cabinet, ini, operation, engine);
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
