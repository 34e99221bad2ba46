#include "platform/ShellDialogs.h"
#include "platform/Files.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class ShellWindows : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "shellwindows-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::filesystem::create_directories(folder / "first");
        std::filesystem::create_directories(folder / "second" / "inner");
        std::ofstream(folder / "notes.txt") << "twelve bytes";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static std::string Home(const std::filesystem::path& path)
    {
        std::string home;
        ToHomePath(path.c_str(), home);
        return home;
    }

    std::filesystem::path folder;
};

// The callback of a test: what it was told, and a script of what it does.
struct Browse {
    std::vector<std::string> selections;
    std::vector<std::string> shown;  // the folder as the dialog shows it then
    bool initialized = false;
    std::string startAt;
};

int Callback(HWND dialog, UINT message, LPARAM param, LPARAM data)
{
    auto& browse = *reinterpret_cast<Browse*>(data);
    char path[MAX_PATH] = {};
    if (message == BFFM_SELCHANGED && SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(param), path)) {
        browse.selections.push_back(path);
        char shown[MAX_PATH] = {};
        GetDlgItemTextA(dialog, 0x3001, shown, sizeof(shown));
        browse.shown.push_back(shown);
    }
    if (message == BFFM_INITIALIZED) {
        browse.initialized = true;
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(browse.startAt.c_str()));
        // The user opens the second subfolder of the list (after "..") and confirms.
        HWND list = GetWindow(GetDlgItem(dialog, IDOK), GW_HWNDFIRST);
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            char className[16] = {};
            GetClassNameA(child, className, sizeof(className));
            if (std::string(className) == "ListBox")
                list = child;
        }
        auto index = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("second"));
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(list)), LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list));
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return 0;
}

TEST_F(ShellWindows, TheFolderBrowserFollowsItsCallbackAndTheUser)
{
    Browse browse;
    browse.startAt = Home(folder);
    char name[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.pszDisplayName = name;
    info.lpszTitle = "Where?";
    info.lpfn = &Callback;
    info.lParam = reinterpret_cast<LPARAM>(&browse);
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    ASSERT_NE(chosen, nullptr);
    char path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetPathFromIDListA(chosen, path));
    CoTaskMemFree(chosen);
    EXPECT_EQ(std::string(path), Home(folder / "second"));
    EXPECT_STREQ(name, "second");
    EXPECT_TRUE(browse.initialized);
    ASSERT_GE(browse.selections.size(), 2u);
    EXPECT_EQ(browse.selections[browse.selections.size() - 2], Home(folder));
    EXPECT_EQ(browse.selections.back(), Home(folder / "second"));
    EXPECT_EQ(browse.shown.back(), (folder / "second").string());
}

TEST_F(ShellWindows, ThePropertiesSheetTellsTheFilesFacts)
{
    std::string file = Home(folder / "notes.txt");
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof(info);
    info.lpVerb = "properties";
    info.lpFile = file.c_str();
    ASSERT_TRUE(ShellExecuteExA(&info));
    HWND sheet = FindWindowA(WC_DIALOG, "notes.txt Properties");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(IsWindowVisible(sheet));
    std::vector<std::string> values;
    for (int id = 0x3101; id <= 0x3104; ++id) {
        char text[MAX_PATH] = {};
        GetDlgItemTextA(sheet, id, text, sizeof(text));
        values.push_back(text);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"notes.txt", "TXT File", folder.string(), "12 bytes"}));
    char modified[64] = {};
    GetDlgItemTextA(sheet, 0x3106, modified, sizeof(modified));
    EXPECT_EQ(std::string(modified).size(), 19u);  // yyyy-mm-dd hh:mm:ss
    EXPECT_EQ(IsDlgButtonChecked(sheet, 0x3108), BST_UNCHECKED);  // not read-only
    SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(sheet));
}

TEST(ShellItemLists, CarryOnePath)
{
    LPITEMIDLIST list = VNPathToIDList("C:\\some\\folder");
    char path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetPathFromIDListA(list, path));
    EXPECT_STREQ(path, "C:\\some\\folder");
    CoTaskMemFree(list);
    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
    EXPECT_STREQ(path, "");
}

}  // namespace
