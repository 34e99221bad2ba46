// The engine loader: the engine library is looked for by file (never through
// the class registry), loaded once, and asked for the cabinet engine and the
// layout manager, which the program keeps until it exits.
#pragma once

#include "LoaderPath.h"

#include "platform/Com.h"

// The engine library's file.
inline constexpr char16_t kEngineLibrary[] = u"Tessaro40.so";

inline constexpr CLSID CLSID_XCABEngine = {0x471340C5, 0x6A34, 0x4191, {0x9A, 0x18, 0xEE, 0x68, 0xA1, 0xA9, 0x16, 0x9B}};
inline constexpr IID IID_IXCABEngine = {0xEB8813D2, 0x9D62, 0x4338, {0x89, 0x77, 0x0D, 0xCA, 0x01, 0xE1, 0xDA, 0x4F}};
inline constexpr CLSID CLSID_LayoutManager = {0x5305656A, 0x54ED, 0x4B18, {0x87, 0x53, 0xC8, 0x9A, 0x8E, 0xE6, 0x4B, 0x3D}};
inline constexpr IID IID_ILayoutManager = {0xAA5E6945, 0x2AB2, 0x4EA8, {0x99, 0x23, 0xFA, 0x1E, 0xC9, 0x4B, 0x50, 0xD4}};

// The cabinet engine (IXCABEngine) and the layout manager (ILayoutManager),
// both dispatch interfaces; empty until CreateEngineObjects.
extern IDispatch* g_pCABEngine;
extern IDispatch* g_pLayoutManager;

// Makes the cabinet engine, then the layout manager, each pointer's earlier
// object released first. Throws CComException on failure. Their release is
// registered to run at exit once the library is loaded, so it runs before the
// library's own exit-time clean-up.
void CreateEngineObjects();
// Releases the layout manager, then the cabinet engine.
void ReleaseEngineObjects();

HRESULT CreateObjectFromDll(const CLoaderPath& library, REFCLSID clsid, REFIID iid, LPVOID* object);
// REGDB_E_CLASSNOTREG when the library cannot be loaded or has no DllGetClassObject.
HRESULT GetClassObjectFromDll(const CLoaderPath& library, REFCLSID clsid, IClassFactory** factory);
// The common files folder (which == 1) or the program files folder from the
// registry store, with a backslash behind; a lone backslash when unset.
CLoaderPath GetSharedFolderPath(int which);
