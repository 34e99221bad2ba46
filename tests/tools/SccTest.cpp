#include "tools/Scc.h"

#include "module/TestSccProvider.h"
#include "support/TempRegistry.h"
#include "tools/Registry.h"

#include "platform/Module.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kProviderKey = "SOFTWARE\\Vendor\\TestScc";

void SetMachineText(const char* key, const char* name, const char* text) {
    CRegistry registry(key, HKEY_LOCAL_MACHINE, true, KEY_ALL_ACCESS);
    ASSERT_EQ(registry.Write(name, text), ERROR_SUCCESS);
}

void RegisterProvider(const char* path) {
    SetMachineText("SOFTWARE\\SourceCodeControlProvider", "ProviderRegKey", kProviderKey);
    SetMachineText(kProviderKey, "SccServerPath", path);
}

void Fill(CStringList& list, const std::vector<std::string>& texts) {
    list.RemoveAll();
    for (const std::string& text : texts) list.AddTail(text.c_str());
}

std::vector<std::string> TextsOf(const CStringList& list) {
    std::vector<std::string> texts;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;)
        texts.emplace_back(static_cast<LPCSTR>(list.GetNext(position)));
    return texts;
}

// The test double provider, registered where the client looks, with its state
// reset and shared with the client through the one loaded library.
class SccTest : public TempRegistryTest {
protected:
    void SetUp() override {
        TempRegistryTest::SetUp();
        RegisterProvider(TEST_SCC_PROVIDER);
        m_library = LoadLibraryA(TEST_SCC_PROVIDER);
        ASSERT_NE(m_library, nullptr);
        auto stateOf = reinterpret_cast<TestSccStateFunction>(GetProcAddress(m_library, "TestSccGetState"));
        ASSERT_NE(stateOf, nullptr);
        m_state = stateOf();
        *m_state = TestSccState();
    }
    void TearDown() override {
        FreeLibrary(m_library);
        TempRegistryTest::TearDown();
    }

    bool Called(const char* call) const {
        return std::find(m_state->calls.begin(), m_state->calls.end(), call) != m_state->calls.end();
    }

    HMODULE m_library = nullptr;
    TestSccState* m_state = nullptr;
};

TEST_F(SccTest, StartsTheProviderAndEndsItOnce) {
    {
        CScc scc("Builder", "ann");
        ASSERT_TRUE(scc.IsSccEnabled());
        EXPECT_STREQ(scc.GetSccName(), "TestScc");
        EXPECT_EQ(m_state->callerName, "Builder");
        EXPECT_TRUE(scc.IsOptionAvailable(SCC_CAP_HISTORY));
        EXPECT_FALSE(scc.IsClearCase());
        CStringList files;
        EXPECT_EQ(scc.OpenProject("$/Proj", "C:\\work", "", files), 0);
        EXPECT_EQ(m_state->initialized, 1);
    }
    EXPECT_TRUE(Called("SccCloseProject")) << "an open project is closed first";
    EXPECT_EQ(m_state->initialized, 0) << "uninitialised exactly once";
}

class SccWithoutProviderTest : public SccTest, public ::testing::WithParamInterface<int> {};

// No provider key, no library path, a library that does not load, a provider
// that refuses to start.
TEST_P(SccWithoutProviderTest, EveryProviderCallAnswersNotEnabled) {
    switch (GetParam()) {
    case 0: SetMachineText("SOFTWARE\\SourceCodeControlProvider", "ProviderRegKey", ""); break;
    case 1: SetMachineText(kProviderKey, "SccServerPath", ""); break;
    case 2: RegisterProvider("/nonexistent/provider.so"); break;
    case 3: m_state->initializeResult = -3; break;
    }
    {
        CScc scc("Builder");
        EXPECT_FALSE(scc.IsSccEnabled());
        EXPECT_FALSE(scc.IsOptionAvailable(0x7FFFFFFF)) << "capabilities stay 0";
        CStringList files;
        Fill(files, {"a.txt"});
        CStringList folders;
        EXPECT_EQ(scc.OpenProject("$/Proj", "C:\\work", "", files), SCC_E_NOT_ENABLED);
        EXPECT_EQ(scc.CheckOut(files, "why"), SCC_E_NOT_ENABLED);
        EXPECT_EQ(scc.GetLatestVersion(files, true, true), SCC_E_NOT_ENABLED);
        EXPECT_EQ(scc.RemoveFiles(files), SCC_E_NOT_ENABLED);
        EXPECT_EQ(scc.RefreshStatus(files, true), SCC_E_NOT_ENABLED);
        EXPECT_EQ(scc.UpdateFileList(files, folders, SCC_COMMAND_CHECKOUT, SCC_UPDATE_REMOVE), SCC_E_NOT_ENABLED);
        EXPECT_EQ(scc.LaunchScc(), SCC_E_NOT_ENABLED);
        EXPECT_EQ(scc.CloseProject(), SCC_E_NOT_ENABLED);
        EXPECT_FALSE(scc.AreAdvancedOptionsAvailable(SCC_COMMAND_CHECKOUT));
        EXPECT_EQ(scc.ShowAdvancedOptions(SCC_COMMAND_CHECKOUT), SCC_E_NOT_ENABLED);
        EXPECT_EQ(scc.GetSccFileStatus("a.txt"), 0);
    }
    EXPECT_FALSE(Called("SccOpenProject"));
    EXPECT_FALSE(Called("SccUninitialize"));
}

