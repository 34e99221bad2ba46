#include "tools/ui/FileLinkColumns.h"

#include "support/TempFolder.h"
#include "tools/System.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <string>
#include <vector>

namespace {

using Kind = CFileLinkColumns::Kind;

class FileLinkColumns : public TempTreeTest {
protected:
    void SetUp() override {
        TempTreeTest::SetUp();
        static const bool joined = (VNToolsInit(), true);
        (void)joined;
    }
};

std::string Text(Kind kind, const std::string& path) {
    return static_cast<LPCSTR>(CFileLinkColumns::CellText(kind, CPathEx(path.c_str())));
}

// Shown kinds take the next indexes in column order, whatever order their
// bits are given in; the count carries on for columns a derived list adds.
TEST_F(FileLinkColumns, ShownKindsAreNumberedInColumnOrder) {
    CFileLinkColumns columns(0x40 | 0x08 | 0x01);
    int next = 0;
    EXPECT_EQ(columns.AssignIndexes(next), (std::vector<UINT>{28007, 28010, 28011}));
    EXPECT_EQ(next, 3);
    EXPECT_EQ(columns.IndexOf(CFileLinkColumns::Name), 0);
    EXPECT_EQ(columns.IndexOf(CFileLinkColumns::Modified), 1);
    EXPECT_EQ(columns.IndexOf(CFileLinkColumns::LinkTo), 2);
    EXPECT_FALSE(columns.IsShown(CFileLinkColumns::Size));
    EXPECT_EQ(columns.KindAt(2), CFileLinkColumns::LinkTo);
    EXPECT_EQ(columns.KindAt(3), CFileLinkColumns::KindCount);
    EXPECT_EQ(columns.KindAt(-1), CFileLinkColumns::KindCount) << "hidden kinds are not column -1";

    CFileLinkColumns all(0x7F);
    int from = 0;
    EXPECT_EQ(all.AssignIndexes(from), (std::vector<UINT>{28007, 28008, 28009, 28010, 28014, 28013, 28011}));
    EXPECT_TRUE(CFileLinkColumns::IsRightAligned(CFileLinkColumns::Size));
    EXPECT_TRUE(CFileLinkColumns::IsRightAligned(CFileLinkColumns::Attributes));
    EXPECT_FALSE(CFileLinkColumns::IsRightAligned(CFileLinkColumns::Name));
}

TEST_F(FileLinkColumns, AnExistingFileShowsItsFacts) {
    const std::string path = MakeFile("docs/notes.txt", 3000);
    const CPathEx linked(path.c_str());
    EXPECT_EQ(Text(CFileLinkColumns::Name, path), "notes.txt");
    // The folder shows natively.
    EXPECT_EQ(Text(CFileLinkColumns::LinkTo, path), Native("docs"));
    EXPECT_EQ(Text(CFileLinkColumns::Size, path), std::string(static_cast<LPCSTR>(CSystem::GetFileSizeExAsString(linked, 3, true))));
    EXPECT_NE(Text(CFileLinkColumns::Size, path).find("KB"), std::string::npos);
    EXPECT_EQ(Text(CFileLinkColumns::Type, path), "TXT File");
    EXPECT_FALSE(Text(CFileLinkColumns::Modified, path).empty());
    EXPECT_EQ(Text(CFileLinkColumns::Attributes, path), std::string(static_cast<LPCSTR>(CSystem::GetFileAttributesAsString(linked))));
}

TEST_F(FileLinkColumns, AMissingFileShowsItsNameAndTheNotFoundMarkOnly) {
    const std::string path = Home("gone/lost.cab");
    EXPECT_EQ(Text(CFileLinkColumns::Name, path), "lost.cab");
    EXPECT_EQ(Text(CFileLinkColumns::Type, path), "*** File Not Found ***");
    for (Kind kind : {CFileLinkColumns::Size, CFileLinkColumns::Modified, CFileLinkColumns::Attributes,
                      CFileLinkColumns::Version, CFileLinkColumns::LinkTo})
        EXPECT_EQ(Text(kind, path), "") << kind;
}

// Names may hold any bytes the file system allows, and be long: the name
// and folder come out whole.
TEST_F(FileLinkColumns, NamesWithManyByteCharactersComeOutWhole) {
    std::string folder = "d\xC3\xA9j\xC3\xA0";
    while (folder.size() < 300) folder += "/\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9";
    const std::string name = "\xF0\x9F\x93\x84 r\xC3\xA9sum\xC3\xA9 " + std::string(200, 'x') + ".txt";
    const std::string path = MakeFile(folder + "/" + name, 10);
    EXPECT_EQ(Text(CFileLinkColumns::Name, path), name);
    EXPECT_EQ(Text(CFileLinkColumns::Type, path), "TXT File");
    EXPECT_EQ(Text(CFileLinkColumns::LinkTo, path), Native(folder)) << "the whole folder";
}

// Files sorted by each kind, in both directions: missing files always come
// first, folders before files by name, sizes and times by value.
TEST_F(FileLinkColumns, SortOrderOfEachKind) {
    const std::string big = MakeFile("b.txt", 5000);
    const std::string small = MakeFile("C.TXT", 10);
    MakeFolder("z-folder");
    const std::string missing = Home("a-missing.txt");
    const std::string other = Home("d-missing.txt");
    std::filesystem::last_write_time(m_root / "C.TXT", std::filesystem::last_write_time(m_root / "b.txt") - std::chrono::hours(1));
    const std::string folderHome = Home("z-folder");

    auto order = [](Kind kind, const std::string& first, const std::string& second, bool reverse) {
        return CFileLinkColumns::Compare(kind, CPathEx(first.c_str()), CPathEx(second.c_str()), reverse);
    };
    for (bool reverse : {false, true}) {
        const int forward = reverse ? -1 : 1;
        for (Kind kind : {CFileLinkColumns::Name, CFileLinkColumns::Size, CFileLinkColumns::Type,
                          CFileLinkColumns::Modified, CFileLinkColumns::LinkTo}) {
            EXPECT_EQ(order(kind, missing, big, reverse), -1) << kind << reverse;
            EXPECT_EQ(order(kind, big, missing, reverse), 1) << kind << reverse;
            EXPECT_EQ(order(kind, missing, other, reverse), 0) << kind << reverse;
        }
        EXPECT_EQ(order(CFileLinkColumns::Name, folderHome, small, reverse), -forward) << reverse;
        EXPECT_EQ(order(CFileLinkColumns::Name, big, small, reverse), -forward) << "b.txt before C.TXT without case";
        EXPECT_EQ(order(CFileLinkColumns::Size, small, big, reverse), -forward);
        EXPECT_EQ(order(CFileLinkColumns::Size, big, big, reverse), 0);
        EXPECT_EQ(order(CFileLinkColumns::Modified, small, big, reverse), -forward) << "older first";
    }
}

}  // namespace
