// Modules and their string tables. A library is a shared object loaded with
// dlopen; a module's handle is the address its file is mapped at, so every way
// of reaching a module (LoadLibraryA, GetModuleHandleA, its own string table)
// answers the same handle.
#pragma once

#include "platform/Base.h"
#include "platform/Errors.h"

#include <iterator>

// void (*)() so that callers cast it to the entry's own type without a warning.
using FARPROC = void (*)();

// A name without a folder is looked for beside the program first, then where
// the dynamic loader looks.
HMODULE LoadLibraryA(LPCSTR fileName);
BOOL FreeLibrary(HMODULE module);
// Only the module's own symbols, not those of the libraries it uses.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// NULL is the program; a name without a folder matches the file name of a
// loaded module without regard to case.
HMODULE GetModuleHandleA(LPCSTR moduleName);

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;
// moduleName is an address inside the module with FROM_ADDRESS, else as for
// GetModuleHandleA. The module is counted once more (FreeLibrary gives it back)
// unless UNCHANGED_REFCOUNT; PIN keeps it loaded for good.
BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module);
// In the home form (C:\usr\bin\vncab). A buffer too small gets the text cut
// to size - 1 bytes, the answer is size and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// Copies the string with that id from the module's table (NULL: the program's),
// cut to bufferMax - 1 bytes at a character boundary and always terminated.
// Answers the bytes copied, 0 when the string does not exist.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

struct StringResource {
    UINT id;
    const char* text;
};

// Registers a module's string table for as long as the module stays loaded.
class StringTableRegistration {
public:
    StringTableRegistration(const StringResource* entries, size_t count);
    ~StringTableRegistration();
    StringTableRegistration(const StringTableRegistration&) = delete;
    StringTableRegistration& operator=(const StringTableRegistration&) = delete;

    HMODULE Module() const { return module_; }
    // The entry with that id, or nullptr.
    const StringResource* Find(UINT id) const;

private:
    HMODULE module_;
    const StringResource* entries_;
    size_t count_;
};

// Declares the string table of the module this source is built into, at
// namespace scope, once per source file:
//     VN_STRING_TABLE({IDS_NO_FILE, "No file given."}, {IDS_DONE, "Done."})
#define VN_STRING_TABLE(...)                                                                          \
    namespace {                                                                                       \
    const StringResource vnStringTableEntries[] = {__VA_ARGS__};                                      \
    const StringTableRegistration vnStringTableRegistration(vnStringTableEntries,                     \
                                                            std::size(vnStringTableEntries));         \
    }

// Resources other than strings: entries of a type and a name, each either a
// number (MAKEINTRESOURCEA) or a text compared without case, compiled into the
// module and found by module handle like the string tables.
#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id))))
#define IS_INTRESOURCE(name) ((reinterpret_cast<ULONG_PTR>(name) >> 16) == 0)

using HRSRC = struct HRSRC__*;

// The platform's resource types.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_TOOLBAR MAKEINTRESOURCEA(241)

// An entry without a language is neutral.
struct ResourceEntry {
    LPCSTR type;
    LPCSTR name;
    const void* data;
    DWORD size;
    WORD language = LANG_NEUTRAL;
};

class ResourceTableRegistration {
public:
    ResourceTableRegistration(const ResourceEntry* entries, size_t count);
    // For a module of the given handle rather than the one holding entries.
    ResourceTableRegistration(HMODULE module, const ResourceEntry* entries, size_t count);
    ~ResourceTableRegistration();
    ResourceTableRegistration(const ResourceTableRegistration&) = delete;
    ResourceTableRegistration& operator=(const ResourceTableRegistration&) = delete;

    HMODULE Module() const { return module_; }
    // The entry of that language; for LANG_NEUTRAL the neutral entry, else
    // the first of any language.
    const ResourceEntry* Find(LPCSTR name, LPCSTR type, WORD language = LANG_NEUTRAL) const;
    bool HasType(LPCSTR type) const;
    const ResourceEntry* begin() const { return entries_; }
    const ResourceEntry* end() const { return entries_ + count_; }

private:
    HMODULE module_;
    const ResourceEntry* entries_;
    size_t count_;
};

#define VN_RESOURCE_TABLE(...)                                                                        \
    namespace {                                                                                       \
    const ResourceEntry vnResourceTableEntries[] = {__VA_ARGS__};                                     \
    const ResourceTableRegistration vnResourceTableRegistration(vnResourceTableEntries,               \
                                                                std::size(vnResourceTableEntries));   \
    }

// With LOAD_LIBRARY_AS_DATAFILE (or the image-resource flags), a program file
// (PE) is read for its resources only: FindResourceA and the other resource
// calls answer its tree, FreeLibrary forgets it, and a tree that points
// outside the file is ERROR_BAD_EXE_FORMAT. Every other file loads as
// LoadLibraryA loads it: a shared object cannot be mapped for its resources
// without its loader, so its static constructors run.
constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x1;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x2;
constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x20;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x40;
HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE reserved, DWORD flags);
// Null with ERROR_RESOURCE_TYPE_NOT_FOUND / ERROR_RESOURCE_NAME_NOT_FOUND.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// Null with ERROR_RESOURCE_LANG_NOT_FOUND when only other languages exist.
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);

using ENUMRESTYPEPROCA = BOOL (*)(HMODULE module, LPSTR type, LONG_PTR param);
using ENUMRESNAMEPROCA = BOOL (*)(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
// Each type (or each name of a type) once, in the order the module holds
// them, until the callback answers FALSE. FALSE with
// ERROR_RESOURCE_TYPE_NOT_FOUND when there is none.
BOOL EnumResourceTypesA(HMODULE module, ENUMRESTYPEPROCA callback, LONG_PTR param);
BOOL EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA callback, LONG_PTR param);
// The entry's data: LoadResource answers its address as the handle, and
// LockResource that address; nothing needs freeing.
HANDLE LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HANDLE resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