INSTANTIATE_TEST_SUITE_P(Setups, SccWithoutProviderTest, ::testing::Values(0, 1, 2, 3));

TEST_F(SccTest, ALibraryWithoutTheEntryPointsIsNoProvider) {
    RegisterProvider(TEST_VALUE_STORE_MODULE);
    CScc scc;
    EXPECT_FALSE(scc.IsSccEnabled());
    CStringList files;
    EXPECT_EQ(scc.CheckIn(files, false, ""), SCC_E_NOT_ENABLED);
}

TEST_F(SccTest, OpeningAProjectReadsTheProvidersAnswersAndTheStates) {
    m_state->statuses = {{"c:\\work\\a.txt", 0x1}};
    CScc scc("Builder");
    CStringList files;
        Fill(files, {"C:\\work\\A.TXT", "C:\\work\\b.txt", "C:\\work\\mssccprj.SCC"});
    EXPECT_EQ(scc.OpenProject("$/Proj", "C:\\work", "", files), 0);
    EXPECT_TRUE(scc.IsProjectOpen());
    EXPECT_EQ(m_state->project, "$/Proj");
    EXPECT_EQ(m_state->localPath, "C:\\work");
    EXPECT_STREQ(scc.GetUser(), "provider-user");
    EXPECT_STREQ(scc.GetAuxProjPath(), "srv:$/Proj");
    EXPECT_EQ(TextsOf(files), (std::vector<std::string>{"C:\\work\\A.TXT", "C:\\work\\b.txt"}));
    EXPECT_EQ(scc.GetSccFileStatus("c:\\WORK\\a.txt"), 0x1) << "looked up without case";
    EXPECT_EQ(scc.GetSccGlobalStatus(), 4) << "b.txt is not controlled; nothing to check in";

    EXPECT_EQ(scc.OpenProject("$/Other", "", "", files), 0) << "already open";
    EXPECT_EQ(std::count(m_state->calls.begin(), m_state->calls.end(), "SccOpenProject"), 1);
    EXPECT_EQ(scc.CloseProject(), 0);
    EXPECT_FALSE(scc.IsProjectOpen());
    EXPECT_STREQ(scc.GetProjName(), "");
    EXPECT_EQ(scc.CloseProject(), 0) << "nothing open";
}

TEST_F(SccTest, CheckOutAndCheckInMoveTheFilesStates) {
    CScc scc;
    CStringList files;
        Fill(files, {"C:\\work\\a.txt"});
    m_state->statuses = {{"c:\\work\\a.txt", 0x1}};
    EXPECT_EQ(scc.RefreshStatus(files, true), 0);
    EXPECT_EQ(scc.GetSccGlobalStatus(), 2 + 4);

    EXPECT_EQ(scc.CheckOut(files, "a comment longer than sixteen bytes"), 0);
    EXPECT_EQ(m_state->comment, "a comment longe") << "cut to the provider's checkout comment length";
    EXPECT_EQ(scc.GetSccFileStatus("C:\\work\\a.txt"), 0x1003);
    EXPECT_EQ(scc.GetSccGlobalStatus(), 2 + 8) << "every file controlled, none can be checked out";

    EXPECT_EQ(scc.CheckIn(files, true, "kept"), 0);
    EXPECT_EQ(m_state->flags, 0x1000);
    EXPECT_EQ(scc.UndoCheckOut(files), 0);
    EXPECT_EQ(scc.GetSccFileStatus("C:\\work\\a.txt"), 0x1);

    EXPECT_EQ(scc.RemoveFiles(files), 0);
    EXPECT_EQ(scc.GetSccFileStatus("C:\\work\\a.txt"), 0x41);
    EXPECT_EQ(scc.GetSccGlobalStatus(), 1) << "a deleted file is not controlled";
}

struct GlobalCase {
    std::vector<long> statuses;
    long global;
};

class SccGlobalStatusTest : public SccTest, public ::testing::WithParamInterface<GlobalCase> {};

