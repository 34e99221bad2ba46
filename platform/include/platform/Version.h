// Version resources of program and library files (portable executables, 32
// and 64 bit), read by the layer itself.
//
// GetFileVersionInfoA copies the version block as the file holds it (UTF-16
// keys and texts) and keeps, behind it, space where every text value of
// "\StringFileInfo\<table>\<name>" is converted to UTF-8, so that
// VerQueryValueA answers such a value as ANSI text. VerQueryValueA also reads
// the older 8-bit blocks of driver files. Keys are compared without case.
//
// A file without a version resource answers 0 from GetFileVersionInfoSizeA
// with the last error:
// - ERROR_BAD_EXE_FORMAT (193): not a portable executable (ELF, text, a
//   truncated or inconsistent header);
// - ERROR_RESOURCE_TYPE_NOT_FOUND (1813): no resource directory, no version
//   entry in it, or a directory that leads nowhere inside the file;
// - ERROR_RESOURCE_DATA_NOT_FOUND (1812): a version block that is not one
//   (wrong key, lengths past its data, a fixed part without its signature);
// - the file errors of opening it (ERROR_FILE_NOT_FOUND, ...).
#pragma once

#include "platform/Base.h"

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
constexpr DWORD VS_FF_DEBUG = 0x00000001;
constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004;
constexpr DWORD VFT_APP = 0x00000001;
constexpr DWORD VFT_DLL = 0x00000002;
constexpr DWORD VFT_VXD = 0x00000005;

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// The size of the block GetFileVersionInfoA fills; *handle is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
// handle is not used. A size smaller than GetFileVersionInfoSizeA's answer
// copies nothing and fails with ERROR_INSUFFICIENT_BUFFER.
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// subBlock "\" answers the VS_FIXEDFILEINFO (FALSE when the block has none);
// "\VarFileInfo\Translation" the translation array, length in bytes; a text
// value of "\StringFileInfo\040904B0\FileVersion" its text, length in bytes
// with the zero. FALSE with ERROR_RESOURCE_TYPE_NOT_FOUND when the path names
// nothing. data must come from GetFileVersionInfoA (or, for a driver, be the
// 8-bit block its file holds): it is trusted as far as its own lengths go.
BOOL VerQueryValueA(LPCVOID data, LPCSTR subBlock, LPVOID* buffer, UINT* length);

// Our own: TRUE when the first size bytes of data hold a version block in the
// 8-bit form of driver files whose root ends within them, so that
// VerQueryValueA reads nothing past size. A driver's resource data must pass
// before it is handed out as a block.
BOOL IsDriverVersionBlock(LPCVOID data, size_t size);

inline DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle) { return GetFileVersionInfoSizeA(fileName, handle); }
inline BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data) {
    return GetFileVersionInfoA(fileName, handle, size, data);
}
inline BOOL VerQueryValue(LPCVOID data, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
    return VerQueryValueA(data, subBlock, buffer, length);
}
