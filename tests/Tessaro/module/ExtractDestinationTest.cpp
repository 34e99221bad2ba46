// Where ExtractTo writes, as a client drives it on real folders that already
// hold links, entries of another case and the cabinet's own files: the
// folders of a stored name never lead through a link, a name never finds a
// file of another case, no file of an open cabinet is ever written, and a
// file whose stored data are unlike it is not written at all.
#include "SaveClient.h"

#include "support/CabinetVolumes.h"

namespace {

using namespace save_client;
namespace fs = std::filesystem;

const Contents kFiles = {{"Data", {{"bin\\tool.bin", "stored tool"}, {"readme.txt", "stored readme"}}},
                         {"Upper", {{"A.txt", "upper twin"}}},
                         {"Lower", {{"a.txt", "lower twin"}}}};

class ExtractDestination : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        m_cabinet = SavedAndOpened(kFiles, "disk");
        fs::create_directories(m_root / "elsewhere");
    }

    // ExtractTo of the group's file to destination (below the root); the
    // engine's error number, 0 when it succeeds.
    LONG Extract(const char* group, const char* file, const std::string& destination) {
        const IDispatchPtr item = Dispatch(ComGet(Files(m_cabinet, group), filesItem, file));
        return ErrorNumber([&] { ComMethod(item, fileExtractTo, Home(destination).c_str()); });
    }

    std::string Description() { return Text(ComGet(Dispatch(ComGet(m_engine, engineError)), errorDescription)); }

    IDispatchPtr m_cabinet;
};

// What stands where a folder of the stored name "bin\tool.bin" goes, the
// destination given, and the file that then holds the data (none: refused
// with errInvalidArgument, nothing written anywhere).
struct WayCase {
    const char* what;
    std::function<void(const fs::path& root)> setUp;
    const char* destination;
    const char* written;
};

TEST_F(ExtractDestination, AStoredNamesFoldersAreNeverEnteredThroughALink) {
    const auto link = [](const char* name) {
        return [name](const fs::path& root) {
            fs::create_directories(root / "out");
            fs::create_directory_symlink(root / "elsewhere", root / "out" / name);
        };
    };
    const WayCase cases[] = {
        {"a link to another folder", link("bin"), "out\\bin\\tool.bin", nullptr},
        {"the stored folder spelt in another case", link("BIN"), "out\\BIN\\TOOL.BIN", nullptr},
        {"a link that the name finds only without case", link("BIN"), "out\\bin\\tool.bin", "out/bin/tool.bin"},
        {"a file where the folder goes",
         [](const fs::path& root) { WriteNative(root / "out" / "bin", "a file"); }, "out\\bin\\tool.bin", nullptr},
        {"a link among the folders the client named",
         [](const fs::path& root) {
             fs::create_directories(root / "real");
             fs::create_directory_symlink(root / "real", root / "named");
         },
         "named\\bin\\tool.bin", "real/bin/tool.bin"},
    };
    for (const WayCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp(m_root);
        const LONG error = Extract("Data", "bin\\tool.bin", c.destination);
        if (c.written) {
            EXPECT_EQ(error, 0) << Description();
            EXPECT_EQ(ReadNative(m_root / c.written), "stored tool");
        } else {
            EXPECT_EQ(error, 119);
            EXPECT_NE(Description().find("leads through"), std::string::npos) << Description();
        }
        EXPECT_TRUE(fs::is_empty(m_root / "elsewhere"));
        for (const char* made : {"out", "real", "named"})
            fs::remove_all(m_root / made);
    }
}