TEST_P(SccGlobalStatusTest, FollowsTheTable) {
    CStringList files;
    for (size_t index = 0; index < GetParam().statuses.size(); ++index) {
        const std::string name = "f" + std::to_string(index);
        m_state->statuses[name] = GetParam().statuses[index];
        files.AddTail(name.c_str());
    }
    CScc scc;
    EXPECT_EQ(scc.RefreshStatus(files, true), 0);
    EXPECT_EQ(scc.GetSccGlobalStatus(), GetParam().global);
}

INSTANTIATE_TEST_SUITE_P(States, SccGlobalStatusTest,
                         ::testing::Values(GlobalCase{{}, 1}, GlobalCase{{0}, 1}, GlobalCase{{0x41}, 1},
                                           GlobalCase{{0x1003}, 2 + 8}, GlobalCase{{0x1}, 2 + 4},
                                           GlobalCase{{0x1, 0}, 4}, GlobalCase{{0x1 | 0x8 | 0x4}, 2 + 4 + 8},
                                           GlobalCase{{0x1 | 0x4}, 2 + 4}, GlobalCase{{0x1003, 0x1}, 2}));

TEST_F(SccTest, AddingFilesPassesAFlagPerFileAndForgivesClearCase) {
    m_state->addResult = SCC_E_PROVIDER_EXCEPTION;
    for (const char* name : {"clearCASE", "ClearCase", "TestScc"}) {
        m_state->providerName = name;
        CScc scc;
        CStringList files;
        Fill(files, {"a.txt", "b.txt"});
        const long expected = std::string(name) == "TestScc" ? SCC_E_PROVIDER_EXCEPTION : 0;
        EXPECT_EQ(scc.AddFiles(files, true, "new"), expected) << name;
        EXPECT_EQ(m_state->fileFlags, (std::vector<long>{0x1000, 0x1000})) << name;
        EXPECT_EQ(scc.GetSccFileStatus("b.txt"), 0x1003) << name;
    }
}

TEST_F(SccTest, FetchingPassesItsFlagsAndSurvivesAProviderException) {
    CScc scc;
    CStringList files;
        Fill(files, {"a.txt"});
    EXPECT_EQ(scc.GetLatestVersion(files, true, true), 0);
    EXPECT_EQ(m_state->flags, 3);
    EXPECT_EQ(scc.GetLatestVersion(files, false, true), 0);
    EXPECT_EQ(m_state->flags, 2);
    CStringList failing;
        Fill(failing, {"throws.txt"});
    EXPECT_EQ(scc.GetLatestVersion(failing, false, false), SCC_E_PROVIDER_EXCEPTION);
}

TEST_F(SccTest, AdvancedOptionsGoWithTheNextCommandOnly) {
    CScc scc;
    CStringList files;
        Fill(files, {"a.txt"});
    EXPECT_TRUE(scc.AreAdvancedOptionsAvailable(SCC_COMMAND_CHECKOUT));
    EXPECT_EQ(scc.ShowAdvancedOptions(SCC_COMMAND_CHECKOUT), 0);
    EXPECT_EQ(scc.CheckOut(files, ""), 0);
    EXPECT_NE(m_state->options, nullptr);
    EXPECT_EQ(scc.CheckIn(files, false, ""), 0);
    EXPECT_EQ(m_state->options, nullptr);
}

TEST_F(SccTest, MissingCapabilitiesAnswerNotSupported) {
    m_state->capabilities = SCC_CAP_QUERYINFO;
    CScc scc;
    CStringList files;
        Fill(files, {"a.txt"});
    CStringList folders;
    EXPECT_EQ(scc.RemoveFiles(files), SCC_E_NOT_SUPPORTED);
    EXPECT_EQ(scc.ShowHistory(files), SCC_E_NOT_SUPPORTED);
    EXPECT_EQ(scc.ShowDifferences("a.txt"), SCC_E_NOT_SUPPORTED);
    EXPECT_EQ(scc.ShowProperties("a.txt"), SCC_E_NOT_SUPPORTED);
    EXPECT_EQ(scc.LaunchScc(), SCC_E_NOT_SUPPORTED);
    EXPECT_EQ(scc.UpdateFileList(files, folders, SCC_COMMAND_CHECKOUT, 0), SCC_E_NOT_SUPPORTED);
    EXPECT_FALSE(scc.AreAdvancedOptionsAvailable(SCC_COMMAND_CHECKOUT));
    EXPECT_FALSE(Called("SccRemove"));

    m_state->capabilities = 0x7FFFFFFF;
    CScc full;
    EXPECT_EQ(full.ShowDifferences("a.txt"), 0);
    EXPECT_EQ(full.ShowProperties("b.txt"), 0);
    EXPECT_EQ(m_state->files, std::vector<std::string>{"b.txt"});
    EXPECT_EQ(full.ShowHistory(files), 0);
    EXPECT_EQ(full.LaunchScc(), 0);
}

