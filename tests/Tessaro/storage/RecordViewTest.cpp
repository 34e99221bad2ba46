#include "storage/RecordView.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// 32 bytes: a 0 reference at 0, a reference to "ab" at 4, a 10-byte record at
// 8 (u16, u64) referenced from 18, and at 25 a reference to "xyz" that runs
// into the block's end without its zero.
CabinetBlock SampleBlock() {
    std::vector<BYTE> bytes(32, 0);
    StoreLE<DWORD>(&bytes[4], 22);
    StoreLE<WORD>(&bytes[8], 0x1234);
    StoreLE<ULONGLONG>(&bytes[10], 0x0102030405060708ull);
    StoreLE<DWORD>(&bytes[18], 8);
    std::memcpy(&bytes[22], "ab", 3);
    StoreLE<DWORD>(&bytes[25], 29);
    std::memcpy(&bytes[29], "xyz", 3);
    return std::make_shared<const std::vector<BYTE>>(std::move(bytes));
}

}  // namespace

TEST(RecordView, ReadsLittleEndianFieldsInsideTheWindow) {
    const CRecordView block(SampleBlock());
    EXPECT_EQ(block.GetSize(), 32u);
    EXPECT_EQ(block.Get(U16Field{8}), 0x1234);
    EXPECT_EQ(block.Get(U64Field{10}), 0x0102030405060708ull);
    const CRecordView record = block.Record(RefField{18}, 10);
    EXPECT_EQ(record.GetOffset(), 8u);
    EXPECT_EQ(record.Get(U16Field{0}), 0x1234);
    EXPECT_EQ(ErrorOf([&] { record.Get(U32Field{8}); }), errCABCorrupted) << "a field across the record's end";
    EXPECT_EQ(ErrorOf([&] { block.Get(U32Field{30}); }), errCABCorrupted);
}

TEST(RecordView, FollowsReferencesFromTheBlockStart) {
    const CRecordView block(SampleBlock());
    EXPECT_STREQ(block.String(RefField{4}), "ab");
    EXPECT_EQ(block.String(RefField{0}), nullptr);
    EXPECT_TRUE(block.Record(RefField{0}, 12).IsNone());
    // A reference read through a small window still resolves from the block start.
    const CRecordView window = block.RecordAt(4, 4);
    EXPECT_STREQ(window.String(RefField{0}), "ab");
}

TEST(RecordView, RefusesWhatDoesNotFitTheBlock) {
    const CRecordView block(SampleBlock());
    struct Case {
        const char* what;
        std::function<void()> action;
    } cases[] = {
        {"string without its zero", [&] { block.String(RefField{25}); }},
        {"string beyond the block", [&] { block.StringAt(32); }},
        {"record across the end", [&] { block.RecordAt(24, 9); }},
        {"record far beyond", [&] { block.RecordAt(0xFFFFFFF0u, 0x20); }},
        {"table whose size overflows 32 bits", [&] { block.TableAt(4, 0x40000001u, 4); }},
        {"entries without a table", [&] { block.TableAt(0, 1, 4); }},
        {"element past the table", [&] { block.TableAt(4, 2, 4).Element(2, 4); }},
        {"read of none", [&] { CRecordView().Get(U8Field{0}); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.action), errCABCorrupted) << c.what;
}

// A string ends at the block's last zero at the latest, whatever window it is read through.
TEST(RecordView, StringsEndAtTheLastZeroOfTheBlock) {
    const auto blockOf = [](std::vector<BYTE> bytes) {
        return CRecordView(std::make_shared<const std::vector<BYTE>>(std::move(bytes)));
    };
    const CRecordView ending = blockOf({'a', 0, 'b', 'c', 0});
    EXPECT_STREQ(ending.RecordAt(2, 1).StringAt(2), "bc");
    EXPECT_STREQ(ending.StringAt(4), "");
    const CRecordView tail = blockOf({'a', 0, 'b', 'c'});
    EXPECT_STREQ(tail.RecordAt(1, 3).StringAt(1), "");
    EXPECT_EQ(ErrorOf([&] { tail.RecordAt(1, 3).StringAt(2); }), errCABCorrupted);
    EXPECT_EQ(ErrorOf([&] { blockOf({'a', 'b'}).StringAt(1); }), errCABCorrupted);
}

TEST(RecordView, TablesAndTheirEntries) {
    const CRecordView block(SampleBlock());
    EXPECT_TRUE(block.TableAt(0, 0, 4).IsNone());
    const CRecordView table = block.TableAt(4, 4, 4);
    ASSERT_EQ(table.GetCount(kTableEntrySize), 4u);
    EXPECT_STREQ(table.String(TableEntry(0)), "ab");
    EXPECT_EQ(table.Element(3, 4).GetOffset(), 16u);
}

TEST(CabinetFormat, NamesBucketsAndModes) {
    EXPECT_EQ(EngineVersionNumber(0x00070001), 701u);
    EXPECT_EQ(EngineVersionNumber(0x00070000), 700u);

    EXPECT_EQ(DataModeOf(0, 701), dataPlain);
    EXPECT_EQ(DataModeOf(FileDescriptor::Compressed, 600), dataCompressed);
    EXPECT_EQ(DataModeOf(FileDescriptor::Encrypted, 600), dataEncrypted);
    EXPECT_EQ(DataModeOf(FileDescriptor::Compressed | FileDescriptor::Encrypted, 700), dataCompressed);
    EXPECT_EQ(DataModeOf(FileDescriptor::Compressed | FileDescriptor::Encrypted, 701), dataCompressedEncrypted);

    EXPECT_EQ(CabinetFileName("C:\\out\\media", 1, kHeaderExtension), "C:\\out\\media1.hdr");
    EXPECT_EQ(CabinetFileName("C:\\out\\media", 12, kVolumeExtension), "C:\\out\\media12.cab");
}

TEST(CabinetFormat, VolumeCandidatesFollowTheDiskFolders) {
    const std::vector<CString> third = VolumeCandidates("C:\\out\\disk1", "media", 3);
    ASSERT_EQ(third.size(), 3u);
    EXPECT_EQ(third[0], "C:\\out\\disk1\\media3.cab");
    EXPECT_EQ(third[1], "C:\\out\\disk1\\..\\disk2\\media3.cab");
    EXPECT_EQ(third[2], "C:\\out\\disk1\\..\\disk3\\media3.cab");

    const std::vector<CString> plain = VolumeCandidates("C:\\out", "media", 2);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1], "C:\\out\\..\\disk1\\media2.cab") << "no trailing number counts as 0";

    EXPECT_EQ(VolumeCandidates("C:\\out\\disk1", "media", 1).size(), 1u);
    EXPECT_EQ(VolumeCandidates("C:\\out\\disk99999999999", "media", 2).size(), 1u);
}
