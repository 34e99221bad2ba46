#include "storage/MediaDir.h"

#include "StorageTestSupport.h"
#include "support/CabinetImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A builder with its counting pass done by records and its layout pass begun
// in an image of exactly the size the count asks for.
class TwoPasses {
public:
    template <class Records>
    explicit TwoPasses(Records records, DWORD extraBytes = 0) {
        records(dir);
        image.resize(dir.GetDescriptorSize() + extraBytes);
        dir.BeginLayoutPass(image.data(), static_cast<DWORD>(image.size()));
        records(dir);
    }

    DWORD Word(DWORD offset) const {
        image.at(offset + 3);
        return LoadLE<DWORD>(&image[offset]);
    }
    std::string Text(DWORD offset) const { return reinterpret_cast<const char*>(&image.at(offset)); }

    CMediaDir dir;
    std::vector<BYTE> image;
};

bool operator==(const cabinet_image::Layout& first, const cabinet_image::Layout& second) {
    return std::memcmp(&first, &second, sizeof first) == 0;
}

TEST(MediaDir, BothPassesHandOutTheSameRecordOffsets) {
    CMediaDir dir;
    cabinet_image::Layout counted;
    cabinet_image::WriteRecords(dir, counted);
    const DWORD recordBytes = dir.GetRecordBytes();
    const DWORD descriptorSize = dir.GetDescriptorSize();
    // Counting places the records but no string.
    EXPECT_NE(counted.mainComponent, 0u);
    EXPECT_EQ(dir.Get(counted.mainComponent, ComponentRecord::FullName), 0u);
    EXPECT_EQ(dir.Get(0, CABDescriptor::FirstComponent), counted.mainComponent);

    std::vector<BYTE> image(descriptorSize);
    dir.BeginLayoutPass(image.data(), descriptorSize);
    cabinet_image::Layout laidOut;
    cabinet_image::WriteRecords(dir, laidOut);
    EXPECT_TRUE(laidOut == counted);
    EXPECT_EQ(dir.GetRecordBytes(), recordBytes);
    EXPECT_EQ(dir.GetDescriptorSize(), descriptorSize);
    EXPECT_EQ(LoadLE<DWORD>(&image[CABDescriptor::DescriptorSize.at]), descriptorSize);
    // The first string pooled starts pool 1, right behind the records.
    EXPECT_EQ(dir.Get(laidOut.programGroup, FileGroupRecord::Name), CABDescriptor::Size + recordBytes);
}

// Product "P" and one file group "G" ('G' is 71: bucket 0). Records: the group
// at 654, its hash node at 736; pool 1 at 748: "G" (the group's name, shared
// by the hash key), then "P".
TEST(MediaDir, TinyImageByteForByte) {
    TwoPasses passes([](CMediaDir& dir) {
        const DWORD group = dir.AllocFileGroups(1);
        dir.Set(group, FileGroupRecord::Name, dir.AddString("G"));
        dir.Set(group, FileGroupRecord::Style, 0x24);
        dir.AddFileGroup("G", group);
        dir.Finish("P");
    });
    std::vector<BYTE> expected(752);
    StoreLE<DWORD>(&expected[0], 750);   // product name
    StoreLE<DWORD>(&expected[12], 752);  // descriptor size
    StoreLE<DWORD>(&expected[62], 736);  // file-group bucket 0
    StoreLE<DWORD>(&expected[654], 748);
    StoreLE<WORD>(&expected[674], 0x24);
    StoreLE<DWORD>(&expected[736], 748);  // key
    StoreLE<DWORD>(&expected[740], 654);  // value
    std::memcpy(&expected[748], "G\0P", 4);
    EXPECT_EQ(passes.image, expected);
    EXPECT_EQ(passes.dir.GetRecordBytes(), 94u);
    EXPECT_EQ(passes.dir.GetStringBytes(), 4u);
}

