/*
 * Creates GUIDs and converts them to and from text, in narrow lower case without braces and in
 * wide upper case with braces. Both directions pass through an array of sixteen bytes in the order
 * the text shows them, which keeps the GUID's integer fields independent of the machine's byte
 * order. One formatting and one parsing template serve both character types. The public functions
 * around them check pointers and lengths, add or strip the braces, and turn a failed parse into
 * their own error code.
 */
#include "platform/Guid.h"

#include "platform/Errors.h"

#include <uuid/uuid.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// 32 hex digits and 4 dashes, without a terminator; the braced form adds two characters to make
// 38.
constexpr size_t UuidTextLength = 36;
constexpr size_t BracedTextLength = UuidTextLength + 2;

// The sixteen bytes in text order: Data1..Data3 big-endian, then Data4.
std::array<BYTE, 16> TextOrderBytes(const GUID& guid) {
    std::array<BYTE, 16> bytes{};
    for (int i = 0; i < 4; ++i) {
        // Shifting instead of copying gives the same order on any machine: 0x12345678 becomes 12
        // 34 56 78.
        bytes[i] = static_cast<BYTE>(guid.Data1 >> (24 - 8 * i));
    }
    bytes[4] = static_cast<BYTE>(guid.Data2 >> 8);
    bytes[5] = static_cast<BYTE>(guid.Data2);
    bytes[6] = static_cast<BYTE>(guid.Data3 >> 8);
    bytes[7] = static_cast<BYTE>(guid.Data3);
    std::memcpy(&bytes[8], guid.Data4, 8);
    return bytes;
}

// The inverse of TextOrderBytes; a change to one needs the same change in the other.
GUID GuidFromTextOrder(const std::array<BYTE, 16>& bytes) {
    GUID guid{};
    for (int i = 0; i < 4; ++i) {
        guid.Data1 = (guid.Data1 << 8) | bytes[i];
    }
    guid.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid.Data4, &bytes[8], 8);
    return guid;
}

// The dashes close the groups of 8, 4, 4 and 4 digits; the last 12 follow position 23.
bool IsDashPosition(size_t position) { return position == 8 || position == 13 || position == 18 || position == 23; }

// Writes the 36 characters of the dashed form.
template <class Char>
void FormatUuid(const GUID& guid, Char* text, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::array<BYTE, 16> bytes = TextOrderBytes(guid);
    size_t next = 0;
    for (size_t position = 0; position < UuidTextLength; ++position) {
        if (IsDashPosition(position)) {
            text[position] = '-';
            continue;
        }
        // next counts digits without dashes. At position 9, after the first dash, it is 8, so the
        // high half of bytes[4] is written; an even count takes the high half, an odd one the low.
        BYTE byte = bytes[next / 2];
        text[position] = static_cast<Char>(digits[next % 2 == 0 ? byte >> 4 : byte & 0xF]);
        ++next;
    }
}

// Takes the full character value, so a wide character isn't cut down to something that looks like
// a digit. Returns -1 for anything else.
int HexValue(unsigned value) {
    if (value >= '0' && value <= '9') return static_cast<int>(value - '0');
    if (value >= 'a' && value <= 'f') return static_cast<int>(value - 'a' + 10);
    if (value >= 'A' && value <= 'F') return static_cast<int>(value - 'A' + 10);
    return -1;
}

// Parses exactly the 36 characters of the dashed form followed by a terminator
// (or the closing brace when braced).
template <class Char>
std::optional<GUID> ParseUuid(const Char* text, Char terminator) {
    std::array<BYTE, 16> bytes{};
    size_t next = 0;
    for (size_t position = 0; position < UuidTextLength; ++position) {
        auto ch = static_cast<unsigned>(text[position]);
        if (IsDashPosition(position)) {
            if (ch != '-') return std::nullopt;
            continue;
        }
        int digit = HexValue(ch);
        if (digit < 0) return std::nullopt;
        // The first digit moves up when the second arrives: "4" then "7" gives 0x04, then 0x47.
        bytes[next / 2] = static_cast<BYTE>((bytes[next / 2] << 4) | digit);
        ++next;
    }
    // Rejects text that goes on after the last digit or lacks the expected brace.
    if (text[UuidTextLength] != terminator) {
        return std::nullopt;
    }
    return GuidFromTextOrder(bytes);
}

}  // namespace

