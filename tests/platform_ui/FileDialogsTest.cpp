#include "PixelCanvas.h"
#include "SurfacePixels.h"

#include "platform/Files.h"
#include "platform/ShellInfo.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Paint.h"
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

// What the list shows once the dialog is on the screen: each entry's picture
// (16 x 16 pixels at the start of its row) and its name, and its bar.
struct ShownEntries {
    std::vector<std::string> names;
    std::vector<std::vector<COLORREF>> pictures;
    bool scrolls = false;
};

std::vector<COLORREF> Picture(HWND list, const RECT& row)
{
    std::vector<COLORREF> pixels;
    const int top = (row.top + row.bottom - 16) / 2;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(ClientPixel(list, row.left + 1 + x, top + y));
    return pixels;
}

// A hook's look at the dialog once it is shown: the open-file structure when
// message is the one posted after CDN_INITDONE, else nullptr.
LPOPENFILENAMEA ShownDialog(HWND child, UINT message, LPARAM lParam)
{
    if (message == WM_NOTIFY && reinterpret_cast<const OFNOTIFYA*>(lParam)->hdr.code == CDN_INITDONE)
        PostMessageA(child, WM_APP, 0, 0);
    if (message != WM_APP)
        return nullptr;
    return reinterpret_cast<LPOPENFILENAMEA>(GetWindowLongPtrA(child, DWLP_USER));
}

UINT_PTR LookingHook(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    auto* ofn = ShownDialog(child, message, lParam);
    if (ofn == nullptr)
        return FALSE;
    auto& shown = *reinterpret_cast<ShownEntries*>(ofn->lCustData);
    HWND frame = GetParent(child);
    HWND list = GetDlgItem(frame, lst1);
    UpdateWindow(list);
    for (int item = 0; item < 4; ++item) {
        char name[MAX_PATH] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(name));
        shown.names.emplace_back(name);
        RECT row{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
        shown.pictures.push_back(Picture(list, row));
    }
    shown.scrolls = (GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL) != 0;
    PostMessageA(frame, WM_COMMAND, IDCANCEL, 0);
    return FALSE;
}

UINT_PTR FocusHook(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    auto* ofn = ShownDialog(child, message, lParam);
    if (ofn == nullptr)
        return FALSE;
    HWND frame = GetParent(child);
    *reinterpret_cast<HWND*>(ofn->lCustData) = GetFocus() == GetDlgItem(frame, edt1) ? frame : nullptr;
    PostMessageA(frame, WM_COMMAND, IDCANCEL, 0);
    return FALSE;
}

// Shown, the dialog waits for the name in its File name box.
TEST_F(FileDialogs, TheNameBoxHasTheFocus)
{
    HWND typedIn = nullptr;
    ofn.lpfnHook = &FocusHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&typedIn);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_NE(typedIn, nullptr);
}

