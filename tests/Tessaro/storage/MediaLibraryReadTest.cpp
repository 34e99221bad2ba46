#include "storage/MediaLibraryRead.h"

#include "ErrorRecord.h"
#include "storage/StoredHashTable.h"
#include "support/CabinetImage.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using cabinet_image::Image;
using cabinet_image::Options;

class MediaLibraryReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cabinet-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The home form of a path under the test folder.
    CString Home(const std::string& relative) const {
        std::string home;
        EXPECT_TRUE(ToHomePath((m_folder / relative).c_str(), home));
        return home.c_str();
    }

    void Write(const std::string& relative, const std::vector<BYTE>& bytes) const {
        fs::create_directories((m_folder / relative).parent_path());
        std::ofstream(m_folder / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The error Open raises on media1.cab; number 0 when it opens.
    _Error OpenFailure(LPCSTR password = "") {
        try {
            m_reader.Open(Home("media1.cab"), password);
        } catch (const _Error& error) {
            return error;
        }
        return _Error();
    }
    // The same with the image as media1.hdr.
    LONG OpenError(const std::vector<BYTE>& bytes, LPCSTR password = "") {
        Write("media1.hdr", bytes);
        return OpenFailure(password).Number;
    }

    fs::path m_folder;
    CMediaLibraryRead m_reader;
};

CString NameOf(const CRecordView& file) { return file.String(FileDescriptor::Name); }

// A top-level component "Deep" with a chain of levels below it.
cabinet_image::MoreRecords DeepTree(DWORD levels) {
    return [=](CMediaDir& dir, const cabinet_image::Layout&) {
        std::string name = "Deep";
        for (DWORD level = 1; level <= levels; ++level) {
            const std::string child = name + "\\D";
            cabinet_image::Component(dir, name.c_str(), {}, {child.c_str()}, false);
            name = child;
        }
        cabinet_image::Component(dir, name.c_str(), {}, {}, false);
    };
}

}  // namespace

TEST_F(MediaLibraryReadTest, LoadsWhatTheBuilderWrote) {
    const Image image = cabinet_image::Build();
    ASSERT_EQ(OpenError(image.bytes), 0);

    EXPECT_EQ(m_reader.GetHeader().GetSize(), CABHeader::ReadSize);
    EXPECT_EQ(m_reader.GetHeader().Get(CABHeader::Version), ver95);
    EXPECT_EQ(m_reader.GetDescriptorSize(), image.layout.descriptorSize);
    const CRecordView& descriptor = m_reader.GetDescriptor();
    EXPECT_STREQ(descriptor.String(CABDescriptor::ProductName), "Sample Product");
    const CRecordView languages = descriptor.Table(CABDescriptor::Languages, 2, kLanguageSize);
    EXPECT_EQ(languages.Get(U32Field{4}), 1036u);

    const CRecordView program = m_reader.FindFileGroup("Program");
    ASSERT_FALSE(program.IsNone());
    EXPECT_EQ(program.GetOffset(), image.layout.programGroup);
    EXPECT_EQ(program.Get(FileGroupRecord::FirstFile), 0u);
    EXPECT_EQ(program.Get(FileGroupRecord::LastFile), 1u);
    EXPECT_EQ(program.Get(FileGroupRecord::ExpandedSize), 200u);
    EXPECT_STREQ(program.String(FileGroupRecord::DestFolder), "<TARGETDIR>");
    EXPECT_TRUE(m_reader.FindFileGroup("PROGRAM").IsNone()) << "another case falls into another bucket";
    EXPECT_TRUE(m_reader.FindFileGroup("Nothing").IsNone());

    // The component chain in the order stored, and the sub-component found by name.
    const CRecordView main = descriptor.Record(CABDescriptor::FirstComponent, ComponentRecord::Size);
    EXPECT_STREQ(main.String(ComponentRecord::FullName), "Main");
    const CRecordView subNames = main.Table(ComponentRecord::SubComponents, 1, kTableEntrySize);
    const CRecordView docs = m_reader.FindComponent(subNames.String(TableEntry(0)));
    EXPECT_EQ(docs.GetOffset(), image.layout.docsComponent);
    EXPECT_EQ(main.Record(ComponentRecord::Next, ComponentRecord::Size).GetOffset(), docs.GetOffset());
    EXPECT_TRUE(docs.Record(ComponentRecord::Next, ComponentRecord::Size).IsNone());
    const CRecordView property =
        main.Table(ComponentRecord::Properties, 1, kTableEntrySize).Record(TableEntry(0), PropertyRecord::Size);
    EXPECT_STREQ(property.String(PropertyRecord::Name), "Colour");
    EXPECT_EQ(property.Record(PropertyRecord::Value, 4).Get(U16Field{2}), 42);

    // Text substitutions in stored order: by bucket.
    const CRecordView textSubs = descriptor.Record(CABDescriptor::TextSubs, TextSubTable::Size);
    const auto subs = CStoredHashTable(descriptor, textSubs.GetOffset() + TextSubTable::Hash.at).Entries();
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_STREQ(subs[0].key, "A");
    EXPECT_STREQ(subs[1].key, "B");

    // The file table: names, folders and the duplicate link.
    EXPECT_EQ(NameOf(m_reader.GetFileDescriptor(0)), "app.exe");
    const CRecordView copy = m_reader.GetFileDescriptor(1);
    EXPECT_EQ(NameOf(copy), "copy.exe");
    EXPECT_EQ(copy.Get(FileDescriptor::LinkFlags), FileDescriptor::IsDuplicate);
    const CRecordView paths = m_reader.GetFileTable().Slice(descriptor.Get(CABDescriptor::PathTable), 8);
    EXPECT_STREQ(paths.String(TableEntry(copy.Get(FileDescriptor::PathIndex))), "bin");
    EXPECT_EQ(NameOf(m_reader.GetFileDescriptor(2)), "readme.txt");
    EXPECT_TRUE(m_reader.GetFileDescriptor(3).IsNone()) << "the file count itself";
    EXPECT_TRUE(m_reader.GetFileDescriptor(-1).IsNone());
}