RPC_STATUS UuidCreate(UUID* uuid) {
    if (uuid == nullptr) {
        return static_cast<RPC_STATUS>(ERROR_INVALID_PARAMETER);
    }
    uuid_t bytes;
    uuid_generate_random(bytes);
    std::array<BYTE, 16> ordered{};
    // The library fills its bytes in text order, so they need the same conversion as parsed text.
    std::memcpy(ordered.data(), bytes, ordered.size());
    *uuid = GuidFromTextOrder(ordered);
    return RPC_S_OK;
}

RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text) {
    if (uuid == nullptr || text == nullptr) {
        return static_cast<RPC_STATUS>(ERROR_INVALID_PARAMETER);
    }
    // Comes from malloc because RpcStringFreeA releases it with free; the caller owns it until
    // then.
    auto* buffer = static_cast<unsigned char*>(std::malloc(UuidTextLength + 1));
    if (buffer == nullptr) {
        return static_cast<RPC_STATUS>(ERROR_OUTOFMEMORY);
    }
    FormatUuid(*uuid, buffer, false);
    buffer[UuidTextLength] = 0;
    *text = buffer;
    return RPC_S_OK;
}

RPC_STATUS UuidFromStringA(RPC_CSTR text, UUID* uuid) {
    if (uuid == nullptr) {
        return static_cast<RPC_STATUS>(ERROR_INVALID_PARAMETER);
    }
    // A null text is valid and means the null GUID, whereas an empty one is an error. On an error
    // the target keeps its value.
    if (text == nullptr) {
        *uuid = GUID_NULL;
        return RPC_S_OK;
    }
    // Stop at a premature terminator before reading past it.
    if (std::strlen(reinterpret_cast<const char*>(text)) != UuidTextLength) {
        return RPC_S_INVALID_STRING_UUID;
    }
    std::optional<GUID> parsed = ParseUuid(text, static_cast<unsigned char>(0));
    if (!parsed) {
        return RPC_S_INVALID_STRING_UUID;
    }
    *uuid = *parsed;
    return RPC_S_OK;
}

// Nulls the caller's pointer, so a second call frees null, which does nothing.
RPC_STATUS RpcStringFreeA(RPC_CSTR* text) {
    if (text != nullptr) {
        std::free(*text);
        *text = nullptr;
    }
    return RPC_S_OK;
}

// Size and result count characters including the terminator: 39 are needed and 39 returned. With
// less room nothing is written and the result is 0.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int size) {
    if (text == nullptr || size < static_cast<int>(BracedTextLength + 1)) {
        return 0;
    }
    text[0] = u'{';
    FormatUuid(guid, text + 1, true);
    text[BracedTextLength - 1] = u'}';
    text[BracedTextLength] = 0;
    return static_cast<int>(BracedTextLength + 1);
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
    if (clsid == nullptr) {
        return E_INVALIDARG;
    }
    if (text == nullptr || text[0] != u'{') {
        return CO_E_CLASSSTRING;
    }
    // Check the length first so that a short text is never read past its end.
    size_t length = 0;
    // Counts to 39 at most, so an overlong text is rejected without walking to its end.
    while (length <= BracedTextLength && text[length] != 0) {
        ++length;
    }
    if (length != BracedTextLength) {
        return CO_E_CLASSSTRING;
    }
    // Skipping the opening brace puts the closing one, at index 37, at position 36 of the parsed
    // text, where ParseUuid expects its terminator.
    std::optional<GUID> parsed = ParseUuid(text + 1, u'}');
    if (!parsed) {
        return CO_E_CLASSSTRING;
    }
    *clsid = *parsed;
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid) { return CLSIDFromString(text, iid); }
