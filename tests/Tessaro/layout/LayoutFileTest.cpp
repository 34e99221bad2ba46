/*
 * Checks the binary layout.bin from both sides: the writer's image is compared byte by byte, and
 * the reader is given good images and damaged ones. The image is a 256-byte header and a data
 * block, in which offsets lead from a disk table to disk records, from there to arrays of file and
 * folder parts, and on to a pool of zero-ended texts. The loading functions keep their result in
 * shared state that the getters read, so a test must load before it asks. Damaged images are a
 * good one with a single property bent.
 */
#include "LayoutFixture.h"

#include "src/Tessaro/layout/LayoutFile.h"
#include "src/Tessaro/layout/LayoutFileWriter.h"

#include <bit>
#include <fstream>

namespace {

// These helpers write at offsets that need not be aligned, such as 2 or 18, and don't check
// bounds: the caller keeps the whole value inside the vector.
void Put16(std::vector<BYTE>& bytes, size_t at, WORD value) { StoreLE<WORD>(bytes.data() + at, value); }
void Put32(std::vector<BYTE>& bytes, size_t at, DWORD value) { StoreLE<DWORD>(bytes.data() + at, value); }
DWORD Get32(const std::vector<BYTE>& bytes, size_t at) { return LoadLE<DWORD>(bytes.data() + at); }

class LayoutFileTest : public LayoutTest {
protected:
    void TearDown() override {
        // The loaded layout outlives a test object, so it is freed here to keep one test's disks
        // from showing up in the next.
        FreeLayoutFile();
        LayoutTest::TearDown();
    }
    static CLayoutFileWriter Writer() { return CLayoutFileWriter("C:\\x", layout144, 1457664, 0, 0.5, 512); }
    // Disk 1 with two files, disk 3 empty: the image the tests below bend.
    static std::vector<BYTE> SmallImage() {
        // The date 36526.25 has an exact binary form, so tests can compare it for equality after a
        // round trip.
        CLayoutFileWriter writer("C:\\x", layout144, 1457664, 0, 36526.25, 512);
        writer.AddDisk(1, 1024, 0, 0);
        writer.AddFile("a.txt", 1);
        writer.AddFile("sub\\b.txt", 1);
        writer.AddDisk(3, 0, 0, 7);
        return writer.GetImage();
    }
    // Writes the image over any earlier layout.bin and returns the path in the backslash form the
    // loader is given. Building the string from iterators keeps the zero bytes inside the image.
    std::string Store(const std::vector<BYTE>& image) {
        Write("out/Disk1/layout.bin", std::string(image.begin(), image.end()));
        return Home("out\\Disk1\\layout.bin");
    }
};

TEST_F(LayoutFileTest, TheSmallLayoutHasItsByteForm) {
    const std::vector<BYTE> image = SmallImage();
    // The data block adds up to 117 bytes: 6 for disk count and table offset, 12 for three table
    // entries, 66 for three records of 22 bytes, 16 for the two part arrays of disk 1, and 17 of
    // text. Bytes not set below must be zero in the image.
    std::vector<BYTE> expected(256 + 117, 0);
    Put16(expected, 0, 0x0763);
    Put32(expected, 2, 0x40005201);
    Put32(expected, 8, 117);
    Put32(expected, 12, 256);
    Put16(expected, 16, layout144);
    Put32(expected, 18, 1457664);
    // The date is stored as the raw bits of the double, not as a rounded or converted number.
    StoreLE<ULONGLONG>(expected.data() + 26, std::bit_cast<ULONGLONG>(36526.25));
    Put32(expected, 34, 512);
    const size_t data = 256;
    Put16(expected, data + 0, 3);  // disks 1 to 3, disk 2 empty
    Put32(expected, data + 2, 6);
    // Offsets count from the start of the data block, not of the file. The records follow the
    // table at 18, 40 and 62, each 22 bytes after the last.
    Put32(expected, data + 6, 18);
    Put32(expected, data + 10, 40);
    Put32(expected, data + 14, 62);
    // Disk 1: two files, arrays at 84 and 92, 1024 bytes used.
    Put16(expected, data + 18, 2);
    Put32(expected, data + 20, 84);
    Put32(expected, data + 24, 92);
    Put32(expected, data + 28, 1024);
    // Disks 2 and 3: empty arrays where the laying out stands; disk 3 reserves 7.
    for (size_t record : {40, 62}) {
        // An empty disk still gets real offsets. Both arrays have no entries and point at 100,
        // where the texts begin.
        Put32(expected, data + record + 2, 100);
        Put32(expected, data + record + 6, 100);
    }
    Put32(expected, data + 62 + 18, 7);
    // File parts "a.txt" (pool 0) and "b.txt" (7); folder parts "" (6) and "sub" (13).
    Put32(expected, data + 84, 100);
    Put32(expected, data + 88, 107);
    Put32(expected, data + 92, 106);
    Put32(expected, data + 96, 113);
    // The length has to be given because the text holds zeros; without it the string would end
    // after a.txt. Each file part is followed by its folder part, and the second zero is the empty
    // folder of a.txt.
    const std::string pool("a.txt\0\0b.txt\0sub\0", 17);
    std::copy(pool.begin(), pool.end(), expected.begin() + data + 100);
    EXPECT_EQ(image, expected);
}

TEST_F(LayoutFileTest, ALayoutOfOneEmptyDiskTakes288Bytes) {
    IDispatchPtr layout = NewLayout(Home("out\\Disk1"), layout144);
    ComMethod(layout, 4);
    // 256 bytes of header, 6 for count and table offset, 4 for one table entry and 22 for one
    // record make 288.
    EXPECT_EQ(Read("out/Disk1/layout.bin").size(), 288u);
}

TEST_F(LayoutFileTest, AFileWrittenAgainReplacesTheOldOneWhole) {
    // The old file is longer than the new one, so writing over it in place would leave a tail of
    // old bytes.
    Write("out/Disk1/layout.bin", std::string(5000, 'z'));
    const CString path = CLayoutFileWriter(Home("out\\Disk1").c_str(), layout144, 1457664, 0, 0, 512).Write();
    EXPECT_EQ(std::string(path), Home("out\\Disk1\\layout.bin"));
    // This writer was given no disk, which leaves the header and the 6 bytes of count and table
    // offset. The single folder entry checked next shows that no helper file stays behind.
    EXPECT_EQ(Read("out/Disk1/layout.bin").size(), 262u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Native("out/Disk1")), {}), 1);
}

