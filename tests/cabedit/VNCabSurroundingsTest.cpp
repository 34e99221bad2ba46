// vncab as a process in surroundings a user sets up: a setting written
// another way than the README says, an ini path that is a folder, an ini file
// of CR line ends, a system that hides /proc. Each run either works or says
// plainly why it does not.
#include "ProgramCabinetTest.h"

#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

namespace fs = std::filesystem;

const std::string kEngineFolder = fs::path(TESSARO40_MODULE).parent_path().string();

// The shell line that runs a program with /proc hidden under an empty file
// system, in a mount namespace of its own.
const char kHideProc[] = "mount -t tmpfs none /proc && exec \"$0\" \"$@\"";

// Whether this process may hide /proc from a child (root, with unshare).
bool CanHideProc() {
    const std::string unshare = ProgramOnPath("unshare");
    if (unshare.empty() || geteuid() != 0)
        return false;
    const std::string probe = unshare + " -m sh -c 'mount -t tmpfs none /proc' >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

struct SurroundingCase {
    const char* name;
    std::vector<std::string> arguments;  // after the cabinet
    std::vector<std::pair<std::string, std::string>> environment;  // variables set for the run
    bool hideProc = false;
    int exitCode;
    std::string errors;  // all of standard error
    std::string output = "";
};

class VNCabSurroundings : public ProgramCabinetTest {
protected:
    // Beside the cabinet: a folder, and an ini file of CR line ends that adds b.txt.
    void SetUp() override {
        ProgramCabinetTest::SetUp();
        fs::create_directories(m_root / "cwd" / "folder.ini");
        fs::create_directory_symlink("folder.ini", m_root / "cwd" / "linked.ini");
        WriteNative(m_root / "cwd" / "b.txt", "beta");
        WriteNative(m_root / "cwd" / "cr.ini",
                    "[VNCAB Info]\rProduct=VNCAB\rVersion=2.0\r\r[Program]\rFile1=\"b.txt\",\"" + Native("cwd/b.txt") + "\"\r");
    }

    VNCabRun Run(const SurroundingCase& c) {
        std::vector<std::string> arguments{Native("disk/media1.hdr")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::vector<std::pair<std::string, std::optional<std::string>>> previous;
        for (const auto& [name, value] : c.environment) {
            const char* before = std::getenv(name.c_str());
            previous.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
            setenv(name.c_str(), value.c_str(), 1);
        }
        VNCabRun run;
        if (c.hideProc) {
            arguments.insert(arguments.begin(), {"-m", "sh", "-c", kHideProc, VNCAB_PROGRAM});
            run = RunVNCab(arguments, m_root / "cwd", m_root / "scratch", ProgramOnPath("unshare"));
        } else {
            run = RunVNCab(arguments, m_root / "cwd", m_root / "scratch");
        }
        for (const auto& [name, value] : previous) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        return run;
    }

    template <size_t count>
    void RunAll(const SurroundingCase (&cases)[count]) {
        for (const SurroundingCase& c : cases) {
            SCOPED_TRACE(c.name);
            const VNCabRun run = Run(c);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
            EXPECT_EQ(run.errors, c.errors);
            EXPECT_EQ(run.output, c.output);
        }
    }
};

std::string BadWait(const std::string& value) {
    return "\nVN_LOCK_WAIT is \"" + value +
           "\": give the seconds to wait for a cabinet in use as a decimal number from 0 to 86400, as 0, 10 or "
           "2.5.\n\n";
}

const std::vector<std::string> kListToStandardOutput = {"-l", "-i", "/dev/stdout"};

TEST_F(VNCabSurroundings, EachRunWorksOrSaysWhy) {
    const auto& list = kListToStandardOutput;
    const SurroundingCase cases[] = {
        {"a wait in seconds", list, {{"VN_LOCK_WAIT", "2.5"}}, false, 0, "", kListing},
        {"no wait", list, {{"VN_LOCK_WAIT", "0"}}, false, 0, "", kListing},
        {"a wait left empty", list, {{"VN_LOCK_WAIT", ""}}, false, 0, "", kListing},
        {"nan", list, {{"VN_LOCK_WAIT", "nan"}}, false, 1, BadWait("nan")},
        {"inf", list, {{"VN_LOCK_WAIT", "inf"}}, false, 1, BadWait("inf")},
        {"an exponent", list, {{"VN_LOCK_WAIT", "1e308"}}, false, 1, BadWait("1e308")},
        {"hexadecimal", list, {{"VN_LOCK_WAIT", "0x10"}}, false, 1, BadWait("0x10")},
        {"a sign", list, {{"VN_LOCK_WAIT", "-1"}}, false, 1, BadWait("-1")},
        {"a unit", list, {{"VN_LOCK_WAIT", "5s"}}, false, 1, BadWait("5s")},
        {"more than a day", list, {{"VN_LOCK_WAIT", "86401"}}, false, 1, BadWait("86401")},
        {"a line end", list, {{"VN_LOCK_WAIT", "1\n2"}}, false, 1, BadWait("1\\n2")},
        {"a listing into a folder", {"-l", "-ifolder.ini"}, {}, false, 4,
         "\nCould not open \"folder.ini\"\nIs a directory\n\n"},
        {"a listing into a folder through a link", {"-l", "-ilinked.ini"}, {}, false, 4,
         "\nCould not open \"linked.ini\"\nIs a directory\n\n"},
        // Last: it adds b.txt, which the listing below shows.
        {"an ini file of CR line ends", {"-a", "-icr.ini"}, {}, false, 0, ""},
    };
    RunAll(cases);
    const VNCabRun listed = Run({"listing", list, {}, false, 0, ""});
    EXPECT_EQ(listed.output, "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n[Program]\r\nFile1=\"a.txt\"\r\n"
                             "File2=\"b.txt\"\r\n\r\n");
}

// Hidden /proc keeps vncab from finding its own file and the engine beside
// it, which it says; an engine the system's search finds still lists, and a
// descriptor named by its spelling or found by its file is still written
// through. (The address sanitizer needs /proc to start at all.)
TEST_F(VNCabSurroundings, WithProcHiddenEachRunWorksOrSaysWhy) {
#ifdef VN_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizers' run-time reads /proc as the program starts";
#endif
    if (!CanHideProc())
        GTEST_SKIP() << "hiding /proc takes root and unshare";
    const auto& list = kListToStandardOutput;
    const std::pair<std::string, std::string> searchFindsEngine = {"LD_LIBRARY_PATH", kEngineFolder};
    const SurroundingCase cases[] = {
        {"the engine found by the system's search", list, {searchFindsEngine}, true, 0, "", kListing},
        {"the listing onto standard output's file by its path", {"-l", "-i", Native("scratch/vncab.out")},
         {searchFindsEngine}, true, 0, "", kListing},
        {"no engine", list, {}, true, 2,
         "\nCannot start the cabinet engine: the program cannot find its own file (the system does not tell it, as "
         "when /proc is not mounted), so it cannot find the engine Tessaro40.so beside it\n\n"},
    };
    RunAll(cases);
}

}  // namespace
