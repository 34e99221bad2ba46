// The cabinet writer, driven as a save drives it, onto the disks of layouts
// reached through automation. Every cabinet written is read back by the
// engine's reader and each file compared byte for byte; the placement facts
// (volumes, pieces, links, space) are checked in the written bytes.
#include "storage/MediaLibraryWrite.h"

#include "StorageTestSupport.h"
#include "storage/Scrambler.h"
#include "support/CabinetWriting.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <md5.h>

#include <cstring>
#include <optional>
#include <random>

namespace {

using cabinet_writing::Bytes;
using cabinet_writing::Save;
using cabinet_writing::Spec;

// A disk of the small custom layouts; disk 1 keeps 8192 bytes for the
// directory table.
constexpr LONG kDisk = 64 * 1024;

class MediaLibraryWriteTest : public FileFixtureTest {
protected:
    void OpenWritten(Save& save, const std::string& password) {
        m_reader->Open(save.CabinetPath().c_str(), password.c_str());
    }
    void ExpectReadsBack(const Spec& spec) {
        for (LONG i = 0; i < static_cast<LONG>(spec.files.size()); ++i)
            EXPECT_EQ(cabinet_writing::Extract(*m_reader, i, Native("out/file")), spec.files[i].content)
                << spec.files[i].name;
    }
    CRecordView File(LONG index) const { return m_reader->GetFileDescriptor(index); }
    // The common header of volume n, as found on the disks.
    Bytes VolumeHeader(int volume) const {
        const std::string bytes = ReadHome(static_cast<LPCSTR>(m_reader->FindVolume(volume)));
        return Bytes(bytes.begin(), bytes.begin() + CABHeader::Size);
    }
    std::string ReadHome(const std::string& home) const {
        std::string native;
        ToNativePath(home.c_str(), native);
        std::ifstream file(native, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The temporary files left anywhere below the folder.
    std::vector<std::string> Temporaries(const std::string& relative) const {
        std::vector<std::string> files = Tree(relative);
        std::erase_if(files, [](const std::string& name) { return !name.ends_with(".tmp"); });
        return files;
    }
    // Every file below the folder, relative to it.
    std::vector<std::string> Tree(const std::string& relative) const {
        std::vector<std::string> files;
        if (!Exists(relative))
            return files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Native(relative)))
            if (entry.is_regular_file())
                files.push_back(std::filesystem::relative(entry.path(), Native(relative)).string());
        std::sort(files.begin(), files.end());
        return files;
    }

