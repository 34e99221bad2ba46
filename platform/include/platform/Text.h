// Text services: the ANSI code page is UTF-8, wide text is UTF-16 in char16_t.
// Case-blind comparison folds by Unicode simple case mapping; bytes that are not
// valid UTF-8 compare as themselves. Exact comparison is byte order.
#pragma once

#include "platform/Base.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD MB_PRECOMPOSED = 0x00000001;

// Sizes count bytes (multibyte) and 16-bit units (wide); a size of -1 means the
// text ends at its zero, which is then converted too. A target size of 0 asks
// for the size needed.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int size, LPWSTR wide, int wideSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideSize, LPSTR text, int size,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);

// Multibyte string functions of the run-time library.
int _mbscmp(const unsigned char* first, const unsigned char* second);
int _mbsicmp(const unsigned char* first, const unsigned char* second);
int _mbsnbicmp(const unsigned char* first, const unsigned char* second, size_t bytes);
int _mbsnbcmp(const unsigned char* first, const unsigned char* second, size_t bytes);
// In place, by simple case mapping; a letter whose other case has another
// encoded length stays as it is, so byte positions never move.
unsigned char* _mbsupr(unsigned char* text);
unsigned char* _mbslwr(unsigned char* text);
unsigned char* _mbsnbcpy(unsigned char* target, const unsigned char* source, size_t bytes);
unsigned char* _mbschr(const unsigned char* text, unsigned int ch);
unsigned char* _mbsrchr(const unsigned char* text, unsigned int ch);
unsigned char* _mbsstr(const unsigned char* text, const unsigned char* find);
unsigned char* _mbsinc(const unsigned char* text);
size_t _mbslen(const unsigned char* text);
int _ismbcalnum(unsigned int ch);
int _ismbblead(unsigned int ch);
int _stricmp(const char* first, const char* second);
int _strnicmp(const char* first, const char* second, size_t bytes);

// Case-blind compare of char-typed texts, as lstrcmpiA.
int lstrcmpiA(LPCSTR first, LPCSTR second);
int lstrcmpA(LPCSTR first, LPCSTR second);
int lstrlenA(LPCSTR text);


// CompareStringA: answers CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, 0 on failure.
constexpr DWORD NORM_IGNORECASE = 0x00000001;
constexpr DWORD SORT_STRINGSORT = 0x00001000;
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;
using LCID = DWORD;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
int CompareStringA(LCID locale, DWORD flags, LPCSTR first, int firstSize, LPCSTR second, int secondSize);