TEST(MediaDir, StoresEachStringOnceAndCountsItOnce) {
    std::vector<DWORD> offsets;
    TwoPasses passes([&](CMediaDir& dir) {
        offsets = {dir.AddString("Setup"), dir.AddString(""), dir.AddString("Setup"), dir.AddString(nullptr),
                   dir.AddString("SETUP")};
        const BYTE digest[3] = {7, 0, 7};
        offsets.push_back(dir.AddData(digest, 3));
        offsets.push_back(dir.AddData(digest, 3));
        dir.Finish("Setup");
    });
    const DWORD pool = CABDescriptor::Size;
    EXPECT_EQ(offsets, (std::vector<DWORD>{pool, pool + 6, pool, pool + 6, pool + 7, pool + 13, pool + 16}));
    EXPECT_EQ(passes.Text(pool + 6), "");
    EXPECT_EQ(passes.Word(CABDescriptor::ProductName.at), pool);
    // "Setup", "", "SETUP" and the data twice: nothing counted that is not placed.
    EXPECT_EQ(passes.dir.GetStringBytes(), 6u + 1u + 6u + 3u + 3u);
    EXPECT_EQ(passes.dir.GetDescriptorSize(), passes.image.size());
}

TEST(MediaDir, NoRecordsRequestedGivesNoRecord) {
    CMediaDir dir;
    EXPECT_EQ(dir.AllocComponents(0), 0u);
    EXPECT_EQ(dir.GetRecordBytes(), 0u);
    EXPECT_EQ(dir.AllocOffsets(2), CABDescriptor::Size);
    EXPECT_EQ(dir.Alloc(1, 10), CABDescriptor::Size + 8);
    EXPECT_EQ(dir.GetRecordBytes(), 18u);
}

CRecordView ViewOf(const std::vector<BYTE>& image) {
    return CRecordView(std::make_shared<const std::vector<BYTE>>(image));
}

CRecordView BucketsAt(const CRecordView& block, DWORD table) { return block.RecordAt(table, kHashTableSize); }

// Bytes above 127 count negative: "\xC3\xA9" falls into bucket 68, not 9.
TEST(MediaDir, NameTablesChainTheLatestNameFirst) {
    const char* names[] = {"Ab", "bA", "Data", "DATA", "\xC3\xA9"};
    TwoPasses passes([&](CMediaDir& dir) {
        for (const char* name : names)
            dir.AddFileGroup(name, dir.AllocFileGroups(1));
        dir.Finish("");
    });
    const CRecordView block = ViewOf(passes.image);
    const CRecordView buckets = BucketsAt(block, CABDescriptor::FileGroupHash.at);
    EXPECT_EQ(HashCount(buckets), 5u);

    const CRecordView head = buckets.RecordAt(buckets.Get(TableEntry(21)), HashNode::Size);
    EXPECT_STREQ(head.String(HashNode::Key), "bA");
    const CRecordView next = head.Record(HashNode::Next, HashNode::Size);
    EXPECT_STREQ(next.String(HashNode::Key), "Ab");
    EXPECT_TRUE(next.Record(HashNode::Next, HashNode::Size).IsNone());

    EXPECT_NE(buckets.Get(TableEntry(68)), 0u);
    EXPECT_EQ(buckets.Get(TableEntry(9)), 0u);
    EXPECT_EQ(HashFindNoCase(buckets, "\xC3\xA9"), passes.dir.FindFileGroup("\xC3\xA9"));
    // Both cases are stored; each is found under its own byte sum.
    EXPECT_EQ(HashFindNoCase(buckets, "Data"), CABDescriptor::Size + 2 * FileGroupRecord::Size);
    EXPECT_EQ(HashFindNoCase(buckets, "DATA"), CABDescriptor::Size + 3 * FileGroupRecord::Size);
}

TEST(MediaDir, FileGroupIndexKeepsEveryGroupInInsertionOrder) {
    CMediaDir dir;
    const DWORD data = dir.AllocFileGroups(1);
    const DWORD upper = dir.AllocFileGroups(1);
    const DWORD help = dir.AllocFileGroups(1);
    dir.AddFileGroup("Data", data);
    dir.AddFileGroup("DATA", upper);
    dir.AddFileGroup("Help", help);
    std::vector<std::string> walked;
    for (LPCSTR name = dir.GetFirstFileGroup(); name; name = dir.GetNextFileGroup())
        walked.push_back(name);
    EXPECT_EQ(walked, (std::vector<std::string>{"Data", "DATA", "Help"}));
    EXPECT_EQ(dir.GetNextFileGroup(), nullptr);
    EXPECT_EQ(dir.FindFileGroup("help"), help);
    EXPECT_EQ(dir.FindFileGroup("data"), upper);  // the later of the two
    EXPECT_EQ(dir.FindFileGroup("Other"), 0u);
}

