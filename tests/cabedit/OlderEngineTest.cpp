// vncab on cabinets that the engine refuses as made by an older version: run
// as a process on temporary folders, with the older-engine stand-in
// registered in a registry store of the test's own, or with none.
#include "module/TestOlderEngineModule.h"

#include "support/ClassRegistration.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kVer52 = 0x01005201;
constexpr uint32_t kVer51 = 0x01000004;
const std::string kMessage12 = "\nCannot modify cabinet files created with previous versions of Vantrel.\n\n";

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void Write(const fs::path& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }

struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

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

    ProgramRun Vncab(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), m_cabinet.string());
        arguments.insert(arguments.begin(), VNCAB_PROGRAM);
        const fs::path out = m_folder / "stdout.txt";
        const fs::path err = m_folder / "stderr.txt";
        const pid_t child = fork();
        if (child == 0) {
            chdir(m_folder.c_str());
            dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            std::vector<char*> argv;
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), Read(out), Read(err)};
    }

    fs::path m_disk;
    fs::path m_cabinet;
};

class OlderEngineListing : public OlderEngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OlderEngineListing, ListsEveryFileGroupWhicheverListingWasAsked) {
    RegisterOlderEngine();
    MakeCabinet(kVer51);
    const ProgramRun run = Vncab({GetParam(), "-ilist.ini"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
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
    const ProgramRun run = Vncab({"-x", "-i" + Ini("[Program Files]\r\nFile1=\"tool.bin\",\"" + (m_folder / "tool.out").string() +
                                            "\"\r\n")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Read(m_folder / "tool.out"), "tool bytes");
    EXPECT_EQ(Read(m_cabinet), before);
    EXPECT_FALSE(fs::exists(m_disk / "layout.bin.saved"));  // extract saves nothing
}

TEST_F(OlderEngineTest, AddsToAVersion52CabinetAndSavesItOntoTheNewLayout) {
    RegisterOlderEngine();
    MakeCabinet(kVer52);
    Write(m_folder / "notes.txt", "new notes");
    const ProgramRun run = Vncab({"-a", "-i" + Ini("[ComponentPasswords]\r\nProgram=secret\r\n\r\n[Documents]\r\nFile1=\"notes.txt\",\"" +
                                            (m_folder / "notes.txt").string() + "\"\r\n")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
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
    const ProgramRun run = Vncab({"-r", "-i" + Ini("[program files]\r\nFile1=\"readme.txt\"\r\n")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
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
    const ProgramRun run = Vncab({GetParam(), "-i" + Ini("[Documents]\r\nFile1=\"notes.txt\"\r\n")});
    EXPECT_EQ(run.exitCode, 12);
    EXPECT_EQ(run.err, kMessage12);
    EXPECT_EQ(Read(m_cabinet), before);
    EXPECT_FALSE(fs::exists(m_disk / "layout.bin.saved"));
}

INSTANTIATE_TEST_SUITE_P(Options, OlderEngineRefusal, ::testing::Values("-a", "-r"));

TEST_F(OlderEngineTest, WithoutARegisteredOlderEngineEveryOperationGivesMessage12) {
    MakeCabinet(kVer52);
    for (const char* option : {"-l", "-lx", "-x", "-a"}) {
        const ProgramRun run = Vncab({option, "-i" + Ini("[Documents]\r\nFile1=\"manual.txt\"\r\n")});
        EXPECT_EQ(run.exitCode, 12) << option;
        EXPECT_EQ(run.err, kMessage12) << option;
    }
    EXPECT_FALSE(fs::exists(m_folder / "manual.txt"));
}

TEST_F(OlderEngineTest, AnOlderServerThatCannotBeMadeIsReportedAsAnError) {
    RegisterOlderEngine(TEST_PLAIN_MODULE);  // no class-object entry
    MakeCabinet(kVer52);
    const ProgramRun run = Vncab({"-l", "-ilist.ini"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.exitCode, 12);
    EXPECT_EQ(run.err.rfind("\nError:\t", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(m_folder / "list.ini"));
}

TEST_F(OlderEngineTest, OlderErrorsAreReportedWithTheOlderErrorObjects) {
    RegisterOlderEngine();
    MakeCabinet(kVer51);
    fs::remove(m_disk / "layout.bin");
    const ProgramRun run = Vncab({"-x", "-i" + Ini("[Documents]\r\nFile1=\"manual.txt\"\r\n")});
    EXPECT_EQ(run.exitCode, 147);
    std::string layout = "C:" + (m_disk / "layout.bin").string();
    for (char& ch : layout) {
        if (ch == '/') ch = '\\';
    }
    EXPECT_EQ(run.err, "\nError:\tCould not load " + layout + "\nThe system cannot find the file specified.\n\n");
}

TEST_F(OlderEngineTest, OtherRefusalsOfTheEngineNeverReachTheOlderEngine) {
    RegisterOlderEngine();
    MakeCabinet(kVer52);
    Write(m_cabinet, "VNc(");  // too short a header: damaged, not older
    const ProgramRun run = Vncab({"-l", "-ilist.ini"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.exitCode, 150);
    EXPECT_NE(run.exitCode, 12);
    EXPECT_FALSE(fs::exists(m_folder / "list.ini"));
}

}  // namespace
