/*
 * Starts a small test program through CSystem and the process calls, then reads back the
 * launch-record.txt it leaves in its working folder. The first line of the record is that folder
 * and each later line is one argument, so a single comparison covers both. Launches given true
 * have finished when the call returns and are read at once, while programs started by RegisterFile
 * are waited for by polling. The program is mostly run from a copy inside the temporary tree,
 * under names that need quoting.
 */
#include "tools/System.h"

#include "support/TempFolder.h"

#include "platform/Process.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Text(const CString& text) { return std::string(static_cast<LPCSTR>(text), text.GetLength()); }

// Gives a native path the spelling CSystem uses, so that launch paths and recorded error paths
// compare as text.
CPathEx HomeForm(const std::string& native) {
    char path[4096];
    GetFullPathNameA(native.c_str(), sizeof path, path, nullptr);
    return path;
}

class SystemLaunchTest : public TempTreeTest {
protected:
    // The test program copied into a folder whose name needs quoting.
    std::string InstallProgram(const std::string& name = "launch me.exe", const std::string& folderName = "my progs; x") {
        const fs::path folder = fs::path(m_root) / folderName;
        fs::create_directories(folder);
        fs::copy_file(TEST_LAUNCH_PROGRAM, folder / name, fs::copy_options::overwrite_existing);
        return (folder / name).string();
    }
    // The folder and arguments the program recorded, once it has written them.
    static std::vector<std::string> Record(const fs::path& folder, bool waitForIt) {
        const fs::path file = folder / "launch-record.txt";
        // 3000 tries of 10 ms give the program about 30 seconds. After that the missing file
        // yields an empty list, so the comparison fails instead of the test hanging.
        for (int tries = 0; waitForIt && !fs::exists(file) && tries < 3000; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream record(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(record, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(SystemLaunchTest, ArgumentsReachTheProgramAsAListWithoutAShell) {
    const std::string program = InstallProgram();
    const fs::path folder = fs::path(program).parent_path();
    // Only blanks outside quotes split the text, so $(touch x) becomes the two arguments $(touch
    // and x), and \" gives a plain quote. The folder and 11 arguments make up the record.
    ASSERT_TRUE(CSystem::LaunchApplication(HomeForm(program), "\"a b\" c;d $(touch x) `touch y` | > z 'q' \\\"w\\\"",
                                           true, SW_SHOWNORMAL));
    const std::vector<std::string> expected = {folder.string(), "a b", "c;d", "$(touch", "x)", "`touch",
                                               "y`",            "|",   ">",   "z",       "'q'", "\"w\""};
    EXPECT_EQ(Record(folder, false), expected);
    // The program ran in this folder, so a shell acting on touch or > would have left these files
    // here.
    EXPECT_FALSE(fs::exists(folder / "x"));
    EXPECT_FALSE(fs::exists(folder / "y"));
    EXPECT_FALSE(fs::exists(folder / "z"));
}

TEST_F(SystemLaunchTest, CommandLineInAGivenFolder) {
    const std::string program = InstallProgram();
    // The whole command line is passed as one text, so the program's path needs quotes of its own
    // because of its blanks.
    const CPathEx commandLine = "\"" + HomeForm(program) + "\" one";
    ASSERT_TRUE(CSystem::LaunchApplication2(commandLine, HomeForm(m_root.string()), true, SW_HIDE));
    EXPECT_EQ(Record(m_root, false), (std::vector<std::string>{m_root.string(), "one"}));
}

TEST_F(SystemLaunchTest, AProgramThatCannotStartIsReported) {
    const CPathEx missing = HomeForm((m_root / "none.exe").string());
    EXPECT_FALSE(CSystem::LaunchApplication(missing, "/s", true, SW_SHOWNORMAL));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Only the enclosing quotes go: the first and, were it one, the last character.
    EXPECT_EQ(Text(CSystem::GetLastSystemErrorPath()), Text(missing) + "\" /s");

    const std::string program = InstallProgram();
    // The program exists and only the working folder is missing, which must give a code other than
    // that for a missing program.
    EXPECT_FALSE(CSystem::LaunchApplication2("\"" + HomeForm(program) + "\"", HomeForm((m_root / "gone").string()), true,
                                             SW_SHOWNORMAL));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST_F(SystemLaunchTest, ProgramsAreRegisteredByTheirSwitch) {
    const std::string program = InstallProgram("server.EXE", "my servers");
    const fs::path folder = fs::path(program).parent_path();
    EXPECT_EQ(CSystem::RegisterFile(HomeForm(program), true), 0);
    EXPECT_EQ(Record(folder, true), (std::vector<std::string>{folder.string(), "/REGSERVER"}));
    // The first run's record must go, or the next wait would end at once and read the old switch.
    fs::remove(folder / "launch-record.txt");
    EXPECT_EQ(CSystem::RegisterFile(HomeForm(program), false), 0);
    EXPECT_EQ(Record(folder, true), (std::vector<std::string>{folder.string(), "/UNREGSERVER"}));
}

TEST_F(SystemLaunchTest, ExitCodesAndWaits) {
    const std::string line = std::string("\"") + TEST_LAUNCH_PROGRAM + "\" exit=7";
    // CreateProcessA may write into its command line, so it gets a modifiable copy that ends in a
    // zero.
    std::vector<char> writable(line.begin(), line.end());
    writable.push_back('\0');
    STARTUPINFOA startup{};
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, m_root.c_str(),
                               &startup, &process));
    // The exit code can be read only after this wait; before the program ends, GetExitCodeProcess
    // reports STILL_ACTIVE.
    EXPECT_EQ(WaitForSingleObject(process.hThread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(CloseHandle(process.hProcess));
    EXPECT_TRUE(CloseHandle(process.hThread));
    // A closed handle makes the wait fail at once, rather than report the finished process again.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), WAIT_FAILED);
    EXPECT_EQ(Record(m_root, false), (std::vector<std::string>{m_root.string(), "exit=7"}));
}

}  // namespace
