// Two runs on one cabinet: adds that run at once both land, one after the
// other; a run that finds the cabinet held by another program for the whole
// wait says so and changes nothing. Opens wait for the engine's save, and
// the engine's own lock makes an open give up the same way.
#include "DiskTree.h"
#include "VNCabProcess.h"

#include "Tessaro40.h"

#include "Tessaro/module/SaveClient.h"

#include "tools/LockFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
