#include "tools/StoredNames.h"

#include <cstring>

namespace {

constexpr char kSeparators[] = "\\/";

bool IsDotsOnly(LPCSTR unit, size_t length) {
    return (length == 1 && unit[0] == '.') || (length == 2 && unit[0] == '.' && unit[1] == '.');
}

}  // namespace

bool StaysInside(LPCSTR text) {
    if (text[0] == '\\' || text[0] == '/')
        return false;
    for (LPCSTR unit = text; *unit;) {
        LPCSTR end = unit + std::strcspn(unit, kSeparators);
        const size_t length = static_cast<size_t>(end - unit);
        if ((length == 2 && unit[0] == '.' && unit[1] == '.') || (length >= 2 && unit[1] == ':'))
            return false;
        unit = *end ? end + 1 : end;
    }
    return true;
}

bool NamesAFileInside(LPCSTR name) {
    if (!StaysInside(name))
        return false;
    LPCSTR last = name;
    for (LPCSTR at = name; *at; ++at) {
        if (std::strchr(kSeparators, *at))
            last = at + 1;
    }
    const size_t length = std::strlen(last);
    return length != 0 && !IsDotsOnly(last, length);
}
