// The program's command line and its ini file checks, run as a process:
// every message goes to standard error, only the usage asked for goes to
// standard output.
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
    "-p           Media password (if media is password protected)\n"
    "-h, --help   Print this text on standard output\n\n"
    "The cabfile and the options may come in any order. The inifile follows -i\n"
    "in the same argument (-ilist.ini) or as the next one (-i list.ini); the\n"
    "password follows -p in the same argument (-psecret). Options begin with -\n"
    "or /. An argument that begins with / is an option only when it is /a, /l,\n"
    "/lx, /r, /x or /? exactly, or /i or /p followed by text without another /:\n"
    "/ilist.ini is an option, /home/ann/media1.hdr and /images/x.hdr are paths.\n"
    "Write a file whose name begins with - as ./-name. Paths are native\n"
    "(/home/ann/list.ini, sub/list.ini) or in the form C:\\home\\ann\\list.ini.\n\n";
const std::string kNoIni = "\nYou must specify ini file using -i option.\n\n";
const std::string kNoOperation = "\nYou must specify operation using -l, -x, -r, or -a option.\n\n";

std::string kUnknown(const std::string& option) { return "\nUnknown option: " + option + "\nTry vncab --help.\n\n"; }

std::string kIniNeedsName(const std::string& option) {
    return "\n" + option + " needs a file name: the ini file follows it, as in -i list.ini or -ilist.ini.\n\n";
}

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
        CommandCase{"QuestionSlash", {"/?x"}, 1, kUsage},
        CommandCase{"OptionsWithoutCabinet", {"-l", "-ilist.ini"}, 1, kUsage},
        CommandCase{"CabinetAlone", {"c.hdr"}, 1, kNoIni},
        CommandCase{"NoIniOption", {"c.hdr", "-l", "-psecret"}, 1, kNoIni},
        CommandCase{"IniOptionWithNothingAfterIt", {"c.hdr", "-l", "-i"}, 1, kIniNeedsName("-i")},
        CommandCase{"IniOptionWithAnEmptyName", {"-I", "", "c.hdr", "-x"}, 1, kIniNeedsName("-I")},
        CommandCase{"SlashIniOptionAlone", {"c.hdr", "/i"}, 1, kIniNeedsName("/i")},
        CommandCase{"IniPathIsTheNextArgument", {"c.hdr", "-I", "-l"}, 1, kNoOperation},
        CommandCase{"NoOperation", {"c.hdr", "/Ilist.ini", "-P"}, 1, kNoOperation},
        CommandCase{"AbsoluteCabinetLast", {"-i", "list.ini", "/tmp/vn-none/c.hdr"}, 1, kNoOperation},
        CommandCase{"AbsoluteCabinetFirst", {"/c.hdr", "-l"}, 1, kNoIni},
        CommandCase{"SlashValueWithAnotherSlashIsAPath", {"/psecret/x", "/l"}, 1, kNoIni},
        CommandCase{"DashNameAsAPath", {"-l", "./-x.hdr"}, 1, kNoIni},
        CommandCase{"UnknownOption", {"c.hdr", "-l", "-q"}, 1, kUnknown("-q")},
        CommandCase{"LongOptionItDoesNotHave", {"--version"}, 1, kUnknown("--version")},
        CommandCase{"BeginsWithAnOperation", {"c.hdr", "-ab", "-il"}, 1, kUnknown("-ab")},
        CommandCase{"TwoCabinets", {"c.hdr", "list.ini"}, 1, "\nOnly one cabinet can be given: c.hdr and list.ini.\n\n"},
        CommandCase{"PathThatBeginsLikeAnOption", {"c.hdr", "/images/list.ini"}, 1,
                    "\nOnly one cabinet can be given: c.hdr and /images/list.ini.\n\n"},
        CommandCase{"SameOperationTwice", {"c.hdr", "-l", "-il", "-L"}, 1, "\nOptions -l and -L are exclusive.\n\n"},
        CommandCase{"TwoOperations", {"/LX", "c.hdr", "-x"}, 1, "\nOptions /LX and -x are exclusive.\n\n"},
        CommandCase{"CabinetPathTooLong", {kLongName + ".hdr", "-l", "-il"}, 1,
                    "\nThe cabinet path \"" + kLongName +
                        ".hdr\" is too long: its full form must fit in 259 characters.\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Asked for, the usage goes to standard output and the run succeeds, whatever
// else the command line holds.
class VNCabHelp : public TempTreeTest {};

TEST_F(VNCabHelp, PrintsTheUsageOnStandardOutput) {
    const std::vector<std::vector<std::string>> commandLines = {
        {"--help"}, {"-h"}, {"-H"}, {"-?"}, {"/?"}, {"c.hdr", "-l", "--help"}, {"-x", "-h", "-q"}};
    for (const auto& arguments : commandLines) {
        SCOPED_TRACE(arguments.back());
        const VNCabRun run = RunVNCab(arguments, m_root, m_root);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, kUsage);
        EXPECT_EQ(run.errors, "");
    }
}

// Ini files that -a, -x and -r refuse before the cabinet is opened.
struct IniCase {
    const char* name;
    std::string bytes;  // none: no file
    int exitCode;
    std::string errors;
};

class VNCabIniFile : public TempTreeTest, public ::testing::WithParamInterface<IniCase> {};

