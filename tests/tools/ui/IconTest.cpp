#include "tools/ui/Icon.h"

#include "platform/FileBytes.h"
#include "platform_ui/PixelCanvas.h"
#include "support/IconImages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

constexpr COLORREF green = RGB(0, 128, 0);
constexpr COLORREF yellow = RGB(255, 255, 0);

// What a loaded icon shows: its size and its one colour.
struct IconFacts {
    int size;
    COLORREF colour;
    bool operator==(const IconFacts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const IconFacts& facts) {
    return out << facts.size << " px, colour " << std::hex << facts.colour << std::dec;
}

IconFacts FactsOf(HICON icon) {
    if (icon == nullptr) return {0, 0};
    ICONINFO info;
    GetIconInfo(icon, &info);
    BITMAP colour{};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    PixelCanvas canvas(64, 64, white);
    DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
    return {colour.bmWidth, canvas.At(colour.bmWidth - 1, colour.bmWidth - 1)};
}

Bytes ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<WORD> GroupIds(const std::string& path, int groupId) {
    std::vector<WORD> ids;
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(groupId), RT_GROUP_ICON);
    if (group != nullptr) {
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
        for (size_t index = 0; index < LoadLe16(bytes + 4); ++index) ids.push_back(LoadLe16(bytes + 6 + index * 14 + 12));
    }
    FreeLibrary(module);
    return ids;
}

// app.exe holds the groups 101 (16 red, 32 blue), 5 (16 green) and 300
// (32 yellow), enumerated by id: 5, 101, 300. pair.ico holds 16 red and 32 blue.
class Icons : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        m_program = WriteFile("app.exe", BareProgram());
        ASSERT_TRUE(PutIconGroup(m_program, 101, {{16, red}, {32, blue}}, 1));
        ASSERT_TRUE(PutIconGroup(m_program, 5, {{16, green}}, 3));
        ASSERT_TRUE(PutIconGroup(m_program, 300, {{32, yellow}}, 4));
        m_icoFile = WriteFile("pair.ico", IconFile({{16, red}, {32, blue}}));
    }
    std::string m_program;
    std::string m_icoFile;
};

struct LoadCase {
    const char* iconString;  // relative to the folder
    int size;
    IconFacts expected;
};

class IconStrings : public Icons, public testing::WithParamInterface<LoadCase> {};

TEST_P(IconStrings, LoadTheIconTheStringNames) {
    const LoadCase& c = GetParam();
    const std::string text = c.iconString[0] == '\0' ? "" : (m_folder / c.iconString).string();
    EXPECT_EQ(FactsOf(CIcon(CPathEx(text.c_str()), c.size, c.size)), c.expected) << c.iconString;
}

INSTANTIATE_TEST_SUITE_P(
    ByPositionIdAndFile, IconStrings,
    testing::Values(LoadCase{"app.exe", 16, {16, green}}, LoadCase{"app.exe,1", 32, {32, blue}},
                    LoadCase{"app.exe,1", 16, {16, red}}, LoadCase{"app.exe,2", 16, {32, yellow}},
                    LoadCase{"app.exe,-101", 32, {32, blue}}, LoadCase{"app.exe,-300", 32, {32, yellow}},
                    LoadCase{"app.exe,3", 16, {0, 0}}, LoadCase{"app.exe,-7", 16, {0, 0}},
                    LoadCase{"pair.ico", 32, {32, blue}}, LoadCase{"pair.ico", 16, {16, red}},
                    LoadCase{"pair.ico", 48, {32, blue}}, LoadCase{"missing.exe,0", 16, {0, 0}},
                    LoadCase{"", 16, {0, 0}}));

TEST_F(Icons, GroupsAreCountedAndFoundInTheFilesOrder) {
    EXPECT_EQ(CIcon::GetIconCount(m_program.c_str()), 3);
    EXPECT_EQ(CIcon::FindIconByIndex(m_program.c_str(), 0), 5);
    EXPECT_EQ(CIcon::FindIconByIndex(m_program.c_str(), 2), 300);
    EXPECT_EQ(CIcon::FindIconByIndex(m_program.c_str(), 3), -1);
    EXPECT_EQ(CIcon::GetIconCount(WriteFile("bare.exe", BareProgram()).c_str()), 0);
    EXPECT_EQ(CIcon::GetIconCount((m_folder / "missing.exe").string().c_str()), -1);
    EXPECT_EQ(CIcon::GetIconCount(WriteFile("notes.txt", {'h', 'i'}).c_str()), -1);
    // A group named by a text has a position but no id.
    ASSERT_TRUE(PutResource(m_program, RT_GROUP_ICON, "NAMED", GroupDirectory({{16, red}}, {1})));
    EXPECT_EQ(CIcon::GetIconCount(m_program.c_str()), 4);
    EXPECT_EQ(CIcon::FindIconByIndex(m_program.c_str(), 0), -1);
    EXPECT_EQ(CIcon::FindIconByIndex(m_program.c_str(), 1), 5);
}

TEST_F(Icons, FilesThatAreNoProgramAreNeverLoaded) {
    // A shared object of ours would run its code if it were loaded as a library.
    const std::string library = WriteFile("lib.dll", {0x7F, 'E', 'L', 'F', 2, 1, 1, 0});
    EXPECT_EQ(CIcon(CPathEx((library + ",0").c_str()), 16, 16), nullptr);
    EXPECT_EQ(CIcon::OpenImageFile(library.c_str()), nullptr);
    EXPECT_EQ(CIcon::GetIconCount(library.c_str()), -1);
}

struct ParseCase {
    const char* text;
    bool result;
    const char* file;
    int number;
    bool isIconFile;
    bool isIndex;
};

class IconStringParts : public testing::TestWithParam<ParseCase> {};