TEST_F(LayoutFileTest, ANameIsStoredOncePerDisk) {
    CLayoutFileWriter writer = Writer();
    writer.AddDisk(1, 0, 0, 0);
    writer.AddFile("Sub\\A.txt", 1);
    // This differs from the name before it only in case, so it is dropped and the first spelling
    // stays. The same file part without a folder is another name, and disk 2 keeps its own list.
    writer.AddFile("sub\\a.TXT", 1);
    writer.AddFile("a.txt", 1);
    // No AddDisk call came before this one: adding a file to disk 2 is enough to make the disk.
    writer.AddFile("a.txt", 2);
    ASSERT_EQ(LoadLayoutFile(Store(writer.GetImage()).c_str()), 0);
    ASSERT_EQ(GetLayoutDiskCount(), 2);
    // The size is asserted, not merely expected, because the lines below index into the list.
    ASSERT_EQ(GetLayoutDisk(1)->files.size(), 2u);
    EXPECT_EQ(std::string(GetLayoutDisk(1)->files[0].Name()), "Sub\\A.txt");
    EXPECT_EQ(std::string(GetLayoutDisk(1)->files[1].Name()), "a.txt") << "no leading backslash";
    EXPECT_EQ(GetLayoutDisk(2)->files.size(), 1u);
    // Numbers outside 1 to the disk count give a null pointer, which callers have to check.
    EXPECT_EQ(GetLayoutDisk(3), nullptr);
    EXPECT_EQ(GetLayoutDisk(0), nullptr);
}

TEST_F(LayoutFileTest, TheReaderGivesBackWhatWasWritten) {
    ASSERT_EQ(LoadLayoutFile(Store(SmallImage()).c_str()), 0);
    EXPECT_EQ(GetLayoutHeader().type, layout144);
    EXPECT_EQ(GetLayoutHeader().sizeLow, 1457664u);
    EXPECT_EQ(GetLayoutHeader().filesDateTime, 36526.25);
    EXPECT_EQ(GetLayoutHeader().clusterSize, 512u);
    EXPECT_EQ(GetLayoutDisk(1)->usedBytes, 1024u);
    EXPECT_EQ(GetLayoutDisk(3)->reservedBytes, 7u);
    WORD disk = 0;
    CString folder;
    // The search uses the last part of the path alone and ignores case. Drive and folder of the
    // argument play no role; the folder handed back is the one stored in the layout.
    EXPECT_EQ(FindLayoutFile("C:\\any\\B.TXT", disk, folder), 0);
    EXPECT_EQ(disk, 1);
    EXPECT_EQ(std::string(folder), "sub");
    // A drive letter without a backslash is cut off as well, and a file in the disk's root gives
    // an empty folder.
    EXPECT_EQ(FindLayoutFile("C:a.txt", disk, folder), 0);
    EXPECT_EQ(std::string(folder), "");
    EXPECT_EQ(FindLayoutFile("c.txt", disk, folder), LAYOUT_CANNOT_OPEN);
}

