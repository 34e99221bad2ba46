// Text services: wide text is UTF-16 in char16_t; the ANSI code page is UTF-8
// unless the process is given another (GetACP). Case-blind comparison folds
// the characters of the ANSI code page by Unicode simple case mapping; bytes
// that begin no character compare as themselves. Exact comparison is byte
// order. The other multibyte functions step through UTF-8 whatever the ANSI
// code page.
#pragma once

#include "platform/Base.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_COMPOSITE = 0x00000002;
constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
constexpr DWORD WC_DEFAULTCHAR = 0x00000040;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// The ANSI code page (CP_ACP, CP_THREAD_ACP) of the process, fixed at its first
// use: the number in the environment variable VN_ANSI_CODE_PAGE, else the one
// of the locale's character set (LC_ALL, LC_CTYPE, LANG), else UTF-8 (65001).
// A number is taken only for a code page that the C library's iconv knows and
// that reads ASCII as ASCII (1252, 932, 1251, ...); otherwise the next source
// decides. Characters of more than two bytes stay bytes (see below).
UINT GetACP();

// Sizes count bytes (multibyte) and 16-bit units (wide); a size of -1 means the
// text ends at its zero, which is then converted too. A target size of 0 asks
// for the size needed; a target too small fails with ERROR_INSUFFICIENT_BUFFER.
// CP_OEMCP, CP_MACCP and CP_UTF8 are UTF-8; every other number is converted by
// the C library's iconv ("CP<number>", or the name of the few it knows
// otherwise), and one it does not know fails with ERROR_INVALID_PARAMETER. The
// composition flags change nothing. An invalid sequence becomes U+FFFD, or
// fails with ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS or
// WC_ERR_INVALID_CHARS. A lone surrogate, or a character the code page lacks,
// becomes defaultChar (first character; '?' without one in another code page
// than UTF-8's), and *usedDefaultChar tells whether that happened.
// ANSI text keeps its bytes: a byte that begins no character of the ANSI code
// page (or one whose character the code page would write as other bytes)
// becomes the lone surrogate U+DC00 plus the byte (U+DC80..U+DCFF), and such a
// surrogate becomes that byte again, so that every byte sequence comes back
// from the wide text as it was. The strict flags still fail on them.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int size, LPWSTR wide, int wideSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideSize, LPSTR text, int size,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);

// Multibyte string functions of the run-time library. A multibyte character is
// a UTF-8 sequence; a byte outside valid UTF-8 is a character of its own. A
// character value (_mbschr) packs the bytes of its sequence, first byte highest.
int _mbscmp(const unsigned char* first, const unsigned char* second);
int _mbsicmp(const unsigned char* first, const unsigned char* second);
int _mbsnbicmp(const unsigned char* first, const unsigned char* second, size_t bytes);
int _mbsnbcmp(const unsigned char* first, const unsigned char* second, size_t bytes);
// In place, by simple case mapping; a letter whose other case has another
// encoded length stays as it is, so byte positions never move.
unsigned char* _mbsupr(unsigned char* text);
unsigned char* _mbslwr(unsigned char* text);
// As strncpy; a character cut at the end is cleared to zero bytes.
unsigned char* _mbsnbcpy(unsigned char* target, const unsigned char* source, size_t bytes);
unsigned char* _mbschr(const unsigned char* text, unsigned int ch);
unsigned char* _mbsrchr(const unsigned char* text, unsigned int ch);
unsigned char* _mbsstr(const unsigned char* text, const unsigned char* find);
unsigned char* _mbsinc(const unsigned char* text);
size_t _mbslen(const unsigned char* text);
// ASCII letters and digits only.
int _ismbcalnum(unsigned int ch);
// Bytes that begin a sequence of two or more bytes.
int _ismbblead(unsigned int ch);
int _stricmp(const char* first, const char* second);
int _strnicmp(const char* first, const char* second, size_t bytes);

// A null text counts as empty.
int lstrcmpiA(LPCSTR first, LPCSTR second);
int lstrcmpA(LPCSTR first, LPCSTR second);
int lstrlenA(LPCSTR text);

// CompareStringA: answers CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, 0 on
// failure. Ordinal: the order of the (case-folded) bytes, whatever the locale.
// A negative size means the text ends at its zero.
constexpr DWORD NORM_IGNORECASE = 0x00000001;
constexpr DWORD SORT_STRINGSORT = 0x00001000;
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;
using LCID = DWORD;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
int CompareStringA(LCID locale, DWORD flags, LPCSTR first, int firstSize, LPCSTR second, int secondSize);

// IsTextUnicode: tests for UTF-16 little-endian text. Only the tests asked in
// *results (all when results is null) are made; *results receives those that
// held. The text passes when a test of IS_TEXT_UNICODE_UNICODE_MASK held and none
// of IS_TEXT_UNICODE_REVERSE_MASK or IS_TEXT_UNICODE_NOT_UNICODE_MASK did.
// Statistics: the high bytes of the 16-bit units change less than a third as
// much as the low bytes from unit to unit (reversed: the other way round).
constexpr int IS_TEXT_UNICODE_ASCII16 = 0x0001;
constexpr int IS_TEXT_UNICODE_STATISTICS = 0x0002;
constexpr int IS_TEXT_UNICODE_CONTROLS = 0x0004;
constexpr int IS_TEXT_UNICODE_SIGNATURE = 0x0008;
constexpr int IS_TEXT_UNICODE_REVERSE_ASCII16 = 0x0010;
constexpr int IS_TEXT_UNICODE_REVERSE_STATISTICS = 0x0020;
constexpr int IS_TEXT_UNICODE_REVERSE_CONTROLS = 0x0040;
constexpr int IS_TEXT_UNICODE_REVERSE_SIGNATURE = 0x0080;
constexpr int IS_TEXT_UNICODE_ILLEGAL_CHARS = 0x0100;
constexpr int IS_TEXT_UNICODE_ODD_LENGTH = 0x0200;
constexpr int IS_TEXT_UNICODE_NULL_BYTES = 0x1000;
constexpr int IS_TEXT_UNICODE_BUFFER_TOO_SMALL = 0x2000;
constexpr int IS_TEXT_UNICODE_UNICODE_MASK = 0x000F;
constexpr int IS_TEXT_UNICODE_REVERSE_MASK = 0x00F0;
constexpr int IS_TEXT_UNICODE_NOT_UNICODE_MASK = 0x0F00;
constexpr int IS_TEXT_UNICODE_NOT_ASCII_MASK = 0xF000;
BOOL IsTextUnicode(const void* buffer, int size, int* results);
