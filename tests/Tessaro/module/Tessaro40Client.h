// The engine module as a client reaches it: Tessaro40.so loaded by file once
// per test program, its objects made through DllGetClassObject and driven by
// late-bound calls only.
#pragma once

#include "Tessaro40.h"

#include "support/LoadedModule.h"

#include "platform/ComCall.h"

#include <gtest/gtest.h>

#include <string>

inline constexpr CLSID kXCABEngine = Tessaro40::CLSID_XCABEngine;
inline constexpr IID kIXCABEngine = Tessaro40::IID_IXCABEngine;
inline constexpr CLSID kLayoutManager = Tessaro40::CLSID_LayoutManager;
inline constexpr IID kILayoutManager = Tessaro40::IID_ILayoutManager;

// The engine's DISPIDs.
enum EngineMember : DISPID {
    engineXCABEngine = Tessaro40::IXCABEngine::XCABEngine,
    engineParent = Tessaro40::IXCABEngine::Parent,
    engineError = Tessaro40::IXCABEngine::Error,
    engineNewCAB = Tessaro40::IXCABEngine::NewCAB,
    engineOpenCAB = Tessaro40::IXCABEngine::OpenCAB,
    engineCABVersion = Tessaro40::IXCABEngine::CABVersion,
    engineOpenCABEx = Tessaro40::IXCABEngine::OpenCABEx,
};
enum ErrorMember : DISPID {
    errorDescription = Tessaro40::ICABError::Description,
    errorNumber = Tessaro40::ICABError::Number,
    errorSource = Tessaro40::ICABError::Source,
    errorSystemError = Tessaro40::ICABError::SystemError,
};
// Members every object under the engine has.
enum EngineObjectMember : DISPID {
    objectXCABEngine = Tessaro40::IComponent::XCABEngine,
    objectParent = Tessaro40::IComponent::Parent,
};

// The module, loaded on first use and kept for the rest of the program.
inline LoadedModule& EngineModule() {
    static LoadedModule module;
    if (module.handle == nullptr) {
        EXPECT_TRUE(module.Load(TESSARO40_MODULE));
    }
    return module;
}

// A new object of the class through the module's factory, asked for iid.
inline IDispatchPtr CreateFromModule(REFCLSID clsid, REFIID iid = IID_IDispatch) {
    IClassFactoryPtr factory;
    EXPECT_EQ(EngineModule().getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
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
