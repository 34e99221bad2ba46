#include "cabedit/ComException.h"
#include "cabedit/EngineLoader.h"

#include "support/TempRegistry.h"

#include "platform/Files.h"
#include "platform/Module.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string HomeForm(const fs::path& native) {
    std::string home = "C:" + native.string();
    for (char& ch : home) {
        if (ch == '/') ch = '\\';
    }
    return home;
}

void SetCurrentVersionValue(const char* name, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(TempRegistryTest, SharedFolderComesFromTheRegistryStoreWithOneBackslash) {
    EXPECT_STREQ(GetSharedFolderPath(1).Narrow(), "\\");
    SetCurrentVersionValue("CommonFilesDir", "C:\\Common Files");
    SetCurrentVersionValue("ProgramFilesDir", "C:\\Programs\\");
    EXPECT_STREQ(GetSharedFolderPath(1).Narrow(), "C:\\Common Files\\");
    EXPECT_STREQ(GetSharedFolderPath(2).Narrow(), "C:\\Programs\\");
    EXPECT_STREQ(GetSharedFolderPath(0).Narrow(), "C:\\Programs\\");
}

TEST_F(TempRegistryTest, SharedFolderNeverReadsPastAValueThatFillsTheBuffer) {
    SetCurrentVersionValue("CommonFilesDir", "C:\\" + std::string(400, 'x'));
    EXPECT_STREQ(GetSharedFolderPath(1).Narrow(), "\\");
}

// The places the loader looks in, in its order.
enum Place { programFolder, programSystem, commonVantrel, commonGlimmark };

// Copies of a small library under names of their own (the loader keeps a
// library once loaded by name), put into the places of the search.
class LoaderSearchTest : public TempRegistryTest {
protected:
    void SetUp() override {
        TempRegistryTest::SetUp();
        m_program = fs::read_symlink("/proc/self/exe").parent_path();
        m_common = m_folder / "common files";
        SetCurrentVersionValue("CommonFilesDir", HomeForm(m_common));
        static int count = 0;
        m_name = "loader-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".so";
    }
    void TearDown() override {
        // Only the files: the program's "System" folder may be in use by a
        // test running beside this one.
        for (const fs::path& file : m_placed)
            fs::remove(file);
        TempRegistryTest::TearDown();
    }

    fs::path FolderOf(Place place) const {
        switch (place) {
        case programFolder: return m_program;
        case programSystem: return m_program / "System";
        case commonVantrel: return m_common / "Vantrel";
        case commonGlimmark: return m_common / "Vantrel" / "Glimmark";
        }
        return {};
    }
    fs::path Put(Place place, const char* module = TEST_LOADER_MODULE) {
        const fs::path file = FolderOf(place) / m_name;
        fs::create_directories(file.parent_path());
        fs::copy_file(module, file, fs::copy_options::overwrite_existing);
        m_placed.push_back(file);
        return file;
    }
    HRESULT Request() const {
        IClassFactory* factory = nullptr;
        return GetClassObjectFromDll(CLoaderPath(m_name.c_str()), GUID_NULL, &factory);
    }
    // The file the library was loaded from, in the home form.
    std::string LoadedFile() const {
        HMODULE module = GetModuleHandleA(m_name.c_str());
        char file[1024] = {};
        return module ? std::string(file, GetModuleFileNameA(module, file, sizeof file)) : std::string();
    }
    std::string LoadFolder() const {
        using Entry = const char* (*)();
        auto entry = reinterpret_cast<Entry>(GetProcAddress(GetModuleHandleA(m_name.c_str()), "LoaderTestLoadFolder"));
        return entry ? entry() : "";
    }

    fs::path m_program;
    fs::path m_common;
    std::string m_name;
    std::vector<fs::path> m_placed;
};

class LoaderSearchOrder : public LoaderSearchTest, public ::testing::WithParamInterface<std::vector<Place>> {};

TEST_P(LoaderSearchOrder, TakesTheFirstPlaceThatHoldsTheLibrary) {
    const std::vector<Place>& places = GetParam();
    std::vector<fs::path> files;
    for (Place place : places)
        files.push_back(Put(place));
    char before[260] = {};
    GetCurrentDirectoryA(sizeof before, before);

    EXPECT_EQ(Request(), CLASS_E_CLASSNOTAVAILABLE);  // the library's own answer
    EXPECT_EQ(LoadedFile(), HomeForm(files.front()));
    // Loaded in its own folder; the program's current folder is back after.
    EXPECT_EQ(LoadFolder(), HomeForm(files.front().parent_path()));
    char after[260] = {};
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Places, LoaderSearchOrder,
    ::testing::Values(std::vector<Place>{programFolder, programSystem, commonVantrel, commonGlimmark},
                      std::vector<Place>{programSystem, commonVantrel, commonGlimmark},
                      std::vector<Place>{commonVantrel, commonGlimmark}, std::vector<Place>{commonGlimmark}));

TEST_F(LoaderSearchTest, UsesTheCachedModuleForASecondRequest) {
    const fs::path file = Put(commonVantrel);
    ASSERT_EQ(Request(), CLASS_E_CLASSNOTAVAILABLE);
    fs::remove(file);
    EXPECT_EQ(Request(), CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(LoaderSearchTest, CachesNothingForALibraryFoundNowhere) {
    EXPECT_EQ(Request(), REGDB_E_CLASSNOTREG);
    Put(commonGlimmark);
    EXPECT_EQ(Request(), CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(LoaderSearchTest, WithoutCommonFilesFolderLooksUnderTheRoot) {
    SetCurrentVersionValue("CommonFilesDir", "");
    EXPECT_EQ(Request(), REGDB_E_CLASSNOTREG);
    EXPECT_STREQ(GetSharedFolderPath(1).Narrow(), "\\");
}

TEST_F(LoaderSearchTest, LibraryWithoutClassObjectEntryIsNotRegistered) {
    Put(programSystem, TEST_PLAIN_MODULE);
    EXPECT_EQ(Request(), REGDB_E_CLASSNOTREG);
    EXPECT_NE(GetModuleHandleA(m_name.c_str()), nullptr);
}

TEST_F(LoaderSearchTest, NameWithAFolderIsTakenAsItStands) {
    const fs::path file = Put(commonVantrel);
    IClassFactory* factory = nullptr;
    EXPECT_EQ(GetClassObjectFromDll(CLoaderPath(HomeForm(file).c_str()), GUID_NULL, &factory),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(GetClassObjectFromDll(CLoaderPath((HomeForm(m_folder) + "\\" + m_name).c_str()), GUID_NULL, &factory),
              REGDB_E_CLASSNOTREG);
}

TEST_F(LoaderSearchTest, CreatesBothEngineObjectsFromTheLibraryFound) {
    fs::create_directories(FolderOf(commonVantrel));
    fs::create_symlink(TESSARO40_MODULE, FolderOf(commonVantrel) / "Tessaro40.so");
    m_placed.push_back(FolderOf(commonVantrel) / "Tessaro40.so");

    CreateEngineObjects();
    ASSERT_NE(g_pCABEngine, nullptr);
    ASSERT_NE(g_pLayoutManager, nullptr);
    IDispatch* same = nullptr;
    EXPECT_EQ(g_pCABEngine->QueryInterface(IID_IXCABEngine, reinterpret_cast<void**>(&same)), S_OK);
    if (same) same->Release();
    EXPECT_EQ(g_pLayoutManager->QueryInterface(IID_ILayoutManager, reinterpret_cast<void**>(&same)), S_OK);
    if (same) same->Release();

    // A second creation replaces both objects.
    IDispatch* first = g_pCABEngine;
    first->AddRef();
    CreateEngineObjects();
    EXPECT_NE(g_pCABEngine, first);
    first->Release();
    ReleaseEngineObjects();
    EXPECT_EQ(g_pCABEngine, nullptr);
    EXPECT_EQ(g_pLayoutManager, nullptr);
}

TEST_F(LoaderSearchTest, CreationFailureCarriesTheSystemText) {
    IDispatch* object = nullptr;
    const HRESULT result = CreateObjectFromDll(CLoaderPath(m_name.c_str()), GUID_NULL, IID_IDispatch,
                                               reinterpret_cast<void**>(&object));
    EXPECT_EQ(result, REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    try {
        ThrowIfFailed(result);
        FAIL() << "no exception";
    } catch (const CException& exception) {
        char text[512];
        EXPECT_TRUE(exception.GetErrorMessage(text, sizeof text));
        EXPECT_EQ(std::string(text).rfind("Class not registered", 0), 0u) << text;
    }
}

}  // namespace
