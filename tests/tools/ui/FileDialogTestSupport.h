// What the file dialogs' tests share: a temporary folder with files, the
// entries of a filter and the names the dialog lists.
#pragma once

#include "ControlTestSupport.h"

#include "platform/Files.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The entries of a filter: texts up to the empty one.
inline std::vector<std::string> FilterEntries(LPCSTR filter)
{
    std::vector<std::string> entries;
    for (const char* at = filter; at != nullptr && *at != '\0'; at += entries.back().size() + 1)
        entries.emplace_back(at);
    return entries;
}

// Answers OK to the next message box the dialog shows (a refused name), keeps
// its text in boxTexts, then runs next: steps of a script that come after the
// refusal, posted once the box is going.
inline std::vector<std::string> boxTexts;
inline std::function<void()> afterTheBox;

inline void AnswerTheBoxThen(std::function<void()> next)
{
    afterTheBox = std::move(next);
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer, DWORD) {
        HWND box = GetActiveWindow();
        if (box == nullptr || GetDlgItem(box, IDC_MESSAGEBOX_TEXT) == nullptr)
            return;
        KillTimer(nullptr, timer);
        char text[1024] = {};
        GetDlgItemTextA(box, IDC_MESSAGEBOX_TEXT, text, sizeof text);
        boxTexts.emplace_back(text);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (afterTheBox)
            std::exchange(afterTheBox, nullptr)();
    });
}

// The names in the dialog's list, in order.
inline std::vector<std::string> ListedNames(HWND frame)
{
    std::vector<std::string> names;
    auto count = SendDlgItemMessageA(frame, lst1, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char name[MAX_PATH] = {};
        SendDlgItemMessageA(frame, lst1, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
        names.emplace_back(name);
    }
    return names;
}

// A test with a temporary folder of files (each holding its name) and
// subfolders; home is the folder's path in the platform's form.
class FileDialogFolderTest : public ControlTest {
protected:
    void MakeFolder(const char* stem, std::initializer_list<const char*> files,
                    std::initializer_list<const char*> subfolders)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        for (const char* name : files)
            std::ofstream(folder / name) << name;
        for (const char* name : subfolders)
            std::filesystem::create_directories(folder / name);
        ToHomePath(folder.c_str(), home);
    }
    void TearDown() override
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
        ControlTest::TearDown();
    }

    std::filesystem::path folder;
    std::string home;
};