    // Made again for each cabinet a test writes where it wrote one before:
    // no file of a cabinet open in the process is written over.
    std::optional<CMediaLibraryRead> m_reader{std::in_place};
};

// Shapes of cabinets, each written and read back whole.
struct Shape {
    const char* name;
    Spec spec;
    size_t volumes;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

Spec EveryMode(DWORD engine, const char* password) {
    Spec spec;
    spec.engineVersionMS = engine;
    spec.password = password;
    spec.groups = {{"Plain", kPlain, ""}, {"Packed", kPacked, ""}, {"Scrambled", kScrambled, ""}, {"Both", kBoth, ""}};
    spec.paths = {"", "bin"};
    spec.files = {
        {"Plain", "readme.txt", Text(5000, 1)},   {"Plain", "empty.txt", {}},
        {"Packed", "block.txt", Text(32768, 2), 1}, {"Packed", "block1.txt", Text(32769, 3)},
        {"Packed", "noise.bin", Noise(70000, 4)},  {"Scrambled", "secret.txt", Text(3000, 5)},
        {"Both", "mixed.bin", Text(100000, 6)},    {"Both", "one.bin", Noise(1, 7)},
    };
    return spec;
}

Spec Split() {
    Spec spec;
    spec.type = layoutCustom;
    spec.diskSize = kDisk;
    spec.groups = {{"Plain", kPlain, ""}, {"Both", kBoth, ""}};
    spec.password = "key";
    spec.files = {{"Plain", "small.txt", Text(1000, 1)},
                  {"Plain", "big.bin", Noise(150000, 2)},
                  {"Both", "packed.bin", Noise(45000, 3)},
                  {"Both", "last.txt", Text(10, 4)}};
    return spec;
}

class WriteShapeTest : public MediaLibraryWriteTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(WriteShapeTest, ReadsBackByteForByte) {
    const Shape& shape = GetParam();
    Save save(shape.spec, Native("media"));
    save.Run();
    OpenWritten(save, shape.spec.password);
    ExpectReadsBack(shape.spec);
    EXPECT_FALSE(m_reader->FindVolume(static_cast<int>(shape.volumes)).IsEmpty());
    EXPECT_TRUE(m_reader->FindVolume(static_cast<int>(shape.volumes) + 1).IsEmpty());
    EXPECT_EQ(Temporaries("media"), std::vector<std::string>{}) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WriteShapeTest,
    ::testing::Values(Shape{"KeyedScheme", EveryMode(0x00070001, "secret"), 1},
                      Shape{"LegacySchemeWithoutPassword", EveryMode(0x00070001, ""), 1},
                      Shape{"Before701", EveryMode(0x00070000, "secret"), 1},
                      Shape{"SplitOverDisks", Split(), 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The common headers: format, engine, GUIDs, the password field and the
// sizes; events name the header file first, then each volume.
TEST_F(MediaLibraryWriteTest, WritesTheCommonHeadersAndRaisesTheirEvents) {
    struct Case {
        DWORD engine;
        const char* password;
        BYTE passwordFlags;
    } cases[] = {{0x00070001, "", 0}, {0x00070001, "secret", CABHeader::PasswordIsDigest}, {0x00070000, "old", 0}};
    for (const Case& c : cases) {
        Spec spec = EveryMode(c.engine, c.password);
        cabinet_writing::Events events;
        Save save(spec, Native("media"), &events);
        save.Run();
        EXPECT_EQ(events.built, (std::vector<std::string>{"media1.hdr", "media1.cab"}));
        const std::string header = Read("media/disk1/media1.hdr");
        const auto at = [&](DWORD offset) { return reinterpret_cast<const BYTE*>(header.data()) + offset; };
        EXPECT_EQ(LoadLE<DWORD>(at(CABHeader::Version.at)), DWORD{ver95});
        EXPECT_EQ(*at(CABHeader::PasswordFlags.at), c.passwordFlags) << c.password;
        EXPECT_EQ(LoadLE<DWORD>(at(CABHeader::HeaderLength.at)), header.size());
        EXPECT_EQ(LoadLE<DWORD>(at(CABHeader::EngineVersionLS.at)), 0x00020003u);
        EXPECT_EQ(LoadLE<DWORD>(at(CABHeader::EngineOption.at)), 5u);
        EXPECT_EQ(*at(CABHeader::GUIDs.at + 111), 112);
        BYTE expected[CABHeader::Password.width] = {};
        if (EngineVersionNumber(c.engine) >= kDigestEngineVersion) {
            MD5_CTX digest;
            MD5Init(&digest);
            MD5Update(&digest, reinterpret_cast<const uint8_t*>(c.password), std::strlen(c.password));
            MD5Final(expected, &digest);
        } else {
            std::strcpy(reinterpret_cast<char*>(expected), c.password);
        }
        EXPECT_EQ(0, std::memcmp(at(CABHeader::Password.at), expected, sizeof expected))
            << "the digest, also of the empty password, from 7.01 on: " << c.password;
        OpenWritten(save, c.password);
        ExpectReadsBack(spec);
        const Bytes volume = VolumeHeader(1);
        EXPECT_EQ(LoadLE<DWORD>(&volume[CABHeader::LastFileIndex.at]), spec.files.size() - 1);
        EXPECT_EQ(LoadLE<DWORD>(&volume[CABHeader::HeaderLength.at]), CABHeader::Size);
        m_reader.emplace();
        RemoveTree(Native("media"));
    }
}

// A cabinet without files: a header file and volume 1 of 512 bytes.
TEST_F(MediaLibraryWriteTest, ACabinetWithoutFiles) {
    Spec spec;
    Save save(spec, Native("media"));
    save.Run();
    EXPECT_EQ(Read("media/disk1/media1.cab").size(), CABHeader::Size);
    OpenWritten(save, "");
    EXPECT_EQ(m_reader->GetDescriptor().Get(CABDescriptor::FileCount), 0u);
}

// A file over three volumes: the pieces in the volume headers.
TEST_F(MediaLibraryWriteTest, SplitsAFileOverThreeVolumes) {
    Spec spec = Split();
    spec.files = {{"Plain", "big.bin", Noise(150000, 2)}};
    cabinet_writing::Events events;
    Save save(spec, Native("media"), &events);
    save.Run();
    EXPECT_EQ(events.built, (std::vector<std::string>{"media1.hdr", "media1.cab", "media2.cab", "media3.cab"}));
    OpenWritten(save, spec.password);
    ExpectReadsBack(spec);
    const auto flags = [&](int volume) { return VolumeHeader(volume)[CABHeader::VolumeFlags.at]; };
    EXPECT_EQ(flags(1), CABHeader::EndsWithPiece);
    EXPECT_EQ(flags(2), CABHeader::EndsWithPiece) << "a middle piece";
    EXPECT_EQ(flags(3), CABHeader::BeginsWithRemainder);
    EXPECT_TRUE(File(0).Get(FileDescriptor::Flags) & FileDescriptor::Split);
    EXPECT_TRUE(Exists("media/Disk3/media3.cab"));
    const Bytes third = VolumeHeader(3);
    EXPECT_EQ(LoadLE<ULONGLONG>(&third[CABHeader::FirstPieceOffset.at]), CABHeader::Size);
    EXPECT_EQ(LoadLE<ULONGLONG>(&third[CABHeader::FirstPieceExpandedSize.at]), 150000u);
}

// A second volume on the same disk is charged after the first, rounded up to
// whole clusters, and read from the same folder.
TEST_F(MediaLibraryWriteTest, AnotherVolumeOnTheSameDisk) {
    Spec spec = Split();
    spec.files = {{"Plain", "a.txt", Text(1000, 1)}, {"Plain", "b.txt", Text(2000, 2)}};
    Save save(spec, Native("media"));
    save.Begin();
    save.Transfer(0);
    const LONGLONG free = save.Writer().GetFreeSpace();
    save.Writer().CloseVolume();
    save.Writer().NewVolume(false);
    const LONGLONG cluster = save.Cabinet().clusterSize;
    EXPECT_EQ(save.Writer().GetFreeSpace(), free - (cluster - (CABHeader::Size + 1000) % cluster) - CABHeader::Size)
        << "volume 1 charged in whole clusters, then the new volume's header";
    save.Transfer(1);
    save.Writer().Finish();
    EXPECT_EQ(Tree("media/disk1"), (std::vector<std::string>{"media1.cab", "media1.hdr", "media2.cab"}));
    OpenWritten(save, spec.password);
    ExpectReadsBack(spec);
}

// The word at descriptor offset 72 takes the volume a file begins in as its
// low word, whatever an earlier save left there; its high word is kept.
TEST_F(MediaLibraryWriteTest, TheStartVolumeReplacesAnEarlierOne) {
    Spec spec = Split();
    spec.files = {{"Plain", "a.bin", Noise(60000, 1), 0, 0x00070003}, {"Plain", "b.bin", Noise(100, 2), 0, 0x00000001}};
    Save save(spec, Native("media"));
    save.Run();
    OpenWritten(save, spec.password);
    ExpectReadsBack(spec);
    EXPECT_EQ(File(0).Get(FileDescriptor::StartVolume), 0x00070001u);
    EXPECT_EQ(File(1).Get(FileDescriptor::StartVolume), 2u);
}

// A compressed file whose first bytes do not fit the disk starts whole on the
// next one, inside the compression run, and reads back whole.
TEST_F(MediaLibraryWriteTest, ACompressedFileThatDoesNotStartRestartsOnTheNextDisk) {
    Spec spec = Split();
    spec.files = {{"Plain", "filler.bin", {}}, {"Both", "packed.bin", Text(100000, 3)}};
    cabinet_writing::Events events;
    Save save(spec, Native("media"), &events);
    save.Begin();
    spec.files[0].content = Noise(static_cast<size_t>(save.Writer().GetFreeSpace()), 1);
    Save exact(spec, Native("exact"), &events);
    events.built.clear();
    exact.Run();
    EXPECT_EQ(events.built, (std::vector<std::string>{"media1.hdr", "media1.cab", "media2.cab"}));
    OpenWritten(exact, spec.password);
    ExpectReadsBack(spec);
    EXPECT_FALSE(File(1).Get(FileDescriptor::Flags) & FileDescriptor::Split);
    EXPECT_EQ(File(1).Get(FileDescriptor::StartVolume), 2u);
    EXPECT_EQ(File(1).Get(FileDescriptor::DataOffset), CABHeader::Size);
    EXPECT_EQ(LoadLE<DWORD>(&VolumeHeader(1)[CABHeader::LastFileIndex.at]), 0u) << "volume 1 ends with the filler";
}

// With cabNeverSplit, or a component that forbids splitting, a file is
// written whole into the current volume however little room is left; the
// disk then refuses the volume when it is handed over.
TEST_F(MediaLibraryWriteTest, NeverSplitWritesFilesWhole) {
    for (bool byStyle : {true, false}) {
        Spec spec = Split();
        spec.neverSplit = byStyle;
        cabinet_writing::Events events;
        {
            Save save(spec, Native("media"), &events);
            if (!byStyle)
                save.Cabinet().componentNoSplit = [] { return true; };
            save.Begin();
            save.TransferAll();
            EXPECT_EQ(events.built, (std::vector<std::string>{"media1.hdr", "media1.cab"})) << byStyle;
            EXPECT_LT(save.Writer().GetFreeSpace(), 0) << "the disk is overfilled";
            EXPECT_EQ(ErrorOf([&] { save.Writer().Finish(); }), errMediaTooSmall);
        }
        EXPECT_EQ(Tree("media/disk1"), std::vector<std::string>{}) << "nothing moved to the disk";
        RemoveTree(Native("media"));
    }
}

// Disks that cannot hold a single byte of data refuse the file instead of
// taking volume after volume.
TEST_F(MediaLibraryWriteTest, DisksWithoutRoomForDataAreAnError) {
    Spec spec;
    spec.type = layoutCustom;
    spec.diskSize = 512;
    spec.groups = {{"Plain", kPlain, ""}};
    spec.files = {{"Plain", "a.txt", Text(10, 1)}};
    {
        Save save(spec, Native("media"));
        EXPECT_EQ(ErrorOf([&] { save.Run(); }), errMediaTooSmall);
    }
    EXPECT_EQ(Tree("media/work"), std::vector<std::string>{});
    EXPECT_EQ(Tree("media/disk1"), std::vector<std::string>{});
}

// Files with the same content share the data of the latest earlier one: in
// the same volume, and from volume 2 on in any later volume, but a file in
// volume 1 is not shared with one that begins later.
TEST_F(MediaLibraryWriteTest, DuplicatesShareTheDataOfAnEarlierFile) {
    Spec spec = Split();
    const Bytes same = Text(20000, 5);
    const Bytes other = Text(30000, 6);
    spec.files = {
        {"Plain", "a.txt", same},         // volume 1
        {"Plain", "a2.txt", same},        // volume 1: shares 0
        {"Plain", "filler.bin", Noise(60000, 1)},
        {"Plain", "b.txt", same},         // volume 2: its own data
        {"Plain", "o.txt", other},        // volume 2
        {"Plain", "o2.txt", other},       // shares 4
        {"Packed", "b2.txt", same},       // stored otherwise, but the same expanded data
    };
    spec.groups.push_back({"Packed", kPacked, ""});
    Save save(spec, Native("media"));
    save.Run();
    OpenWritten(save, spec.password);
    ExpectReadsBack(spec);
    const auto link = [&](LONG file) {
        return std::make_pair(File(file).Get(FileDescriptor::LinkFlags), File(file).Get(FileDescriptor::SharedWith));
    };
    EXPECT_EQ(link(1), std::make_pair(FileDescriptor::IsDuplicate, 0u));
    EXPECT_EQ(File(0).Get(FileDescriptor::LinkFlags), FileDescriptor::HasDuplicates);
    EXPECT_EQ(File(0).Get(FileDescriptor::LatestDuplicate), 1u);
    EXPECT_EQ(File(1).Get(FileDescriptor::DataOffset), File(0).Get(FileDescriptor::DataOffset));
    EXPECT_FALSE(link(3).first & FileDescriptor::IsDuplicate) << "volume 1 is not shared with a later volume";
    EXPECT_EQ(link(5), std::make_pair(FileDescriptor::IsDuplicate, 4u));
    EXPECT_EQ(link(6).first, FileDescriptor::IsDuplicate) << "same digest and size";
    EXPECT_EQ(File(6).Get(FileDescriptor::SharedWith), 3u) << "the latest candidate outside volume 1";
}

// A volume gathers small files before it writes them and writes a large one
// at once: a duplicate's bytes are given back whether they still wait or
// were written, and nothing of them stays in the volume. Read back from the
// last file to the first, so that reading ahead never serves the next one.
TEST_F(MediaLibraryWriteTest, DuplicatesGiveBackWaitingAndWrittenBytes) {
    Spec spec;
    spec.groups = {{"Plain", kPlain, ""}};
    const Bytes large = Noise(1536 * 1024, 1);
    const Bytes small = Text(1000, 2);
    spec.files = {
        {"Plain", "large.bin", large},      {"Plain", "small.txt", small},
        {"Plain", "large2.bin", large},     // written at once, then given back
        {"Plain", "mid.bin", Noise(700 * 1024, 3)}, {"Plain", "mid2.bin", Noise(400 * 1024, 4)},
        {"Plain", "small2.txt", small},     // still waiting when given back
        {"Plain", "last.txt", Text(5000, 5)},
    };
    Save save(spec, Native("media"));
    save.Run();
    OpenWritten(save, spec.password);
    for (LONG i = static_cast<LONG>(spec.files.size()) - 1; i >= 0; --i)
        EXPECT_EQ(cabinet_writing::Extract(*m_reader, i, Native("out/file")), spec.files[i].content)
            << spec.files[i].name;
    EXPECT_EQ(File(2).Get(FileDescriptor::SharedWith), 0u);
    EXPECT_EQ(File(5).Get(FileDescriptor::SharedWith), 1u);
    size_t stored = CABHeader::Size;
    for (size_t i : {0, 1, 3, 4, 6})
        stored += spec.files[i].content.size();
    EXPECT_EQ(ReadHome(static_cast<LPCSTR>(m_reader->FindVolume(1))).size(), stored);
    EXPECT_EQ(File(6).Get(FileDescriptor::DataOffset), stored - spec.files[6].content.size());
}

// A duplicate found only after its data spilled into new volumes gives them
// up again: the volumes are removed and the next file goes where it began.
TEST_F(MediaLibraryWriteTest, ADuplicateThatSpilledIntoNewVolumesRemovesThem) {
    Spec spec = Split();
    const Bytes big = Noise(100000, 9);
    spec.files = {{"Plain", "filler.bin", Noise(60000, 1)}, {"Plain", "big.bin", big},
                  {"Plain", "big2.bin", big}, {"Plain", "last.txt", Text(100, 2)}};
    cabinet_writing::Events events;
    Save save(spec, Native("media"), &events);
    save.Run();
    OpenWritten(save, spec.password);
    ExpectReadsBack(spec);
    EXPECT_EQ(File(2).Get(FileDescriptor::LinkFlags), FileDescriptor::IsDuplicate);
    EXPECT_EQ(File(2).Get(FileDescriptor::SharedWith), 1u);
    EXPECT_EQ(File(3).Get(FileDescriptor::StartVolume), File(1).Get(FileDescriptor::StartVolume) + 1);
    const int last = static_cast<int>(File(3).Get(FileDescriptor::StartVolume));
    EXPECT_TRUE(m_reader->FindVolume(last + 1).IsEmpty()) << "the spilled volumes are gone";
    EXPECT_EQ(VolumeHeader(last)[CABHeader::VolumeFlags.at], CABHeader::BeginsWithRemainder)
        << "the end of big.bin, then last.txt, no piece of big2.bin";
    EXPECT_GT(events.built.size(), static_cast<size_t>(last + 1)) << "big2.bin had opened volumes of its own";
    EXPECT_EQ(Temporaries("media"), std::vector<std::string>{});
}

// Files of a data-as-files group are plain files in the disk folder, charged
// in whole clusters with one more per folder made; their names stay inside it.
TEST_F(MediaLibraryWriteTest, PlainFilesInDiskFolders) {
    Spec spec = Split();
    spec.groups = {{"Loose", kLoose | kScrambled, "loose"}};
    spec.paths = {"bin\\sub"};
    spec.files = {{"Loose", "a.txt", Text(1000, 1)}};
    Save save(spec, Native("media"));
    save.Begin();
    const LONGLONG free = save.Writer().GetFreeSpace();
    save.Transfer(0, [](CMediaLibraryWrite& writer) { writer.SetRelativeTargetPath("loose\\bin\\sub\\a.txt"); });
    const LONGLONG cluster = save.Cabinet().clusterSize;
    EXPECT_EQ(save.Writer().GetFreeSpace(), free - 3 * cluster - cluster) << "three folders and one cluster of data";
    save.Writer().SetRelativeTargetPath("");
    save.Writer().Finish();
    EXPECT_TRUE(Exists("media/disk1/loose/bin/sub/a.txt"));
    OpenWritten(save, spec.password);
    ExpectReadsBack(spec);
    EXPECT_EQ(File(0).Get(FileDescriptor::DiskNumber), 1);

    for (LPCSTR name : {"..\\a.txt", "loose\\..\\..\\a.txt", "\\a.txt", "/a.txt", "C:\\a.txt", "x\\D:a.txt"}) {
        Save refused(spec, Native("refused"));
        refused.Begin();
        EXPECT_EQ(ErrorOf([&] {
                      refused.Transfer(0, [&](CMediaLibraryWrite& writer) { writer.SetRelativeTargetPath(name); });
                  }),
                  errInvalidArgument)
            << name;
    }
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_FALSE(Exists("refused/a.txt"));
}

// A quick-build cabinet moves no data: its files count their size as stored
// and the reader refuses it. A file built for the web folder leaves no data
// on the disk and is flagged.
TEST_F(MediaLibraryWriteTest, QuickBuildAndWebFilesStoreNoData) {
    Spec spec = EveryMode(0x00070001, "");
    spec.quickBuild = true;
    Save quick(spec, Native("quick"));
    quick.Run();
    EXPECT_EQ(Read("quick/disk1/media1.cab").size(), CABHeader::Size);
    EXPECT_EQ(Read("quick/disk1/media1.hdr")[CABHeader::VolumeFlags.at], CABHeader::QuickBuild);
    EXPECT_EQ(ErrorOf([&] { OpenWritten(quick, ""); }), errQuickBuild);

    spec = EveryMode(0x00070001, "");
    Save web(spec, Native("web"));
    web.Begin();
    web.Transfer(0, [](CMediaLibraryWrite& writer) { writer.SetWebFile(true); });
    web.Writer().SetWebFile(false);
    for (size_t i = 1; i < spec.files.size(); ++i)
        web.Transfer(i);
    web.Writer().Finish();
    EXPECT_EQ(Tree("web/disk1"), (std::vector<std::string>{"media1.cab", "media1.hdr"})) << "nothing in http";
    OpenWritten(web, "");
    EXPECT_EQ(File(0).Get(FileDescriptor::Flags) & FileDescriptor::WebFolder, FileDescriptor::WebFolder);
    spec.files.erase(spec.files.begin());
    for (LONG i = 1; i <= static_cast<LONG>(spec.files.size()); ++i)
        EXPECT_EQ(cabinet_writing::Extract(*m_reader, i, Native("out/file")), spec.files[i - 1].content);
}

// An aborted save, and one whose source ends early, leave no trace: no file
// on any disk, no temporary file.
TEST_F(MediaLibraryWriteTest, AFailedSaveLeavesNoTrace) {
    const Spec spec = Split();
    for (int abortAfter : {0, 3, 1000}) {
        cabinet_writing::Events events;
        events.abortAfter = abortAfter;
        {
            Save save(spec, Native("media"), &events);
            const LONG error = ErrorOf([&] {
                save.Begin();
                save.Transfer(0);
                save.Transfer(1);
                if (abortAfter == 1000) {
                    // A file that shrinks while it is read.
                    Write("media/shrinking", std::string(100000, 'x'));
                    CFileRead source;
                    source.Open(Home("media/shrinking").c_str(), 0);
                    std::filesystem::resize_file(Native("media/shrinking"), 5000);
                    CDataTransfer().TransferData(source, 100000, save.Writer());
                }
            });
            EXPECT_EQ(error, abortAfter == 1000 ? errOpenFileRead : errAbort) << abortAfter;
        }
        EXPECT_EQ(Tree("media/work"), std::vector<std::string>{}) << abortAfter;
        EXPECT_EQ(Tree("media/disk1"), std::vector<std::string>{}) << abortAfter;
        EXPECT_FALSE(Exists("media/Disk2")) << abortAfter;
        RemoveTree(Native("media"));
    }
}

// Scrambled data passes unchanged only between the same scheme and key;
// otherwise it is unscrambled with the source's and scrambled with the
// target's, so that it decodes in the new cabinet.
TEST_F(MediaLibraryWriteTest, ScrambledDataCarriedIntoAnotherCabinet) {
    struct Case {
        const char* from;
        const char* to;
        WORD style;
    } cases[] = {{"", "secret", kScrambled}, {"secret", "", kScrambled}, {"old", "new", kBoth},
                 {"same", "same", kScrambled}, {"", "", kBoth}};
    for (const Case& c : cases) {
        Spec old;
        old.password = c.from;
        old.groups = {{"Group", c.style, ""}};
        old.files = {{"Group", "data.txt", Text(50000, 3)}};
        Save first(old, Native("old"));
        first.Run();
        CMediaLibraryRead source;
        source.Open(first.CabinetPath().c_str(), c.from);

        Spec next = old;
        next.password = c.to;
        Save second(next, Native("new"));
        second.Begin();
        second.Writer().SelectFileGroup("Group");
        second.Writer().m_dataMode = static_cast<WORD>(DataModeOf(static_cast<BYTE>(c.style), 701));
        CDataTransfer().TransferData(source, source.OpenFile(0), second.Writer());
        second.Writer().Finish();
        source.CloseVolume();
        OpenWritten(second, c.to);
        ExpectReadsBack(next);
        const bool same = std::string(c.from) == c.to;
        EXPECT_EQ(Read("old/disk1/media1.cab") == Read("new/disk1/media1.cab"), same) << c.from << " -> " << c.to;
        m_reader.emplace();
        RemoveTree(Native("old"));
        RemoveTree(Native("new"));
    }
}

// The keyed scheme's position is the byte's place in the file, past 4 GiB too.
TEST(KeyedScramblerPosition, IsSixtyFourBitsWide) {
    const std::string key = "abc";
    for (ULONGLONG position : {0x100000000ull, 0x100000001ull, 0x2FFFFFFFFull}) {
        BYTE far[8], near[8];
        for (BYTE i = 0; i < 8; ++i)
            far[i] = near[i] = i;
        ScrambleKeyed(far, 8, key.data(), 3, position, scrambleEncode, nullptr);
        ScrambleKeyed(near, 8, key.data(), 3, position % 3, scrambleEncode, nullptr);
        EXPECT_EQ(0, std::memcmp(far, near, 8)) << position;
    }
}

}  // namespace
