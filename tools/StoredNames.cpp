#include "tools/StoredNames.h"

#include <cstring>

namespace {

constexpr char kSeparators[] = "\\/";

// ".", "..", "..." and so on: no name of a folder or file of its own.
bool IsDotsOnly(LPCSTR unit, size_t length) { return length != 0 && std::strspn(unit, ".") >= length; }

bool HasDrive(LPCSTR unit, size_t length) { return length >= 2 && unit[1] == ':'; }

}  // namespace

// A trailing separator is never met as a unit: "docs\" is one unit.
bool StaysInside(LPCSTR text) {
    if (text[0] == '\\' || text[0] == '/')
        return false;
    for (LPCSTR unit = text; *unit;) {
        LPCSTR end = unit + std::strcspn(unit, kSeparators);
        const size_t length = static_cast<size_t>(end - unit);
        if (length == 0 || IsDotsOnly(unit, length) || HasDrive(unit, length))
            return false;
        unit = *end ? end + 1 : end;
    }
    return true;
}

bool NamesAFileInside(LPCSTR name) {
    const size_t length = std::strlen(name);
    return length != 0 && !std::strchr(kSeparators, name[length - 1]) && StaysInside(name);
}