TEST_F(MediaLibraryReadTest, NothingIsLoadedBeforeAnOpen) {
    EXPECT_TRUE(m_reader.GetDescriptor().IsNone());
    EXPECT_TRUE(m_reader.GetFileDescriptor(0).IsNone());
    EXPECT_TRUE(m_reader.FindFileGroup("Program").IsNone());
    EXPECT_TRUE(m_reader.FindComponent("Main").IsNone());
}

TEST_F(MediaLibraryReadTest, OpensThroughTheFirstVolumeAndNamesTheCabinet) {
    Write("disk1/media1.hdr", cabinet_image::Build().bytes);
    ASSERT_TRUE(m_reader.Open(Home("disk1/media1.cab"), ""));
    EXPECT_EQ(m_reader.GetCabPath(), Home("disk1/media1.cab"));
    EXPECT_EQ(m_reader.GetFolder(), Home("disk1"));
    EXPECT_EQ(m_reader.GetName(), "media1.cab");
    EXPECT_EQ(m_reader.GetBaseName(), "media");
    EXPECT_EQ(m_reader.GetBasePath(), Home("disk1/media"));

    // The header path works as well: its extension is replaced.
    CMediaLibraryRead other;
    ASSERT_TRUE(other.Open(Home("disk1/media1.hdr"), ""));
    EXPECT_EQ(other.GetCabPath(), Home("disk1/media1.cab"));
}

TEST_F(MediaLibraryReadTest, FindsVolumesInTheCabinetFolderThenInTheNextDiskFolders) {
    Write("disk1/media1.hdr", cabinet_image::Build().bytes);
    ASSERT_TRUE(m_reader.Open(Home("disk1/media1.hdr"), ""));
    EXPECT_EQ(m_reader.FindVolume(1), "") << "no volume 1 written yet";

    Write("disk1/media1.cab", {0});
    Write("disk1/media2.cab", {0});
    Write("disk3/media3.cab", {0});
    fs::create_directories(m_folder / "disk2" / "media3.cab");  // a folder is no volume
    EXPECT_EQ(m_reader.FindVolume(1), Home("disk1/media1.cab"));
    EXPECT_EQ(m_reader.FindVolume(2), Home("disk1/media2.cab"));
    EXPECT_EQ(m_reader.FindVolume(3), Home("disk1") + "\\..\\disk3\\media3.cab");
    EXPECT_EQ(m_reader.FindVolume(4), "");
}

