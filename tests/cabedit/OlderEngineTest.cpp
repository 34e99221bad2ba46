// vncab on cabinets that the engine refuses as made by an older version: run
// as a process on temporary folders, with the older-engine stand-in
// registered in a registry store of the test's own, or with none.
#include "cabedit/VNCabProcess.h"
#include "module/TestOlderEngineModule.h"

#include "support/ClassRegistration.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kVer52 = 0x01005201;
constexpr uint32_t kVer51 = 0x01000004;
const std::string kMessage12 = "\nCannot modify cabinet files created with previous versions of Vantrel.\n\n";

std::string Read(const fs::path& file) { return ReadWhole(file); }

void Write(const fs::path& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }

class OlderEngineTest : public TempRegistryTest {
protected:
    void SetUp() override {
        TempRegistryTest::SetUp();
        m_disk = m_folder / "disk1";
        fs::create_directories(m_disk);
        m_cabinet = m_disk / "media1.hdr";
    }

    void RegisterOlderEngine(const char* module = TEST_OLDER_ENGINE_MODULE) {
        RegisterInprocServer(CLSID_OlderCABEngine, module);
        RegisterInprocServer(CLSID_OlderLayoutManager, module);
    }
    void MakeCabinet(uint32_t version) {
        Write(m_cabinet, OlderCabinetHeader(version) +
                             "G\tProgram Files\nG\tDocuments\n"
                             "F\tProgram Files\tbin\ttool.bin\ttool bytes\n"
                             "F\tProgram Files\t\treadme.txt\tread me\n"
                             "F\tDocuments\t\tmanual.txt\tthe manual\n");
        Write(m_disk / "layout.bin", "older layout");
        Write(m_disk / "other.txt", "not the cabinet's");
    }
    // An ini exchange file with the program's section and these lines after it.
    std::string Ini(const std::string& lines) {
        const fs::path file = m_folder / "work.ini";
        Write(file, "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n" + lines);
        return file.string();
    }

    VNCabRun Vncab(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), m_cabinet.string());
        return RunVNCab(arguments, m_folder, m_folder);
    }

    fs::path m_disk;
    fs::path m_cabinet;
};

class OlderEngineListing : public OlderEngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OlderEngineListing, ListsEveryFileGroupWhicheverListingWasAsked) {
    RegisterOlderEngine();
    MakeCabinet(kVer51);
    const VNCabRun run = Vncab({GetParam(), "-ilist.ini"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output + run.errors, "");
    EXPECT_EQ(Read(m_folder / "list.ini"),
              "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n"
              "[ComponentPasswords]\r\nProgram=\r\n\r\n"
              "[Program Files]\r\nFile1=\"bin\\tool.bin\"\r\nFile2=\"readme.txt\"\r\n\r\n"
              "[Documents]\r\nFile1=\"manual.txt\"\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Options, OlderEngineListing, ::testing::Values("-l", "-lx"));

TEST_F(OlderEngineTest, ExtractsFromAnyOlderVersion) {
    RegisterOlderEngine();
    MakeCabinet(kVer51);
    const std::string before = Read(m_cabinet);
    const VNCabRun run = Vncab({"-x", "-i" + Ini("[Program Files]\r\nFile1=\"tool.bin\",\"" + (m_folder / "tool.out").string() +
                                            "\"\r\n")});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Read(m_folder / "tool.out"), "tool bytes");
    EXPECT_EQ(Read(m_cabinet), before);
    EXPECT_FALSE(fs::exists(m_disk / "layout.bin.saved"));  // extract saves nothing
}

TEST_F(OlderEngineTest, AddsToAVersion52CabinetAndSavesItOntoTheNewLayout) {
    RegisterOlderEngine();
    MakeCabinet(kVer52);
    Write(m_folder / "notes.txt", "new notes");
    const VNCabRun run = Vncab({"-a", "-i" + Ini("[ComponentPasswords]\r\nProgram=secret\r\n\r\n[Documents]\r\nFile1=\"notes.txt\",\"" +
                                            (m_folder / "notes.txt").string() + "\"\r\n")});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Read(m_cabinet), OlderCabinetHeader(kVer52) +
                                   "G\tProgram Files\nG\tDocuments\n"
                                   "F\tProgram Files\tbin\ttool.bin\ttool bytes\n"
                                   "F\tProgram Files\t\treadme.txt\tread me\n"
                                   "F\tDocuments\t\tmanual.txt\tthe manual\n"
                                   "F\tDocuments\t\tnotes.txt\tnew notes\n"
                                   "P\tsecret\n");
    // The cabinet's own file is replaced, the other file carried over.
    EXPECT_EQ(Read(m_disk / "layout.bin.saved"), "remove media1.hdr\ncopy other.txt\n");
}

TEST_F(OlderEngineTest, RemovesFromAVersion52Cabinet) {
    RegisterOlderEngine();
    MakeCabinet(kVer52);
    const VNCabRun run = Vncab({"-r", "-i" + Ini("[program files]\r\nFile1=\"readme.txt\"\r\n")});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Read(m_cabinet), OlderCabinetHeader(kVer52) +
                                   "G\tProgram Files\nG\tDocuments\n"
                                   "F\tProgram Files\tbin\ttool.bin\ttool bytes\n"
                                   "F\tDocuments\t\tmanual.txt\tthe manual\n");
}

