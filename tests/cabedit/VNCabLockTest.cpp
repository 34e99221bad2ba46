// Two runs on one cabinet: adds that run at once both land, one after the
// other; a run that finds the cabinet held by another program for the whole
// wait says so and changes nothing. Opens wait for the engine's save, and
// the engine's own lock makes an open give up the same way. A lock file that
// cannot be used (another user's that this one may not open, a link, a FIFO,
// a folder) is a hold as well: runs end within the wait, in use, and never go
// on without the lock.
#include "DiskTree.h"
#include "OtherUser.h"
#include "VNCabProcess.h"

#include "Tessaro40.h"

#include "Tessaro/module/SaveClient.h"

#include "tools/LockFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace save_client;

constexpr DISPID kLayoutSave = Tessaro40::ILayout::Save;
constexpr int kRounds = 6;

const std::string kInfo = "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n";

class VNCabLock : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "<Data>", {"Program"});
        AddFiles(cabinet, m_files);
        const IDispatchPtr layout = NewLayout("disk1");
        SaveAs(cabinet, "disk1\\media", layout);
        ComMethod(layout, kLayoutSave);
        std::filesystem::create_directories(m_root / "work");
    }
    void TearDown() override {
        unsetenv("VN_LOCK_WAIT");
        SaveTest::TearDown();
    }

    // An ini file that adds name with content to Program; its option.
    std::string AddIni(const std::string& name, const std::string& content) {
        WriteNative(m_root / "work" / (name + ".src"), content);
        WriteNative(m_root / "work" / (name + ".ini"),
                    kInfo + "[Program]\r\nFile1=\"" + name + "\",\"" + Native("work/" + name + ".src") + "\"\r\n");
        return "-i" + Native("work/" + name + ".ini");
    }

    VNCabRun Run(const std::vector<std::string>& options) {
        std::vector<std::string> arguments{Native("disk1/media1.hdr")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunVNCab(arguments, m_root / "work", m_root / "work");
    }

    std::string CabinetLockPath() const {
        return static_cast<LPCSTR>(CLockFile::ForCabinet(Home("disk1\\media1.hdr").c_str()));
    }

    void ExpectInUse(const VNCabRun& run) {
        EXPECT_EQ(run.exitCode, 5) << run.errors;
        EXPECT_EQ(run.errors, "\nThe cabinet \"" + Native("disk1/media1.hdr") +
                                  "\" is in use by another program; try again when it is done.\n\n");
    }

    // Large enough that each save takes a while: both runs have opened the
    // cabinet before either has saved it.
    Contents m_files = {{"Program", {{"first.txt", "first"}, {"large.bin", Noise(2 << 20, 7)}}}};
};

TEST_F(VNCabLock, AddsAtOnceBothLand) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::string a = "a" + std::to_string(round) + ".txt";
        const std::string b = "b" + std::to_string(round) + ".txt";
        const std::vector<std::string> first{Native("disk1/media1.hdr"), "-a", AddIni(a, "alpha " + a)};
        const std::vector<std::string> second{Native("disk1/media1.hdr"), "-a", AddIni(b, "beta " + b)};
        const pid_t one = StartVNCab(first, m_root / "work", Native("work/one.err"), Native("work/one.out"));
        const pid_t two = StartVNCab(second, m_root / "work", Native("work/two.err"), Native("work/two.out"));
        ASSERT_NE(one, 0);
        ASSERT_NE(two, 0);
        int status = 0;
        waitpid(one, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadNative(m_root / "work/one.err");
        waitpid(two, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadNative(m_root / "work/two.err");
        m_files["Program"][a] = "alpha " + a;
        m_files["Program"][b] = "beta " + b;
    }
    ExpectContents(Open("disk1\\media1.hdr"), m_files);
    EXPECT_FALSE(std::filesystem::exists(m_root / "disk1/.media.cab-lock"));
}

