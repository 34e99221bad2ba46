// Reading stored files back: every data mode and scrambling scheme, split
// files, duplicates, data as files and empty files, each extracted to a file
// and compared byte for byte; then hostile volumes, each refused with an error.
#include "storage/MediaLibraryRead.h"

#include "StorageTestSupport.h"
#include "storage/DataTransfer.h"
#include "storage/FileWrite.h"
#include "storage/Scrambler.h"
#include "support/CabinetVolumes.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

using cabinet_volumes::Bytes;
using cabinet_volumes::Cabinet;
using cabinet_volumes::Spec;


class StoredFileReadTest : public FileFixtureTest {
protected:
    Cabinet Make(const Spec& spec) { return cabinet_volumes::Make(spec, Native("sources")); }

    // Writes the cabinet and opens it.
    void Open(const Cabinet& cabinet, const std::string& password) {
        cabinet_volumes::Write(cabinet, Native("cabinet"));
        m_reader.Open(Home("cabinet/" + cabinet.HeaderFile()).c_str(), password.c_str());
    }

    Bytes Extract(LONG index) {
        const ULONGLONG stored = m_reader.OpenFile(index);
        CDestinationFolders folders;
        CFileWrite target;
        target.Create(Home("out/file").c_str(), "", folders);
        m_transfer.TransferData(m_reader, stored, target);
        target.Close();
        const std::string bytes = Read("out/file");
        return Bytes(bytes.begin(), bytes.end());
    }

    LONG ExtractError(LONG index) {
        return ErrorOf([&] { Extract(index); });
    }

    CMediaLibraryRead m_reader;
    CDataTransfer m_transfer;
};

// Every mode of storing a file, with files at the compression layer's block
// boundary, an empty one and a duplicate.
Spec EveryMode(const cabinet_image::Options& options) {
    Spec spec;
    spec.options = options;
    spec.groups = {{"Plain", kPlain, ""},         {"Packed", kPacked, ""},
                   {"Scrambled", kScrambled, ""}, {"Both", kBoth, ""},
                   {"Loose", kLoose, "loose"},    {"LooseScrambled", kLoose | kScrambled, "sec"}};
    spec.paths = {"", "bin"};
    spec.files = {
        {"Plain", "readme.txt", Text(5000, 1)},
        {"Plain", "empty.txt", {}},
        {"Packed", "block.txt", Text(32768, 2), 1},
        {"Packed", "block1.txt", Text(32769, 3)},
        {"Packed", "noise.bin", Noise(70000, 4)},
        {"Packed", "copy.txt", {}, 0, 2},
        {"Scrambled", "secret.txt", Text(3000, 5)},
        {"Both", "mixed.bin", Text(100000, 6)},
        {"Both", "one.bin", Noise(1, 7)},
        {"Loose", "loose.txt", Text(2000, 8), 1},
        {"LooseScrambled", "hidden.txt", Text(4000, 9)},
    };
    spec.files[5].content = spec.files[2].content;
    return spec;
}

struct Scheme {
    const char* name;
    DWORD engine;
    const char* storedPassword;
    const char* givenPassword;
};

void PrintTo(const Scheme& scheme, std::ostream* out) { *out << scheme.name; }

class EveryModeTest : public StoredFileReadTest, public ::testing::WithParamInterface<Scheme> {};

