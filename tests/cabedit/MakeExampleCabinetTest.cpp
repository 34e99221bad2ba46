// The example client that a user runs to start a cabinet of their own: it
// makes the example cabinet in a new folder, and never replaces what a folder
// holds already (a cabinet made before, or made since and changed).
#include "VNCabProcess.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;

// Every entry below the folder, by relative name, with its bytes, a link's
// text or "<folder>".
std::map<std::string, std::string> WholeTree(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        else
            entries[name] = entry.is_directory() ? "<folder>" : ReadWhole(entry.path());
    }
    return entries;
}

class MakeExampleCabinet : public TempTreeTest {
protected:
    VNCabRun Make(const std::vector<std::string>& arguments) {
        fs::create_directories(m_root / "scratch");
        return RunVNCab(arguments, m_root, m_root / "scratch", MAKE_EXAMPLE_CABINET_PROGRAM);
    }
    VNCabRun MakeIn(const std::string& folder) { return Make({TESSARO40_MODULE, Native(folder)}); }
};

TEST_F(MakeExampleCabinet, HelpGoesToStandardOutput) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const VNCabRun run = Make({help});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output.rfind("usage: make_example_cabinet <path of Tessaro40.so> <folder>\n", 0), 0u) << run.output;
        EXPECT_EQ(run.errors, "");
    }
    const VNCabRun wrong = Make({});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.output, "");
    EXPECT_EQ(wrong.errors.rfind("usage: make_example_cabinet", 0), 0u) << wrong.errors;
}

// Run a second time, as a user repeats the README's line, it leaves the
// cabinet made the first time byte for byte, and so for everything else a
// folder may hold where the example would write; an empty disk1 is taken.
TEST_F(MakeExampleCabinet, NeverReplacesWhatAFolderHolds) {
    const VNCabRun first = MakeIn("mycab");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_TRUE(fs::is_regular_file(m_root / "mycab" / "disk1" / "media1.hdr"));

    const auto made = WholeTree(m_root);
    const VNCabRun again = MakeIn("mycab");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.errors, "make_example_cabinet: " + Native("mycab/disk1") +
                                " is there and is no empty folder; the example would replace it. Nothing was changed: "
                                "give a folder without a cabinet.\n");
    EXPECT_EQ(WholeTree(m_root), made);

    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;  // what the folder holds
        const char* named;                          // the path the refusal names, below the folder
    } cases[] = {
        {"one file in disk1", [](const fs::path& folder) {
             fs::create_directories(folder / "disk1");
             std::ofstream(folder / "disk1" / "notes.txt") << "mine";
         },
         "disk1"},
        {"disk1 a link to an empty folder", [&](const fs::path& folder) {
             fs::create_directories(folder);
             fs::create_directories(m_root / "elsewhere");
             fs::create_directory_symlink(m_root / "elsewhere", folder / "disk1");
         },
         "disk1"},
        {"disk1 a file", [](const fs::path& folder) {
             fs::create_directories(folder);
             std::ofstream(folder / "disk1") << "mine";
         },
         "disk1"},
        {"one of the sources", [](const fs::path& folder) {
             fs::create_directories(folder / "sources");
             std::ofstream(folder / "sources" / "readme.txt") << "mine";
         },
         "sources/readme.txt"},
        {"a dangling link where a source goes", [](const fs::path& folder) {
             fs::create_directories(folder / "sources" / "bin");
             fs::create_symlink("../../nowhere", folder / "sources" / "bin" / "tool.bin");
         },
         "sources/bin/tool.bin"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "case" + std::to_string(++number);
        c.make(m_root / folder);
        const auto before = WholeTree(m_root);
        const VNCabRun run = MakeIn(folder);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find((m_root / folder / c.named).string() + " is there"), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("Nothing was changed"), std::string::npos) << run.errors;
        EXPECT_EQ(WholeTree(m_root), before);
    }

    fs::create_directories(m_root / "empty" / "disk1");
    const VNCabRun intoEmpty = MakeIn("empty");
    EXPECT_EQ(intoEmpty.exitCode, 0) << intoEmpty.errors;
    EXPECT_TRUE(fs::is_regular_file(m_root / "empty" / "disk1" / "media1.hdr"));
}

}  // namespace