// Held by another program (here the test) in the mode given, for a wait of 0.
TEST_F(VNCabLock, ARunThatFindsTheCabinetHeldSaysSoAndChangesNothing) {
    struct Case {
        DWORD slot;
        bool exclusive;
        const char* option;
        int exitCode;
    };
    setenv("VN_LOCK_WAIT", "0", 1);
    const DiskTree before = TakeTree(m_root / "disk1");
    for (const Case& test : {Case{CLockFile::kEditorSlot, true, "-lx", 5}, Case{CLockFile::kEditorSlot, false, "-a", 5},
                             Case{CLockFile::kEditorSlot, false, "-lx", 0}, Case{CLockFile::kEngineSlot, true, "-lx", 103},
                             Case{CLockFile::kEngineSlot, false, "-a", 134}}) {
        SCOPED_TRACE(std::string(test.option) + " slot " + std::to_string(test.slot) +
                     (test.exclusive ? " alone" : " shared"));
        CLockFile held;
        ASSERT_TRUE(held.Acquire(CabinetLockPath().c_str(), test.slot, test.exclusive, 0));
        const std::string ini = test.option == std::string("-a") ? AddIni("late.txt", "late") : "-i" + Native("work/list.ini");
        const VNCabRun run = Run({test.option, ini});
        EXPECT_EQ(run.exitCode, test.exitCode) << run.errors;
        if (test.exitCode == 5) {
            EXPECT_EQ(run.errors, "\nThe cabinet \"" + Native("disk1/media1.hdr") +
                                      "\" is in use by another program; try again when it is done.\n\n");
        } else if (test.exitCode != 0) {
            EXPECT_NE(run.errors.find("used by another process"), std::string::npos) << run.errors;
        }
        held.Release();
        EXPECT_EQ(TakeTree(m_root / "disk1"), before);
    }
    std::filesystem::remove(m_root / "disk1/.media.cab-lock");
    ExpectContents(Open("disk1\\media1.hdr"), m_files);
}

// The engine in this process: an open waits for a save of another holder
// and gives up after the wait; a save waits for opens.
TEST_F(VNCabLock, TheEngineRespectsTheLockOfAnotherHolder) {
    setenv("VN_LOCK_WAIT", "0", 1);
    IDispatchPtr cabinet = Open("disk1\\media1.hdr");
    CLockFile held;
    ASSERT_TRUE(held.Acquire(CabinetLockPath().c_str(), CLockFile::kEngineSlot, false, 0));
    const DiskTree before = TakeTree(m_root / "disk1");
    EXPECT_EQ(ErrorNumber([&] { ComMethod(cabinet, cabSave, NewLayout("disk1")); }), 134);
    EXPECT_EQ(TakeTree(m_root / "disk1"), before);
    EXPECT_NE(Open("disk1\\media1.hdr"), nullptr) << "opens share the cabinet";
    ASSERT_TRUE(held.Acquire(CabinetLockPath().c_str(), CLockFile::kEngineSlot, true, 0));
    EXPECT_EQ(ErrorNumber([&] { Open("disk1\\media1.hdr"); }), 103);
    held.Release();
    ComMethod(cabinet, cabSave, NewLayout("disk1"));
    ExpectContents(Open("disk1\\media1.hdr"), m_files);
}

// Root's lock file of mode 000, which the user of the runs may not open: two
// adds at once as that user both find the cabinet in use after the wait and
// change nothing. Once the lock file going unused let both go on unlocked and
// both report success while one add was lost, in about half the runs: hence
// a few rounds.
TEST_F(VNCabLock, ALockFileThatCannotBeOpenedIsInUse) {
    if (const std::string why = other_user::WhyNot(); !why.empty())
        GTEST_SKIP() << why;
    setenv("VN_LOCK_WAIT", "0.1", 1);
    other_user::LetIn(m_root);
    std::vector<std::string> inis;
    for (const char* name : {"one.txt", "two.txt"})
        inis.push_back(AddIni(name, name));
    other_user::Give(m_root / "disk1");
    other_user::Give(m_root / "work");
    WriteNative(m_root / "disk1/.media.cab-lock", "");
    chmod((m_root / "disk1/.media.cab-lock").c_str(), 0);
    const DiskTree before = TakeTree(m_root / "disk1");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::vector<pid_t> runs;
        for (size_t run = 0; run < inis.size(); ++run)
            runs.push_back(other_user::Start({Native("disk1/media1.hdr"), "-a", inis[run]}, m_root / "work",
                                             Native("work/" + std::to_string(run) + ".err"),
                                             Native("work/" + std::to_string(run) + ".out")));
        for (size_t run = 0; run < runs.size(); ++run) {
            ASSERT_NE(runs[run], 0);
            int status = 0;
            waitpid(runs[run], &status, 0);
            ExpectInUse({WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                         ReadNative(m_root / "work" / (std::to_string(run) + ".err")), ""});
        }
        EXPECT_EQ(TakeTree(m_root / "disk1"), before);
    }
    std::filesystem::remove(m_root / "disk1/.media.cab-lock");
    ExpectContents(Open("disk1\\media1.hdr"), m_files);
}

