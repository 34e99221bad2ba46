// The engine module Tessaro40.so loaded by file and driven through
// automation, as a client drives it: cabinets made, opened, filled, saved.
// Needs TESSARO40_MODULE, the module's path.
#pragma once

#include "BenchFail.h"

#include "support/LoadedModule.h"

#include "platform/ComCall.h"
#include "platform/Files.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

namespace engine_client {

namespace fs = std::filesystem;

constexpr CLSID kXCABEngine = {0x471340C5, 0x6A34, 0x4191, {0x9A, 0x18, 0xEE, 0x68, 0xA1, 0xA9, 0x16, 0x9B}};
constexpr CLSID kLayoutManager = {0x5305656A, 0x54ED, 0x4B18, {0x87, 0x53, 0xC8, 0x9A, 0x8E, 0xE6, 0x4B, 0x3D}};
// The DISPIDs a client uses here.
constexpr DISPID kNewCAB = 2000;
constexpr DISPID kOpenCAB = 2001;
constexpr DISPID kCabinetComponents = 0;
constexpr DISPID kCabinetFileGroups = 2;
constexpr DISPID kCabinetSaveAs = 13;
constexpr DISPID kCabinetSave = 14;
constexpr DISPID kCollectionItem = DISPID_VALUE;
constexpr DISPID kCollectionAdd = 1005;
constexpr DISPID kSubComponents = 0;
constexpr DISPID kComponentFolderOnCDROM = 7;
constexpr DISPID kComponentFileGroups = 12;
constexpr DISPID kComponentDataAsFiles = 17;
constexpr DISPID kGroupFiles = 0;
constexpr DISPID kGroupCompressed = 13;
constexpr DISPID kFilesAdd = 2;
constexpr DISPID kNewLayout = 2;
constexpr DISPID kLayoutSave = 4;
constexpr int32_t kLayoutSingle = 0;

}  // namespace engine_client

inline std::string Home(const std::filesystem::path& native) {
    std::string home;
    if (!ToHomePath(native.c_str(), home))
        Fail("no home path");
    return home;
}

inline IDispatchPtr Dispatch(const _variant_t& value) {
    if (value.vt != VT_DISPATCH || !value.pdispVal)
        Fail("no object");
    return IDispatchPtr(value.pdispVal);
}

// The benchmark's result, or 1 with the automation error it ended with.
inline int RunReportingErrors(int (*run)(int, char**), int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const _com_error& error) {
        std::fprintf(stderr, "failed: 0x%08X %s\n", static_cast<unsigned>(error.Error()),
                     static_cast<const char*>(error.Description()));
        return 1;
    }
}

class Engine {
public:
    Engine() {
        if (!m_module.Load(TESSARO40_MODULE))
            Fail("Tessaro40.so not loaded");
        m_engine = Create(engine_client::kXCABEngine);
        m_manager = Create(engine_client::kLayoutManager);
    }

    // A cabinet with one component "Main" of one compressed file group "Data";
    // with a parent, Main is made below a top component of that name.
    IDispatchPtr NewCabinet(const char* parent = nullptr) {
        using namespace engine_client;
        const IDispatchPtr cabinet = Dispatch(ComMethod(m_engine, kNewCAB));
        IDispatchPtr components = Dispatch(ComGet(cabinet, kCabinetComponents));
        if (parent)
            components = Dispatch(ComGet(Dispatch(ComMethod(components, kCollectionAdd, parent)), kSubComponents));
        const IDispatchPtr component = Dispatch(ComMethod(components, kCollectionAdd, "Main"));
        const IDispatchPtr group = Dispatch(ComMethod(Dispatch(ComGet(cabinet, kCabinetFileGroups)), kCollectionAdd, "Data"));
        ComPut(group, kGroupCompressed, true);
        ComMethod(Dispatch(ComGet(component, kComponentFileGroups)), kCollectionAdd, "Data");
        return cabinet;
    }
    IDispatchPtr Open(const std::filesystem::path& header) {
        return Dispatch(ComMethod(m_engine, engine_client::kOpenCAB, Home(header).c_str()));
    }
    IDispatchPtr Layout(const std::filesystem::path& disk1) {
        return Dispatch(ComMethod(m_manager, engine_client::kNewLayout, Home(disk1).c_str(), engine_client::kLayoutSingle));
    }
    static void Add(IDispatch* cabinet, const std::string& name, const std::filesystem::path& source) {
        using namespace engine_client;
        const IDispatchPtr group = Dispatch(ComGet(Dispatch(ComGet(cabinet, kCabinetFileGroups)), kCollectionItem, "Data"));
        ComMethod(Dispatch(ComGet(group, kGroupFiles)), kFilesAdd, name.c_str(), Home(source).c_str());
    }

private:
    IDispatchPtr Create(REFCLSID clsid) {
        IClassFactoryPtr factory;
        IDispatch* object = nullptr;
        if (m_module.getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK ||
            factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)) != S_OK)
            Fail("no object from the module");
        IDispatchPtr created;
        created.Attach(object);
        return created;
    }

    LoadedModule m_module;
    IDispatchPtr m_engine;
    IDispatchPtr m_manager;
};

}  // namespace bench
