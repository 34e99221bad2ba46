/*
 * Allocates, measures, compares and frees wide strings that carry their length in front. A block
 * holds a 32-bit byte count, the data and a zero terminator, and callers hold a pointer to the
 * data. The allocating functions all end in AllocateBytes, and SysFreeString steps back over the
 * count to reach the address malloc returned, so it must be given only pointers made here.
 */
#include "platform/Ole.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t PrefixSize = sizeof(uint32_t);

uint32_t StoredByteLength(BSTR text) {
    uint32_t length;
    std::memcpy(&length, reinterpret_cast<const BYTE*>(text) - PrefixSize, PrefixSize);
    return length;
}

// Lays out prefix, bytes (zeros when bytes is null) and a zero unit.
BSTR AllocateBytes(const void* bytes, UINT byteLength) {
    // The additions below must also fit in 32 bits, so lengths near UINT32_MAX are refused.
    if (byteLength > UINT32_MAX - PrefixSize - sizeof(OLECHAR) - 1) {
        return nullptr;
    }
    // The extra byte serves odd lengths: with 3 data bytes, offsets 3 to 5 are zeroed, so the
    // aligned unit at offset 4 is a full terminator.
    size_t total = PrefixSize + size_t{byteLength} + sizeof(OLECHAR) + 1;
    auto* block = static_cast<BYTE*>(std::malloc(total));
    if (block == nullptr) {
        return nullptr;
    }
    uint32_t length = byteLength;
    std::memcpy(block, &length, PrefixSize);
    BYTE* text = block + PrefixSize;
    if (bytes != nullptr) {
        std::memcpy(text, bytes, byteLength);
    } else {
        std::memset(text, 0, byteLength);
    }
    std::memset(text + byteLength, 0, sizeof(OLECHAR) + 1);
    return reinterpret_cast<BSTR>(text);
}

size_t UnitCount(const OLECHAR* text) {
    size_t count = 0;
    while (text[count] != 0) {
        ++count;
    }
    return count;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // Without this check the byte count below would wrap and the block would be too small.
    if (length > UINT32_MAX / sizeof(OLECHAR)) {
        return nullptr;
    }
    return AllocateBytes(text, length * static_cast<UINT>(sizeof(OLECHAR)));
}

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) {
        return nullptr;
    }
    size_t length = UnitCount(text);
    if (length > UINT32_MAX) {
        return nullptr;
    }
    return SysAllocStringLen(text, static_cast<UINT>(length));
}

BSTR SysAllocStringByteLen(LPCSTR bytes, UINT byteLength) { return AllocateBytes(bytes, byteLength); }

INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length) {
    if (target == nullptr) {
        return FALSE;
    }
    // Allocate before freeing: text may point into the old string.
    BSTR replacement = SysAllocStringLen(text, length);
    if (replacement == nullptr) {
        return FALSE;
    }
    SysFreeString(*target);
    *target = replacement;
    return TRUE;
}

INT SysReAllocString(BSTR* target, const OLECHAR* text) {
    // Null text gives an empty string here, while SysAllocString returns null for it.
    size_t length = text == nullptr ? 0 : UnitCount(text);
    if (length > UINT32_MAX) {
        return FALSE;
    }
    return SysReAllocStringLen(target, text, static_cast<UINT>(length));
}

void SysFreeString(BSTR text) {
    if (text != nullptr) {
        std::free(reinterpret_cast<BYTE*>(text) - PrefixSize);
    }
}

UINT SysStringByteLen(BSTR text) { return text == nullptr ? 0 : StoredByteLength(text); }

// Null counts as length 0, and an odd last byte is dropped: 5 bytes are 2 units.
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

// Compares unit by unit and ignores locale and flags. When one string begins the other, the
// shorter sorts first; null equals empty.
HRESULT VarBstrCmp(BSTR first, BSTR second, LCID, ULONG) {
    UINT firstLength = SysStringLen(first);
    UINT secondLength = SysStringLen(second);
    for (UINT i = 0; i < std::min(firstLength, secondLength); ++i) {
        if (first[i] != second[i]) {
            return first[i] < second[i] ? VARCMP_LT : VARCMP_GT;
        }
    }
    if (firstLength == secondLength) {
        return VARCMP_EQ;
    }
    return firstLength < secondLength ? VARCMP_LT : VARCMP_GT;
}
