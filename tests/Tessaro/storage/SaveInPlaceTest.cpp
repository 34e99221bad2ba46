// A cabinet saved over itself, as an editor saves: the new header, volumes and
// plain files have the old ones as their targets. Until Finish nothing of the
// old cabinet changes; a save that fails or is abandoned at any point leaves
// it whole and readable, and the disks exactly as they were.
#include "storage/MediaLibraryWrite.h"

#include "Tessaro40.h"

#include "StorageTestSupport.h"
#include "support/CabinetWriting.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using cabinet_writing::Bytes;
using cabinet_writing::Save;
using cabinet_writing::Spec;

namespace fs = std::filesystem;

// Disk properties, late-bound.
constexpr DISPID kReservedBytes = Tessaro40::IDiskImage::ReservedBytes;
constexpr DISPID kFreeBytes = Tessaro40::IDiskImage::FreeBytes;
constexpr DISPID kAddFile = Tessaro40::IDiskImage::AddFile;
constexpr int32_t kFileCopy = Tessaro40::fileCopy;

constexpr LPCSTR kLooseTarget = "loose\\a.txt";
// It goes onto the disk of the last volume.
constexpr LPCSTR kLoosePath = "Disk3/loose/a.txt";

// Three disks of 64 KB; the last file is a plain file in disk 1's folder.
Spec OnDisks(unsigned seed) {
    Spec spec;
    spec.type = layoutCustom;
    spec.diskSize = 64 * 1024;
    spec.baseFolder = "disk1";
    spec.password = "key";
    spec.groups = {{"Plain", kPlain, ""}, {"Both", kBoth, ""}, {"Loose", kLoose, "loose"}};
    spec.files = {{"Plain", "big.bin", Noise(40000, seed)},
                  {"Plain", "spill.bin", Noise(110000, seed + 1)},
                  {"Both", "packed.txt", Text(20000, seed + 2)},
                  {"Loose", "a.txt", Text(3000, seed + 3)}};
    return spec;
}

// The same cabinet changed: files replaced, one removed, one added; it still
// spans three disks.
Spec Changed() {
    Spec spec = OnDisks(1);
    spec.files[0].content = Noise(41000, 50);
    spec.files.erase(spec.files.begin() + 2);
    spec.files.insert(spec.files.begin() + 2, {"Both", "added.txt", Text(9000, 51)});
    spec.files.back().content = Text(2500, 52);
    return spec;
}

std::string LastContent(const Spec& spec) {
    return std::string(spec.files.back().content.begin(), spec.files.back().content.end());
}

void TransferFile(Save& save, const Spec& spec, size_t index) {
    if (spec.files[index].group == "Loose") {
        save.Transfer(index, [](CMediaLibraryWrite& writer) { writer.SetRelativeTargetPath(kLooseTarget); });
        save.Writer().AddDataAsFile(kLooseTarget);
        save.Writer().SetRelativeTargetPath("");
        return;
    }
    save.Transfer(index);
}

void TransferAll(Save& save, const Spec& spec) {
    for (size_t i = 0; i < spec.files.size(); ++i)
        TransferFile(save, spec, i);
}

IDispatchPtr Disk(Save& save, int16_t number) {
    const IDispatchPtr disks = cabinet_writing::Dispatch(ComGet(save.Layout(), 0));
    return cabinet_writing::Dispatch(ComGet(disks, 0, number));
}

// Checks at every event of a save that the old files are still as they were.
struct WatchingEvents : cabinet_writing::Events {
    void StartBuildCABFile(LPCSTR name) override {
        Events::StartBuildCABFile(name);
        watch();
    }
    bool AbortProc() override {
        watch();
        return Events::AbortProc();
    }
    std::function<void()> watch = [] {};
};

class SaveInPlaceTest : public FileFixtureTest {
protected:
    // Every file below the folder, by its path relative to it.
    std::map<std::string, std::string> Files(const std::string& relative) const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Native(relative))) {
            if (!entry.is_regular_file())
                continue;
            const std::string name = fs::relative(entry.path(), Native(relative)).string();
            if (name.rfind("sources/", 0) != 0)
                files[name] = Read(relative + "/" + name);
        }
        return files;
    }
    static std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
        std::vector<std::string> names;
        for (const auto& [name, content] : files)
            names.push_back(name);
        return names;
    }
    std::vector<std::string> Folders(const std::string& relative) const {
        std::vector<std::string> folders;
        for (const auto& entry : fs::recursive_directory_iterator(Native(relative)))
            if (entry.is_directory() && entry.path().filename() != "sources")
                folders.push_back(fs::relative(entry.path(), Native(relative)).string());
        std::sort(folders.begin(), folders.end());
        return folders;
    }
    // The files of the old cabinet unchanged, whatever else lies beside them.
    void ExpectOldFilesKept() const {
        const auto now = Files("media");
        for (const auto& [name, content] : m_old) {
            const auto found = now.find(name);
            ASSERT_NE(found, now.end()) << name;
            EXPECT_TRUE(found->second == content) << name << " changed before Finish";
        }
    }
    void ExpectReadsBack(const Spec& spec, const std::string& path) {
        CMediaLibraryRead reader;
        reader.Open(path.c_str(), spec.password.c_str());
        for (LONG i = 0; i < static_cast<LONG>(spec.files.size()); ++i)
            EXPECT_EQ(cabinet_writing::Extract(reader, i, Native("out/file")), spec.files[i].content)
                << spec.files[i].name;
    }
    // The old cabinet on the disks, and what they hold.
    void WriteOld() {
        Save save(m_oldSpec, Native("media"));
        save.Begin();
        TransferAll(save, m_oldSpec);
        save.Writer().Finish();
        m_cabinet = save.CabinetPath();
        m_old = Files("media");
        m_oldFolders = Folders("media");
        ASSERT_TRUE(m_old.count("Disk3/media3.cab")) << "the cabinet spans three disks";
        ASSERT_EQ(m_old.at(kLoosePath), LastContent(m_oldSpec));
    }
    void ExpectDisksAsTheyWere() {
        const auto now = Files("media");
        EXPECT_EQ(Names(now), Names(m_old));
        EXPECT_TRUE(now == m_old) << "the contents differ";
        EXPECT_EQ(Folders("media"), m_oldFolders);
        ExpectReadsBack(m_oldSpec, m_cabinet);
    }

    const Spec m_oldSpec = OnDisks(1);
    std::string m_cabinet;
    std::map<std::string, std::string> m_old;
    std::vector<std::string> m_oldFolders;
};

