#include "PixelCanvas.h"

#include "platform/Errors.h"
#include "platform/ResourceChain.h"
#include "platform/ui/Images.h"
#include "platform/ui/Menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TypedCase {
    const char* name;
    LPCSTR type;
    DWORD size;
};

class ProgramResources : public testing::TestWithParam<TypedCase> {};

TEST_P(ProgramResources, OneIdAnswersEachTypeItsOwnData) {
    const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1), GetParam().type);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Resources, ProgramResources,
                         testing::Values(TypedCase{"bitmap", RT_BITMAP, 136}, TypedCase{"group_icon", RT_GROUP_ICON, 34},
                                         TypedCase{"toolbar", RT_TOOLBAR, 14}, TypedCase{"menu", RT_MENU, 92},
                                         TypedCase{"dialog", RT_DIALOG, 132}, TypedCase{"version", RT_VERSION, 268}),
                         [](const testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

TEST(Resources, MissingOnesSayWhatIsMissing) {
    SetLastError(0);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(77), RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(99)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(FindResourceExA(nullptr, RT_BITMAP, MAKEINTRESOURCEA(1), 0x0407), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
    EXPECT_NE(FindResourceA(nullptr, "named", RT_RCDATA), nullptr) << "names compare without case";
}

TEST(Resources, LanguagesPickTheirOwnEntry) {
    const HRSRC neutral = FindResourceExA(nullptr, RT_MENU, MAKEINTRESOURCEA(1), LANG_NEUTRAL);
    const HRSRC german = FindResourceExA(nullptr, RT_MENU, MAKEINTRESOURCEA(1), 0x0407);
    ASSERT_NE(german, nullptr);
    EXPECT_NE(neutral, german);
    const HMENU menu = LoadMenuIndirectA(LockResource(LoadResource(nullptr, german)), SizeofResource(nullptr, german));
    char text[32];
    GetMenuStringA(menu, 0, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ(text, "&Hilfe");
    DestroyMenu(menu);
}

BOOL CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
    reinterpret_cast<std::vector<std::string>*>(param)->push_back(
        IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name);
    return TRUE;
}

TEST(Resources, EnumerationNamesEachOnce) {
    std::vector<std::string> names;
    ASSERT_TRUE(EnumResourceNamesA(nullptr, RT_MENU, CollectName, reinterpret_cast<LONG_PTR>(&names)));
    EXPECT_EQ(names, std::vector<std::string>{"#1"}) << "two languages, one name";
    names.clear();
    EnumResourceNamesA(nullptr, RT_ICON, CollectName, reinterpret_cast<LONG_PTR>(&names));
    EXPECT_EQ(names, (std::vector<std::string>{"#1", "#2"}));
    names.clear();
    EnumResourceNamesA(nullptr, RT_RCDATA, CollectName, reinterpret_cast<LONG_PTR>(&names));
    EXPECT_EQ(names, std::vector<std::string>{"NAMED"});
    EXPECT_FALSE(EnumResourceNamesA(nullptr, MAKEINTRESOURCEA(99), CollectName, 0));
}

TEST(Resources, LoadBitmapGivesThePicture) {
    const HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(1));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info;
    GetObjectA(bitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 4);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), red);
    EXPECT_EQ(GetPixel(dc, 7, 3), blue);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(Resources, LoadImageTakesTheIconNearestTheSize) {
    for (const auto& [size, color] : {std::pair{16, red}, std::pair{32, blue}, std::pair{30, blue}}) {
        const HICON icon =
            static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info;
        GetIconInfo(icon, &info);
        BITMAP colour;
        GetObjectA(info.hbmColor, sizeof(colour), &colour);
        EXPECT_EQ(colour.bmWidth, size == 16 ? 16 : 32);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        PixelCanvas canvas(32, 32, white);
        DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
        const int quarter = colour.bmWidth / 4;
        EXPECT_EQ(canvas.At(quarter, quarter), color);
        EXPECT_EQ(canvas.At(quarter - 1, quarter - 1), white) << "transparent border";
        DestroyIcon(icon);
    }
}

TEST(Resources, IconsAndCursorsFromFilesAndTheSharedOnes) {
    const std::string folder = std::string(TEST_RESOURCE_FOLDER);
    const HICON icon = static_cast<HICON>(
        LoadImageA(nullptr, (folder + "/square.ico").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    ASSERT_NE(icon, nullptr);
    DestroyIcon(icon);
    const HCURSOR fileCursor = static_cast<HCURSOR>(
        LoadImageA(nullptr, (folder + "/pointer.cur").c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(fileCursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 4u);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyCursor(fileCursor);

    EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), LoadSystemCursor(IDC_WAIT)) << "the layer's own cursors";
    const HICON systemIcon = LoadIconA(nullptr, IDI_APPLICATION);
    ASSERT_NE(systemIcon, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), systemIcon);
    const HCURSOR resource = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(2));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(2)), resource) << "shared";
    EXPECT_TRUE(DestroyCursor(resource));
    EXPECT_TRUE(GetIconInfo(resource, &info)) << "shared pictures stay";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(LoadImageA(nullptr, (folder + "/missing.ico").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImageA(nullptr, (folder + "/halves.bmp").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(MenuTemplates, LoadMenuBuildsItemsAndPopups) {
    const HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(1));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    const HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuItemID(menu, 1), 102u);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    char text[32];
    GetMenuStringA(file, 100, text, sizeof(text), MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(menu, 101, MF_BYCOMMAND), MF_GRAYED) << "found inside the popup";
    EXPECT_EQ(EnableMenuItem(menu, 101, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(CheckMenuItem(menu, 100, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION), MF_CHECKED);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(file)) << "popups go with their menu";
}

TEST(MenuTemplates, CutOrEndlessTemplatesAreRefused) {
    const BYTE cut[] = {0, 0, 0, 0, 0x80, 0, 100, 0, 'A', 0};
    EXPECT_EQ(LoadMenuIndirectA(cut, sizeof(cut)), nullptr);
    std::vector<BYTE> deep = {0, 0, 0, 0};
    for (int level = 0; level < 40; ++level) deep.insert(deep.end(), {0x10, 0, 'P', 0, 0, 0});
    EXPECT_EQ(LoadMenuIndirectA(deep.data(), static_cast<DWORD>(deep.size())), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

TEST(ResourceSearch, LooksInTheProgramThenTheLibrariesThatJoined) {
    const HMODULE library = LoadLibraryA(TEST_RESOURCE_MODULE);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(9), RT_TOOLBAR), AfxGetResourceHandle()) << "not joined yet";
    {
        CDynLinkLibrary link(library);
        EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(9), RT_TOOLBAR), library);
        EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(1), RT_BITMAP), GetModuleHandleA(nullptr))
            << "the program first";
        AfxSetResourceHandle(library);
        EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(1), RT_BITMAP), library);
        AfxSetResourceHandle(nullptr);
        EXPECT_EQ(AfxResourceSearch().size(), 2u);
    }
    EXPECT_EQ(AfxResourceSearch().size(), 1u);
    FreeLibrary(library);
}

}  // namespace
