#include "storage/Utility.h"

#include <cstring>

int ArrayIndexOf(const DWORD* values, DWORD value, WORD count) {
    for (WORD index = 0; index < count; ++index) {
        if (values[index] == value)
            return index;
    }
    return -1;
}

int ArrayRemoveValue(DWORD* values, DWORD value, WORD count) {
    const int index = ArrayIndexOf(values, value, count);
    return index < 0 ? 0 : ArrayRemoveAt(values, static_cast<WORD>(index), count);
}

int ArrayRemoveAt(DWORD* values, WORD index, WORD count) {
    if (index >= count)
        return 0;
    std::memmove(values + index, values + index + 1, (count - index - 1) * sizeof(DWORD));
    return 1;
}

int ArrayInsertAt(DWORD* values, DWORD value, WORD index, WORD count) {
    if (index >= count)
        return 0;
    std::memmove(values + index + 1, values + index, (count - index) * sizeof(DWORD));
    values[index] = value;
    return 1;
}

int MemFill(void* buffer, int count, BYTE value) {
    if (count <= 0)
        return 0;
    std::memset(buffer, value, static_cast<size_t>(count));
    return count;
}