TEST_P(IconStringParts, SplitIntoFileAndNumber) {
    const ParseCase& c = GetParam();
    CVNPath file;
    int number = 99;
    bool isIconFile = false;
    bool isIndex = false;
    ASSERT_EQ(CIcon::ParseIconString(c.text, file, number, isIconFile, isIndex), c.result) << c.text;
    if (!c.result) return;
    EXPECT_STREQ(static_cast<LPCSTR>(file), c.file);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(isIconFile, c.isIconFile);
    EXPECT_EQ(isIndex, c.isIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IconStringParts,
    testing::Values(ParseCase{"C:\\app.exe,2", true, "C:\\app.exe", 2, false, true},
                    ParseCase{"lib.dll,-5", true, "lib.dll", 5, false, false},
                    ParseCase{"lib.dll,", true, "lib.dll", -1, false, true},
                    ParseCase{"C:\\app.exe", true, "C:\\app.exe", 0, false, true},
                    ParseCase{"C:\\my-app.exe", true, "C:\\my-app.exe", 0, false, true},
                    ParseCase{"a.DLL,x,-7", true, "a.DLL", 7, false, false},
                    ParseCase{"C:\\x.ico", true, "C:\\x.ico", 99, true, false},
                    ParseCase{"C:\\x.ico,3", true, "C:\\x.ico", 99, true, false},
                    ParseCase{"readme.txt,1", false, "", 0, false, false}, ParseCase{"", false, "", 0, false, false}));

TEST_F(Icons, AnIconFileReplacesAGroupUnderIdsNoOtherGroupUses) {
    const std::string three = WriteFile("three.ico", IconFile({{16, yellow}, {24, green}, {32, red}}));
    ASSERT_TRUE(CIcon::ReplaceIconInImage((m_program + ",1").c_str(), three.c_str()));
    EXPECT_EQ(GroupIds(m_program, 101), (std::vector<WORD>{1, 2, 5})) << "3 and 4 belong to the other groups";
    EXPECT_EQ(FactsOf(CIcon(CPathEx((m_program + ",-101").c_str()), 24, 24)), (IconFacts{24, green}));
    EXPECT_EQ(FactsOf(CIcon(CPathEx((m_program + ",0").c_str()), 16, 16)), (IconFacts{16, green}));
    EXPECT_EQ(FactsOf(CIcon(CPathEx((m_program + ",2").c_str()), 32, 32)), (IconFacts{32, yellow}));

    // A program with one group gets the images 1 to n.
    const std::string single = WriteFile("single.exe", BareProgram());
    ASSERT_TRUE(PutIconGroup(single, 7, {{16, red}}, 40));
    ASSERT_TRUE(CIcon::ReplaceIconInImage(single.c_str(), three.c_str()));
    EXPECT_EQ(GroupIds(single, 7), (std::vector<WORD>{1, 2, 3}));
    HMODULE module = LoadLibraryExA(single.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(40), RT_ICON), nullptr) << "the replaced image is gone";
    FreeLibrary(module);
}

TEST_F(Icons, AGroupOfAnotherProgramReplacesAGroup) {
    const std::string target = WriteFile("target.exe", BareProgram());
    ASSERT_TRUE(PutIconGroup(target, 1, {{16, green}}, 1));
    ASSERT_TRUE(PutIconGroup(target, 2, {{16, green}}, 2));
    ASSERT_TRUE(CIcon::ReplaceIconInImage((target + ",-2").c_str(), (m_program + ",1").c_str()));
    EXPECT_EQ(GroupIds(target, 2), (std::vector<WORD>{2, 3}));
    EXPECT_EQ(FactsOf(CIcon(CPathEx((target + ",-2").c_str()), 32, 32)), (IconFacts{32, blue}));
    EXPECT_EQ(FactsOf(CIcon(CPathEx((target + ",-2").c_str()), 16, 16)), (IconFacts{16, red}));
    EXPECT_EQ(FactsOf(CIcon(CPathEx((target + ",-1").c_str()), 16, 16)), (IconFacts{16, green}));
}

// Malformed sources give false and leave the target's bytes as they were.
TEST_F(Icons, AReplacementThatCannotBeReadChangesNothing) {
    Bytes countPastEnd = IconFile({{16, red}});
    Put16(countPastEnd, 4, 40);
    Bytes offsetPastEnd = IconFile({{16, red}});
    Put32(offsetPastEnd, 6 + 12, 0x7FFFFFF0);
    Bytes sizePastEnd = IconFile({{16, red}});
    Put32(sizePastEnd, 6 + 8, 0xFFFFFFF0);
    ASSERT_TRUE(PutResource(m_program, RT_GROUP_ICON, MAKEINTRESOURCEA(400), {0, 0, 1, 0, 9, 0}));
    const Bytes before = ReadBack(m_program);
    for (const std::string& source :
         {WriteFile("count.ico", countPastEnd), WriteFile("offset.ico", offsetPastEnd), WriteFile("size.ico", sizePastEnd),
          m_program + ",-400", m_program + ",-77", m_program + ",9", (m_folder / "missing.ico").string()}) {
        EXPECT_FALSE(CIcon::ReplaceIconInImage((m_program + ",0").c_str(), source.c_str())) << source;
        EXPECT_EQ(ReadBack(m_program), before) << source;
    }
    EXPECT_FALSE(CIcon::ReplaceIconInImage((m_program + ",8").c_str(), m_icoFile.c_str())) << "no group there";
    EXPECT_FALSE(CIcon::ReplaceIconInImage(m_icoFile.c_str(), (m_program + ",0").c_str())) << "an icon file target";
    EXPECT_EQ(FactsOf(CIcon(CPathEx((m_program + ",-400").c_str()), 16, 16)), (IconFacts{0, 0}));
}

}  // namespace
