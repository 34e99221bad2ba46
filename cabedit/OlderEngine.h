// The older-engine fallback: a cabinet that the engine refuses as made by an
// incompatible older version is listed or modified again through the older
// cabinet engine, a registered automation server, with the same calls but for
// the DISPIDs in which it differs.
#pragma once

#include "IniFile.h"

#include "Tessaro40.h"

#include "platform/Com.h"

inline constexpr CLSID CLSID_OlderCABEngine = {0x16F6619C, 0x28C1, 0x11D2, {0x80, 0x73, 0x00, 0x10, 0x4B, 0x1F, 0x6C, 0xEA}};
inline constexpr CLSID CLSID_OlderLayoutManager = {0x55CA5893, 0xFA1F, 0x11D1, {0x80, 0x31, 0x00, 0x10, 0x4B, 0x1F, 0x6C, 0xEA}};

// The only cabinet version whose files the fallback adds or removes.
inline constexpr LONG kModifiableOlderVersion = Tessaro40::ver52;

// Lists every file group, whether -l or -lx was given. Throws the message
// number 12 when no older engine is registered.
int ListCabinetOldEngine(LPCSTR cabinetPath, LPCSTR password, CIniFile& ini);
// Throws the message number 12 when no older engine is registered, and for
// an add or remove on a cabinet of another version than the modifiable one.
int ModifyCabinetOldEngine(LPCSTR cabinetPath, LPCSTR password, CIniFile& ini, int operation, LPCSTR layoutPath);
