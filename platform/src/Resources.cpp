// The resource tables the modules register, found by module handle.
#include "platform/Errors.h"
#include "platform/Module.h"
#include "platform/Text.h"

#include "ModuleAddress.h"
#include "ModuleTables.h"

#include <algorithm>

namespace {

using ResourceTables = ModuleTables<ResourceTableRegistration>;

bool SameName(LPCSTR first, LPCSTR second) {
    if (IS_INTRESOURCE(first) || IS_INTRESOURCE(second)) return first == second;
    return lstrcmpiA(first, second) == 0;
}

}  // namespace

ResourceTableRegistration::ResourceTableRegistration(const ResourceEntry* entries, size_t count)
    : module_(ModuleContaining(entries)), entries_(entries), count_(count) {
    ResourceTables::Instance().Add(this);
}

ResourceTableRegistration::~ResourceTableRegistration() { ResourceTables::Instance().Remove(this); }

const ResourceEntry* ResourceTableRegistration::Find(LPCSTR name, LPCSTR type) const {
    const ResourceEntry* end = entries_ + count_;
    const ResourceEntry* found = std::find_if(
        entries_, end, [&](const ResourceEntry& entry) { return SameName(entry.type, type) && SameName(entry.name, name); });
    return found != end ? found : nullptr;
}

bool ResourceTableRegistration::HasType(LPCSTR type) const {
    return std::any_of(entries_, entries_ + count_, [&](const ResourceEntry& entry) { return SameName(entry.type, type); });
}

HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE, DWORD) { return LoadLibraryA(fileName); }

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    const HMODULE owner = module != nullptr ? module : ProgramModule();
    ResourceTables& tables = ResourceTables::Instance();
    if (const ResourceEntry* entry = tables.FirstOfModule(
            owner, [&](const ResourceTableRegistration* table) { return table->Find(name, type); }))
        return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
    const bool typeFound =
        tables.FirstOfModule(owner, [&](const ResourceTableRegistration* table) { return table->HasType(type); });
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HANDLE LoadResource(HMODULE, HRSRC resource) {
    return resource != nullptr ? const_cast<void*>(reinterpret_cast<const ResourceEntry*>(resource)->data) : nullptr;
}

LPVOID LockResource(HANDLE resource) { return resource; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource != nullptr ? reinterpret_cast<const ResourceEntry*>(resource)->size : 0;
}