TEST_F(MediaLibraryReadTest, VersionGate) {
    struct Case {
        DWORD version;
        LONG error;
    } cases[] = {
        {ver60, 0}, {ver70, 0}, {ver95, 0}, {0x01009600, 0},
        {ver52, errIncompatibleCABVersion}, {ver51, errIncompatibleCABVersion},
        {0x01006FFF, errIncompatibleCABVersion}, {0x0100600D, errIncompatibleCABVersion},
    };
    for (const Case& c : cases) {
        Options options;
        options.version = c.version;
        EXPECT_EQ(OpenError(cabinet_image::Build(options).bytes), c.error) << std::hex << c.version;
    }
}

TEST_F(MediaLibraryReadTest, RefusesQuickBuildCabinets) {
    Options options;
    options.volumeFlags = CABHeader::QuickBuild;
    EXPECT_EQ(OpenError(cabinet_image::Build(options).bytes), errQuickBuild);
}

TEST_F(MediaLibraryReadTest, MissingHeaderFile) {
    const _Error missing = OpenFailure();
    EXPECT_EQ(missing.Number, errOpenHeaderFile);
    EXPECT_NE(missing.Description.Find("media1.hdr"), -1) << (LPCSTR)missing.Description;

    // An older single-file cabinet is refused as incompatible, any other volume 1 as a missing header.
    std::vector<BYTE> volume(CABHeader::Size, 0);
    Store(volume.data(), CABHeader::Version, DWORD{ver51});
    Write("media1.cab", volume);
    EXPECT_EQ(OpenFailure().Number, errIncompatibleCABVersion);
    Store(volume.data(), CABHeader::Version, DWORD{ver95});
    Write("media1.cab", volume);
    EXPECT_EQ(OpenFailure().Number, errOpenHeaderFile);
}

TEST_F(MediaLibraryReadTest, MediaPasswordPlainBelow701DigestFrom701) {
    struct Case {
        DWORD engine;
        const char* stored;
        const char* given;
        LONG error;
    } cases[] = {
        {0x00070000, "secret", "secret", 0},
        {0x00070000, "secret", "Secret", errMediaPassword},
        {0x00070000, "", "", 0},
        {0x00070000, "", "anything", errMediaPassword},
        {0x00070001, "secret", "secret", 0},
        {0x00070001, "secret", "secreT", errMediaPassword},
        {0x00070001, "", "anything", 0},  // no digest stored: nothing checked
        {0x00080000, "secret", "", errMediaPassword},
    };
    for (const Case& c : cases) {
        Options options;
        options.engineVersionMS = c.engine;
        options.password = c.stored;
        EXPECT_EQ(OpenError(cabinet_image::Build(options).bytes, c.given), c.error)
            << std::hex << c.engine << " " << c.stored << "/" << c.given;
    }
}

TEST_F(MediaLibraryReadTest, AFailedOpenKeepsThePreviousImage) {
    ASSERT_EQ(OpenError(cabinet_image::Build().bytes), 0);
    Options options;
    options.password = "other";
    EXPECT_EQ(OpenError(cabinet_image::Build(options).bytes, "wrong"), errMediaPassword);
    EXPECT_FALSE(m_reader.FindFileGroup("Help").IsNone());
    EXPECT_EQ(NameOf(m_reader.GetFileDescriptor(2)), "readme.txt");
}