// The points where a save over the old cabinet ends without Finish.
struct Failure {
    const char* name;
    // Runs the save up to its failure; throws what ends it, or returns to be
    // abandoned as a killed process would abandon it.
    std::function<void(Save&, const Spec&, WatchingEvents&)> run;
    LONG error;
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class SaveInPlaceFailureTest : public SaveInPlaceTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(SaveInPlaceFailureTest, LeavesTheOldCabinetWholeAndTheDisksAsTheyWere) {
    WriteOld();
    const Failure& failure = GetParam();
    const Spec spec = Changed();
    WatchingEvents events;
    events.watch = [&] { ExpectOldFilesKept(); };
    {
        Save save(spec, Native("media"), &events);
        LONG error = 0;
        try {
            failure.run(save, spec, events);
        } catch (const _Error& caught) {
            error = caught.Number;
        } catch (const _com_error& caught) {
            error = caught.Error() - static_cast<HRESULT>(0x80040200u);
        }
        EXPECT_EQ(error, failure.error);
        ExpectOldFilesKept();
        ExpectReadsBack(m_oldSpec, m_cabinet);
    }
    EXPECT_GT(events.built.size(), 0u);
    ExpectDisksAsTheyWere();
}

INSTANTIATE_TEST_SUITE_P(
    Points, SaveInPlaceFailureTest,
    ::testing::Values(
        Failure{"AbortAtTheFirstBlock",
                [](Save& save, const Spec& spec, WatchingEvents& events) {
                    events.abortAfter = 0;
                    save.Begin();
                    TransferAll(save, spec);
                },
                errAbort},
        Failure{"AbortOnTheLastDisk",
                [](Save& save, const Spec& spec, WatchingEvents& events) {
                    save.Begin();
                    for (size_t i = 0; i + 1 < spec.files.size(); ++i)
                        TransferFile(save, spec, i);
                    events.abortAfter = events.asked;
                    TransferFile(save, spec, spec.files.size() - 1);
                },
                errAbort},
        Failure{"MissingSource",
                [](Save& save, const Spec& spec, WatchingEvents&) {
                    save.Begin();
                    TransferFile(save, spec, 0);
                    save.TransferFrom(1, cabinet_volumes::HomePath(fs::temp_directory_path() / "vn-no-such-source"));
                },
                errOpenFileRead},
        Failure{"AbandonedRightBeforeFinish",
                [](Save& save, const Spec& spec, WatchingEvents&) {
                    save.Begin();
                    TransferAll(save, spec);
                },
                0},
        // Disk 1 still takes the header but no longer its first volume: a
        // disk that refused a file after others had moved would leave a new
        // header over old volumes.
        Failure{"Disk1ShrinksBeforeFinish",
                [](Save& save, const Spec& spec, WatchingEvents&) {
                    save.Begin();
                    TransferAll(save, spec);
                    const IDispatchPtr disk = Disk(save, 1);
                    const LONG free = ComGet(disk, kFreeBytes).lVal;
                    const LONG reserved = ComGet(disk, kReservedBytes).lVal;
                    ComPut(disk, kReservedBytes, int32_t{reserved + free - 16 * 1024});
                    save.Writer().Finish();
                },
                errMediaTooSmall}),
    [](const auto& info) { return std::string(info.param.name); });

// The save that goes through replaces every old file, also one the layout
// already lists under its name, and leaves no temporary file.
TEST_F(SaveInPlaceTest, ReplacesTheOldCabinetAtFinish) {
    WriteOld();
    const Spec spec = Changed();
    Save save(spec, Native("media"));
    // Disk 1 lists the old header, as a layout read back from its file does.
    ComMethod(Disk(save, 1), kAddFile, Home("media/disk1/media1.hdr").c_str(), "media1.hdr", kFileCopy);
    save.Begin();
    TransferAll(save, spec);
    ExpectOldFilesKept();
    save.Writer().Finish();
    EXPECT_EQ(save.CabinetPath(), m_cabinet);
    ExpectReadsBack(spec, m_cabinet);
    const auto now = Files("media");
    EXPECT_EQ(now.at(kLoosePath), LastContent(spec));
    // Disk 3 accounts its volume and the new plain file, not the old one.
    const auto clusters = [&](const std::string& name) {
        const LONGLONG cluster = save.Cabinet().clusterSize;
        return (static_cast<LONGLONG>(now.at(name).size()) + cluster - 1) / cluster * cluster;
    };
    EXPECT_EQ(ComGet(Disk(save, 3), kFreeBytes).lVal, spec.diskSize - clusters("Disk3/media3.cab") - clusters(kLoosePath));
    for (const auto& [name, content] : now)
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace
