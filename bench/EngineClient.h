// The engine module Tessaro40.so loaded by file and driven through
// automation, as a client drives it: cabinets made, opened, filled, saved.
// Needs TESSARO40_MODULE, the module's path.
#pragma once

#include "BenchFail.h"

#include "support/LoadedModule.h"

#include "Tessaro40.h"

#include "platform/ComCall.h"
#include "platform/Files.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

namespace engine_client {

namespace fs = std::filesystem;

namespace T = Tessaro40;

constexpr CLSID kXCABEngine = T::CLSID_XCABEngine;
constexpr CLSID kLayoutManager = T::CLSID_LayoutManager;
// The DISPIDs a client uses here.
constexpr DISPID kNewCAB = T::IXCABEngine::NewCAB;
constexpr DISPID kOpenCAB = T::IXCABEngine::OpenCAB;
constexpr DISPID kCabinetComponents = T::ICABFile::Components;
constexpr DISPID kCabinetFileGroups = T::ICABFile::FileGroups;
constexpr DISPID kCabinetSaveAs = T::ICABFile::SaveAs;
constexpr DISPID kCabinetSave = T::ICABFile::Save;
constexpr DISPID kCollectionItem = T::IComponents::Item;
constexpr DISPID kCollectionAdd = T::IComponents::Add;
constexpr DISPID kSubComponents = T::IComponent::SubComponents;
constexpr DISPID kComponentFolderOnCDROM = T::IComponent::FolderOnCDROM;
constexpr DISPID kComponentFileGroups = T::IComponent::FileGroups;
constexpr DISPID kComponentDataAsFiles = T::IComponent::DataAsFiles;
constexpr DISPID kGroupFiles = T::IFileGroup::Files;
constexpr DISPID kGroupCompressed = T::IFileGroup::Compressed;
constexpr DISPID kFilesAdd = T::IFileItems::Add;
constexpr DISPID kFilesCount = T::IFileItems::Count;
constexpr DISPID kReferencesAdd = T::IFileGroupRefs::Add;
constexpr DISPID kNewLayout = T::ILayoutManager::NewLayout;
constexpr DISPID kLayoutSave = T::ILayout::Save;
constexpr int32_t kLayoutSingle = T::layoutSingle;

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
        ComMethod(Dispatch(ComGet(component, kComponentFileGroups)), kReferencesAdd, static_cast<IDispatch*>(group));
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