TEST(MediaDir, ComponentsAreChainedInTheOrderStored) {
    TwoPasses passes([](CMediaDir& dir) {
        for (const char* name : {"First", "First\\Sub", "Second"})
            dir.AddComponent(name, dir.AllocComponents(1));
        dir.Finish("");
    });
    const DWORD first = CABDescriptor::Size;
    const DWORD next = ComponentRecord::Next.at;
    EXPECT_EQ(passes.Word(CABDescriptor::FirstComponent.at), first);
    EXPECT_EQ(passes.Word(first + next), first + ComponentRecord::Size);
    EXPECT_EQ(passes.Word(first + ComponentRecord::Size + next), first + 2 * ComponentRecord::Size);
    EXPECT_EQ(passes.Word(first + 2 * ComponentRecord::Size + next), 0u);
    EXPECT_EQ(passes.dir.GetLastComponent(), first + 2 * ComponentRecord::Size);
    const CRecordView buckets = BucketsAt(ViewOf(passes.image), CABDescriptor::ComponentHash.at);
    EXPECT_EQ(HashFindNoCase(buckets, "First\\Sub"), first + ComponentRecord::Size);
}

TEST(MediaDir, NoComponentsLeaveTheChainEmpty) {
    TwoPasses passes([](CMediaDir& dir) { dir.Finish("Product"); });
    EXPECT_EQ(passes.Word(CABDescriptor::FirstComponent.at), 0u);
    EXPECT_EQ(HashCount(BucketsAt(ViewOf(passes.image), CABDescriptor::ComponentHash.at)), 0u);
}

// A table of its own, stored while the records are written: its nodes land
// between the records, at the same place in both passes.
TEST(MediaDir, OwnHashTablesAreStoredWhereTheyAreWritten) {
    DWORD table = 0, after = 0;
    TwoPasses passes([&](CMediaDir& dir) {
        table = dir.Alloc(1, TextSubTable::Size);
        dir.AddToHashTable(table + 4, "A", dir.Alloc(1, TextSubRecord::Size));
        dir.AddToHashTable(table + 4, "A", 1);  // the exact name again: kept once
        dir.StoreHashTable(table + 4);
        after = dir.AllocOffsets(1);
        dir.Finish("");
    });
    const DWORD record = table + TextSubTable::Size;
    const DWORD node = record + TextSubRecord::Size;
    EXPECT_EQ(after, node + HashNode::Size);
    EXPECT_EQ(passes.Word(table + 4 + 4 * 65), node);
    EXPECT_EQ(passes.Word(node + HashNode::Value.at), record);
    EXPECT_EQ(passes.Text(passes.Word(node + HashNode::Key.at)), "A");
}