TEST_P(VNCabIniFile, IsRefusedWithItsMessage) {
    if (!GetParam().bytes.empty())
        std::ofstream(Native("list.ini"), std::ios::binary) << GetParam().bytes;
    const VNCabRun run = RunVNCab({"missing.hdr", "-a", "-ilist.ini"}, m_root, m_root);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.errors, GetParam().errors);
}

const std::string kNotValid = "\n\"list.ini\" is not a valid ini file: ";
const std::string kNotIni = "\n\"list.ini\" is not an ini file: ";

INSTANTIATE_TEST_SUITE_P(
    Cases, VNCabIniFile,
    ::testing::Values(
        IniCase{"Missing", "", 4, "\nCould not open \"list.ini\"\nNo such file or directory\n\n"},
        IniCase{"ProductInLowerCase", "[VNCAB Info]\r\nProduct=vncab\r\nVersion=2.0\r\n", 1,
                kNotValid + "its Product is \"vncab\", not \"VNCAB\".\n\n"},
        IniCase{"NoVersion", "[vncab info]\r\nProduct=VNCAB\r\n", 1,
                kNotValid + "its section [VNCAB Info] has no Version.\n\n"},
        IniCase{"WrongVersion", "[VNCAB Info]\nProduct=VNCAB\nVersion=3.0\n", 1,
                kNotValid + "its Version is \"3.0\", not \"2.0\".\n\n"},
        IniCase{"NoInfoSection", "[Program]\nFile1=\"a.txt\"\n", 1, kNotValid + "it has no section [VNCAB Info].\n\n"},
        IniCase{"ProductTwice", "[VNCAB Info]\nProduct=VNCAB\nVersion=2.0\nproduct=VNCAB\n", 1,
                kNotValid + "line 4: the key \"product\" of section [VNCAB Info] is there already (line 2).\n\n"},
        IniCase{"PasswordTwice",
                "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n[ComponentPasswords]\r\nA=1\r\n\r\na=2\r\n", 1,
                kNotValid + "line 8: the key \"a\" of section [ComponentPasswords] is there already (line 6).\n\n"},
        IniCase{"HeaderWithoutBracket", "[VNCAB Info\nProduct=VNCAB\n", 4,
                kNotIni + "line 1: a section header must end with ']'.\n\n"},
        IniCase{"ZeroBytesFirst", std::string("\0[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n", 42), 4,
                kNotIni + "line 1: it holds a zero byte, which no text holds.\n\n"},
        IniCase{"ZeroByteInAnEntry",
                std::string("[VNCAB Info]\nProduct=VNCAB\nVersion=2.0\n[Program]\nFile1=\"a.txt\"") + '\0' + "\nFile2=\"b\"\n", 4,
                kNotIni + "line 5: it holds a zero byte, which no text holds.\n\n"},
        IniCase{"QuoteOfAFileNotClosed", "[VNCAB Info]\nProduct=VNCAB\nVersion=2.0\n[Program]\nFile1=\"a.txt\n", 4,
                kNotIni + "line 5: the double quote before the file name is not closed.\n\n"},
        IniCase{"QuoteOfAPathNotClosed",
                "[VNCAB Info]\nProduct=VNCAB\nVersion=2.0\n\n[Program]\n; out/ is meant\nFile1=\"a.txt\",\"out/\n", 4,
                kNotIni + "line 7: the double quote before the path is not closed.\n\n"},
        IniCase{"PathNotQuoted", "[VNCAB Info]\nProduct=VNCAB\nVersion=2.0\n[Program]\nFile1=\"a.txt\", out/\n", 4,
                kNotIni + "line 5: the path after the comma is not in double quotes.\n\n"},
        IniCase{"TextAfterTheFile", "[VNCAB Info]\nProduct=VNCAB\nVersion=2.0\n[Program]\nFile1=\"a.txt\" \"out/\"\n", 4,
                kNotIni + "line 5: the file name in double quotes is followed by something other than a comma.\n\n"},
        IniCase{"NotText", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\r\n", 12), 4,
                kNotIni + "line 1: it holds a zero byte, which no text holds.\n\n"},
        IniCase{"NotTextWithoutZeroBytes", "\x89PNG\r\n\x1a\n", 4,
                kNotIni + "line 1: an entry comes before the first section header.\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VNCabIniFile, AHugeIniFileIsNotReadIn) {
    std::ofstream(Native("list.ini"), std::ios::binary) << "[VNCAB Info]\r\n";
    std::filesystem::resize_file(Native("list.ini"), (1ull << 32) + 100);
    const VNCabRun run = RunVNCab({"missing.hdr", "-x", "-ilist.ini"}, m_root, m_root);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.errors,
              "\nCould not open \"list.ini\"\nFile too large\n\n");
}

TEST_F(VNCabIniFile, AnEngineThatCannotBeFoundStopsInOrder) {
#ifdef __clang__
    // There the engine's load is the program's own request, and the copy
    // keeps the program's run path, which names the build folder.
    GTEST_SKIP() << "the copy's run path still leads to the build's engine";
#endif
    // A copy of the program without the engine beside it, nor anywhere else.
    std::filesystem::copy_file(VNCAB_PROGRAM, Native("vncab"));
    setenv("VN_REGISTRY", Native("empty.db").c_str(), 1);
    const VNCabRun run = RunVNCab({"c.hdr", "-l", "-il"}, m_root, m_root, Native("vncab"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors.rfind("\nCannot start the cabinet engine: ", 0), 0u) << run.errors;
}

}  // namespace
