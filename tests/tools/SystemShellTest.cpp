/*
 * Runs the shell calls of CSystemShell and the folder browser of CSystem against a temporary
 * folder and registry. The fixture makes that folder the working directory and puts readme.vntest
 * in it; tests then register an opener under HKEY_CLASSES_ROOT and invoke verbs on the file. A
 * launched program is observed through launch-record.txt, because it runs apart from the test.
 * Dialogs are found by window title, and the modal browser is answered by a timer that must be set
 * before the browser opens.
 */
#include "tools/SystemShell.h"
#include "tools/System.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Window.h"

#include "support/TempRegistry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Writes the unnamed default value of the key, which is where file classes keep their class name
// and their command line. A failing ASSERT returns from this helper only, so the calling test
// would go on.
void SetClassValue(const std::string& key, const std::string& value)
{
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    // The size counts the terminating zero, as REG_SZ data requires.
    RegSetValueExA(created, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(created);
}

std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Every test works in a folder and a registry store of its own.
class SystemShellTest : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        // The working directory belongs to the whole process, so TearDown must put it back before
        // other tests run.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
        std::ofstream(m_folder / "readme.vntest") << "hi";
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        TempRegistryTest::TearDown();
    }
    CString File(const char* name) const { return (m_folder / name).c_str(); }

    std::filesystem::path m_previous;
};

TEST_F(SystemShellTest, OpenStartsTheFilesOpenerWithTheFile)
{
    SetClassValue(".vntest", "VNTest.File");
    SetClassValue("VNTest.File\\shell\\open\\command", std::string("\"") + TEST_LAUNCH_PROGRAM + "\" opened \"%1\"");
    // 1234 is a marker: the call must leave the caller's last error as it found it, even on
    // success.
    SetLastError(1234);
    ASSERT_TRUE(CSystemShell::InvokeVerb(File("readme.vntest"), "open", nullptr));
    EXPECT_EQ(GetLastError(), 1234u);
    std::filesystem::path record = m_folder / "launch-record.txt";
    // The opener runs on its own, so its record is polled for, at most 1000 times 10 ms, about ten
    // seconds.
    for (int wait = 0; wait < 1000 && !std::filesystem::exists(record); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines = Lines(record);
    // Three lines mean that the path arrived as one argument; the first line is not compared.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "opened");
    EXPECT_EQ(lines[2], (m_folder / "readme.vntest").string());
}

TEST_F(SystemShellTest, FailuresLeaveNoState)
{
    SetClassValue(".vntest", "VNTest.File");
    SetClassValue("VNTest.File\\shell\\open\\command", std::string("\"") + TEST_LAUNCH_PROGRAM + "\" \"%1\"");
    // Two verbs on a missing file, a verb without a registered command, and a file name that holds
    // a quote.
    for (const auto& [file, verb] : std::vector<std::pair<CString, CString>>{
             {File("missing.vntest"), "open"}, {File("missing.vntest"), "properties"}, {File("readme.vntest"), "print"},
             {File("quote\".vntest"), "open"}}) {
        // The quoted file really exists, so its refusal comes from the name and not from a missing
        // file.
        if (file.Find('"') >= 0)
            std::ofstream(static_cast<LPCSTR>(file)) << "x";
        SetLastError(1234);
        EXPECT_FALSE(CSystemShell::InvokeVerb(file, verb, nullptr)) << static_cast<LPCSTR>(file) << " " << static_cast<LPCSTR>(verb);
        EXPECT_EQ(GetLastError(), 1234u);
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder / "launch-record.txt"));
}

TEST_F(SystemShellTest, PropertiesOpenOurSheet)
{
    EXPECT_TRUE(CSystemShell::ShowFileProperties(File("readme.vntest"), nullptr));
    // The sheet is still there after the call has returned, so it does not block; the test has to
    // close it itself.
    HWND sheet = FindWindowA(WC_DIALOG, "readme.vntest Properties");
    ASSERT_NE(sheet, nullptr);
    DestroyWindow(sheet);
    EXPECT_FALSE(CSystemShell::ShowFileProperties(File("missing.vntest"), nullptr));
}

// Presses a button of the folder browser once its modal loop runs.
UINT pressedButton = IDOK;
// While the browser is not there yet the timer stays alive and tries again at its next tick. Once
// found, the timer is killed first so that the button is pressed just once.
void PressInBrowser(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND browser = FindWindowA(WC_DIALOG, "Browse For Folder");
    if (browser == nullptr)
        return;
    KillTimer(nullptr, timer);
    PostMessageA(browser, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(pressedButton), BN_CLICKED), 0);
}

TEST_F(SystemShellTest, BrowseForFolderOpensOnTheStartFolder)
{
    std::filesystem::create_directory(m_folder / "start");
    CPathEx start((m_folder / "start").c_str());
    pressedButton = IDOK;
    // BrowseForFolder returns only after the dialog closes, so the press has to be arranged
    // beforehand; the dialog's own message loop delivers the timer.
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &PressInBrowser);
    CPathEx chosen = CSystem::BrowseForFolder(nullptr, "Pick one", start);
    std::string home;
    // The browser answers in the home path form, so the native start folder is converted before
    // comparing.
    ASSERT_TRUE(ToHomePath((m_folder / "start").c_str(), home));
    EXPECT_STREQ(chosen, home.c_str());

    // Cancelling gives an empty path, although a start folder was passed.
    pressedButton = IDCANCEL;
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &PressInBrowser);
    EXPECT_TRUE(CSystem::BrowseForFolder(nullptr, "Pick one", start).IsEmpty());
}

}  // namespace
