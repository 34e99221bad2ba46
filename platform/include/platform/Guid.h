// GUIDs, interface and class identifiers, and their text forms.
#pragma once

#include "platform/Base.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using UUID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;
using LPIID = IID*;
using LPCLSID = CLSID*;

constexpr bool IsEqualGUID(REFGUID first, REFGUID second) {
    if (first.Data1 != second.Data1 || first.Data2 != second.Data2 || first.Data3 != second.Data3) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (first.Data4[i] != second.Data4[i]) {
            return false;
        }
    }
    return true;
}
constexpr bool IsEqualIID(REFIID first, REFIID second) { return IsEqualGUID(first, second); }
constexpr bool IsEqualCLSID(REFCLSID first, REFCLSID second) { return IsEqualGUID(first, second); }
constexpr bool operator==(REFGUID first, REFGUID second) { return IsEqualGUID(first, second); }

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_NULL = GUID_NULL;
inline constexpr CLSID CLSID_NULL = GUID_NULL;

using RPC_STATUS = LONG;
using RPC_CSTR = unsigned char*;

// A new random (version 4) identifier.
RPC_STATUS UuidCreate(UUID* uuid);
// Lower-case "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", freed with RpcStringFreeA.
RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text);
// Strict parse of the form above (either case); a null text gives GUID_NULL.
RPC_STATUS UuidFromStringA(RPC_CSTR text, UUID* uuid);
RPC_STATUS RpcStringFreeA(RPC_CSTR* text);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case; answers the characters
// written with the terminator, 0 when size is below 39.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int size);
// Parses the braced form (either case); CO_E_CLASSSTRING when malformed.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
