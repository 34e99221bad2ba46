// The engine's plain helper functions: file wrappers, multibyte text, arrays of
// 32-bit numbers and numbered heap pools. Results are integer codes.
#pragma once

#include "platform/Base.h"

// Files. Handles are file handles; INVALID_HANDLE_VALUE (-1) means failure.
// Modes: 1 fresh read/write file, 2 and 64 read, 17 write, 66 shared read/write,
// 4129 new for writing, 4162 new for reading and writing; others read/write.
HANDLE FileOpenMode(LPCSTR path, int mode);
int FileClose(HANDLE handle);
int FileDelete(LPCSTR path);
int FileMove(LPCSTR from, LPCSTR to);
DWORD FileGetSize(HANDLE handle);
DWORD FileSeekTruncate(HANDLE handle, DWORD position);
// Absolute seek; the new position (0xFFFFFFFF on failure) is written back and returned.
DWORD FileSeek(HANDLE handle, DWORD* position);
DWORD FileTell(HANDLE handle, DWORD* position);
// The count done is written back and returned; -1 on failure.
LONG FileReadBlock(HANDLE handle, void* buffer, DWORD* count);
LONG FileWriteBlock(HANDLE handle, const void* buffer, DWORD* count);
int FileReadByte(HANDLE handle);
int FileWriteByte(int value, HANDLE handle);
DWORD FileGetAttributes(LPCSTR path);
BOOL FileSetAttributes(LPCSTR path, DWORD attributes);
// 0 with the version halves; -1 empty path or failure; -2 no version
// information and the file cannot be opened; -8 no version information.
int FileGetVersion(LPCSTR path, DWORD* mostSignificant, DWORD* leastSignificant);

// Multibyte text; every function stops at the terminating zero. A character
// code packs a character's first byte in bits 0-7 and its second in bits 8-15.
LPSTR StrCharNext(LPCSTR text);
LPSTR StrCharPrev(LPCSTR start, LPCSTR current);
BOOL StrIsDoubleByte(LPCSTR text);
LPSTR StrCharUpper(LPSTR text);
LPSTR StrCharLower(LPSTR text);
int StrCharToOem(LPCSTR source, LPSTR destination);
LPSTR CharCopy(LPSTR destination, LPCSTR source);
BOOL CharEqual(LPCSTR first, LPCSTR second);
BOOL CharFirstByteEqual(LPCSTR first, LPCSTR second);
UINT CharToUpperCode(LPCSTR text);
SHORT CodeToLower(UINT code);
SHORT CodeToUpper(UINT code);
constexpr UINT SUBSTRING_TO_END = 0xFFFF;
LPSTR SubStringChars(LPCSTR text, LPSTR destination, UINT start, UINT count);
LPSTR PathStripTrailingBackslash(LPSTR path);
int StrCompare(LPCSTR first, LPCSTR second);
LPSTR StrCopy(LPSTR destination, LPCSTR source);
LPSTR StrCopyEnd(LPSTR destination, LPCSTR source);
int StrLength(LPCSTR text);
LPSTR StrConcat(LPSTR destination, LPCSTR source);
int StrFind(LPCSTR text, LPCSTR pattern);
int StrFindNoCase(LPCSTR text, LPCSTR pattern);
LPSTR StrFindChar(LPCSTR text, UINT code);
LONG StrToInt(LPCSTR text);
LPSTR IntToStr(LONG value, LPSTR buffer);
LPSTR StrReverse(LPSTR buffer);
BOOL ParseHex(LPCSTR text, DWORD* value);

// Arrays of 32-bit numbers with a 16-bit count.
int ArrayIndexOf(const DWORD* values, DWORD value, WORD count);
int ArrayRemoveValue(DWORD* values, DWORD value, WORD count);
int ArrayRemoveAt(DWORD* values, WORD index, WORD count);
// The array must have room for count + 1 values.
int ArrayInsertAt(DWORD* values, DWORD value, WORD index, WORD count);
int MemFill(void* buffer, int count, BYTE value);

// Heap pools, numbered 1 to 99; POOL_GLOBAL stands for moveable global memory.
constexpr int POOL_GLOBAL = 32766;
constexpr DWORD POOL_GROWABLE = 0x0003;
constexpr DWORD POOL_ZERO_FILL = 0x1000;
constexpr DWORD POOL_STATUS_NO_RECORD = 4;
constexpr DWORD POOL_STATUS_NULL_ADDRESS = 14;

struct POOLSTATUS {
    DWORD status;         // reason of the last failed PoolFree
    DWORD heapsCreated;
    DWORD bytesReserved;
};

BOOL PoolInit();
int PoolCreate(DWORD unitSize, DWORD flags);
void* PoolAlloc(int identifier, DWORD bytes);
BOOL PoolFree(int identifier, void* address);
void PoolDestroy(int identifier);
void PoolGetStatus(POOLSTATUS* status);