// What lies at the lock file's name, where a lock file is not.
struct AtTheLockName {
    const char* name;
    std::function<void(const std::filesystem::path& lock, const std::filesystem::path& elsewhere)> make;
};

void PrintTo(const AtTheLockName& at, std::ostream* out) { *out << at.name; }

class VNCabLockName : public VNCabLock, public ::testing::WithParamInterface<AtTheLockName> {
protected:
    // The run, killed when it is not done well after the wait it was given.
    VNCabRun RunWithin(const std::vector<std::string>& options) {
        std::vector<std::string> arguments{Native("disk1/media1.hdr")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const pid_t child = StartVNCab(arguments, m_root / "work", Native("work/run.err"), Native("work/run.out"));
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                ADD_FAILURE() << "the run waits for ever";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadNative(m_root / "work/run.err"), ""};
    }
};

// Each run, and the engine's open and save, end within the wait, the cabinet
// in use; nothing is made where a link leads, and the thing at the name
// stays. Once a dangling link made every run spin for ever, and a FIFO or a
// link let runs go on unlocked.
TEST_P(VNCabLockName, EveryRunEndsWithinTheWaitInUse) {
    setenv("VN_LOCK_WAIT", "0.2", 1);
    IDispatchPtr opened = Open("disk1\\media1.hdr");
    const std::filesystem::path lock = m_root / "disk1/.media.cab-lock";
    GetParam().make(lock, m_root / "elsewhere");
    const DiskTree cabinet = TakeTree(m_root / "disk1");
    const DiskTree elsewhere = TakeTree(m_root / "elsewhere");
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-lx", "-i" + Native("work/list.ini")}, {"-x", "-i" + Native("work/list.ini")},
          {"-a", AddIni("late.txt", "late")}}) {
        SCOPED_TRACE(options.front());
        ExpectInUse(RunWithin(options));
        EXPECT_EQ(TakeTree(m_root / "disk1"), cabinet);
        EXPECT_EQ(TakeTree(m_root / "elsewhere"), elsewhere);
    }
    EXPECT_EQ(ErrorNumber([&] { Open("disk1\\media1.hdr"); }), 103);
    EXPECT_EQ(ErrorNumber([&] { ComMethod(opened, cabSave, NewLayout("disk1")); }), 134);
    EXPECT_EQ(TakeTree(m_root / "disk1"), cabinet);
    EXPECT_FALSE(std::filesystem::exists(m_root / "elsewhere/lock"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(lock)));
    std::filesystem::remove(lock);
    ExpectContents(Open("disk1\\media1.hdr"), m_files);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, VNCabLockName,
    ::testing::Values(AtTheLockName{"DanglingLink",
                                    [](const std::filesystem::path& lock, const std::filesystem::path& elsewhere) {
                                        std::filesystem::create_directories(elsewhere);
                                        std::filesystem::create_symlink(elsewhere / "lock", lock);
                                    }},
                      AtTheLockName{"LinkToAFile",
                                    [](const std::filesystem::path& lock, const std::filesystem::path& elsewhere) {
                                        std::filesystem::create_directories(elsewhere);
                                        std::ofstream(elsewhere / "file") << "a file of the user's";
                                        std::filesystem::create_symlink(elsewhere / "file", lock);
                                    }},
                      AtTheLockName{"Fifo", [](const std::filesystem::path& lock,
                                               const std::filesystem::path&) { mkfifo(lock.c_str(), 0644); }},
                      AtTheLockName{"Folder", [](const std::filesystem::path& lock,
                                                 const std::filesystem::path&) { std::filesystem::create_directory(lock); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