// The picture the system gives a name of those attributes, drawn on the window colour.
std::vector<COLORREF> SystemPicture(const char* name, DWORD attributes)
{
    SHFILEINFOA shell{};
    SHGetFileInfoA(name, attributes, &shell, sizeof shell, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    PixelCanvas canvas(16, 16, GetSysColor(COLOR_WINDOW));
    ImageList_Draw(VNSystemImageList(TRUE), shell.iIcon, canvas.dc(), 0, 0, ILD_TRANSPARENT);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(canvas.At(x, y));
    return pixels;
}

// Folders, then files, each with the system's picture of its kind; a list
// longer than the box scrolls.
TEST_F(FileDialogs, EntriesShowTheirPicturesAndScroll)
{
    std::filesystem::create_directory(folder / "sub");
    std::ofstream(folder / "notes.txt") << "x";
    std::ofstream(folder / "run.exe") << "x";
    for (int i = 0; i < 30; ++i)
        std::ofstream(folder / ("x" + std::to_string(i) + ".bin")) << "x";
    ShownEntries shown;
    ofn.lpfnHook = &LookingHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&shown);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    ASSERT_EQ(shown.names, (std::vector<std::string>{"..", "sub", "notes.txt", "run.exe"}));
    const auto folderPicture = SystemPicture("sub", FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(shown.pictures[0], folderPicture);
    EXPECT_EQ(shown.pictures[1], folderPicture);
    EXPECT_EQ(shown.pictures[2], SystemPicture("notes.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(shown.pictures[3], SystemPicture("run.exe", FILE_ATTRIBUTE_NORMAL));
    EXPECT_NE(shown.pictures[2], shown.pictures[3]);
    EXPECT_TRUE(shown.scrolls);
}

// Enter opens the folder chosen in the list, ".." too, whatever name was
// typed before; the dialog stays open. Run in both kinds of list.
struct Browsing {
    std::vector<std::string> folders;  // shown as each opened
    int step = 0;
};

void Keys(std::initializer_list<UINT> keys)
{
    for (UINT key : keys) {
        InjectKey(key, true);
        InjectKey(key, false);
    }
}

constexpr UINT browse = WM_APP + 3;

// Each step once the folder shows, from the dialog's own loop.
UINT_PTR BrowsingHook(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    auto* ofn = reinterpret_cast<LPOPENFILENAMEA>(GetWindowLongPtrA(child, DWLP_USER));
    if (message == WM_NOTIFY && reinterpret_cast<const OFNOTIFYA*>(lParam)->hdr.code == CDN_FOLDERCHANGE) {
        PostMessageA(child, browse, 0, 0);
        return FALSE;
    }
    if (message != browse)
        return FALSE;
    auto& browsing = *reinterpret_cast<Browsing*>(ofn->lCustData);
    HWND frame = GetParent(child);
    char shown[MAX_PATH] = {};
    GetDlgItemTextA(frame, stc4, shown, sizeof(shown));
    browsing.folders.emplace_back(shown);
    switch (browsing.step++) {
    case 0:  // the first listing: "..", "sub", then the files
        SetDlgItemTextA(frame, edt1, "plain.txt");
        SetFocus(GetDlgItem(frame, lst1));
        Keys({VK_HOME, VK_DOWN, VK_RETURN});
        break;
    case 1:  // in sub: ".." first
        Keys({VK_HOME, VK_RETURN});
        break;
    default:
        PostMessageA(frame, WM_COMMAND, IDCANCEL, 0);
        break;
    }
    return TRUE;
}

class FileDialogEnter : public FileDialogs, public testing::WithParamInterface<DWORD> {};

TEST_P(FileDialogEnter, OpensTheFolderChosenInTheList)
{
    std::filesystem::create_directory(folder / "sub");
    std::ofstream(folder / "sub" / "inner.txt") << "x";
    std::ofstream(folder / "plain.txt") << "x";
    char file[MAX_PATH] = {};
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    Browsing browsing;
    ofn.Flags |= GetParam();
    ofn.lpfnHook = &BrowsingHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&browsing);
    EXPECT_FALSE(GetOpenFileNameA(&ofn)) << "no file was chosen: " << file;
    EXPECT_EQ(browsing.folders, (std::vector<std::string>{folder.string(), (folder / "sub").string(), folder.string()}));
}

INSTANTIATE_TEST_SUITE_P(Lists, FileDialogEnter, testing::Values(DWORD{0}, DWORD{OFN_ALLOWMULTISELECT}),
                         [](const auto& info) { return info.param != 0 ? "Multiple" : "Single"; });

// A name refused tells why in the platform's message box over the dialog
// (its title, the warning icon, native paths), and the dialog stays open.
struct Refusal {
    const char* name;
    DWORD flags;
    const char* typed;
    std::string message;  // "@" stands for the folder, natively
};

struct RefusalSeen {
    const char* typed = nullptr;
    std::string caption;
    std::string text;
    bool icon = false;
    bool frameDisabled = false;
    bool openAfter = false;
};

constexpr UINT lookAtTheBox = WM_APP + 1;
constexpr UINT afterTheBox = WM_APP + 2;

UINT_PTR RefusalHook(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    auto* ofn = reinterpret_cast<LPOPENFILENAMEA>(GetWindowLongPtrA(child, DWLP_USER));
    HWND frame = GetParent(child);
    if (message == WM_NOTIFY && reinterpret_cast<const OFNOTIFYA*>(lParam)->hdr.code == CDN_INITDONE) {
        auto& seen = *reinterpret_cast<RefusalSeen*>(ofn->lCustData);
        SetDlgItemTextA(frame, edt1, seen.typed);
        // Handled inside the box's own loop while it shows.
        PostMessageA(frame, WM_COMMAND, IDOK, 0);
        PostMessageA(child, lookAtTheBox, 0, 0);
        return FALSE;
    }
    if (message == lookAtTheBox) {
        auto& seen = *reinterpret_cast<RefusalSeen*>(ofn->lCustData);
        HWND box = GetActiveWindow();
        if (box != frame && box != nullptr && GetDlgItem(box, IDC_MESSAGEBOX_TEXT) != nullptr) {
            char text[1024] = {};
            GetWindowTextA(box, text, sizeof text);
            seen.caption = text;
            GetDlgItemTextA(box, IDC_MESSAGEBOX_TEXT, text, sizeof text);
            seen.text = text;
            seen.icon = GetDlgItem(box, IDC_MESSAGEBOX_ICON) != nullptr;
            seen.frameDisabled = !IsWindowEnabled(frame);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        PostMessageA(child, afterTheBox, 0, 0);
        return TRUE;
    }
    if (message == afterTheBox) {
        reinterpret_cast<RefusalSeen*>(ofn->lCustData)->openAfter = IsWindowVisible(frame) && IsWindowEnabled(frame);
        PostMessageA(frame, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    return FALSE;
}

class FileDialogRefusals : public FileDialogs, public testing::WithParamInterface<Refusal> {};

TEST_P(FileDialogRefusals, TellWhyAndLeaveTheDialogOpen)
{
    const Refusal& refusal = GetParam();
    std::ofstream(folder / "here.txt") << "x";
    char file[MAX_PATH] = {};
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    RefusalSeen seen;
    seen.typed = refusal.typed;
    ofn.Flags |= refusal.flags;
    ofn.lpfnHook = &RefusalHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&seen);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0U);
    std::string expected = refusal.message;
    if (size_t at = expected.find('@'); at != std::string::npos)
        expected.replace(at, 1, folder.string());
    EXPECT_EQ(seen.text, expected);
    EXPECT_EQ(seen.caption, "Open");
    EXPECT_TRUE(seen.icon);
    EXPECT_TRUE(seen.frameDisabled) << "the box is the dialog's";
    EXPECT_TRUE(seen.openAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileDialogRefusals,
    testing::Values(
        Refusal{"MissingFile", OFN_FILEMUSTEXIST, "missing.txt",
                "@/missing.txt\nFile not found.\nCheck the file name and try again."},
        Refusal{"MissingFolder", OFN_PATHMUSTEXIST, "nowhere\\here.txt",
                "@/nowhere/here.txt\nPath does not exist.\nCheck the path and try again."},
        Refusal{"MissingFolderOfAFileThatMustExist", OFN_FILEMUSTEXIST, "nowhere/here.txt",
                "@/nowhere/here.txt\nPath does not exist.\nCheck the path and try again."},
        Refusal{"InvalidName", 0, "a<b>.txt", "a<b>.txt\nThe file name is not valid."},
        Refusal{"TwoNamesWhereOneIsAllowed", OFN_FILEMUSTEXIST, "\"here.txt\" \"here.txt\"",
                "\"here.txt\" \"here.txt\"\nThe file name is not valid."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
