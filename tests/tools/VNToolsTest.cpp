#include "tools/VNTools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Module.h"
#include "tools/StringEx.h"
#include "tools/VNStringArray.h"
#include "tools/VNToolsStrings.h"

namespace {

constexpr UINT IDS_DIALOG_FONT = 61001;
constexpr UINT IDS_LONG_FONT = 61002;
constexpr UINT IDS_MISSING = 61999;

const std::string longFace(600, 'F');
const std::string longFont = longFace + ";12;2";

} // namespace

VN_STRING_TABLE({IDS_DIALOG_FONT, "Tahoma;8;0"}, {IDS_LONG_FONT, longFont.c_str()})

TEST(VNToolsTest, ConstantTableInOrder)
{
    const char* const expected[] = {
        "%d", "<WINDIR>", "<WINSYSDIR>", "<COMMONFILES>", "<PROGRAMFILES>", "<CURRENTDIR>", "<MYDOCUMENTS>",
        "<TEMP>", "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", "CommonFilesDir", "tmp",
        "sys", "bat", "exe", "dll", "ocx", "ico", "vxd", "pdr", "mdp", "386", "ttf", "ttc", "fon",
        "DllRegisterServer", "DllUnregisterServer", "/REGSERVER", "/UNREGSERVER", "VNHelpPopupWnd", "ftp://",
        "/\\<>:?*|\"",
    };
    static_assert(std::size(expected) == VNC_COUNT);
    static_assert(VNC_COUNT == 32);
    for (int index = 0; index < VNC_COUNT; ++index)
        EXPECT_STREQ(g_lpszToolsConstants[index], expected[index]) << index;
    EXPECT_STREQ(g_lpszToolsConstants[VNC_TOKEN_TEMP], "<TEMP>");
    EXPECT_STREQ(g_lpszToolsConstants[VNC_EXT_386], "386");
}

TEST(VNToolsTest, InvalidPathCharactersAreTheNineInOrder)
{
    const char* invalid = g_lpszToolsConstants[31];
    ASSERT_EQ(std::strlen(invalid), 9u);
    EXPECT_EQ(std::string(invalid), std::string("/") + '\\' + '<' + '>' + ':' + '?' + '*' + '|' + '"');
}

// Runs before VNToolsInit: the value classes need no initialisation.
TEST(VNToolsTest, ValueClassesWorkWithoutInit)
{
    CStringArray array;
    EXPECT_EQ(CStringEx("b,a").TokenizeStringIntoStringArray(array, ',', true), 2);
    CVNStringArray::QuickSortArray(array, true, true);
    EXPECT_STREQ(array[0], "a");
}

TEST(VNToolsTest, FontInformationFromTheResourceSearch)
{
    CString face("old");
    int points = 99;
    unsigned char charset = 77;
    EXPECT_FALSE(CStringEx::LoadFontInformationString(IDS_MISSING, face, points, charset));
    EXPECT_STREQ(face, "old");
    EXPECT_EQ(points, 99);
    EXPECT_EQ(charset, 77);

    EXPECT_TRUE(CStringEx::LoadFontInformationString(IDS_DIALOG_FONT, face, points, charset));
    EXPECT_STREQ(face, "Tahoma");
    EXPECT_EQ(points, 8);
    EXPECT_EQ(charset, 0);

    // A string longer than the first buffer is read whole.
    EXPECT_TRUE(CStringEx::LoadFontInformationString(IDS_LONG_FONT, face, points, charset));
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(face)), longFace);
    EXPECT_EQ(points, 12);
    EXPECT_EQ(charset, 2);
}

TEST(VNToolsTest, InitKeepsTheProgramFirstInTheSearch)
{
    VNToolsInit();
    CString text;
    EXPECT_TRUE(LoadResourceString(IDS_DIALOG_FONT, text));
    EXPECT_STREQ(text, "Tahoma;8;0");
    EXPECT_FALSE(LoadResourceString(IDS_MISSING, text));
}

TEST(VNToolsTest, ClientFindsTheLibraryStringsThroughTheChain)
{
    CString text;
    char buffer[64];
    EXPECT_EQ(LoadStringA(nullptr, IDS_VNTOOLS_CONTROL_FONT, buffer, sizeof buffer), 0) << "not the program's";
    HMODULE library = GetModuleHandleA("libVNTools.so");
    ASSERT_NE(library, nullptr);
    EXPECT_GT(LoadStringA(library, IDS_VNTOOLS_LIBRARY_NAME, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "VNTools");

    VNToolsInit();
    EXPECT_TRUE(LoadResourceString(IDS_VNTOOLS_LIBRARY_NAME, text));
    EXPECT_STREQ(text, "VNTools");
    CString face;
    int points = 0;
    unsigned char charset = 1;
    EXPECT_TRUE(CStringEx::LoadFontInformationString(IDS_VNTOOLS_CONTROL_FONT, face, points, charset));
    EXPECT_STREQ(face, "Tahoma");
    EXPECT_EQ(points, 8);
    EXPECT_EQ(charset, 0);
}
