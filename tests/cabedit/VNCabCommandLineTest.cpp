// The program's command line and its ini file checks, run as a process:
// every message goes to standard error, nothing to standard output.
#include "VNCabProcess.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const std::string kUsage =
    "Command Line Cab File Editor\n\nUsage VNCAB cabfile options\n\nwhere\n\ncabfile      CAB file to operate on\n\n"
    "options:\n\n-i\"inifile\"  Specifies inifile with list of file groups and files\n"
    "-a           Add files listed in the inifile (-i option) to cabfile\n"
    "-x           Extract files listed in the inifile (-i option) from cabfile\n"
    "-r           Remove files listed in the inifile (-i option) from cabfile\n"
    "-l           List data file groups and files in cabfile to inifile (-i option)\n"
    "-lx          List all file groups and files in cabfile to inifile (-i option)\n"
    "-p           Media password (if media is password protected)\n\n";
const std::string kNoIni = "\nYou must specify ini file using -i option.\n\n";
const std::string kNoOperation = "\nYou must specify operation using -l, -x, -r, or -a option.\n\n";

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::string errors;
};

class VNCabCommandLine : public TempTreeTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(VNCabCommandLine, PrintsItsMessageAndExits) {
    const VNCabRun run = RunVNCab(GetParam().arguments, m_root, m_root);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.errors, GetParam().errors);
    EXPECT_EQ(run.output, "");
}

const std::string kLongName(300, 'n');

INSTANTIATE_TEST_SUITE_P(
    Cases, VNCabCommandLine,
    ::testing::Values(
        CommandCase{"NoArgument", {}, 1, kUsage},
        CommandCase{"QuestionDash", {"-?"}, 1, kUsage},
        CommandCase{"QuestionSlash", {"/?x"}, 1, kUsage},
        CommandCase{"CabinetAlone", {"c.hdr"}, 1, kNoIni},
        CommandCase{"NoIniOption", {"c.hdr", "-l", "-psecret"}, 1, kNoIni},
        CommandCase{"EmptyIniStillCounts", {"c.hdr", "-i"}, 1, kNoOperation},
        CommandCase{"NoOperation", {"c.hdr", "/Ilist.ini", "-P"}, 1, kNoOperation},
        CommandCase{"UnknownOption", {"c.hdr", "-l", "-q"}, 1, "\nUnknown option: -q\n\n"},
        CommandCase{"BeginsWithAnOperation", {"c.hdr", "-ab", "-il"}, 1, "\nUnknown option: -ab\n\n"},
        CommandCase{"NotAnOption", {"c.hdr", "list.ini"}, 1, "\nUnknown option: list.ini\n\n"},
        CommandCase{"SameOperationTwice", {"c.hdr", "-l", "-il", "-L"}, 1, "\nOptions -l and -L are exclusive.\n\n"},
        CommandCase{"TwoOperations", {"c.hdr", "/LX", "-x"}, 1, "\nOptions /LX and -x are exclusive.\n\n"},
        CommandCase{"CabinetPathTooLong", {kLongName + ".hdr", "-l", "-il"}, 1,
                    "\nThe cabinet path \"" + kLongName +
                        ".hdr\" is too long: its full form must fit in 259 characters.\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ini files that -a, -x and -r refuse before the cabinet is opened.
struct IniCase {
    const char* name;
    std::string bytes;  // none: no file
    int exitCode;
    std::string errorsAfterPath;  // what follows the quoted ini path
};

// A malformed file leaves the last error as it was: no failure.
const std::string kNoSystemError = "The operation completed successfully.\r\n\n\n";

class VNCabIniFile : public TempTreeTest, public ::testing::WithParamInterface<IniCase> {};

TEST_P(VNCabIniFile, IsRefusedWithItsMessage) {
    if (!GetParam().bytes.empty())
        std::ofstream(Native("list.ini"), std::ios::binary) << GetParam().bytes;
    const VNCabRun run = RunVNCab({"missing.hdr", "-a", "-ilist.ini"}, m_root, m_root);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    const std::string message = GetParam().exitCode == 4 ? "\nCould not open \"list.ini\"\n" : "\n\"list.ini\"";
    EXPECT_EQ(run.errors, message + GetParam().errorsAfterPath);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VNCabIniFile,
    ::testing::Values(
        IniCase{"Missing", "", 4, "The system cannot find the file specified.\r\n\n\n"},
        IniCase{"ProductInLowerCase", "[VNCAB Info]\r\nProduct=vncab\r\nVersion=2.0\r\n", 1,
                " is not a valid ini file.\n\n"},
        IniCase{"NoVersion", "[vncab info]\r\nProduct=VNCAB\r\n", 1, " is not a valid ini file.\n\n"},
        IniCase{"NoLineEnds", "[VNCAB Info]\nProduct=VNCAB\nVersion=2.0\n", 4, kNoSystemError},
        IniCase{"ZeroBytesFirst", std::string("\0[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n", 42), 1,
                " is not a valid ini file.\n\n"},
        IniCase{"NotText", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\r\n", 12), 4, kNoSystemError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VNCabIniFile, AHugeIniFileIsNotReadIn) {
    std::ofstream(Native("list.ini"), std::ios::binary) << "[VNCAB Info]\r\n";
    std::filesystem::resize_file(Native("list.ini"), (1ull << 32) + 100);
    const VNCabRun run = RunVNCab({"missing.hdr", "-x", "-ilist.ini"}, m_root, m_root);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.errors,
              "\nCould not open \"list.ini\"\nThe file size exceeds the limit allowed and cannot be saved.\r\n\n\n");
}

TEST_F(VNCabIniFile, AnEngineThatCannotBeFoundStopsInOrder) {
    // A copy of the program without the engine beside it, nor anywhere else.
    std::filesystem::copy_file(VNCAB_PROGRAM, Native("vncab"));
    setenv("VN_REGISTRY", Native("empty.db").c_str(), 1);
    const VNCabRun run = RunVNCab({"c.hdr", "-l", "-il"}, m_root, m_root, Native("vncab"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors.rfind("\nCannot start the cabinet engine: ", 0), 0u) << run.errors;
}

}  // namespace
