#include "platform/Files.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// What the hook was told, and the name it types before OK.
struct HookLog {
    std::vector<std::string> events;
    const char* typed = nullptr;
};

HookLog* LogOf(HWND child)
{
    auto* ofn = reinterpret_cast<LPOPENFILENAMEA>(GetWindowLongPtrA(child, DWLP_USER));
    return reinterpret_cast<HookLog*>(ofn->lCustData);
}

UINT_PTR Hook(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* ofn = reinterpret_cast<LPOPENFILENAMEA>(lParam);
        reinterpret_cast<HookLog*>(ofn->lCustData)->events.push_back("init dialog");
        return TRUE;
    }
    if (message != WM_NOTIFY)
        return FALSE;
    HookLog& log = *LogOf(child);
    const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
    HWND frame = GetParent(child);
    switch (notice->hdr.code) {
    case CDN_INITDONE:
        log.events.push_back("init done");
        PostMessageA(frame, WM_COMMAND, pshHelp, 0);
        PostMessageA(GetDlgItem(frame, edt1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(log.typed));
        PostMessageA(frame, WM_COMMAND, IDOK, 0);
        break;
    case CDN_FOLDERCHANGE: {
        // The folder shows natively.
        char shown[MAX_PATH] = {};
        GetDlgItemTextA(frame, stc4, shown, sizeof(shown));
        log.events.push_back(std::string("folder ") + shown);
        break;
    }
    case CDN_HELP: {
        bool shown = (GetWindowLongPtrA(GetDlgItem(frame, pshHelp), GWL_STYLE) & WS_VISIBLE) != 0;
        log.events.push_back(shown ? "help" : "hidden help");
        break;
    }
    case CDN_FILEOK:
        log.events.push_back(std::string("file ok ") + notice->lpOFN->lpstrFile);
        break;
    default:
        break;
    }
    return FALSE;
}

class FileDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "filedialogs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        ToHomePath(folder.c_str(), home);
        ofn.lStructSize = sizeof(ofn);
        ofn.lpstrInitialDir = home.c_str();
        ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
        ofn.lpfnHook = &Hook;
        ofn.lCustData = reinterpret_cast<LPARAM>(&log);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string home;
    HookLog log;
    OPENFILENAMEA ofn{};
};

TEST_F(FileDialogs, TheHookHearsEachStepInOrderAndTheAnswerIsInPlaceBeforeFileOk)
{
    std::ofstream(folder / "plain.txt") << "x";
    char file[MAX_PATH] = {};
    char title[MAX_PATH] = {};
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof(title);
    log.typed = "plain.txt";
    ofn.Flags |= OFN_SHOWHELP;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    std::string path = home + "\\plain.txt";
    EXPECT_EQ(log.events, (std::vector<std::string>{"init dialog", "init done", "folder " + folder.string(), "help",
                                                    "file ok " + path}));
    EXPECT_EQ(std::string(file), path);
    EXPECT_EQ(std::string(title), "plain.txt");
    EXPECT_EQ(ofn.nFileOffset, home.size() + 1);
    EXPECT_EQ(std::string(file + ofn.nFileExtension), "txt");
    EXPECT_EQ(CommDlgExtendedError(), 0U);
}

// A name of several-byte characters: the title buffer takes whole characters only.
struct BufferCase {
    DWORD titleSize;
    std::string title;
};

class FileDialogBuffers : public FileDialogs, public testing::WithParamInterface<BufferCase> {};

const std::string accented = "\xC3\xA9\xE2\x82\xAC.txt";  // "é€.txt"

TEST_P(FileDialogBuffers, HonourTheirSizes)
{
    const BufferCase& given = GetParam();
    std::ofstream(folder / accented) << "x";
    std::string path = home + "\\" + accented;
    char file[MAX_PATH] = {};
    std::vector<char> title(given.titleSize + 4, '\x7F');
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = given.titleSize;
    log.typed = accented.c_str();
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(file), path);
    EXPECT_EQ(std::string(title.data()), given.title);
    EXPECT_EQ(title[given.titleSize], '\x7F');
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileDialogBuffers,
                         testing::Values(BufferCase{MAX_PATH, accented},
                                         // "é" and half of "€" fit: the half is left out.
                                         BufferCase{5, "\xC3\xA9"}, BufferCase{2, ""},
                                         BufferCase{6, "\xC3\xA9\xE2\x82\xAC"}));

TEST_F(FileDialogs, AFileBufferTooSmallTellsTheSizeNeeded)
{
    std::ofstream(folder / accented) << "x";
    std::string path = home + "\\" + accented;
    for (DWORD size : {static_cast<DWORD>(path.size()), DWORD{2}}) {
        std::vector<char> file(size + 2, '\x7F');
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = size;
        ofn.lpstrFileTitle = nullptr;
        log.typed = accented.c_str();
        EXPECT_FALSE(GetOpenFileNameA(&ofn));
        EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
        WORD needed = 0;
        std::memcpy(&needed, file.data(), sizeof(needed));
        EXPECT_EQ(needed, path.size() + 1);
        EXPECT_EQ(file[size], '\x7F') << "nothing written past the buffer";
    }
}

}  // namespace
