// The string tables the modules register, found by module handle.
#include "platform/Errors.h"
#include "platform/Module.h"

#include "ModuleAddress.h"
#include "ModuleTables.h"
#include "Unicode.h"

#include <algorithm>
#include <cstring>

namespace {

using StringTables = ModuleTables<StringTableRegistration>;

const StringResource* FindString(HMODULE module, UINT id) {
    return StringTables::Instance().FirstOfModule(
        module, [id](const StringTableRegistration* table) { return table->Find(id); });
}

// The longest start of text within limit bytes that ends on a character boundary.
size_t CutAtCharacter(const char* text, size_t limit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t length = 0;
    while (bytes[length] != 0) {
        size_t next = length + CharacterLength(bytes + length);
        if (next > limit) break;
        length = next;
    }
    return length;
}

}  // namespace

StringTableRegistration::StringTableRegistration(const StringResource* entries, size_t count)
    : module_(ModuleContaining(entries)), entries_(entries), count_(count) {
    StringTables::Instance().Add(this);
}

StringTableRegistration::~StringTableRegistration() { StringTables::Instance().Remove(this); }

const StringResource* StringTableRegistration::Find(UINT id) const {
    const StringResource* end = entries_ + count_;
    const StringResource* found = std::find_if(entries_, end, [id](const StringResource& entry) { return entry.id == id; });
    return found != end ? found : nullptr;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
    if (buffer == nullptr || bufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const StringResource* entry = FindString(instance != nullptr ? instance : ProgramModule(), id);
    if (entry == nullptr) {
        buffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    size_t length = CutAtCharacter(entry->text, static_cast<size_t>(bufferMax) - 1);
    memcpy(buffer, entry->text, length);
    buffer[length] = 0;
    return static_cast<int>(length);
}
