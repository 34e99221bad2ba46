// Where a listing goes: into what its path names, as the person who named it
// means. A link is written through and stays a link, an existing file keeps
// its permissions and owner, a FIFO or standard output is written as it is,
// a file the caller shares is written where the caller stands, and a listing
// killed at any moment leaves the old file and no temporary.
#include "support/Sanitizers.h"
#include "InjectedRun.h"

#include "ProgramCabinetTest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

using namespace save_client;

namespace fs = std::filesystem;

// The names in a folder (the fixture's NamesIn takes a path below the root).
std::set<std::string> EntriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class VNCabListingOutput : public ProgramCabinetTest {
protected:
    void SetUp() override {
        ProgramCabinetTest::SetUp();
        fs::create_directories(m_root / "out");
    }

    // -l into the ini path given, run in the folder out.
    VNCabRun List(const std::string& ini) {
        return RunVNCab({Native("disk/media1.hdr"), "-l", "-i" + ini}, m_root / "out", m_root / "scratch");
    }
};

// A link is written through to its target, however it is spelled, and stays
// the link it was; a dangling link makes its target.
TEST_F(VNCabListingOutput, GoesThroughALinkToItsTarget) {
    struct Case {
        const char* name;
        const char* link;    // the ini path named, a link in out
        const char* target;  // its text
        const char* file;    // the file written, below the folder
    } cases[] = {
        {"to a file beside it", "beside.ini", "real.ini", "out/real.ini"},
        {"to a file in another folder", "other.ini", "../elsewhere/real.ini", "elsewhere/real.ini"},
        {"through another link", "twice.ini", "beside.ini", "out/real.ini"},
        {"dangling", "dangling.ini", "../elsewhere/new.ini", "elsewhere/new.ini"},
    };
    fs::create_directories(m_root / "elsewhere");
    for (const char* old : {"out/real.ini", "elsewhere/real.ini"})
        WriteNative(m_root / old, "old");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fs::create_symlink(test.target, m_root / "out" / test.link);
        const VNCabRun run = List(test.link);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_TRUE(fs::is_symlink(m_root / "out" / test.link));
        EXPECT_EQ(fs::read_symlink(m_root / "out" / test.link), test.target);
        EXPECT_EQ(ReadNative(m_root / test.file), kListing);
        WriteNative(m_root / test.file, "old");
    }
    EXPECT_EQ(EntriesOf(m_root / "out"), (std::set<std::string>{"beside.ini", "dangling.ini", "other.ini", "real.ini",
                                                               "twice.ini"}));
    EXPECT_EQ(EntriesOf(m_root / "elsewhere"), (std::set<std::string>{"new.ini", "real.ini"}));
}

// An existing ini file keeps its permissions, and, when this is root, its
// owner and group.
TEST_F(VNCabListingOutput, KeepsTheFilesPermissionsAndOwner) {
    const fs::path ini = m_root / "out" / "list.ini";
    WriteNative(ini, "old");
    ASSERT_EQ(chmod(ini.c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(ini.c_str(), 65534, 65534), 0);
    }
    const VNCabRun run = List("list.ini");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadNative(ini), kListing);
    struct stat facts;
    ASSERT_EQ(stat(ini.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(facts.st_uid, 65534u);
        EXPECT_EQ(facts.st_gid, 65534u);
    }
}

// Standard output, named through the process file system (the way
// /dev/stdout names it), is written as it is, and the names stay.
TEST_F(VNCabListingOutput, GoesOntoStandardOutputAsItIs) {
    fs::create_symlink("/proc/self/fd/1", m_root / "out" / "stdout.ini");
    for (const std::string ini : {"stdout.ini", "/dev/fd/1"}) {
        SCOPED_TRACE(ini);
        const VNCabRun run = List(ini);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.output, kListing);
    }
    EXPECT_EQ(fs::read_symlink(m_root / "out" / "stdout.ini"), "/proc/self/fd/1");
    EXPECT_EQ(EntriesOf(m_root / "out"), (std::set<std::string>{"stdout.ini"}));
}