// Stored names whose folders another writer spelt with a "." or an empty
// unit, or with a ".." that takes a folder back, extracted where a link
// stands at their first folder: the destination repeats the stored name or
// spells the same place otherwise, in a folder the client names or in the
// current one. Each is refused, and nothing is written through a link.
TEST_F(ExtractDestination, AStoredNamesDotAndEmptyUnitsLeadThroughNoLink) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Odd"});
    AddFiles(cabinet, {{"Odd",
                        {{"a\\Z\\b.txt", "dot"},
                         {"c\\Y\\d.txt", "empty"},
                         {"W\\a\\e.txt", "leading dot"},
                         {"a\\x\\QQ\\g.txt", "taken back"}}}});
    SaveWithLayout(cabinet, "odd");
    cabinet = nullptr;
    PatchFile("odd/media1.hdr", "a\\Z", "a\\.");
    PatchFile("odd/media1.hdr", "c\\Y", "c\\\\");
    PatchFile("odd/media1.hdr", "W\\a", ".\\a");
    PatchFile("odd/media1.hdr", "a\\x\\QQ", "a\\x\\..");
    cabinet = Open("odd\\media1.hdr");
    for (const fs::path& folder : {m_root / "out", m_root}) {
        fs::create_directories(folder);
        fs::create_directory_symlink(m_root / "elsewhere", folder / "a");
        fs::create_directory_symlink(m_root / "elsewhere", folder / "c");
    }
    UsePaths(PathForm::relative);
    const struct {
        const char* file;
        std::string destination;
    } cases[] = {
        {"a\\.\\b.txt", Home("out\\a\\.\\b.txt")}, {"a\\.\\b.txt", Home("out\\a\\b.txt")},
        {"a\\.\\b.txt", Home("out\\a\\.\\.\\b.txt")}, {"c\\\\\\d.txt", Home("out\\c\\\\\\d.txt")},
        {"c\\\\\\d.txt", Home("out\\c\\d.txt")},      {".\\a\\e.txt", Home("out\\.\\a\\e.txt")},
        {".\\a\\e.txt", Home("out\\a\\e.txt")},      {"a\\.\\b.txt", "a\\.\\b.txt"},
        {"c\\\\\\d.txt", "c//d.txt"},                  {".\\a\\e.txt", ".\\a\\e.txt"},
        {"a\\x\\..\\g.txt", Home("out\\a\\x\\..\\g.txt")}, {"a\\x\\..\\g.txt", Home("out\\a\\g.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        const IDispatchPtr item = Dispatch(ComGet(Files(cabinet, "Odd"), filesItem, c.file));
        EXPECT_EQ(ErrorNumber([&] { ComMethod(item, fileExtractTo, c.destination.c_str()); }), 119);
        EXPECT_NE(Description().find("leads through"), std::string::npos) << Description();
        EXPECT_TRUE(fs::is_empty(m_root / "elsewhere"));
    }
}

// A name writes its own spelling: the user's file of another case stays as
// it was, and a link of the name is replaced, never written through.
TEST_F(ExtractDestination, ANameNeverWritesAFileOfAnotherCaseNorThroughALink) {
    WriteNative(m_root / "out" / "README.TXT", "the user's");
    ASSERT_EQ(Extract("Data", "readme.txt", "out\\readme.txt"), 0) << Description();
    EXPECT_EQ(ReadNative(m_root / "out" / "README.TXT"), "the user's");
    EXPECT_EQ(ReadNative(m_root / "out" / "readme.txt"), "stored readme");

    WriteNative(m_root / "elsewhere" / "target.txt", "kept");
    fs::create_symlink(m_root / "elsewhere" / "target.txt", m_root / "out" / "tool.bin");
    ASSERT_EQ(Extract("Data", "bin\\tool.bin", "out\\tool.bin"), 0) << Description();
    EXPECT_FALSE(fs::is_symlink(m_root / "out" / "tool.bin"));
    EXPECT_EQ(ReadNative(m_root / "out" / "tool.bin"), "stored tool");
    EXPECT_EQ(ReadNative(m_root / "elsewhere" / "target.txt"), "kept");
    EXPECT_EQ(NamesIn("out"), (std::set<std::string>{"README.TXT", "readme.txt", "tool.bin"}));
}

// Files that differ by case alone, in two groups, are both kept.
TEST_F(ExtractDestination, CaseTwinsAreBothKept) {
    ASSERT_EQ(Extract("Upper", "A.txt", "out\\A.txt"), 0) << Description();
    ASSERT_EQ(Extract("Lower", "a.txt", "out\\a.txt"), 0) << Description();
    EXPECT_EQ(ReadNative(m_root / "out" / "A.txt"), "upper twin");
    EXPECT_EQ(ReadNative(m_root / "out" / "a.txt"), "lower twin");
}

// The open cabinet's header, volume, layout.bin, lock and journal however the
// destination spells them: each extraction is refused naming the file, and
// the cabinet is the same afterwards.
TEST_F(ExtractDestination, NoFileOfTheOpenCabinetIsEverWritten) {
    fs::create_directory_symlink(m_root / "disk", m_root / "alias");
    fs::create_directories(m_root / "out");
    fs::create_hard_link(m_root / "disk" / "media1.hdr", m_root / "out" / "hard.hdr");
    const std::map<std::string, std::string> before = Tree("disk");
    const struct {
        const char* destination;
        const char* file;  // the cabinet's file the message names
    } cases[] = {
        {"disk\\media1.hdr", "media1.hdr"},       {"DISK\\MEDIA1.HDR", "media1.hdr"},
        {"disk\\.\\media1.hdr", "media1.hdr"},    {"alias\\media1.hdr", "media1.hdr"},
        {"out\\hard.hdr", "media1.hdr"},          {"disk\\media1.CAB", "media1.cab"},
        {"disk\\layout.bin", "layout.bin"},       {"disk\\.media.cab-journal", ".media.cab-journal"},
        {"disk\\.Media.cab-lock", ".media.cab-lock"}, {"disk\\.media.cab-done", ".media.cab-done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        EXPECT_EQ(Extract("Data", "readme.txt", c.destination), 119);
        const std::string named = "' is '" + Native(std::string("disk/") + c.file) + "', one of a cabinet's own files";
        EXPECT_EQ(Description().rfind("Invalid argument: '", 0), 0u) << Description();
        EXPECT_TRUE(Description().ends_with(named)) << Description();
        EXPECT_EQ(Tree("disk"), before);
    }
    EXPECT_EQ(ReadNative(m_root / "out" / "hard.hdr"), ReadNative(m_root / "disk" / "media1.hdr"));
    ExpectContents(Open("disk\\media1.hdr"), kFiles);
}

// A file added since the last save is copied by the same rules.
// Between two extractions into the same folder, the folder changes under
// its path: the second file goes where the path then leads, by the same
// rules, never into the folder met the first time.
TEST_F(ExtractDestination, AFolderChangedBetweenExtractionsIsFoundAgain) {
    const struct {
        const char* what;
        std::function<void(const fs::path& out)> change;
        const char* written;  // null: refused, nothing written
    } cases[] = {
        {"renamed and made again",
         [](const fs::path& out) {
             fs::rename(out / "bin", out / "old");
             fs::create_directories(out / "bin");
         },
         "out/bin/tool.bin"},
        {"removed", [](const fs::path& out) { fs::remove_all(out / "bin"); }, "out/bin/tool.bin"},
        {"removed with its folder", [](const fs::path& out) { fs::remove_all(out); }, "out/bin/tool.bin"},
        {"replaced by a link",
         [this](const fs::path& out) {
             fs::rename(out / "bin", out / "old");
             fs::create_directory_symlink(m_root / "elsewhere", out / "bin");
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Extract("Data", "bin\\tool.bin", "out\\bin\\tool.bin"), 0) << Description();
        c.change(m_root / "out");
        const LONG error = Extract("Data", "bin\\tool.bin", "out\\bin\\tool.bin");
        if (c.written) {
            EXPECT_EQ(error, 0) << Description();
            EXPECT_EQ(ReadNative(m_root / c.written), "stored tool");
        } else {
            EXPECT_EQ(error, 119);
        }
        EXPECT_TRUE(fs::is_empty(m_root / "elsewhere"));
        fs::remove_all(m_root / "out");
    }
}

TEST_F(ExtractDestination, AnAddedFileIsWrittenByTheSameRules) {
    const IDispatchPtr files = Files(m_cabinet, "Data");
    ComMethod(files, filesAdd, "new\\added.txt", Source("added").c_str());
    const IDispatchPtr added = Dispatch(ComGet(files, filesItem, "new\\added.txt"));
    fs::create_directories(m_root / "out");
    fs::create_directory_symlink(m_root / "elsewhere", m_root / "out" / "new");
    EXPECT_EQ(ErrorNumber([&] { ComMethod(added, fileExtractTo, Home("out\\new\\added.txt").c_str()); }), 119);
    EXPECT_EQ(ErrorNumber([&] { ComMethod(added, fileExtractTo, Home("disk\\media1.hdr").c_str()); }), 119);
    EXPECT_TRUE(fs::is_empty(m_root / "elsewhere"));
    WriteNative(m_root / "out" / "ADDED.TXT", "the user's");
    ASSERT_EQ(ErrorNumber([&] { ComMethod(added, fileExtractTo, Home("out\\added.txt").c_str()); }), 0);
    EXPECT_EQ(ReadNative(m_root / "out" / "added.txt"), "added");
    EXPECT_EQ(ReadNative(m_root / "out" / "ADDED.TXT"), "the user's");
}

// A duplicate (a file sharing another's stored data) is written only when its
// own size and digest are those of the data it shares.
class ExtractDuplicate : public SaveTest {
protected:
    // A cabinet whose file "copy.txt" shares the data of "first.txt", its own
    // descriptor changed by change.
    IDispatchPtr CabinetWithDuplicate(const std::function<void(cabinet_image::Image&)>& change) {
        cabinet_volumes::Spec spec;
        spec.groups = {{"Data", 0, ""}};
        const std::string content = "the shared bytes";
        spec.files = {{"Data", "first.txt", cabinet_volumes::Bytes(content.begin(), content.end())},
                      {"Data", "copy.txt", {}, 0, 0}};
        cabinet_volumes::Cabinet cabinet = cabinet_volumes::Make(spec, m_root / "sources");
        change(cabinet.header);
        const std::string folder = "cabinet" + std::to_string(++m_made);
        cabinet_volumes::Write(cabinet, m_root / folder);
        return Open(folder + "\\media1.hdr");
    }

    int m_made = 0;
};

TEST_F(ExtractDuplicate, ADuplicateUnlikeItsDataIsNotWritten) {
    const struct {
        const char* what;
        std::function<void(cabinet_image::Image&)> change;
        LONG error;
    } cases[] = {
        {"as stored", [](cabinet_image::Image&) {}, 0},
        {"a size of its own",
         [](cabinet_image::Image& header) { header.Put32(header.File(1, FileDescriptor::ExpandedSize.at), 3); }, 112},
        {"a digest of its own",
         [](cabinet_image::Image& header) { header.bytes.at(header.File(1, FileDescriptor::Digest.at)) ^= 0xFF; },
         112},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IDispatchPtr cabinet = CabinetWithDuplicate(c.change);
        const IDispatchPtr copy = Dispatch(ComGet(Files(cabinet, "Data"), filesItem, "copy.txt"));
        const std::string out = "out" + std::to_string(m_made);
        EXPECT_EQ(ErrorNumber([&] { ComMethod(copy, fileExtractTo, Home(out + "\\sub\\copy.txt").c_str()); }),
                  c.error);
        if (c.error == 0) {
            EXPECT_EQ(ReadNative(m_root / out / "sub" / "copy.txt"), "the shared bytes");
            continue;
        }
        EXPECT_EQ(Text(ComGet(Dispatch(ComGet(m_engine, engineError)), errorDescription)),
                  "CAB file is corrupted: file #1 'copy.txt' shares the data of file #0, whose size or digest "
                  "differs from its own");
        EXPECT_FALSE(fs::exists(m_root / out));
    }
}

}  // namespace