TEST_F(SccTest, LinkingAsksTheProviderForTheProjectWhenItCan) {
    {
        CScc scc;
        CStringList files;
        EXPECT_EQ(scc.LinkProject(files, "$/Mine", "C:\\mine", true, true, ""), 0);
        EXPECT_TRUE(m_state->allowChangePath);
        EXPECT_EQ(m_state->flags, 1) << "the new-project flag starts as allowed";
        EXPECT_STREQ(scc.GetProjName(), "$/Picked");
        EXPECT_STREQ(scc.GetUser(), "picker");
        EXPECT_TRUE(scc.IsProjectOpen());
    }
    m_state->capabilities = SCC_CAP_QUERYINFO;
    CScc scc;
    CStringList files;
    EXPECT_EQ(scc.LinkProject(files, "$/Mine", "C:\\mine", false, false, ""), 0);
    EXPECT_EQ(m_state->project, "$/Mine");
    EXPECT_TRUE(scc.IsProjectOpen());
}

TEST_F(SccTest, UpdatingAFileListTakesTheProvidersWordAndTheStates) {
    m_state->statuses = {{"a.txt", 0x1}, {"c:\\src\\new.txt", 0x1003}};
    for (const auto& [command, expected] :
         {std::pair{SCC_COMMAND_CHECKOUT, std::vector<std::string>{"a.txt", "c:\\src\\new.txt"}},
          std::pair{SCC_COMMAND_CHECKIN, std::vector<std::string>{}},
          std::pair{SCC_COMMAND_ADD, std::vector<std::string>{"c:\\src\\new.txt"}}}) {
        CScc scc;
        CStringList files;
        Fill(files, {"a.txt", "gone.txt", "x.scc"});
        CStringList folders;
        Fill(folders, {"C:\\SRC"});
        EXPECT_EQ(scc.UpdateFileList(files, folders, command, SCC_UPDATE_ADD | SCC_UPDATE_REMOVE), 0);
        EXPECT_EQ(TextsOf(files), expected) << command;
    }
    CScc scc;
    CStringList files;
        Fill(files, {"a.txt", "gone.txt"});
    CStringList folders;
        Fill(folders, {"C:\\SRC"});
    EXPECT_EQ(scc.UpdateFileList(files, folders, SCC_COMMAND_CHECKOUT, 0), 0);
    EXPECT_EQ(TextsOf(files), (std::vector<std::string>{"a.txt", "gone.txt"})) << "no flags: the list stays";
    EXPECT_EQ(scc.GetSccFileStatus("A.txt"), 0x1) << "the files' states were stored";
}

TEST_F(SccTest, TextsAreCutToTheBuffersTheProviderGets) {
    const std::string longUser(40, 'u');
    CScc scc("Builder", longUser.c_str());
    CStringList files;
    EXPECT_EQ(scc.OpenProject("$/Proj", "C:\\work", "", files), 0);
    EXPECT_EQ(m_state->user, std::string(31, 'u'));
}

TEST(SccFilterTest, DropsTheProvidersOwnFiles) {
    CStringList files;
        Fill(files, {"mssccprj.SCC", "file.scx", "dir\\vssver.scc", "plain"});
    CScc::FilterInvalidFiles(files);
    EXPECT_EQ(TextsOf(files), (std::vector<std::string>{"file.scx", "plain"}));
}

// The provider's dialogs belong to the window the client was given, or else
// to the main window of the calling thread.
TEST_F(SccTest, ProviderDialogsBelongToTheGivenWindowOrTheMainWindow) {
    CWinApp application("SccTest");
    CWnd main;
    CWnd parent;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    application.m_pMainWnd = &main;
    const struct {
        CWnd* given;
        HWND owner;
    } cases[] = {{&parent, parent.m_hWnd}, {nullptr, main.m_hWnd}};
    for (const auto& client : cases) {
        m_state->windows.clear();
        {
            CScc scc("Builder", "ann", client.given);
            CStringList files;
            Fill(files, {"C:\\work\\a.c"});
            EXPECT_EQ(scc.OpenProject("$/Proj", "C:\\work", "", files), 0);
            EXPECT_EQ(scc.CheckOut(files, "why"), 0);
            EXPECT_EQ(scc.ShowHistory(files), 0);
        }
        EXPECT_EQ(m_state->windows.size(), 4u) << "initialise, open, check out, history";
        for (const void* window : m_state->windows)
            EXPECT_EQ(window, client.owner);
    }
    application.m_pMainWnd = nullptr;
    parent.DestroyWindow();
    main.DestroyWindow();
}

}  // namespace
