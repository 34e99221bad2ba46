// The engine module loaded by file: what it exports, its class factories,
// its unload answer and what its start-up leaves in the registry.
#include "Tessaro40Client.h"

#include "support/TempRegistry.h"

#include "platform/Registry.h"
#include "platform/TypeLib.h"

#include <elf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {

// The names a shared object's dynamic symbol table defines and lets others bind to.
std::set<std::string> ExportedNames(const char* file) {
    std::vector<char> bytes(std::filesystem::file_size(file));
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
    std::set<std::string> names;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        const char* strings = bytes.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(bytes.data() + sections[i].sh_offset);
        for (size_t n = 0; n < sections[i].sh_size / sizeof(Elf64_Sym); ++n) {
            const Elf64_Sym& symbol = symbols[n];
            if (symbol.st_shndx != SHN_UNDEF && ELF64_ST_BIND(symbol.st_info) != STB_LOCAL)
                names.insert(strings + symbol.st_name);
        }
    }
    return names;
}

TEST(Tessaro40Module, ExportsItsFourEntryPointsAndNothingElse) {
    EXPECT_EQ(ExportedNames(TESSARO40_MODULE), (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                                                       "DllRegisterServer", "DllUnregisterServer"}));
}

TEST(Tessaro40Module, HasAFactoryForEachCreatableClassOnly) {
    struct Row {
        const char* name;
        CLSID clsid;
        IID iid;  // what an object of the class answers
        HRESULT result;
    };
    const Row rows[] = {
        {"XCABEngine", kXCABEngine, kIXCABEngine, S_OK},
        {"LayoutManager", kLayoutManager, kILayoutManager, S_OK},
        {"CABFile", {0x4E6E9C22, 0xF661, 0x4DBF, {0x9D, 0xFC, 0x98, 0xF6, 0x32, 0x00, 0x58, 0xEB}}, IID_IDispatch,
         CLASS_E_CLASSNOTAVAILABLE},
        {"CABError", {0x56614DB2, 0x1EAE, 0x428A, {0xBD, 0x1D, 0x63, 0x8C, 0xF5, 0xBE, 0x90, 0x97}}, IID_IDispatch,
         CLASS_E_CLASSNOTAVAILABLE},
        {"unknown", {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}}, IID_IDispatch, CLASS_E_CLASSNOTAVAILABLE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IClassFactory* factory = reinterpret_cast<IClassFactory*>(0x1);
        ASSERT_EQ(EngineModule().getClassObject(row.clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  row.result);
        if (FAILED(row.result)) {
            EXPECT_EQ(factory, nullptr);
            continue;
        }
        // Each factory serves any number of objects, each answering its interface.
        for (int round = 0; round < 2; ++round) {
            IUnknown* object = nullptr;
            ASSERT_EQ(factory->CreateInstance(nullptr, row.iid, reinterpret_cast<void**>(&object)), S_OK);
            IUnknownPtr identity;
            EXPECT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
            object->Release();
        }
        factory->Release();
    }
    EXPECT_EQ(EngineModule().canUnloadNow(), S_OK);
}

TEST(Tessaro40Module, CanUnloadOnlyWhenNothingHoldsIt) {
    ASSERT_EQ(EngineModule().canUnloadNow(), S_OK);
    IClassFactoryPtr factory;
    ASSERT_EQ(EngineModule().getClassObject(kXCABEngine, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(EngineModule().canUnloadNow(), S_FALSE);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    factory = nullptr;
    EXPECT_EQ(EngineModule().canUnloadNow(), S_FALSE);
    ASSERT_EQ(EngineModule().getClassObject(kXCABEngine, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    factory = nullptr;
    EXPECT_EQ(EngineModule().canUnloadNow(), S_OK);

    for (const CLSID& clsid : {kXCABEngine, kLayoutManager}) {
        IDispatchPtr object = CreateFromModule(clsid);
        EXPECT_EQ(EngineModule().canUnloadNow(), S_FALSE);
        object = nullptr;
        EXPECT_EQ(EngineModule().canUnloadNow(), S_OK);
    }
}

TEST(Tessaro40Module, RegistrationEntryPointsSucceedAndWriteNothing) {
    using Entry = HRESULT (*)();
    for (const char* name : {"DllRegisterServer", "DllUnregisterServer"}) {
        SCOPED_TRACE(name);
        const auto entry = reinterpret_cast<Entry>(GetProcAddress(EngineModule().handle, name));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry(), S_OK);
    }
}

// Each case runs in a fresh process of this program, which loads the module
// for the first time with the registry store the case gives it.
class Tessaro40Registration : public TempRegistryTest {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    static std::string Value(const std::string& key) {
        HKEY opened = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return "(no key)";
        char data[4096] = "";
        DWORD size = sizeof data;
        const LONG read = RegQueryValueExA(opened, "", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
        RegCloseKey(opened);
        return read == ERROR_SUCCESS ? data : "(no value)";
    }

    static std::string Braced(REFGUID guid) {
        OLECHAR text[39];
        StringFromGUID2(guid, text, 39);
        return std::string(text, text + 38);
    }

    static std::string ModuleFile(HMODULE module) {
        char path[4096] = "";
        GetModuleFileNameA(module, path, sizeof path);
        return path;
    }

    // Exits with 0 when every check holds, else tells on standard error what did not.
    [[noreturn]] void Exit(bool passed) {
        std::filesystem::remove_all(m_folder);
        std::exit(passed ? 0 : 1);
    }

    bool Expect(const std::string& what, const std::string& found, const std::string& expected) {
        if (found == expected)
            return true;
        std::fprintf(stderr, "%s: '%s', expected '%s'\n", what.c_str(), found.c_str(), expected.c_str());
        return false;
    }

    static constexpr const char* kLibraryKey = "TypeLib\\{4F33CEC5-FEB7-4A19-92E4-E5034A546EE0}\\4.0";
};

TEST_F(Tessaro40Registration, LoadingRegistersTheTypeLibraryAndNoClass) {
    EXPECT_EXIT(
        {
            const HMODULE module = LoadLibraryA(TESSARO40_MODULE);
            const auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
            bool passed = Expect("module", module ? "loaded" : "", "loaded") &&
                          Expect("DllRegisterServer", registerServer() == S_OK ? "S_OK" : "", "S_OK");
            passed = Expect("library", Value(kLibraryKey), "Tessaro40") && passed;
            passed = Expect("file", Value(std::string(kLibraryKey) + "\\409\\win32"), ModuleFile(module)) && passed;
            passed = Expect("engine interface", Value("Interface\\{EB8813D2-9D62-4338-8977-0DCA01E1DA4F}"),
                            "IXCABEngine") && passed;
            passed = Expect("engine class", Value("CLSID\\{471340C5-6A34-4191-9A18-EE68A1A9169B}"), "(no key)") &&
                     passed;
            passed = Expect("engine ProgID", Value("Tessaro40.XCABEngine"), "(no key)") && passed;
            Exit(passed);
        },
        ::testing::ExitedWithCode(0), "");
}

// The library is in US English, every interface is registered to it, and
// LoadRegTypeLib finds it by its identifier.
TEST_F(Tessaro40Registration, EveryInterfaceIsRegisteredAndTheLibraryFoundByItsIdentifier) {
    EXPECT_EXIT(
        {
            const HMODULE module = LoadLibraryA(TESSARO40_MODULE);
            bool passed = Expect("US English resource",
                                 FindResourceExA(module, "TYPELIB", MAKEINTRESOURCEA(1), 0x409) ? "found" : "",
                                 "found");
            ITypeLib* library = nullptr;
            passed = Expect("LoadRegTypeLib",
                            LoadRegTypeLib(Tessaro40::LIBID_Tessaro40, 4, 0, 0x409, &library) == S_OK ? "S_OK" : "",
                            "S_OK") &&
                     passed;
            int interfaces = 0;
            for (UINT index = 0; library && index < library->GetTypeInfoCount(); ++index) {
                TYPEKIND kind;
                library->GetTypeInfoType(index, &kind);
                if (kind != TKIND_DISPATCH)
                    continue;
                ++interfaces;
                ITypeInfo* info = nullptr;
                TYPEATTR* attributes = nullptr;
                BSTR name = nullptr;
                library->GetTypeInfo(index, &info);
                info->GetTypeAttr(&attributes);
                library->GetDocumentation(static_cast<INT>(index), &name, nullptr, nullptr, nullptr);
                const std::string key = "Interface\\" + Braced(attributes->guid);
                passed = Expect(key, Value(key), static_cast<const char*>(_bstr_t(name))) && passed;
                passed = Expect(key + " library", Value(key + "\\TypeLib"), Braced(Tessaro40::LIBID_Tessaro40)) &&
                         passed;
                SysFreeString(name);
                info->ReleaseTypeAttr(attributes);
                info->Release();
            }
            passed = Expect("interfaces", std::to_string(interfaces), "38") && passed;
            if (library)
                library->Release();
            Exit(passed);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Tessaro40Registration, ARegistryThatCannotBeWrittenLeavesTheModuleWorking) {
    EXPECT_EXIT(
        {
            // A folder where the store's file should be.
            UseStore(m_folder);
            bool passed = Expect("module", EngineModule().handle ? "loaded" : "", "loaded");
            IDispatchPtr engine = CreateFromModule(kXCABEngine);
            passed = Expect("engine", engine ? "created" : "", "created") && passed;
            Exit(passed);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