TEST_F(LayoutFileTest, TheReaderTellsWhyALoadFailed) {
    EXPECT_EQ(LoadLayoutFile(""), LAYOUT_NO_PATH);
    EXPECT_EQ(LoadLayoutFile(Home("missing\\layout.bin").c_str()), LAYOUT_CANNOT_OPEN);
}

// Each bends the small image into a file the reader must refuse.
struct HostileCase {
    const char* name;
    // Changes the image in place; it may also shorten it.
    std::function<void(std::vector<BYTE>&)> bend;
};

// Offsets of the small image: the data block starts at 256.
constexpr size_t kData = 256;
// The first record follows the 6 bytes of count and table offset and three table entries of 4
// bytes each.
constexpr size_t kDiskOne = kData + 18;

// The bends sit at the edges where they can: a data size of 118 is one more than the block has, a
// record at 110 would run to 132 in a block of 117, and 1457664 reserved bytes are exactly the
// disk size. The table entries of disks 1, 2 and 3 lie at 6, 10 and 14 in the data block.
const HostileCase kHostile[] = {
    {"short header", [](std::vector<BYTE>& image) { image.resize(30); }},
    {"data past the end", [](std::vector<BYTE>& image) { Put32(image, 8, 118); }},
    {"huge data size", [](std::vector<BYTE>& image) { Put32(image, 8, 0xFFFFFFF0); }},
    {"offset and size wrap", [](std::vector<BYTE>& image) { Put32(image, 12, 0xFFFFFF80); }},
    {"data block too short", [](std::vector<BYTE>& image) { Put32(image, 8, 4); }},
    {"more disks than the table holds", [](std::vector<BYTE>& image) { Put16(image, kData, 0x7000); }},
    {"more disks than a number reaches", [](std::vector<BYTE>& image) { Put16(image, kData, 0x8000); }},
    {"table outside", [](std::vector<BYTE>& image) { Put32(image, kData + 2, 0xFFFFFFFC); }},
    {"record offset 0", [](std::vector<BYTE>& image) { Put32(image, kData + 6, 0); }},
    {"record across the end", [](std::vector<BYTE>& image) { Put32(image, kData + 6, 110); }},
    {"too many files", [](std::vector<BYTE>& image) { Put16(image, kDiskOne, 0xFFFF); }},
    {"file array outside", [](std::vector<BYTE>& image) { Put32(image, kDiskOne + 2, 0x7FFFFFFF); }},
    {"folder array of 0", [](std::vector<BYTE>& image) { Put32(image, kDiskOne + 6, 0); }},
    {"text offset 0", [](std::vector<BYTE>& image) { Put32(image, kData + 84, 0); }},
    {"text outside", [](std::vector<BYTE>& image) { Put32(image, kData + 84, 5000); }},
    {"text without its zero",
     [](std::vector<BYTE>& image) {
         // The last byte is the zero that ends "sub". The data size shrinks with it, to 116, so
         // that the missing zero is the only thing wrong and the size check doesn't refuse the
         // file first.
         image.pop_back();
         Put32(image, 8, Get32(image, 8) - 1);
     }},
    {"cluster size 0", [](std::vector<BYTE>& image) { Put32(image, 34, 0); }},
    {"cluster size below zero", [](std::vector<BYTE>& image) { Put32(image, 34, 0x80000000); }},
    {"reserved bytes of a whole disk", [](std::vector<BYTE>& image) { Put32(image, kData + 62 + 18, 1457664); }},
    // Pool: "a.txt" at 100, "" at 106, "b.txt" at 107, "sub" at 113.
    {"rooted folder", [](std::vector<BYTE>& image) { image[kData + 113] = '\\'; }},
    {"drive in a folder", [](std::vector<BYTE>& image) { image[kData + 114] = ':'; }},
    {"climbing folder", [](std::vector<BYTE>& image) {
         // Turns "sub" into ".." in place; the zero cuts off the third letter.
         image[kData + 113] = '.';
         image[kData + 114] = '.';
         image[kData + 115] = 0;
     }},
    {"climbing file part", [](std::vector<BYTE>& image) {
         // With its zero the text takes 5 bytes and fits into the 6 of "a.txt", so no other text
         // moves. It uses a forward slash, which must count as a separator too.
         const char climb[] = "../x";
         std::copy(climb, climb + 5, image.begin() + kData + 100);
     }},
    // No writer shares a disk record or a name array.
    {"disk record reached twice", [](std::vector<BYTE>& image) { Put32(image, kData + 14, 18); }},
    {"record inside the disk table", [](std::vector<BYTE>& image) { Put32(image, kData + 14, 6); }},
    {"name arrays reached twice", [](std::vector<BYTE>& image) {
         // Disk 3 gets two files and the arrays of disk 1. Every offset and text in it is valid,
         // so only the check for sharing can refuse it.
         Put16(image, kData + 62, 2);
         Put32(image, kData + 62 + 2, 84);
         Put32(image, kData + 62 + 6, 92);
     }},
    {"file and folder parts in one array", [](std::vector<BYTE>& image) { Put32(image, kDiskOne + 6, 84); }},
};

