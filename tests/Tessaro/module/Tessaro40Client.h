// The engine module as a client reaches it: Tessaro40.so loaded by file once
// per test program, its objects made through DllGetClassObject and driven by
// late-bound calls only.
#pragma once

#include "support/LoadedModule.h"

#include "platform/ComCall.h"

#include <gtest/gtest.h>

#include <string>

inline constexpr CLSID kXCABEngine = {0x471340C5, 0x6A34, 0x4191, {0x9A, 0x18, 0xEE, 0x68, 0xA1, 0xA9, 0x16, 0x9B}};
inline constexpr IID kIXCABEngine = {0xEB8813D2, 0x9D62, 0x4338, {0x89, 0x77, 0x0D, 0xCA, 0x01, 0xE1, 0xDA, 0x4F}};
inline constexpr CLSID kLayoutManager = {0x5305656A, 0x54ED, 0x4B18, {0x87, 0x53, 0xC8, 0x9A, 0x8E, 0xE6, 0x4B, 0x3D}};
inline constexpr IID kILayoutManager = {0xAA5E6945, 0x2AB2, 0x4EA8, {0x99, 0x23, 0xFA, 0x1E, 0xC9, 0x4B, 0x50, 0xD4}};

// The engine's DISPIDs.
enum EngineMember : DISPID {
    engineXCABEngine = 1,
    engineParent = 2,
    engineError = 3,
    engineNewCAB = 2000,
    engineOpenCAB = 2001,
    engineCABVersion = 2002,
    engineOpenCABEx = 2003,
};
enum ErrorMember : DISPID { errorDescription = 0, errorNumber = 1, errorSource = 3, errorSystemError = 5 };
// Members every object under the engine has.
enum EngineObjectMember : DISPID { objectXCABEngine = 1000, objectParent = 1001 };

// The module, loaded on first use and kept for the rest of the program.
inline LoadedModule& Tessaro40() {
    static LoadedModule module;
    if (module.handle == nullptr) {
        EXPECT_TRUE(module.Load(TESSARO40_MODULE));
    }
    return module;
}

// A new object of the class through the module's factory, asked for iid.
inline IDispatchPtr CreateFromModule(REFCLSID clsid, REFIID iid = IID_IDispatch) {
    IClassFactoryPtr factory;
    EXPECT_EQ(Tessaro40().getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IDispatch* object = nullptr;
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&object)), S_OK);
    }
    IDispatchPtr created;
    created.Attach(object);
    return created;
}

inline IDispatchPtr ObjectOf(const _variant_t& value) {
    EXPECT_EQ(value.vt, VT_DISPATCH);
    return value.vt == VT_DISPATCH ? IDispatchPtr(value.pdispVal) : IDispatchPtr();
}

// The object's identity, for telling whether two interfaces are one object.
inline IUnknown* IdentityOf(IDispatch* object) { return IUnknownPtr(object).GetInterfacePtr(); }

inline std::string TextOf(const _variant_t& value) { return static_cast<const char*>(static_cast<_bstr_t>(value)); }
