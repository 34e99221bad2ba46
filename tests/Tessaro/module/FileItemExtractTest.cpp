// Extraction as a client does it, into folders that already hold entries
// whose names differ from the destination's by case: a destination's folders
// name the folders that are there, and its file keeps its own name beside a
// file of another case, also while the extraction keeps adding its own new
// files to the same folder and while other processes change it.
#include "SaveClient.h"

#include "support/ChildProcess.h"

#include <algorithm>
#include <set>

namespace {

using namespace save_client;
namespace fs = std::filesystem;

const Contents kFiles = {{"Data",
                          {{"a.txt", "new a"},
                           {"b.txt", "new b"},
                           {"c.txt", "new c"},
                           {"d.txt", "new d"},
                           {"many.txt", "one of many"}}}};

class FileItemExtract : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        m_cabinet = SavedAndOpened(kFiles, "disk");
        m_files = Files(m_cabinet, "Data");
    }

    void Extract(const char* file, const std::string& destination) {
        ComMethod(Dispatch(ComGet(m_files, filesItem, file)), fileExtractTo, Home(destination).c_str());
    }

    std::string Read(const std::string& relative) const { return ReadNative(m_root / relative); }

    IDispatchPtr m_cabinet;
    IDispatchPtr m_files;
};

// What another process does to the folder Out/SUB between two extractions,
// and the destination the next extraction then writes.
struct Change {
    const char* what;
    std::function<void(const fs::path& folder)> change;
    const char* file;
    const char* destination;  // below the root, in any case
    const char* written;      // the name in Out/SUB that then holds the file
};

TEST_F(FileItemExtract, DestinationFoldersFindTheFoldersOfAnotherCaseAndFilesKeepTheirOwnName) {
    WriteNative(m_root / "Out" / "SUB" / "A.TXT", "old a");
    Extract("a.txt", "out\\sub\\a.txt");
    EXPECT_EQ(Read("Out/SUB/a.txt"), "new a");
    EXPECT_EQ(NamesIn(""), (std::set<std::string>{"Out", "disk", "sources", "work"}));

    const auto write = [](const char* name) {
        return [name](const fs::path& folder) { WriteNative(folder / name, "old"); };
    };
    const Change changes[] = {
        {"a new entry", write("B.TXT"), "b.txt", "OUT\\Sub\\b.txt", "b.txt"},
        {"an entry renamed to another case",
         [](const fs::path& folder) { fs::rename(folder / "B.TXT", folder / "b.Txt"); }, "b.txt", "out\\sub\\B.txt",
         "B.txt"},
        {"a folder of another case", [](const fs::path& folder) { fs::create_directory(folder / "INNER"); }, "d.txt",
         "out\\sub\\inner\\d.txt", "INNER/d.txt"},
        // Two names that differ by case alone: neither is chosen, the name is taken as given.
        {"a second entry of the same name", [](const fs::path& folder) {
             WriteNative(folder / "C.TXT", "old");
             WriteNative(folder / "c.Txt", "old");
         },
         "c.txt", "out\\sub\\c.txt", "c.txt"},
        {"entries removed", [](const fs::path& folder) {
             fs::remove(folder / "b.Txt");
             fs::remove_all(folder / "INNER");
         },
         "b.txt", "out\\sub\\b.TXT", "b.TXT"},
    };
    int made = 0;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // The extraction's own new files keep the folder's names at hand.
        for (int i = 0; i < 5; ++i)
            Extract("many.txt", "out\\sub\\many" + std::to_string(made++) + ".txt");
        const fs::path folder = m_root / "Out" / "SUB";
        ASSERT_EQ(InChild([&] {
                      c.change(folder);
                      return 0;
                  }),
                  0);
        Extract(c.file, c.destination);
        EXPECT_EQ(Read("Out/SUB/" + std::string(c.written)), kFiles.at("Data").at(c.file));
    }
    std::set<std::string> expected = {"A.TXT", "a.txt", "b.txt", "B.txt", "C.TXT", "c.Txt", "c.txt", "b.TXT"};
    for (int i = 0; i < made; ++i)
        expected.insert("many" + std::to_string(i) + ".txt");
    EXPECT_EQ(NamesIn("Out/SUB"), expected);
    for (const char* untouched : {"A.TXT", "C.TXT", "c.Txt"})
        EXPECT_EQ(Read("Out/SUB/" + std::string(untouched)).substr(0, 3), "old") << untouched;
    EXPECT_EQ(NamesIn("Out"), (std::set<std::string>{"SUB"}));
}

}  // namespace