TEST_F(LayoutFileTest, HostileFilesAreRefusedWith147AndNothingIsDeleted) {
    Write("out/keep.txt", "keep");
    Write("out/Disk1/b.txt", "b");
    for (const HostileCase& hostile : kHostile) {
        SCOPED_TRACE(hostile.name);
        // Each case starts from a fresh image, so bends don't add up.
        std::vector<BYTE> image = SmallImage();
        hostile.bend(image);
        const std::string path = Store(image);
        EXPECT_EQ(LoadLayoutFile(path.c_str()), LAYOUT_READ_FAILED);
        // The same file is also opened through the COM side, which must turn the reader's result
        // into its own error.
        EXPECT_EQ(ErrorOf([&] { OpenLayout(path); }), errOpenLayout);
        EXPECT_TRUE(Exists("out/keep.txt"));
        EXPECT_TRUE(Exists("out/Disk1/b.txt"));
        EXPECT_TRUE(Exists("out/Disk1/layout.bin"));
    }
}

// A layout.bin whose disk table points count times at one record of files
// entries, each naming the text of the pool.
std::vector<BYTE> SharedImage(WORD count, WORD files, const std::string& text) {
    // The parts follow one another without gaps: table, one record of 22 bytes, the file and
    // folder arrays, then the text. With 8000 disks and 4150 files the record lies at 32006, the
    // arrays at 32028 and the pool at 65228.
    const DWORD record = 6 + 4 * DWORD{count};
    const DWORD fileParts = record + 22;
    const DWORD pool = fileParts + 8 * DWORD{files};
    // The extra byte is the zero that ends the text, already in place because the vector starts
    // out zeroed.
    std::vector<BYTE> image(256 + pool + text.size() + 1, 0);
    Put32(image, 8, static_cast<DWORD>(image.size() - 256));
    Put32(image, 12, 256);
    Put32(image, 34, 512);
    Put16(image, kData, count);
    Put32(image, kData + 2, 6);
    for (DWORD i = 0; i < count; ++i)
        Put32(image, kData + 6 + 4 * i, record);
    Put16(image, kData + record, files);
    Put32(image, kData + record + 2, fileParts);
    Put32(image, kData + record + 6, fileParts + 4 * DWORD{files});
    // One loop fills both arrays, as they are adjacent; each name thus has the text as its folder
    // and as its file part.
    for (DWORD i = 0; i < 2 * DWORD{files}; ++i)
        Put32(image, kData + fileParts + 4 * i, pool);
    std::copy(text.begin(), text.end(), image.begin() + kData + pool);
    return image;
}

// Shared parts would let a small file spell millions of names.
TEST_F(LayoutFileTest, ALayoutThatMultipliesItselfIsRefusedWith147) {
    // The image is 65486 bytes long but would spell 8000 x 4150, or 33.2 million, names. The
    // second image below has one disk, whose 2000 names of more than 4000 characters would come
    // from about 20000 bytes.
    const std::vector<BYTE> disks = SharedImage(8000, 4150, "x");
    ASSERT_GE(disks.size(), 64000u);
    EXPECT_EQ(ErrorOf([&] { OpenLayout(Store(disks)); }), errOpenLayout);
    // One long text for every name of a disk: far more name bytes than the file holds.
    EXPECT_EQ(LoadLayoutFile(Store(SharedImage(1, 2000, std::string(4000, 'a'))).c_str()), LAYOUT_READ_FAILED);
    // A text shared by the names of one disk is what the writer makes.
    ASSERT_EQ(LoadLayoutFile(Store(SharedImage(1, 100, "x")).c_str()), 0);
    // The reader keeps all 100 equal names; merging duplicates is the writer's work.
    EXPECT_EQ(GetLayoutDisk(1)->files.size(), 100u);
}

TEST_F(LayoutFileTest, NamesInALongFolderLoad) {
    CLayoutFileWriter writer = Writer();
    // The limit on name bytes must leave room for honest layouts: 1000 names repeat this folder to
    // over 250000 bytes, while the file stores its text once.
    const std::string folder(250, 'f');
    for (int i = 0; i < 1000; ++i)
        writer.AddFile((folder + "\\" + std::to_string(i)).c_str(), 1);
    ASSERT_EQ(LoadLayoutFile(Store(writer.GetImage()).c_str()), 0);
    EXPECT_EQ(GetLayoutDisk(1)->files.size(), 1000u);
}

// The control for the damaged images: as the unbent one loads, each refusal comes from its bend.
TEST_F(LayoutFileTest, TheUnbentImageLoads) { EXPECT_EQ(LoadLayoutFile(Store(SmallImage()).c_str()), 0); }

}  // namespace
