#include "storage/Utility.h"

#include "platform/Text.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

const unsigned char* Bytes(LPCSTR text) { return reinterpret_cast<const unsigned char*>(text); }

// Bytes of the character at text: 0 at the terminator, never past it.
size_t CharLength(LPCSTR text) {
    if (!*text)
        return 0;
    const size_t length = static_cast<size_t>(reinterpret_cast<LPCSTR>(_mbsinc(Bytes(text))) - text);
    for (size_t k = 1; k < length; ++k) {
        if (!text[k])
            return k;
    }
    return length;
}

// A character code as the text of that one character.
struct CodeText {
    char bytes[3] = {};
    explicit CodeText(UINT code) {
        bytes[0] = static_cast<char>(code & 0xFF);
        bytes[1] = static_cast<char>((code >> 8) & 0xFF);
    }
};

UINT CodeOf(LPCSTR character) {
    const size_t length = CharLength(character);
    const UINT first = static_cast<unsigned char>(character[0]);
    return length > 1 ? first | (static_cast<UINT>(static_cast<unsigned char>(character[1])) << 8) : first;
}

SHORT ConvertCode(UINT code, unsigned char* (*convert)(unsigned char*)) {
    CodeText text(code);
    convert(reinterpret_cast<unsigned char*>(text.bytes));
    return static_cast<SHORT>(CodeOf(text.bytes));
}

bool SameCharacter(LPCSTR first, LPCSTR second) {
    const size_t length = CharLength(first);
    return length == CharLength(second) && std::memcmp(first, second, length) == 0;
}

std::string Lowered(LPCSTR text) {
    std::string copy = text;
    _mbslwr(reinterpret_cast<unsigned char*>(copy.data()));
    return copy;
}

}  // namespace

LPSTR StrCharNext(LPCSTR text) { return const_cast<LPSTR>(text + CharLength(text)); }

LPSTR StrCharPrev(LPCSTR start, LPCSTR current) {
    LPCSTR previous = start;
    for (LPCSTR step = start; step < current && *step; step = StrCharNext(step))
        previous = step;
    return const_cast<LPSTR>(previous);
}

BOOL StrIsDoubleByte(LPCSTR text) { return CharLength(text) > 1; }

LPSTR StrCharUpper(LPSTR text) {
    if (*text)
        _mbsupr(reinterpret_cast<unsigned char*>(text));
    return text;
}

LPSTR StrCharLower(LPSTR text) {
    _mbslwr(reinterpret_cast<unsigned char*>(text));
    return text;
}

// The OEM code page is the ANSI one here, so the text is copied as it is.
int StrCharToOem(LPCSTR source, LPSTR destination) {
    if (!source || !destination)
        return 0;
    std::memmove(destination, source, std::strlen(source) + 1);
    return 1;
}

LPSTR CharCopy(LPSTR destination, LPCSTR source) {
    std::memcpy(destination, source, CharLength(source));
    return destination;
}

BOOL CharEqual(LPCSTR first, LPCSTR second) {
    if (CharLength(first) > 1 || CharLength(second) > 1)
        return SameCharacter(first, second);
    return *first == *second;
}

BOOL CharFirstByteEqual(LPCSTR first, LPCSTR second) { return *first == *second; }

UINT CharToUpperCode(LPCSTR text) { return static_cast<USHORT>(CodeToUpper(CodeOf(text))); }

SHORT CodeToLower(UINT code) { return ConvertCode(code, _mbslwr); }

SHORT CodeToUpper(UINT code) { return ConvertCode(code, _mbsupr); }

LPSTR SubStringChars(LPCSTR text, LPSTR destination, UINT start, UINT count) {
    LPCSTR from = text;
    for (UINT skipped = 0; skipped < start && *from; ++skipped)
        from = StrCharNext(from);
    LPCSTR to = from;
    for (UINT taken = 0; (count == SUBSTRING_TO_END || taken < count) && *to; ++taken)
        to = StrCharNext(to);
    const size_t length = static_cast<size_t>(to - from);
    std::memmove(destination, from, length);
    destination[length] = '\0';
    return destination;
}

LPSTR PathStripTrailingBackslash(LPSTR path) {
    const size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '\\' && (length < 2 || path[length - 2] != ':'))
        path[length - 1] = '\0';
    return path;
}

int StrCompare(LPCSTR first, LPCSTR second) {
    while (*first && *first == *second) {
        ++first;
        ++second;
    }
    return static_cast<signed char>(*first) - static_cast<signed char>(*second);
}

LPSTR StrCopy(LPSTR destination, LPCSTR source) { return std::strcpy(destination, source); }

LPSTR StrCopyEnd(LPSTR destination, LPCSTR source) { return ::stpcpy(destination, source) + 1; }

int StrLength(LPCSTR text) { return static_cast<int>(std::strlen(text)); }

LPSTR StrConcat(LPSTR destination, LPCSTR source) { return std::strcat(destination, source); }

int StrFind(LPCSTR text, LPCSTR pattern) {
    const size_t length = std::strlen(pattern);
    for (LPCSTR at = text;; at = StrCharNext(at)) {
        if (std::strncmp(at, pattern, length) == 0)
            return static_cast<int>(at - text);
        if (!*at)
            return -1;
    }
}

// Lower-casing keeps every character's length, so offsets carry over.
int StrFindNoCase(LPCSTR text, LPCSTR pattern) { return StrFind(Lowered(text).c_str(), Lowered(pattern).c_str()); }

LPSTR StrFindChar(LPCSTR text, UINT code) {
    const CodeText wanted(code);
    for (LPCSTR at = text; *at; at = StrCharNext(at)) {
        if (SameCharacter(at, wanted.bytes))
            return const_cast<LPSTR>(at);
    }
    return nullptr;
}

LONG StrToInt(LPCSTR text) {
    while (*text == ' ' || *text == '\t' || *text == '\n')
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    DWORD value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<DWORD>(*text - '0');
    return static_cast<LONG>(negative ? 0u - value : value);
}

LPSTR IntToStr(LONG value, LPSTR buffer) {
    DWORD magnitude = value < 0 ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value);
    LPSTR digits = buffer;
    do {
        *digits++ = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *digits++ = '-';
    *digits = '\0';
    return StrReverse(buffer);
}

LPSTR StrReverse(LPSTR buffer) {
    const size_t length = std::strlen(buffer);
    for (size_t k = 0; k < length / 2; ++k)
        std::swap(buffer[k], buffer[length - 1 - k]);
    return buffer;
}

BOOL ParseHex(LPCSTR text, DWORD* value) {
    if (!text)
        return FALSE;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    DWORD result = 0;
    for (; *text && *text != ' '; ++text) {
        const char c = *text;
        const int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            break;
        result = result * 16 + static_cast<DWORD>(digit);
    }
    *value = result;
    return TRUE;
}