TEST_P(EveryModeTest, ReadsEveryFileBackByteForByte) {
    const Scheme& scheme = GetParam();
    const Spec spec = EveryMode({ver95, scheme.engine, 0, scheme.storedPassword, ""});
    Open(Make(spec), scheme.givenPassword);
    for (LONG i = 0; i < static_cast<LONG>(spec.files.size()); ++i)
        EXPECT_EQ(Extract(i), spec.files[i].content) << spec.files[i].name;
    EXPECT_EQ(m_reader.GetCurrentFile(), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, EveryModeTest,
    ::testing::Values(Scheme{"Keyed", 0x00070001, "secret", "secret"}, Scheme{"NoPassword", 0x00070001, "", ""},
                      Scheme{"Before701", 0x00070000, "secret", "secret"},
                      // Written without a password, so with the legacy scheme, whatever password opens it.
                      Scheme{"SavedWithoutPasswordOpenedWithOne", 0x00080000, "", "other"}),
    [](const auto& info) { return std::string(info.param.name); });

// The data of a duplicate is the data of the file it shares, read from there;
// the scrambled bytes in the volume are not the file's bytes.
TEST_F(StoredFileReadTest, DuplicatesReadTheSharedDataAndScrambledBytesDiffer) {
    const Spec spec = EveryMode({ver95, 0x00070001, 0, "secret", ""});
    const Cabinet cabinet = Make(spec);
    Open(cabinet, "secret");
    m_reader.OpenFile(5);
    EXPECT_EQ(m_reader.GetCurrentFile(), 2);
    EXPECT_EQ(m_reader.m_dataMode, DWORD{dataCompressed});

    const Bytes& volume = cabinet.volumes[0];
    const auto offset = LoadLE<ULONGLONG>(&cabinet.header.bytes[cabinet.header.File(6, FileDescriptor::DataOffset.at)]);
    const Bytes stored(volume.begin() + offset, volume.begin() + offset + 3000);
    EXPECT_NE(stored, spec.files[6].content);
    EXPECT_EQ(Extract(6), spec.files[6].content);
}

// A file split over three volumes in the folders disk1..disk3, read through
// Read (compressed) and through blocks (plain); the disk folders are found
// without regard to case.
TEST_F(StoredFileReadTest, ReadsFilesSplitOverVolumesInDiskFolders) {
    Spec spec;
    spec.options = {ver95, 0x00070001, 0, "key", ""};
    spec.diskFolders = true;
    spec.volumeData = 40000;
    spec.groups = {{"Plain", kPlain, ""}, {"Both", kBoth, ""}, {"Loose", kLoose, "extra"}};
    spec.files = {{"Plain", "small.txt", Text(1000, 1)},
                  {"Plain", "big.bin", Noise(90000, 2)},
                  {"Both", "packed.bin", Noise(45000, 3)},
                  {"Loose", "loose.txt", Text(100, 4)}};
    const Cabinet cabinet = Make(spec);
    ASSERT_EQ(cabinet.volumes.size(), 4u);
    // A volume number past every disk folder is missing, however large.
    Cabinet far = cabinet;
    far.header.Put16(far.header.File(0, FileDescriptor::StartVolume.at), 0xFFFF);
    Open(far, "key");
    EXPECT_EQ(ExtractError(0), errFindFileInCAB);
    Open(cabinet, "key");
    std::filesystem::rename(Native("cabinet/disk3"), Native("cabinet/Disk3"));

    const auto flags = [&](size_t volume) { return cabinet.volumes[volume - 1][CABHeader::VolumeFlags.at]; };
    EXPECT_EQ(flags(1), CABHeader::EndsWithPiece);
    EXPECT_EQ(flags(2), CABHeader::EndsWithPiece) << "a middle piece";
    EXPECT_EQ(flags(3), CABHeader::BeginsWithRemainder | CABHeader::EndsWithPiece);
    EXPECT_EQ(flags(4), CABHeader::BeginsWithRemainder);
    for (LONG i = 0; i < 4; ++i)
        EXPECT_EQ(Extract(i), spec.files[i].content) << spec.files[i].name;
    EXPECT_TRUE(Exists("cabinet/disk4/extra/loose.txt")) << "beside the volume it was written with";

    // Without its middle volume the split file cannot go on.
    std::filesystem::remove(Native("cabinet/disk2/media2.cab"));
    EXPECT_EQ(ExtractError(1), errFindCAB);
    EXPECT_EQ(Extract(0), spec.files[0].content);
}

TEST_F(StoredFileReadTest, AFileWithoutDataHasNoBytes) {
    Spec spec = EveryMode({});
    Cabinet cabinet = Make(spec);
    cabinet.header.bytes[cabinet.header.File(0, FileDescriptor::Flags.at)] |= FileDescriptor::NoData;
    Open(cabinet, "");
    EXPECT_EQ(m_reader.OpenFile(0), spec.files[0].content.size()) << "the stored size as stored";
    EXPECT_EQ(m_reader.GetSize(), 0u);
}

// Every hostile volume is refused with an error, never a crash or a read
// outside the file.
TEST_F(StoredFileReadTest, RefusesHostileVolumes) {
    const Spec spec = EveryMode({ver95, 0x00070001, 0, "secret", ""});
    const Cabinet good = Make(spec);
    const auto put64 = [](Cabinet& c, LONG file, U64Field field, ULONGLONG value) {
        StoreLE<ULONGLONG>(&c.header.bytes[c.header.File(file, field.at)], value);
    };
    Open(good, "secret");
    const DWORD plainGroup = m_reader.FindFileGroup("Plain").GetOffset();
    std::filesystem::create_directories(Native("cabinet/media2.cab"));
    const auto dataOffset = [&](LONG file) {
        return LoadLE<ULONGLONG>(&good.header.bytes[good.header.File(file, FileDescriptor::DataOffset.at)]);
    };
    struct Case {
        const char* what;
        LONG file;
        std::function<void(Cabinet&)> spoil;
        LONG error = errCABCorrupted;
    } cases[] = {
        {"volume shorter than its header", 0, [](Cabinet& c) { c.volumes[0].resize(CABHeader::ReadSize); }},
        {"volume cut inside the file's data", 7, [&](Cabinet& c) { c.volumes[0].resize(dataOffset(7) + 100); }},
        {"data offset whose end wraps past 64 bits", 0,
         [&](Cabinet& c) { put64(c, 0, FileDescriptor::DataOffset, 0xFFFFFFFFFFFFFF00); }},
        {"stored size past the volume's end", 0,
         [&](Cabinet& c) { put64(c, 0, FileDescriptor::StoredSize, 0xFFFFFFFFFFFFFFFF); }},
        {"stored size shorter than the expanded size", 0,
         [&](Cabinet& c) { put64(c, 0, FileDescriptor::StoredSize, 4999); }},
        {"block length of 0 before the expanded size", 3,
         [&](Cabinet& c) { StoreLE<WORD>(&c.volumes[0][dataOffset(3)], 0); }},
        {"a block that inflates past the expanded size", 3,
         [&](Cabinet& c) { put64(c, 3, FileDescriptor::ExpandedSize, 32768); }},
        {"a stream that ends short of the expanded size", 3,
         [&](Cabinet& c) { put64(c, 3, FileDescriptor::ExpandedSize, 32770); }},
        {"stored data that is no deflate stream", 3,
         [&](Cabinet& c) { std::fill_n(&c.volumes[0][dataOffset(3) + 2], 20, BYTE{0xFF}); }},
        {"data that does not match its digest", 0, [&](Cabinet& c) { c.volumes[0][dataOffset(0) + 10] ^= 1; }},
        {"scrambled data that does not match its digest", 7,
         [&](Cabinet& c) { c.header.bytes[c.header.File(7, FileDescriptor::Digest.at)] ^= 1; }},
        {"volume the file begins in is missing", 0,
         [](Cabinet& c) { c.header.Put16(c.header.File(0, FileDescriptor::StartVolume.at), 7); },
         errFindFileInCAB},
        {"index no file group encloses", 0,
         [&](Cabinet& c) { c.header.Put32(c.header.Descriptor(plainGroup + FileGroupRecord::FirstFile.at), 1); }},
        {"volume that is a folder", 0,
         [&](Cabinet& c) { c.header.Put16(c.header.File(0, FileDescriptor::StartVolume.at), 2); },
         errFindFileInCAB},
    };
    for (const Case& c : cases) {
        Cabinet cabinet = good;
        c.spoil(cabinet);
        Open(cabinet, "secret");
        EXPECT_EQ(ExtractError(c.file), c.error) << c.what;
    }
}

// A volume that shrinks while a file is read gives an error, whether the file
// is read through Read or by blocks.
TEST_F(StoredFileReadTest, AVolumeThatShrinksWhileReadIsAnError) {
    Spec spec;
    spec.groups = {{"Plain", kPlain, ""}, {"Packed", kPacked, ""}};
    spec.files = {{"Plain", "big.bin", Noise(3 * CDataSourceFile::WindowSize, 1)},
                  {"Packed", "packed.bin", Noise(200000, 2)}};
    Open(Make(spec), "");
    for (LONG file : {0, 1}) {
        const ULONGLONG stored = m_reader.OpenFile(file);
        std::filesystem::resize_file(Native("cabinet/media1.cab"), CABHeader::Size + 1000);
        CDestinationFolders folders;
        CFileWrite target;
        target.Create(Home("out/file").c_str(), "", folders);
        EXPECT_EQ(ErrorOf([&] { m_transfer.TransferData(m_reader, stored, target); }), errCABCorrupted) << file;
        m_reader.CloseVolume();
        Open(Make(spec), "");
    }
}

// The pieces of a split file: a middle volume must say it holds one, and
// every piece must lie inside its volume.
TEST_F(StoredFileReadTest, RefusesSplitPiecesOutsideTheirVolumes) {
    Spec spec;
    spec.volumeData = 1000;
    spec.groups = {{"Plain", kPlain, ""}};
    spec.files = {{"Plain", "big.bin", Noise(2500, 1)}};
    const Cabinet good = Make(spec);
    ASSERT_EQ(good.volumes.size(), 3u);
    const auto put = [](Bytes& volume, U64Field field, ULONGLONG value) { Store(volume.data(), field, value); };
    const std::function<void(Cabinet&)> cases[] = {
        [](Cabinet& c) { c.volumes[1][CABHeader::VolumeFlags.at] = 0; },
        [&](Cabinet& c) { put(c.volumes[0], CABHeader::LastPieceStoredSize, 0xFFFFFFFFFFFFFFF0); },
        [&](Cabinet& c) { put(c.volumes[1], CABHeader::LastPieceOffset, 0xFFFFFFFFFFFFFFF0); },
        [&](Cabinet& c) { put(c.volumes[2], CABHeader::FirstPieceStoredSize, 1000); },
        [&](Cabinet& c) { c.volumes[0][CABHeader::VolumeFlags.at] = 0; },
    };
    for (const auto& spoil : cases) {
        Cabinet cabinet = good;
        spoil(cabinet);
        Open(cabinet, "");
        EXPECT_EQ(ExtractError(0), errCABCorrupted) << &spoil - cases;
    }
}

// A split file whose piece in its volume holds no byte, at the volume's end:
// no window is read, so there is no block to point into (none is handed out),
// and reading it ends in an error, not in a read beyond the volume.
TEST_F(StoredFileReadTest, AnEmptyPieceAtTheVolumesEndHasNoBlock) {
    Spec spec;
    spec.volumeData = 1500;
    spec.groups = {{"Plain", kPlain, ""}};
    spec.files = {{"Plain", "small.txt", Text(100, 1)}, {"Plain", "big.bin", Noise(3500, 2)}};
    Cabinet cabinet = Make(spec);
    StoreLE<ULONGLONG>(&cabinet.header.bytes[cabinet.header.File(1, FileDescriptor::ExpandedSize.at)], 0);
    cabinet.volumes.resize(1);
    Bytes& volume = cabinet.volumes[0];
    volume.resize(616);
    Store(volume.data(), CABHeader::LastPieceOffset, ULONGLONG{volume.size()});
    Store(volume.data(), CABHeader::LastPieceStoredSize, ULONGLONG{0});
    Open(cabinet, "");
    EXPECT_EQ(m_reader.OpenFile(1), 3500u);
    EXPECT_EQ(m_reader.GetBlockSize(), 0u);
    EXPECT_EQ(m_reader.GetBlock(), nullptr);
    EXPECT_NE(ExtractError(1), 0);
}

// Into a target that keeps the data compressed and scrambled with the same key
// the stored bytes pass unchanged; into a compressed one they are unscrambled, not recompressed.
TEST_F(StoredFileReadTest, CopiesStoredBytesIntoTargetsOfTheSameKind) {
    struct Memory : CWrite {
        void Write(const BYTE* buffer, DWORD length, ULONGLONG, DWORD& written, bool) override {
            bytes.insert(bytes.end(), buffer, buffer + length);
            written = length;
        }
        void BeginFile() override {}
        void EndFile(ULONGLONG, const BYTE*) override {}
        void NextVolume(ULONGLONG) override {}
        LONGLONG GetFreeSpace() override { return 0x7FFFFFFFFFFFFFFF; }
        Bytes bytes;
    };
    const Spec spec = EveryMode({ver95, 0x00070001, 0, "secret", ""});
    const Cabinet cabinet = Make(spec);
    Open(cabinet, "secret");
    const cabinet_image::Image& header = cabinet.header;
    const auto offset = LoadLE<ULONGLONG>(&header.bytes[header.File(7, FileDescriptor::DataOffset.at)]);
    const auto size = LoadLE<ULONGLONG>(&header.bytes[header.File(7, FileDescriptor::StoredSize.at)]);
    const Bytes stored(cabinet.volumes[0].begin() + offset, cabinet.volumes[0].begin() + offset + size);
    Bytes unscrambled = stored;
    ScrambleKeyed(unscrambled.data(), static_cast<DWORD>(size), "secret", 6, 0, scrambleDecode, nullptr);

    for (WORD mode : {WORD{dataCompressedEncrypted}, WORD{dataCompressed}}) {
        Memory target;
        target.m_dataMode = mode;
        target.m_scrambleKey = "secret";  // scrambles as the source was scrambled
        m_transfer.TransferData(m_reader, m_reader.OpenFile(7), target);
        EXPECT_EQ(target.bytes, mode == dataCompressed ? unscrambled : stored) << mode;
    }
}

// The folder and name of a plain file of a data-as-files group come from the
// cabinet: joined below the volume's folder they must stay inside it.
TEST_F(StoredFileReadTest, DataAsFilesStayInsideTheVolumesFolder) {
    struct Case {
        const char* groupFolder;
        const char* path;
        const char* name;
        LONG error;
    } cases[] = {
        {"loose", "bin/sub", "a.txt", 0},
        {"..", "", "a.txt", errCABCorrupted},
        {"loose", "bin\\..\\..", "a.txt", errCABCorrupted},
        {"loose", "", "..\\a.txt", errCABCorrupted},
        {"\\etc", "", "a.txt", errCABCorrupted},
        {"/etc", "", "a.txt", errCABCorrupted},
        {"C:\\etc", "", "a.txt", errCABCorrupted},
        {"loose", "x/../..", "a.txt", errCABCorrupted},
    };
    for (const Case& c : cases) {
        Spec spec;
        spec.groups = {{"Loose", kLoose, c.groupFolder}};
        spec.paths = {c.path};
        spec.files = {{"Loose", c.name, Text(100, 1)}};
        Open(Make(spec), "");
        EXPECT_EQ(ExtractError(0), c.error) << c.groupFolder << " " << c.path << " " << c.name;
        m_reader.CloseVolume();
        TempTreeTest::RemoveTree(Native("cabinet"));
    }
}

// A plain source file: its digest is that of the bytes handed out.
TEST_F(StoredFileReadTest, PlainSourceFiles) {
    static const BYTE noData[] = {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04,
                                  0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};
    Write("empty", "");
    CFileRead empty;
    empty.Open(Home("empty").c_str(), CFileRead::NotCounted);
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_TRUE(empty.m_notCounted);
    BYTE digest[CRead::DigestSize];
    empty.GetMD5(digest);
    EXPECT_EQ(0, std::memcmp(digest, noData, sizeof digest));

    EXPECT_EQ(ErrorOf([] { CFileRead().Open("C:\\no\\such\\file", 0); }), errOpenFileRead);
}

// Progress counts the bytes moved; an abort stops the transfer with errAbort.
TEST_F(StoredFileReadTest, ProgressAndAbort) {
    struct Events : CDataTransfer::Events {
        void TransferProgress(DWORD toTransfer, DWORD transferred) override {
            lastToTransfer = toTransfer;
            lastTransferred = transferred;
        }
        void StartBuildCABFile(LPCSTR) override {}
        bool AbortProc() override { return ++asked > abortAfter; }
        DWORD lastToTransfer = 0, lastTransferred = 0;
        int asked = 0, abortAfter = 1000;
    } events;
    const std::string content(300 * 1024, 'x');
    Write("source", content);
    for (int abortAfter : {1000, 0}) {
        events.asked = 0;
        events.abortAfter = abortAfter;
        CDataTransfer transfer(&events);
        transfer.m_bytesToTransfer = 1024 * 1024;
        CFileRead source;
        source.Open(Home("source").c_str(), 0);
        CDestinationFolders folders;
        CFileWrite target;
        target.m_dataMode = dataCompressed;
        target.Create(Home("out/file").c_str(), "", folders);
        const LONG error = ErrorOf([&] { transfer.TransferData(source, source.m_size, target); });
        EXPECT_EQ(error, abortAfter ? 0 : errAbort);
        if (abortAfter) {
            EXPECT_EQ(events.lastToTransfer, 1024u);
            EXPECT_EQ(events.lastTransferred, 300u);
        }
    }

    // A quick-build cabinet moves no data, but counts it.
    events.abortAfter = 1000;
    CDataTransfer quick(&events);
    quick.m_quickBuild = true;
    CFileRead source;
    source.Open(Home("source").c_str(), 0);
    CDestinationFolders folders;
    CFileWrite target;
    target.Create(Home("out/quick").c_str(), "", folders);
    quick.TransferData(source, source.m_size, target);
    target.Close();
    EXPECT_EQ(Read("out/quick"), "");
    EXPECT_EQ(events.lastTransferred, 300u);
}

}  // namespace