// A file the caller shares with the listing, named in any way that leads to
// it (a descriptor's name, a link to one, the file's own path), gets what the
// caller writes before, the listing, and what it writes after, in that order;
// a pipe too. The file stays the one the caller has open.
TEST_F(VNCabListingOutput, AFileTheCallerSharesKeepsItsOrder) {
    const std::string sharedOut = "{ echo before; \"$0\" \"$@\"; code=$?; echo after; exit $code; } > shared.txt";
    const std::string sharedFour =
        "exec 4> shared.txt; echo before >&4; \"$0\" \"$@\"; code=$?; echo after >&4; exit $code";
    const std::string piped = "{ echo before; \"$0\" \"$@\"; echo after; } | cat > shared.txt";
    const struct {
        const char* name;
        const std::string& script;
        std::string ini;
    } cases[] = {
        {"/dev/stdout", sharedOut, "/dev/stdout"},
        {"/dev/fd/1", sharedOut, "/dev/fd/1"},
        {"/proc/self/fd/1", sharedOut, "/proc/self/fd/1"},
        {"a link to standard output", sharedOut, "stdout.ini"},
        {"the file's own path", sharedOut, "shared.txt"},
        {"the file's path through a link", sharedOut, "shared-link.txt"},
        {"/dev/fd/4", sharedFour, "/dev/fd/4"},
        {"the path of the file on descriptor 4", sharedFour, "shared.txt"},
        {"a pipe", piped, "/dev/stdout"},
    };
    fs::create_symlink("/proc/self/fd/1", m_root / "out" / "stdout.ini");
    fs::create_symlink("shared.txt", m_root / "out" / "shared-link.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path shared = m_root / "out" / "shared.txt";
        WriteNative(shared, "old contents, longer than what the caller writes before the listing\n");
        const pid_t child = StartVNCab({"-c", c.script, VNCAB_PROGRAM, Native("disk/media1.hdr"), "-l", "-i", c.ini},
                                       m_root / "out", Native("scratch/vncab.err"), Native("scratch/vncab.out"),
                                       "/bin/sh");
        ASSERT_NE(child, 0);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(ReadNative(m_root / "scratch" / "vncab.err"), "");
        EXPECT_EQ(ReadNative(shared), std::string("before\n") + kListing + "after\n");
        EXPECT_EQ(EntriesOf(m_root / "out"), (std::set<std::string>{"shared-link.txt", "shared.txt", "stdout.ini"}));
    }
}

// A FIFO is written into for its reader and stays a FIFO. (A listing that
// waits is stopped after a while.)
TEST_F(VNCabListingOutput, GoesIntoAFifoForItsReader) {
    const fs::path fifo = m_root / "out" / "list.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const pid_t child = StartVNCab({Native("disk/media1.hdr"), "-l", "-ilist.ini"}, m_root / "out",
                                   Native("scratch/vncab.err"), Native("scratch/vncab.out"));
    ASSERT_NE(child, 0);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWhole(m_root / "scratch" / "vncab.err");
    char buffer[4096];
    const ssize_t got = read(reader, buffer, sizeof buffer);
    close(reader);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max<ssize_t>(got, 0))), kListing);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(EntriesOf(m_root / "out"), (std::set<std::string>{"list.ini"}));
}

// Killed while it writes, a listing leaves the old file and no temporary.
// Killed after it named the new file and before the rename, it leaves that
// file, which the next listing into the folder removes once it is plainly
// left over (its process gone, unchanged for a minute).
TEST_F(VNCabListingOutput, AKilledListingLeavesTheOldFileAndNoTemporary) {
#ifdef VN_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizers' own writes, made in every thread, take the kill";
#endif
    LetTracedChildrenSkipLeakChecks();
    const fs::path folder = m_root / "out";
    WriteNative(folder / "list.ini", "old");
    const std::vector<std::string> arguments = {Native("disk/media1.hdr"), "-l", "-i" + (folder / "list.ini").string()};
    const std::set<std::string> before = {"list.ini", "strace.log", "vncab.err", "vncab.out"};

    InjectedRun run = RunVNCabInjected(arguments, folder, "write", "signal=KILL", 1);
    ASSERT_TRUE(run.injected) << run.errors;
    ASSERT_NE(ReadNative(folder / "strace.log").find("[VNCAB Info]"), std::string::npos) << "killed at the listing";
    EXPECT_EQ(ReadNative(folder / "list.ini"), "old");
    EXPECT_EQ(EntriesOf(folder), before);

    run = RunVNCabInjected(arguments, folder, "rename,renameat,renameat2", "signal=KILL", 1);
    ASSERT_TRUE(run.injected) << run.errors;
    EXPECT_EQ(ReadNative(folder / "list.ini"), "old");
    std::set<std::string> left = EntriesOf(folder);
    for (const std::string& name : before)
        left.erase(name);
    ASSERT_EQ(left.size(), 1u);
    const fs::path leftOver = folder / *left.begin();
    EXPECT_EQ(ReadNative(leftOver), kListing);

    // Not yet plainly left over: kept.
    EXPECT_EQ(List("list.ini").exitCode, 0);
    EXPECT_TRUE(fs::exists(leftOver));
    fs::last_write_time(leftOver, fs::last_write_time(leftOver) - std::chrono::minutes(2));
    const VNCabRun next = List("list.ini");
    EXPECT_EQ(next.exitCode, 0) << next.errors;
    EXPECT_EQ(ReadNative(folder / "list.ini"), kListing);
    EXPECT_EQ(EntriesOf(folder), before);
}

}  // namespace
