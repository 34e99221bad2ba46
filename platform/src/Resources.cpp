// The resource tables the modules register, found by module handle.
#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/Module.h"
#include "platform/Text.h"

#include "ModuleAddress.h"
#include "ModuleTables.h"
#include "PeImage.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using ResourceTables = ModuleTables<ResourceTableRegistration>;

// Integer names are compared as pointer values and never reach lstrcmpiA, which would read them as
// addresses. A number and a text are therefore never equal.
bool SameName(LPCSTR first, LPCSTR second) {
    if (IS_INTRESOURCE(first) || IS_INTRESOURCE(second)) return first == second;
    return lstrcmpiA(first, second) == 0;
}

}  // namespace

// The table's own address tells which module it belongs to.
ResourceTableRegistration::ResourceTableRegistration(const ResourceEntry* entries, size_t count)
    : ResourceTableRegistration(ModuleContaining(entries), entries, count) {}

ResourceTableRegistration::ResourceTableRegistration(HMODULE module, const ResourceEntry* entries, size_t count)
    : module_(module), entries_(entries), count_(count) {
    // The list keeps this pointer until the destructor removes it, so the registration must stay
    // at one address, and the entries must outlive it.
    ResourceTables::Instance().Add(this);
}

ResourceTableRegistration::~ResourceTableRegistration() { ResourceTables::Instance().Remove(this); }

// Looks for the exact language first. Only a LANG_NEUTRAL request then falls back to the first
// entry with that type and name in any language. With entries in languages 7 and 9, asking for 9
// gives the second, LANG_NEUTRAL gives the first, and 12 gives null.
const ResourceEntry* ResourceTableRegistration::Find(LPCSTR name, LPCSTR type, WORD language) const {
    const ResourceEntry* end = entries_ + count_;
    auto named = [&](const ResourceEntry& entry) { return SameName(entry.type, type) && SameName(entry.name, name); };
    const ResourceEntry* exact =
        std::find_if(entries_, end, [&](const ResourceEntry& entry) { return named(entry) && entry.language == language; });
    if (exact != end || language != LANG_NEUTRAL) return exact != end ? exact : nullptr;
    const ResourceEntry* any = std::find_if(entries_, end, named);
    return any != end ? any : nullptr;
}

bool ResourceTableRegistration::HasType(LPCSTR type) const {
    return std::any_of(entries_, entries_ + count_, [&](const ResourceEntry& entry) { return SameName(entry.type, type); });
}

namespace {

constexpr DWORD dataFileFlags = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE |
                                LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE;

// A program file opened for its resources: its tree read once into a table
// registered under a handle of its own, which has its lowest bit set as the
// platform marks such handles.
class DataFileModule {
public:
    // The entries point into resources_ and texts_, so neither may change afterwards. The table is
    // registered only once entries_ is complete, because it keeps the address and count it is
    // given.
    explicit DataFileModule(std::vector<PeResource> resources) : resources_(std::move(resources)) {
        for (const PeResource& resource : resources_)
            entries_.push_back({NameOf(resource.typeId, resource.typeName), NameOf(resource.nameId, resource.nameText),
                                resource.data.data(), static_cast<DWORD>(resource.data.size()), resource.language});
        table_ = std::make_unique<ResourceTableRegistration>(Handle(), entries_.data(), entries_.size());
    }
    // Object alignment leaves the lowest bit of the address free for the mark. The handle depends
    // on the address, so the object must not move.
    HMODULE Handle() const { return reinterpret_cast<HMODULE>(reinterpret_cast<ULONG_PTR>(this) | 1); }

private:
    LPCSTR NameOf(uint32_t id, const std::string& text) {
        if (text.empty()) return MAKEINTRESOURCEA(id);
        // A deque leaves its existing strings in place when it grows. In a vector, short strings
        // would move along with their characters, and names already given out would dangle.
        return texts_.emplace_back(text).c_str();
    }
    std::vector<PeResource> resources_;
    std::deque<std::string> texts_;
    std::vector<ResourceEntry> entries_;
    // Declared last so that it is destroyed first: the table leaves the list while the entries,
    // texts and data it refers to still exist.
    std::unique_ptr<ResourceTableRegistration> table_;
};

struct DataFileModules {
    static DataFileModules& Instance() {
        static DataFileModules modules;
        return modules;
    }
    std::mutex lock;
    // Held by pointer so that growth of the vector leaves each module, and so its handle,
    // unchanged.
    std::vector<std::unique_ptr<DataFileModule>> modules;
};

}  // namespace

HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE, DWORD flags) {
    FileBytes file;
    // Without a data file flag, or when the file cannot be opened here, the request becomes an
    // ordinary load.
    if ((flags & dataFileFlags) == 0 || fileName == nullptr || !file.Open(fileName)) return LoadLibraryA(fileName);
    PeImage image(file);
    std::vector<PeResource> resources;
    // A program file without a resource tree is one with no resources.
    const DWORD headers = image.ReadHeaders();
    // A file whose headers are not understood also goes to LoadLibraryA, whereas one with good
    // headers but an unreadable tree fails below.
    if (headers != 0 && headers != ERROR_RESOURCE_TYPE_NOT_FOUND) return LoadLibraryA(fileName);
    if (headers == 0 && !image.ReadResources(resources)) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    DataFileModules& known = DataFileModules::Instance();
    std::lock_guard<std::mutex> guard(known.lock);
    known.modules.push_back(std::make_unique<DataFileModule>(std::move(resources)));
    return known.modules.back()->Handle();
}

bool FreeDataFileModule(HMODULE module) {
    // Handles without the mark are turned away before the lock is taken.
    if ((reinterpret_cast<ULONG_PTR>(module) & 1) == 0) return false;
    DataFileModules& known = DataFileModules::Instance();
    std::lock_guard<std::mutex> guard(known.lock);
    const auto before = known.modules.size();
    // Compares handles without following the one passed in. Erasing the module also unregisters
    // its table, and resource handles and data pointers obtained from it end here too.
    std::erase_if(known.modules, [&](const std::unique_ptr<DataFileModule>& each) { return each->Handle() == module; });
    return known.modules.size() != before;
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    const HMODULE owner = module != nullptr ? module : ProgramModule();
    ResourceTables& tables = ResourceTables::Instance();
    if (const ResourceEntry* entry = tables.FirstOfModule(
            owner, [&](const ResourceTableRegistration* table) { return table->Find(name, type, language); }))
        return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
    // Reached only after a miss, to choose the error: no such type, then the type without that
    // name, and otherwise the language is what was missing.
    const bool typeFound =
        tables.FirstOfModule(owner, [&](const ResourceTableRegistration* table) { return table->HasType(type); });
    const bool nameFound = typeFound && tables.FirstOfModule(owner, [&](const ResourceTableRegistration* table) {
        return table->Find(name, type) != nullptr;
    });
    SetLastError(nameFound   ? ERROR_RESOURCE_LANG_NOT_FOUND
                 : typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND
                             : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    return FindResourceExA(module, type, name, LANG_NEUTRAL);
}

namespace {

// Names (or types) as the callbacks receive them, each once, in table order.
std::vector<LPCSTR> DistinctNames(HMODULE module, LPCSTR type) {
    std::vector<LPCSTR> names;
    // The visitor returns false each time so that the walk goes on through all tables of the
    // module instead of stopping at the first.
    ResourceTables::Instance().FirstOfModule(module, [&](const ResourceTableRegistration* table) {
        for (const ResourceEntry& entry : *table) {
            if (type != nullptr && !SameName(entry.type, type)) continue;
            const LPCSTR name = type != nullptr ? entry.name : entry.type;
            // Compared as SameName does, so names differing only in case count as one and the
            // first spelling is kept.
            if (std::none_of(names.begin(), names.end(), [&](LPCSTR known) { return SameName(known, name); }))
                names.push_back(name);
        }
        return false;
    });
    return names;
}

}  // namespace

namespace {

// Calls visit with the module and each distinct name (or type, for a null
// type) until it answers FALSE.
template <class Visit>
BOOL EnumerateNames(HMODULE module, LPCSTR type, Visit visit) {
    const HMODULE owner = module != nullptr ? module : ProgramModule();
    // The list is complete before the first callback, so callbacks do not run during the walk over
    // the tables. It holds pointers to the tables' own names, so the module must stay loaded until
    // the enumeration ends.
    const std::vector<LPCSTR> names = DistinctNames(owner, type);
    if (names.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    for (LPCSTR name : names)
        if (!visit(owner, const_cast<LPSTR>(name))) break;
    return TRUE;
}

}  // namespace

BOOL EnumResourceTypesA(HMODULE module, ENUMRESTYPEPROCA callback, LONG_PTR param) {
    return EnumerateNames(module, nullptr, [&](HMODULE owner, LPSTR type) { return callback(owner, type, param); });
}

BOOL EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA callback, LONG_PTR param) {
    return EnumerateNames(module, type, [&](HMODULE owner, LPSTR name) { return callback(owner, type, name, param); });
}

HANDLE LoadResource(HMODULE, HRSRC resource) {
    // A resource handle is the address of its ResourceEntry, so the module is not needed and
    // nothing is loaded or copied. The result points straight at the registered data, and
    // LockResource passes it on unchanged.
    return resource != nullptr ? const_cast<void*>(reinterpret_cast<const ResourceEntry*>(resource)->data) : nullptr;
}

LPVOID LockResource(HANDLE resource) { return resource; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
    // Zero stands for a null handle as well as for an empty resource.
    return resource != nullptr ? reinterpret_cast<const ResourceEntry*>(resource)->size : 0;
}