// Every hostile header is refused with errCABCorrupted before anything uses
// it; a foreign one opens.
TEST_F(MediaLibraryReadTest, RefusesHostileHeaders) {
    const Image good = cabinet_image::Build();
    const cabinet_image::Layout& at = good.layout;
    const DWORD descriptorEnd = CABHeader::Size + at.descriptorSize;
    // A stored offset of the descriptor, and the tables of names the sample has.
    const auto offsetAt = [](const Image& i, DWORD at) { return LoadLE<DWORD>(&i.bytes.at(i.Descriptor(at))); };
    const DWORD mainGroups = offsetAt(good, at.mainComponent + ComponentRecord::FileGroups.at);    // "Program"
    const DWORD mainSubs = offsetAt(good, at.mainComponent + ComponentRecord::SubComponents.at);   // "Main\Docs"
    const DWORD typical = offsetAt(good, offsetAt(good, at.setupTypes + SetupTypeTable::Records.at));
    const DWORD typicalComponents = offsetAt(good, typical + SetupTypeRecord::Components.at);     // "Main"
    const auto listUnder = [](DWORD component, RefField table, U16Field count, DWORD names) {
        return [=](Image& i) {
            i.Put16(i.Descriptor(component + count.at), 1);
            i.Put32(i.Descriptor(component + table.at), names);
        };
    };
    const auto docsListing = [&](DWORD names) {
        return listUnder(at.docsComponent, ComponentRecord::SubComponents, ComponentRecord::SubComponentCount, names);
    };
    struct Case {
        const char* what;
        std::function<void(Image&)> spoil;
        Options options = {};
        cabinet_image::MoreRecords more = {};
    } cases[] = {
        {"shorter than the common header", [](Image& i) { i.bytes.resize(CABHeader::ReadSize - 1); }},
        {"descriptor beyond the file", [&](Image& i) { i.Put32(CABHeader::DescriptorSize.at, descriptorEnd); }},
        {"empty descriptor", [](Image& i) { i.Put32(CABHeader::DescriptorSize.at, 0); }},
        {"descriptor smaller than its head", [](Image& i) { i.Put32(CABHeader::DescriptorSize.at, 100); }},
        {"file table beyond the file",
         [&](Image& i) { i.Put32(i.Descriptor(CABDescriptor::FileTableReadSize.at), at.fileTableSize + 1); }},
        {"file table placed beyond the file",
         [&](Image& i) { i.Put32(i.Descriptor(CABDescriptor::DescriptorSize.at), 0xFFFFFFF0u); }},
        {"product name beyond the block",
         [&](Image& i) { i.Put32(i.Descriptor(CABDescriptor::ProductName.at), at.descriptorSize); }},
        {"product name without its zero",
         [&](Image& i) {
             i.bytes[descriptorEnd - 1] = 'x';
             i.Put32(i.Descriptor(CABDescriptor::ProductName.at), at.descriptorSize - 1);
         }},
        {"language count past the block", [](Image& i) { i.Put16(i.Descriptor(CABDescriptor::LanguageCount.at), 0xFFFF); }},
        {"languages without an array", [](Image& i) { i.Put32(i.Descriptor(CABDescriptor::Languages.at), 0); }},
        {"hash node outside the block",
         [&](Image& i) { i.Put32(i.Descriptor(CABDescriptor::FileGroupHash.at + 4 * 10), at.descriptorSize - 4); }},
        {"hash chain that loops",
         [&](Image& i) {
             const DWORD bucket = CABDescriptor::ComponentHash.at + 4 * HashBucket("Main");
             const DWORD node = LoadLE<DWORD>(&i.bytes[i.Descriptor(bucket)]);
             i.Put32(i.Descriptor(node + HashNode::Next.at), node);
         }},
        {"hash node without a key",
         [&](Image& i) {
             const DWORD bucket = CABDescriptor::FileGroupHash.at + 4 * HashBucket("Help");
             i.Put32(i.Descriptor(LoadLE<DWORD>(&i.bytes[i.Descriptor(bucket)]) + HashNode::Key.at), 0);
         }},
        {"hash chains of two buckets that share nodes",
         [&](Image& i) {
             const auto head = [&](DWORD bucket) { return i.Descriptor(CABDescriptor::FileGroupHash.at + 4 * bucket); };
             DWORD empty = 0;
             while (LoadLE<DWORD>(&i.bytes[head(empty)]) != 0)
                 ++empty;
             i.Put32(head(empty), LoadLE<DWORD>(&i.bytes[head(HashBucket("Help"))]));
         }},
        {"component chain that loops",
         [&](Image& i) { i.Put32(i.Descriptor(at.docsComponent + ComponentRecord::Next.at), at.mainComponent); }},
        {"component string beyond the block",
         [&](Image& i) { i.Put32(i.Descriptor(at.mainComponent + ComponentRecord::HTTP.at), 0x7FFFFFFF); }},
        {"property table past the block",
         [&](Image& i) { i.Put16(i.Descriptor(at.mainComponent + ComponentRecord::PropertyCount.at), 0xFFFF); }},
        {"file group string beyond the block",
         [&](Image& i) { i.Put32(i.Descriptor(at.programGroup + FileGroupRecord::Misc.at), at.descriptorSize + 9); }},
        {"file group's files past the file table",
         [&](Image& i) { i.Put32(i.Descriptor(at.programGroup + FileGroupRecord::LastFile.at), 3); }},
        {"no setup-type table", [](Image& i) { i.Put32(i.Descriptor(CABDescriptor::SetupTypes.at), 0); }},
        {"setup-type count past the block",
         [&](Image& i) { i.Put32(i.Descriptor(at.setupTypes + SetupTypeTable::Count.at), 0x40000001); }},
        {"no text-substitution table", [](Image& i) { i.Put32(i.Descriptor(CABDescriptor::TextSubs.at), 0); }},
        {"no shell folders", [](Image& i) { i.Put32(i.Descriptor(CABDescriptor::ShellFolders.at), 0); }},
        {"shell folder tree that loops",
         [&](Image& i) {
             const DWORD table = LoadLE<DWORD>(&i.bytes[i.Descriptor(at.programs + ShellFolderRecord::SubFolders.at)]);
             i.Put32(i.Descriptor(table), at.programs);
         }},
        {"shell folder shared by two folders",
         [&](Image& i) {
             const DWORD table = LoadLE<DWORD>(&i.bytes[i.Descriptor(at.programs + ShellFolderRecord::SubFolders.at)]);
             const DWORD desktop = LoadLE<DWORD>(&i.bytes[i.Descriptor(at.shellFolders)]);
             i.Put16(i.Descriptor(desktop + ShellFolderRecord::SubFolderCount.at), 1);
             i.Put32(i.Descriptor(desktop + ShellFolderRecord::SubFolders.at), table);
         }},
        {"shortcut text beyond the block",
         [&](Image& i) {
             const DWORD table = LoadLE<DWORD>(&i.bytes[i.Descriptor(at.programs + ShellFolderRecord::SubFolders.at)]);
             const DWORD tools = LoadLE<DWORD>(&i.bytes[i.Descriptor(table)]);
             const DWORD shortcuts = LoadLE<DWORD>(&i.bytes[i.Descriptor(tools + ShellFolderRecord::Shortcuts.at)]);
             const DWORD app = LoadLE<DWORD>(&i.bytes[i.Descriptor(shortcuts)]);
             i.Put32(i.Descriptor(app + ShortcutRecord::StartIn.at), at.descriptorSize + 1);
         }},
        {"no registry sets", [](Image& i) { i.Put32(i.Descriptor(CABDescriptor::RegistrySets.at), 0); }},
        {"registry key table entry of 0",
         [&](Image& i) {
             const DWORD keys = LoadLE<DWORD>(&i.bytes[i.Descriptor(at.registrySet + RegistrySetRecord::Keys[2].at)]);
             i.Put32(i.Descriptor(keys), 0);
         }},
        {"registry set count past the block",
         [&](Image& i) { i.Put16(i.Descriptor(at.registrySets + RegistrySetTable::Count.at), 0xFFFF); }},
        {"media information beyond the block",
         [&](Image& i) { i.Put32(i.Descriptor(CABDescriptor::MediaInfo.at), at.descriptorSize - 8); }},
        {"Add/Remove-Programs text beyond the block",
         [&](Image& i) { i.Put32(i.Descriptor(at.arpInfo + ARPRecord::Texts[3].at), 0xFFFFFFFF); }},
        {"file count whose table overflows 32 bits",
         [](Image& i) { i.Put32(i.Descriptor(CABDescriptor::FileCount.at), 0x40000000); }},
        {"path table past the file table", [](Image& i) { i.Put16(i.Descriptor(CABDescriptor::PathCount.at), 200); }},
        {"path index past the path table", [](Image& i) { i.Put16(i.File(2, FileDescriptor::PathIndex.at), 2); }},
        {"file name beyond the file table", [&](Image& i) { i.Put32(i.File(0, FileDescriptor::Name.at), at.fileTableSize); }},
        {"duplicate of a file past the table", [](Image& i) { i.Put32(i.File(1, FileDescriptor::SharedWith.at), 3); }},
        {"duplicate links that loop",
         [](Image& i) {
             i.bytes[i.File(0, FileDescriptor::LinkFlags.at)] = FileDescriptor::IsDuplicate;
             i.Put32(i.File(0, FileDescriptor::SharedWith.at), 1);
         }},
        {"component password digest past the block",
         [](Image& i) {
             i.Put32(i.Descriptor(i.layout.mainComponent + ComponentRecord::Password.at), i.layout.descriptorSize - 8);
         },
         Options{ver95, 0x00070001, 0, "", "open"}},
        {"plain password without its zero",
         [](Image& i) { std::fill_n(&i.bytes[CABHeader::Password.at], CABHeader::Password.width, 'x'); },
         Options{ver95, 0x00060000, 0, "", ""}},
        {"component without a name", [&](Image& i) { i.Put32(i.Descriptor(at.docsComponent), 0); }},
        {"sub-component that is its own record", docsListing(mainSubs)},
        {"sub-component that is its ancestor", docsListing(typicalComponents)},
        {"sub-component entry without a name", [&](Image& i) { i.Put32(i.Descriptor(mainSubs), 0); }},
        {"sub-tree shared by two components", [](Image&) {}, {},
         [](CMediaDir& dir, const cabinet_image::Layout&) {
             cabinet_image::Component(dir, "Other", {}, {"Main\\Docs"}, false);
         }},
        {"component tree deeper than any real one", [](Image&) {}, {}, DeepTree(kMaxComponentDepth)},
        {"setup-type component without a name", [&](Image& i) { i.Put32(i.Descriptor(typicalComponents), 0); }},
    };
    for (const Case& c : cases) {
        Image image = cabinet_image::Build(c.options, c.more);
        c.spoil(image);
        EXPECT_EQ(OpenError(image.bytes), errCABCorrupted) << c.what;
    }

    // Names that no record answers, as other writers leave them, are no
    // damage: they open, and the loader makes of them what the format says.
    const Case foreign[] = {
        {"sub-component that names no record", docsListing(mainGroups)},
        {"required component that names nothing",
         listUnder(at.mainComponent, ComponentRecord::Required, ComponentRecord::RequiredCount, mainGroups)},
        {"file group reference that names nothing",
         listUnder(at.mainComponent, ComponentRecord::FileGroups, ComponentRecord::FileGroupCount, mainSubs)},
        {"setup-type component that names nothing",
         [&](Image& i) { i.Put32(i.Descriptor(typical + SetupTypeRecord::Components.at), mainGroups); }},
    };
    for (const Case& c : foreign) {
        Image image = cabinet_image::Build(c.options, c.more);
        c.spoil(image);
        EXPECT_EQ(OpenError(image.bytes), 0) << c.what;
    }
}