class OlderEngineRefusal : public OlderEngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OlderEngineRefusal, ChangesNoOtherVersionThan52) {
    RegisterOlderEngine();
    MakeCabinet(kVer51);
    const std::string before = Read(m_cabinet);
    Write(m_folder / "notes.txt", "new notes");
    const VNCabRun run = Vncab({GetParam(), "-i" + Ini("[Documents]\r\nFile1=\"notes.txt\"\r\n")});
    EXPECT_EQ(run.exitCode, 12);
    EXPECT_EQ(run.errors, kMessage12);
    EXPECT_EQ(Read(m_cabinet), before);
    EXPECT_FALSE(fs::exists(m_disk / "layout.bin.saved"));
}

INSTANTIATE_TEST_SUITE_P(Options, OlderEngineRefusal, ::testing::Values("-a", "-r"));

TEST_F(OlderEngineTest, WithoutARegisteredOlderEngineEveryOperationGivesMessage12) {
    MakeCabinet(kVer52);
    const std::string before = Read(m_cabinet);
    for (const char* option : {"-l", "-lx", "-x", "-a"}) {
        const VNCabRun run = Vncab({option, "-i" + Ini("[Documents]\r\nFile1=\"manual.txt\"\r\n")});
        EXPECT_EQ(run.exitCode, 12) << option;
        EXPECT_EQ(run.errors, kMessage12) << option;
    }
    EXPECT_FALSE(fs::exists(m_folder / "manual.txt"));
    EXPECT_EQ(Read(m_cabinet), before);
}

TEST_F(OlderEngineTest, AnOlderServerThatCannotBeMadeIsReportedAsAnError) {
    RegisterOlderEngine(TEST_PLAIN_MODULE);  // no class-object entry
    MakeCabinet(kVer52);
    const VNCabRun run = Vncab({"-l", "-ilist.ini"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.exitCode, 12);
    EXPECT_EQ(run.errors.rfind("\nError:\t", 0), 0u) << run.errors;
    EXPECT_FALSE(fs::exists(m_folder / "list.ini"));
}

TEST_F(OlderEngineTest, OlderErrorsAreReportedWithTheOlderErrorObjects) {
    RegisterOlderEngine();
    MakeCabinet(kVer52);
    fs::remove(m_disk / "layout.bin");
    const VNCabRun run = Vncab({"-r", "-i" + Ini("[Documents]\r\nFile1=\"manual.txt\"\r\n")});
    EXPECT_EQ(run.exitCode, 147);
    // The engine names the file in the home form; a person reads it natively.
    const std::string layout = (m_disk / "layout.bin").string();
    EXPECT_EQ(run.errors, "\nError:\tCould not load " + layout + "\nThe system cannot find the file specified.\n\n");
}

TEST_F(OlderEngineTest, OtherRefusalsOfTheEngineNeverReachTheOlderEngine) {
    RegisterOlderEngine();
    MakeCabinet(kVer52);
    Write(m_cabinet, "VNc(");  // too short a header: damaged, not older
    const VNCabRun run = Vncab({"-l", "-ilist.ini"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.exitCode, 150);
    EXPECT_NE(run.exitCode, 12);
    EXPECT_FALSE(fs::exists(m_folder / "list.ini"));
}

}  // namespace
