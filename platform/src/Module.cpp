// Libraries through the dynamic loader. A module's handle is its mapping
// address (dladdr's dli_fbase); a loader handle is taken for a call and given
// back at its end, so the loader's own reference counts stay the only state.
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Module.h"
#include "platform/Text.h"

#include "ModuleAddress.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A name with a folder, in either form, is translated as the file functions do;
// a bare name stays bare for the search. Empty when the path names no drive here.
std::string NativeModulePath(LPCSTR name) {
    if (std::strpbrk(name, "/\\:") == nullptr) return name;
    std::string native;
    return ToNativePath(name, native) ? native : std::string();
}

std::string HomeModulePath(const std::string& nativePath) {
    std::string home;
    return ToHomePath(nativePath.c_str(), home) ? home : std::string();
}

HMODULE ModuleOfLoaderHandle(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return nullptr;
    return ModuleContaining(map->l_ld);
}

std::string ProgramPath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    return length > 0 && static_cast<size_t>(length) < sizeof(path) ? std::string(path, length) : std::string();
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }

std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool HasFolder(const std::string& path) { return path.find('/') != std::string::npos; }

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char folder[PATH_MAX];
    return getcwd(folder, sizeof(folder)) != nullptr ? std::string(folder) + "/" + path : path;
}

// The path to load for a name: a bare name beside the program when it lies
// there, else as the loader would find it.
std::string LibraryPath(const std::string& name) {
    if (HasFolder(name)) return Absolute(name);
    std::string besideProgram = FolderOf(ProgramPath()) + name;
    return FileExists(besideProgram) ? besideProgram : name;
}

struct LoadedFileSearch {
    std::string fileName;
    std::string path;
};

int MatchLoadedFile(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<LoadedFileSearch*>(data);
    std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (path.empty() || lstrcmpiA(FileNameOf(path).c_str(), search->fileName.c_str()) != 0) return 0;
    search->path = path;
    return 1;
}

// The path of the loaded shared object with that file name, or "".
std::string LoadedPathByFileName(const std::string& fileName) {
    LoadedFileSearch search{fileName, {}};
    dl_iterate_phdr(MatchLoadedFile, &search);
    return search.path;
}

// A loader handle on a module that is loaded already, closed at the end of its scope.
class LoaderHandle {
public:
    explicit LoaderHandle(HMODULE module, int extraFlags = 0) {
        Dl_info info;
        if (module == nullptr || dladdr(module, &info) == 0 || info.dli_fbase != module) return;
        const char* path = module == ProgramModule() ? nullptr : info.dli_fname;
        handle_ = dlopen(path, RTLD_NOW | RTLD_NOLOAD | extraFlags);
    }
    ~LoaderHandle() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    LoaderHandle(const LoaderHandle&) = delete;
    LoaderHandle& operator=(const LoaderHandle&) = delete;

    void* Get() const { return handle_; }
    // The reference stays taken, for the caller to give back.
    void Keep() { handle_ = nullptr; }

private:
    void* handle_ = nullptr;
};

}  // namespace

HMODULE ModuleContaining(const void* address) {
    Dl_info info;
    return dladdr(address, &info) != 0 ? static_cast<HMODULE>(info.dli_fbase) : nullptr;
}

HMODULE ProgramModule() {
    static const HMODULE program = ModuleOfLoaderHandle(dlopen(nullptr, RTLD_NOW));
    return program;
}

HMODULE LoadLibraryA(LPCSTR fileName) {
    if (fileName == nullptr || *fileName == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string native = NativeModulePath(fileName);
    std::string path = native.empty() ? native : LibraryPath(native);
    void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        SetLastError(HasFolder(path) && FileExists(path) ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return ModuleOfLoaderHandle(handle);
}

BOOL FreeLibrary(HMODULE module) {
    if (FreeDataFileModule(module)) return TRUE;
    LoaderHandle loader(module);
    if (loader.Get() == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // Gives back the reference of the LoadLibraryA call; the scope gives back its own.
    dlclose(loader.Get());
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    HMODULE owner = module != nullptr ? module : ProgramModule();
    LoaderHandle loader(owner);
    void* symbol = loader.Get() != nullptr && name != nullptr ? dlsym(loader.Get(), name) : nullptr;
    if (symbol == nullptr || ModuleContaining(symbol) != owner) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // POSIX guarantees that an object pointer from dlsym converts to a function pointer.
    FARPROC procedure;
    static_assert(sizeof(procedure) == sizeof(symbol));
    std::memcpy(&procedure, &symbol, sizeof(procedure));
    return procedure;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName == nullptr) return ProgramModule();
    std::string name = NativeModulePath(moduleName);
    std::string program = ProgramPath();
    if (name.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (HasFolder(name) ? Absolute(name) == program : lstrcmpiA(name.c_str(), FileNameOf(program).c_str()) == 0) {
        return ProgramModule();
    }
    std::string path = HasFolder(name) ? Absolute(name) : LoadedPathByFileName(name);
    void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    HMODULE module = ModuleOfLoaderHandle(handle);
    dlclose(handle);
    return module;
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module) {
    const DWORD pinnedAndUncounted = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (module != nullptr)
        *module = nullptr;
    if (module == nullptr || (flags & pinnedAndUncounted) == pinnedAndUncounted) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool byAddress = flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
    *module = byAddress ? ModuleContaining(moduleName) : GetModuleHandleA(moduleName);
    if (*module == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT))
        LoaderHandle(*module, flags & GET_MODULE_HANDLE_EX_FLAG_PIN ? RTLD_NODELETE : 0).Keep();
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    Dl_info info;
    std::string nativePath;
    if (module == nullptr || module == ProgramModule()) {
        nativePath = ProgramPath();
    } else if (dladdr(module, &info) != 0 && info.dli_fbase == module && info.dli_fname != nullptr) {
        char resolved[PATH_MAX];
        nativePath = realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
    }
    if (nativePath.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path = HomeModulePath(nativePath);
    if (path.size() >= size) {
        memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(fileName, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}