// Shared records and tables are checked once, so heavy sharing opens at once;
// tables that overlap at distinct offsets are walked up to a bound of the
// descriptor's size, past it the image is refused.
TEST_F(MediaLibraryReadTest, ChecksSharedRecordsOnceAndBoundsOverlappingTables) {
    using cabinet_image::Record;
    using cabinet_image::SharedEntries;
    constexpr DWORD kMany = 2000;
    const auto keyWithValues = [](CMediaDir& dir, DWORD count, DWORD values) {
        const DWORD key = Record(dir, RegistryKeyRecord::Size);
        dir.Set(key, RegistryKeyRecord::ValueCount, static_cast<WORD>(kCountFlag | count));
        dir.Set(key, RegistryKeyRecord::Values, values);
        return key;
    };
    struct Case {
        const char* what;
        cabinet_image::MoreRecords more;
        LONG error;
    } cases[] = {
        {"every root's keys one table of one key, its values one record",
         [&](CMediaDir& dir, const cabinet_image::Layout& at) {
             const DWORD values = SharedEntries(dir, kMany, Record(dir, RegistryValueRecord::Size));
             const DWORD keys = SharedEntries(dir, kMany, keyWithValues(dir, kMany, values));
             for (DWORD root = 0; root < RegistrySetRecord::RootCount; ++root) {
                 dir.Set(at.registrySet, RegistrySetRecord::KeyCount[root], static_cast<WORD>(kMany));
                 dir.Set(at.registrySet, RegistrySetRecord::Keys[root], keys);
             }
         },
         0},
        {"many named keys sharing one table of named values",
         [&](CMediaDir& dir, const cabinet_image::Layout& at) {
             // Walking the value table once per key would pass the bound.
             const DWORD count = 6000;
             const DWORD values = dir.AllocOffsets(count);
             const DWORD keys = dir.AllocOffsets(count);
             for (DWORD i = 0; i < count; ++i) {
                 const std::string name = std::to_string(i);
                 const DWORD value = Record(dir, RegistryValueRecord::Size);
                 cabinet_image::Strings(dir, value, {{RegistryValueRecord::Name, name.c_str()},
                                                     {RegistryValueRecord::Data, "data"}});
                 dir.Set(values, TableEntry(i), value);
                 const DWORD key = keyWithValues(dir, count, values);
                 cabinet_image::Strings(dir, key, {{RegistryKeyRecord::Name, ("Software\\" + name).c_str()}});
                 dir.Set(keys, TableEntry(i), key);
             }
             dir.Set(at.registrySet, RegistrySetRecord::KeyCount[1], static_cast<WORD>(count));
             dir.Set(at.registrySet, RegistrySetRecord::Keys[1], keys);
         },
         0},
        {"keys whose value tables overlap, each one entry further on",
         [&](CMediaDir& dir, const cabinet_image::Layout& at) {
             const DWORD keyCount = 2500, valueCount = 4000;
             const DWORD values = SharedEntries(dir, keyCount + valueCount, Record(dir, RegistryValueRecord::Size));
             const DWORD keys = dir.AllocOffsets(keyCount);
             for (DWORD i = 0; i < keyCount; ++i)
                 dir.Set(keys, TableEntry(i), keyWithValues(dir, valueCount, values + i * kTableEntrySize));
             dir.Set(at.registrySet, RegistrySetRecord::KeyCount[0], static_cast<WORD>(keyCount));
             dir.Set(at.registrySet, RegistrySetRecord::Keys[0], keys);
         },
         errCABCorrupted},
        {"a component tree as deep as is accepted", DeepTree(kMaxComponentDepth - 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenError(cabinet_image::Build({}, c.more).bytes), c.error) << c.what;
}

// A protected component's password is text before engine 7.01, then 16 digest bytes.
TEST_F(MediaLibraryReadTest, LoadsProtectedComponentsInBothPasswordForms) {
    for (DWORD engine : {0x00070000u, 0x00070001u}) {
        ASSERT_EQ(OpenError(cabinet_image::Build({ver95, engine, 0, "", "open"}).bytes), 0) << std::hex << engine;
        const CRecordView main = m_reader.FindComponent("Main");
        EXPECT_TRUE(main.Get(ComponentRecord::Style) & ComponentRecord::PasswordProtected);
        const CRecordView password = main.Record(ComponentRecord::Password, MD5_DIGEST_LENGTH);
        EXPECT_EQ(engine == 0x00070000u, std::memcmp(password.Bytes(0, 5), "open", 5) == 0);
    }
}

// Older formats leave out what they did not have: a ver60 registry set ends
// before the fifth root, and its media information is not read at all.
TEST_F(MediaLibraryReadTest, OlderFormatsSkipTheirMissingSections) {
    Options options;
    options.version = ver60;
    Image image = cabinet_image::Build(options);
    image.Put32(image.Descriptor(CABDescriptor::MediaInfo.at), 0xFFFFFFFF);
    image.Put32(image.Descriptor(CABDescriptor::ARPInfo.at), 0xFFFFFFFF);
    EXPECT_EQ(OpenError(image.bytes), 0);
}
