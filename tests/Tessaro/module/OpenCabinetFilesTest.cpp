// Every member that writes a file leaves the files of an open cabinet alone,
// however the path spells them: a save of another cabinet, a plain file of a
// data-as-files group, a file a layout's disk takes or removes. A cabinet's
// own save still replaces its files.
#include "SaveClient.h"

namespace {

using namespace save_client;
namespace fs = std::filesystem;

constexpr DISPID kDiskAddFile = 5;
constexpr DISPID kDiskRemoveFile = 6;
constexpr LONG kFileCopy = 1;

const Contents kFiles = {{"Data", {{"a.txt", "alpha"}, {"sub\\b.txt", "beta"}}}};

class OpenCabinetFiles : public SaveTest {
protected:
    // The cabinet disk/media1.hdr with its layout.bin, open.
    void SetUp() override {
        SaveTest::SetUp();
        m_cabinet = SavedAndOpened(kFiles, "disk");
        fs::create_directory_symlink(m_root / "disk", m_root / "alias");
        fs::create_directories(m_root / "elsewhere");
        m_disk = Tree("disk");
    }

    // A new cabinet of one file, its group stored as plain files in folder
    // when one is given.
    IDispatchPtr OtherCabinet(const char* file, const char* folder = nullptr) {
        IDispatchPtr cabinet = NewCabinet();
        const IDispatchPtr main = AddComponent(cabinet, "Main", {"Other"});
        if (folder) {
            ComPut(main, compDataAsFiles, true);
            ComPut(main, compFolderOnCDROM, folder);
        }
        AddFiles(cabinet, {{"Other", {{file, "other"}}}});
        return cabinet;
    }

    // The error number a layout's call fails with; 0 when it succeeds.
    static LONG LayoutErrorNumber(const std::function<void()>& call) {
        try {
            call();
        } catch (const _com_error& error) {
            return error.Error() - static_cast<HRESULT>(0x80040200);
        }
        return 0;
    }

    std::string Description() { return Text(ComGet(Dispatch(ComGet(m_engine, engineError)), errorDescription)); }

    // The open cabinet's disk as it was, and its files reading back.
    void ExpectCabinetUnchanged() {
        EXPECT_EQ(Tree("disk"), m_disk);
        ExpectContents(m_cabinet, kFiles);
    }

    IDispatchPtr m_cabinet;
    std::map<std::string, std::string> m_disk;
};

TEST_F(OpenCabinetFiles, AnotherCabinetIsNeverSavedOverIt) {
    for (const char* disk : {"disk", "DISK", "alias", "disk\\..\\disk"}) {
        SCOPED_TRACE(disk);
        EXPECT_EQ(ErrorNumber([&] { SaveAs(OtherCabinet("x.txt"), "work\\media", NewLayout(disk)); }), 119);
        EXPECT_NE(Description().find("one of a cabinet's own files"), std::string::npos) << Description();
        ExpectCabinetUnchanged();
    }
    // Its own save, also while it is open a second time, replaces it.
    const IDispatchPtr again = Open("disk\\media1.hdr");
    ComMethod(m_cabinet, cabSave, NewLayout("disk"));
    ExpectContents(Open("disk\\media1.hdr"), kFiles);
    ExpectContents(again, kFiles);
}

// A plain file of a data-as-files group named like a file of a cabinet, the
// one saved or another open one, or reached through a link in the disk
// folder: the save is refused and writes nothing.
TEST_F(OpenCabinetFiles, APlainFileOfADiskFolderIsNoCabinetsFile) {
    fs::create_directories(m_root / "lay");
    fs::create_directory_symlink(m_root / "elsewhere", m_root / "lay" / "linked");
    const struct {
        const char* layout;
        const char* folder;
        const char* file;
        const char* refusal;
    } cases[] = {
        {"lay", "", "media1.HDR", "one of a cabinet's own files"},
        {"lay", "", ".media.cab-journal", "one of a cabinet's own files"},
        {"lay", "", "layout.bin", "one of a cabinet's own files"},
        {"lay", "linked", "x.txt", "which is a symbolic link or no folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto before = Tree("lay");
        IDispatchPtr other;
        const LONG error = ErrorNumber([&] {
            other = OtherCabinet(c.file, c.folder);
            SaveAs(other, "lay\\work\\media", NewLayout(c.layout));
        });
        EXPECT_EQ(error, 119);
        EXPECT_NE(Description().find(c.refusal), std::string::npos) << Description();
        EXPECT_EQ(Tree("lay"), before);
        EXPECT_TRUE(fs::is_empty(m_root / "elsewhere"));
        ExpectCabinetUnchanged();
    }
}

// A client's AddFile onto the cabinet's files, and a Save that would remove
// one of them.
TEST_F(OpenCabinetFiles, ALayoutsDiskNeitherTakesNorRemovesItsFiles) {
    const IDispatchPtr layout = NewLayout("disk");
    const IDispatchPtr disk = Dispatch(ComGet(Dispatch(ComGet(layout, layoutDisks)), collItem, int16_t{1}));
    const std::string source = Source("foreign");
    for (const char* name : {"media1.hdr", "MEDIA1.CAB", "\\layout.bin", ".media.cab-done"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LayoutErrorNumber([&] { ComMethod(disk, kDiskAddFile, source.c_str(), name, kFileCopy); }), 119);
    }
    ComMethod(disk, kDiskAddFile, source.c_str(), "readme.txt", kFileCopy);
    ComMethod(disk, kDiskRemoveFile, "media1.cab");
    EXPECT_EQ(LayoutErrorNumber([&] { ComMethod(layout, layoutSave); }), 119);
    m_disk["readme.txt"] = Tree("disk").at("readme.txt");
    ExpectCabinetUnchanged();
}

}  // namespace