TEST(MediaDir, FileTablesFollowTheDescriptor) {
    TwoPasses passes(
        [](CMediaDir& dir) {
            const DWORD group = dir.AllocFileGroups(1);
            dir.Set(group, FileGroupRecord::Style, FileDescriptor::Encrypted | 0x40);
            dir.AddFileGroup("Program", group);
            dir.AddFileGroup("Empty", dir.AllocFileGroups(1));
            dir.Finish("");
        },
        4 * 3 + 4 * 1 + 87 * 3);
    CMediaDir& dir = passes.dir;
    const DWORD block = dir.GetDescriptorSize();
    dir.SetupFileTables(3, 3, 1);
    dir.BeginFileGroup("Program");

    CMediaDir::FileDescriptorBytes plain{};
    plain[0] = FileDescriptor::Compressed;  // replaced by the group's style
    StoreLE<ULONGLONG>(&plain[FileDescriptor::ExpandedSize.at], 100);
    CMediaDir::FileDescriptorBytes noData{};
    noData[0] = FileDescriptor::NoData;
    StoreLE<ULONGLONG>(&noData[FileDescriptor::ExpandedSize.at], 20);
    dir.AddFileDescriptor(plain, "a.txt");
    dir.AddFileDescriptor(noData, "ignored.txt");
    dir.AddFileDescriptor(plain, "a.txt");
    dir.BeginFileGroup("Empty");
    dir.AddPath("bin");
    dir.AddPath("");
    dir.AddPath("bin");
    dir.AddSourcePath("C:\\src");

    const DWORD tableSize = 4 * 3 + 4 * 1 + 87 * 3;
    EXPECT_EQ(LoadLE<WORD>(&passes.image[CABDescriptor::PathCount.at]), 3);
    EXPECT_EQ(passes.Word(CABDescriptor::PathTable.at), 0u);
    EXPECT_EQ(LoadLE<WORD>(&passes.image[CABDescriptor::SourcePathCount.at]), 1);
    EXPECT_EQ(passes.Word(CABDescriptor::SourcePathTable.at), 12u);
    EXPECT_EQ(passes.Word(CABDescriptor::FileCount.at), 3u);
    EXPECT_EQ(passes.Word(CABDescriptor::FileDescriptors.at), 16u);
    EXPECT_EQ(dir.GetFileDescriptors(), block + 16);

    // Pool 2: "a.txt" at 0, "bin" at 6, "" at 10, "C:\src" at 11.
    EXPECT_EQ(passes.Word(block), tableSize + 6);
    EXPECT_EQ(passes.Word(block + 4), tableSize + 10);
    EXPECT_EQ(passes.Word(block + 8), tableSize + 6);
    EXPECT_EQ(passes.Word(block + 12), tableSize + 11);
    EXPECT_EQ(dir.GetFileNames().GetSize(), 18u);

    const DWORD first = block + 16;
    EXPECT_EQ(passes.image[first], FileDescriptor::Encrypted);
    EXPECT_EQ(passes.Word(first + FileDescriptor::Name.at), tableSize);
    EXPECT_EQ(passes.image[first + 87], FileDescriptor::NoData | FileDescriptor::Encrypted);
    EXPECT_EQ(passes.Word(first + 87 + FileDescriptor::Name.at), 0u);
    EXPECT_EQ(passes.Word(first + 174 + FileDescriptor::Name.at), tableSize);

    const DWORD program = dir.FindFileGroup("Program");
    EXPECT_EQ(dir.Get(program, FileGroupRecord::FirstFile), 0u);
    EXPECT_EQ(dir.Get(program, FileGroupRecord::LastFile), 2u);
    EXPECT_EQ(dir.Get(program, FileGroupRecord::ExpandedSize), 220u);
    const DWORD empty = dir.FindFileGroup("Empty");
    EXPECT_EQ(dir.Get(empty, FileGroupRecord::FirstFile), 3u);
    EXPECT_EQ(dir.Get(empty, FileGroupRecord::LastFile), 0u);  // first > last: no files
}

TEST(MediaDir, MisuseIsAnInternalErrorNotAnOverrun) {
    auto oneGroup = [](CMediaDir& dir) {
        dir.AddFileGroup("G", dir.AllocFileGroups(1));
        dir.Finish("");
    };
    struct Case {
        const char* what;
        std::function<void()> action;
        LONG error;
    } cases[] = {
        {"more records than counted",
         [&] {
             TwoPasses passes(oneGroup);
             passes.dir.AllocOffsets(1);
         },
         errInternal},
        {"an image smaller than counted",
         [&] {
             CMediaDir dir;
             oneGroup(dir);
             std::vector<BYTE> image(dir.GetDescriptorSize() - 1);
             dir.BeginLayoutPass(image.data(), static_cast<DWORD>(image.size()));
             oneGroup(dir);
         },
         errInternal},
        {"file tables while counting", [] { CMediaDir().SetupFileTables(0, 0, 0); }, errInternal},
        {"file tables beyond the image", [&] { TwoPasses(oneGroup).dir.SetupFileTables(1, 0, 0); }, errInternal},
        {"more paths than set up",
         [&] {
             TwoPasses passes(oneGroup, 4);
             passes.dir.SetupFileTables(0, 1, 0);
             passes.dir.AddPath("a");
             passes.dir.AddPath("b");
         },
         errInternal},
        {"a descriptor before any file group",
         [&] {
             TwoPasses passes(oneGroup, 87);
             passes.dir.SetupFileTables(1, 0, 0);
             passes.dir.AddFileDescriptor({}, "a");
         },
         errInternal},
        {"an unknown file group", [&] { TwoPasses(oneGroup).dir.BeginFileGroup("H"); }, errInternal},
        {"more paths than the table counts", [&] { TwoPasses(oneGroup).dir.SetupFileTables(0, 65536, 0); },
         errPathIndexLimit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.action), c.error) << c.what;
}

// A header file made by the builder, read back through record views as the
// header reader reads it.
TEST(MediaDir, RoundTripsThroughRecordViews) {
    const cabinet_image::Image image = cabinet_image::Build();
    const auto& file = image.bytes;
    const CRecordView header(std::make_shared<const std::vector<BYTE>>(file.begin(), file.begin() + CABHeader::Size));
    EXPECT_EQ(header.Get(CABHeader::HeaderLength), file.size());
    const DWORD descriptorSize = header.Get(CABHeader::DescriptorSize);
    const auto descriptorStart = file.begin() + CABHeader::Size;
    const CRecordView descriptor(
        std::make_shared<const std::vector<BYTE>>(descriptorStart, descriptorStart + descriptorSize));
    EXPECT_EQ(descriptor.Get(CABDescriptor::DescriptorSize), descriptorSize);
    EXPECT_STREQ(descriptor.String(CABDescriptor::ProductName), "Sample Product");

    // The component chain in the order stored, and both found by their names.
    const CRecordView main = descriptor.Record(CABDescriptor::FirstComponent, ComponentRecord::Size);
    EXPECT_STREQ(main.String(ComponentRecord::FullName), "Main");
    const CRecordView docs = main.Record(ComponentRecord::Next, ComponentRecord::Size);
    EXPECT_STREQ(docs.String(ComponentRecord::FullName), "Main\\Docs");
    EXPECT_TRUE(docs.Record(ComponentRecord::Next, ComponentRecord::Size).IsNone());
    const CRecordView components = BucketsAt(descriptor, CABDescriptor::ComponentHash.at);
    EXPECT_EQ(HashFindNoCase(components, "Main"), main.GetOffset());
    EXPECT_EQ(HashFindNoCase(components, "Main\\Docs"), docs.GetOffset());
    // One pooled copy of a name serves every field that holds it.
    const CRecordView groupNames = main.Table(ComponentRecord::FileGroups, 1, kTableEntrySize);
    const CRecordView program = descriptor.RecordAt(
        HashFindNoCase(BucketsAt(descriptor, CABDescriptor::FileGroupHash.at), "Program"), FileGroupRecord::Size);
    EXPECT_EQ(groupNames.Get(TableEntry(0)), program.Get(FileGroupRecord::Name));
    EXPECT_EQ(program.Get(FileGroupRecord::FirstFile), 0u);
    EXPECT_EQ(program.Get(FileGroupRecord::LastFile), 1u);
    EXPECT_EQ(program.Get(FileGroupRecord::ExpandedSize), 200u);

    // Text substitutions "A" and "B" iterate in bucket order.
    const CRecordView textSubs = descriptor.Record(CABDescriptor::TextSubs, TextSubTable::Size);
    const CRecordView textSubBuckets = BucketsAt(descriptor, textSubs.GetOffset() + TextSubTable::Hash.at);
    std::vector<std::string> names;
    for (CRecordView node = HashIterate(textSubBuckets, HASH_ITERATE_FIRST); !node.IsNone();
         node = HashIterate(textSubBuckets, HASH_ITERATE_NEXT)) {
        names.push_back(node.Record(HashNode::Value, TextSubRecord::Size).String(TextSubRecord::Name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));

    const CRecordView fileTables(
        std::make_shared<const std::vector<BYTE>>(descriptorStart + descriptorSize, file.end()));
    EXPECT_EQ(fileTables.GetSize(), descriptor.Get(CABDescriptor::FileTableSize));
    const CRecordView paths =
        fileTables.Slice(descriptor.Get(CABDescriptor::PathTable), 4 * descriptor.Get(CABDescriptor::PathCount));
    EXPECT_STREQ(paths.String(TableEntry(1)), "bin");
    const CRecordView sources = fileTables.TableAt(descriptor.Get(CABDescriptor::SourcePathTable),
                                                   descriptor.Get(CABDescriptor::SourcePathCount), 4);
    EXPECT_STREQ(sources.String(TableEntry(0)), "C:\\src");
    const CRecordView files = fileTables.TableAt(descriptor.Get(CABDescriptor::FileDescriptors),
                                                 descriptor.Get(CABDescriptor::FileCount), FileDescriptor::Size);
    EXPECT_STREQ(files.Element(2, FileDescriptor::Size).String(FileDescriptor::Name), "readme.txt");
    EXPECT_EQ(files.Element(0, FileDescriptor::Size).Get(FileDescriptor::Flags), FileDescriptor::Compressed);
}

}  // namespace
