#include "EngineLoader.h"

#include "ComException.h"

#include "platform/ComClient.h"
#include "platform/Files.h"
#include "platform/Module.h"
#include "platform/Registry.h"

#include <cstdlib>
#include <map>
#include <string>

IDispatch* g_pCABEngine = nullptr;
IDispatch* g_pLayoutManager = nullptr;

namespace {

constexpr DWORD kPathBuffer = 260;
constexpr int kCommonFilesFolder = 1;

using GetClassObjectEntry = HRESULT (*)(REFCLSID, REFIID, LPVOID*);

// Library name as asked for, compared with case, to its module; modules stay
// loaded for the life of the process.
std::map<std::u16string, HMODULE>& ModuleCache() {
    static std::map<std::u16string, HMODULE> cache;
    return cache;
}

bool Exists(const CLoaderPath& path) { return GetFileAttributesA(path.Narrow()) != INVALID_FILE_ATTRIBUTES; }

CLoaderPath Joined(CLoaderPath path, std::initializer_list<CLoaderPath> parts) {
    for (const CLoaderPath& part : parts)
        path.Append(part);
    return path;
}

// The folder of the program's own file; empty when the system does not tell it.
CLoaderPath ProgramFolder() {
    char program[kPathBuffer] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, kPathBuffer);
    return length == 0 || length >= kPathBuffer ? CLoaderPath() : CLoaderPath(program).DirectoryPart();
}

// The program's folder, its "System" folder, the two folders under the common
// files folder, then the bare name for the system's own search.
CLoaderPath FindLibrary(const CLoaderPath& library) {
    if (library.HoldsBackslash())
        return library;
    const CLoaderPath folder = ProgramFolder();
    if (folder.IsEmpty())
        return library;
    const CLoaderPath common = GetSharedFolderPath(kCommonFilesFolder);
    for (const CLoaderPath& candidate : {Joined(folder, {library}), Joined(folder, {"System", library}),
                                         Joined(common, {"Vantrel", library}),
                                         Joined(common, {"Vantrel", "Glimmark", library})}) {
        if (Exists(candidate))
            return candidate;
    }
    return library;
}

// Loaded with its own folder as the current one, so that what it loads in
// turn is found there; the program's current folder is put back after.
HMODULE LoadFromItsFolder(const CLoaderPath& path) {
    char saved[kPathBuffer] = {};
    const DWORD savedLength = GetCurrentDirectoryA(kPathBuffer, saved);
    SetCurrentDirectoryA(path.DirectoryPart().Narrow());
    HMODULE module = LoadLibraryA(path.Narrow());
    if (savedLength > 0 && savedLength < kPathBuffer)
        SetCurrentDirectoryA(saved);
    return module;
}

// Empties the pointer before the object goes, so that nothing reaches a
// released object.
void ReleaseSlot(IDispatch*& slot) {
    if (slot != nullptr) {
        IDispatch* object = slot;
        slot = nullptr;
        object->Release();
    }
}

// The thread's error information for an engine that was not found because
// the program's own file, beside which it lies, is unknown.
void SetProgramFileUnknown() {
    ICreateErrorInfoPtr created;
    IErrorInfoPtr info;
    if (FAILED(CreateErrorInfo(&created)) || FAILED(created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info))))
        return;
    const _bstr_t text("the program cannot find its own file (the system does not tell it, as when /proc is not "
                       "mounted), so it cannot find the engine Tessaro40.so beside it");
    created->SetDescription(text.GetBSTR());
    SetErrorInfo(0, info);
}

void MakeObject(IDispatch*& slot, REFCLSID clsid, REFIID iid) {
    ReleaseSlot(slot);
    const HRESULT result = CreateObjectFromDll(CLoaderPath(kEngineLibrary), clsid, iid, reinterpret_cast<LPVOID*>(&slot));
    if (result == REGDB_E_CLASSNOTREG && ProgramFolder().IsEmpty())
        SetProgramFileUnknown();
    ThrowIfFailed(result);
}

}  // namespace

CLoaderPath GetSharedFolderPath(int which) {
    char value[kPathBuffer] = {};
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", &key) == ERROR_SUCCESS) {
        // One byte short of the buffer, so that the text stays terminated.
        DWORD size = kPathBuffer - 1;
        if (RegQueryValueExA(key, which == kCommonFilesFolder ? "CommonFilesDir" : "ProgramFilesDir", nullptr,
                             nullptr, reinterpret_cast<LPBYTE>(value), &size) != ERROR_SUCCESS)
            value[0] = '\0';
        RegCloseKey(key);
    }
    CLoaderPath folder(value);
    return folder.Append(CLoaderPath("\\"));
}

HRESULT GetClassObjectFromDll(const CLoaderPath& library, REFCLSID clsid, IClassFactory** factory) {
    auto& cache = ModuleCache();
    auto cached = cache.find(library.Wide());
    if (cached == cache.end()) {
        HMODULE module = LoadFromItsFolder(FindLibrary(library));
        if (module == nullptr)
            return REGDB_E_CLASSNOTREG;
        cached = cache.emplace(library.Wide(), module).first;
    }
    auto entry = reinterpret_cast<GetClassObjectEntry>(GetProcAddress(cached->second, "DllGetClassObject"));
    if (entry == nullptr)
        return REGDB_E_CLASSNOTREG;
    return entry(clsid, IID_IClassFactory, reinterpret_cast<LPVOID*>(factory));
}

HRESULT CreateObjectFromDll(const CLoaderPath& library, REFCLSID clsid, REFIID iid, LPVOID* object) {
    IClassFactory* factory = nullptr;
    HRESULT result = GetClassObjectFromDll(library, clsid, &factory);
    if (SUCCEEDED(result)) {
        result = factory->CreateInstance(nullptr, iid, object);
        factory->Release();
    }
    return result;
}

void CreateEngineObjects() {
    MakeObject(g_pCABEngine, CLSID_XCABEngine, IID_IXCABEngine);
    static const bool releaseAtExit = std::atexit(ReleaseEngineObjects) == 0;
    (void)releaseAtExit;
    MakeObject(g_pLayoutManager, CLSID_LayoutManager, IID_ILayoutManager);
}

void ReleaseEngineObjects() {
    ReleaseSlot(g_pLayoutManager);
    ReleaseSlot(g_pCABEngine);
}
