// Where -x writes, run as a process into folders that hold links, files of
// another case and the cabinet's own files: nothing is written outside the
// destination, no file of the user's is written under another name, no file
// of the cabinet (wherever its reader finds it) is an output, and a file whose
// stored data are unlike it is refused with a message while the others are
// extracted.
#include "InjectedRun.h"
#include "VNCabProcess.h"

#include "Tessaro/module/SaveClient.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace save_client;
namespace fs = std::filesystem;

const std::string kInfo = "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n";

const Contents kFiles = {{"Program", {{"bin\\tool.bin", "stored tool"}, {"readme.txt", "stored readme"}}},
                         {"Upper", {{"A.txt", "upper twin"}}},
                         {"Lower", {{"a.txt", "lower twin"}}}};

class VNCabDestination : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        fs::create_directories(m_root / "elsewhere");
    }

    // The cabinet folder/media1.hdr with kFiles and its layout.bin; with
    // splitBefore, the group Lower starts volume 2.
    void SaveCabinet(const std::string& folder, bool splitBefore = false) {
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "<Data>", {"Program", "Upper"});
        const IDispatchPtr lower = AddComponent(cabinet, "Lower", {"Lower"});
        if (splitBefore)
            ComPut(lower, compSplitBefore, true);
        AddFiles(cabinet, kFiles);
        SaveWithLayout(cabinet, folder);
    }

    // vncab on the header of folder, run in the root.
    VNCabRun Run(const std::string& folder, const std::vector<std::string>& arguments) {
        std::vector<std::string> all{Native(folder + "/media1.hdr")};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunVNCab(all, m_root, m_root);
    }

    // -x of the sections given.
    VNCabRun Extract(const std::string& folder, const std::string& sections) {
        std::ofstream(Native("x.ini"), std::ios::binary) << kInfo << sections;
        return Run(folder, {"-x", "-i" + Native("x.ini")});
    }
};

// The stored name "bin\tool.bin" joined to the destination folder out/, where
// a link stands at bin or, found only without case, at BIN.
TEST_F(VNCabDestination, NothingIsWrittenThroughALinkInTheDestination) {
    SaveCabinet("disk");
    const std::string sections = "[Program]\r\nFile1=\"bin\\tool.bin\",\"" + Native("out") + "/\"\r\nFile2=\"readme.txt\",\"" +
                                 Native("out") + "/\"\r\n";
    const struct {
        const char* link;
        int exitCode;
    } cases[] = {{"bin", 3}, {"BIN", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_directories(m_root / "out");
        fs::create_directory_symlink(m_root / "elsewhere", m_root / "out" / c.link);
        const VNCabRun run = Extract("disk", sections);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_TRUE(fs::is_empty(m_root / "elsewhere"));
        EXPECT_EQ(ReadNative(m_root / "out" / "readme.txt"), "stored readme");
        if (c.exitCode == 0) {
            EXPECT_EQ(run.errors, "");
            EXPECT_EQ(ReadNative(m_root / "out" / "bin" / "tool.bin"), "stored tool");
        } else {
            EXPECT_EQ(run.errors, "\nNot extracted: the file \"bin\\tool.bin\" of file group \"Program\": Invalid "
                                  "argument: '" + Native("out/bin/tool.bin") + "' leads through '" + Native("out/bin") +
                                      "', which is a symbolic link or no folder\n");
        }
        fs::remove_all(m_root / "out");
    }
}

// A stored name writes its own spelling: the user's file of another case
// stays as it was; files that differ by case alone are both kept.
TEST_F(VNCabDestination, NamesKeepTheirOwnCase) {
    SaveCabinet("disk");
    WriteNative(m_root / "out" / "README.TXT", "the user's");
    const VNCabRun run = Extract("disk", "[Program]\r\nFile1=\"readme.txt\",\"" + Native("out") + "/\"\r\n[Upper]\r\n" +
                                             "File1=\"A.txt\",\"" + Native("out") + "/\"\r\n[Lower]\r\nFile1=\"a.txt\",\"" +
                                             Native("out") + "/\"\r\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadNative(m_root / "out" / "README.TXT"), "the user's");
    EXPECT_EQ(ReadNative(m_root / "out" / "readme.txt"), "stored readme");
    EXPECT_EQ(ReadNative(m_root / "out" / "A.txt"), "upper twin");
    EXPECT_EQ(ReadNative(m_root / "out" / "a.txt"), "lower twin");
}

// Volume 2 lies in the sibling folder lay/disk2, which layout.bin does not
// name, and the lock and journal names beside the header: none is an output
// of -x or -l, which refuse before writing anything.
TEST_F(VNCabDestination, EveryFileOfTheCabinetIsRefusedAsAnOutput) {
    SaveCabinet("lay/disk1", true);
    fs::create_directories(m_root / "lay" / "disk2");
    fs::rename(m_root / "lay" / "disk1" / "media2.cab", m_root / "lay" / "disk2" / "media2.cab");
    const std::map<std::string, std::string> before = Tree("lay");
    const struct {
        std::string output;
        std::string own;  // as the message names it
        bool listing;
    } cases[] = {
        {"lay/disk2/media2.cab", "lay/disk2/media2.cab", false},
        {"lay/disk1/.media.cab-journal", "lay/disk1/.media.cab-journal", false},
        {"lay/disk1/.MEDIA.cab-done", "lay/disk1/.media.cab-done", false},
        {"lay/disk1/.media.cab-lock", "lay/disk1/.media.cab-lock", true},
        {"lay/disk2/media2.cab", "lay/disk2/media2.cab", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const VNCabRun run =
            c.listing ? Run("lay/disk1", {"-l", "-i" + Native(c.output)})
                      : Extract("lay/disk1", "[Upper]\r\nFile1=\"A.txt\",\"" + Native("out/A.txt") + "\"\r\n[Lower]\r\n" +
                                                 "File1=\"a.txt\",\"" + Native(c.output) + "\"\r\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, "\nRefused: \"" + Native(c.output) + "\" is " + Native(c.own) +
                                  ", one of the cabinet's own files; nothing was written.\n\n");
        EXPECT_EQ(Tree("lay"), before);
        EXPECT_FALSE(fs::exists(m_root / "out"));
    }
    const VNCabRun run = Extract("lay/disk1", "[Lower]\r\nFile1=\"a.txt\",\"" + Native("out/a.txt") + "\"\r\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadNative(m_root / "out" / "a.txt"), "lower twin");
}

// The destination folder of the first file is removed while -x makes the
// file in it: each call on that folder fails in turn as it then would
// (injected). The file is extracted all the same, or named and left out;
// the files after it are extracted, and at least one run leaves it out.
TEST_F(VNCabDestination, AFileWhoseFolderIsRemovedMeanwhileIsLeftOut) {
    ASSERT_FALSE(StraceProgram().empty());
    LetTracedChildrenSkipLeakChecks();
    SaveCabinet("disk");
    std::ofstream(Native("x.ini"), std::ios::binary)
        << kInfo << "[Program]\r\nFile1=\"readme.txt\",\"" << Native("out/gone") << "/\"\r\nFile2=\"bin\\tool.bin\",\""
        << Native("out/kept") << "/\"\r\n[Upper]\r\nFile1=\"A.txt\",\"" << Native("out/kept") << "/\"\r\n";
    const std::vector<std::string> arguments{Native("disk/media1.hdr"), "-x", "-i" + Native("x.ini")};
    int leftOut = 0;
    for (const char* call : {"openat", "linkat"}) {
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(call) + " " + std::to_string(nth));
            fs::remove_all(m_root / "out");
            const InjectedRun run = RunVNCabInjected(arguments, m_root, call, "error=ENOENT", nth, Native("out/gone"));
            ASSERT_TRUE(WIFEXITED(run.status)) << run.errors;
            EXPECT_EQ(ReadNative(m_root / "out" / "kept" / "bin" / "tool.bin"), "stored tool");
            EXPECT_EQ(ReadNative(m_root / "out" / "kept" / "A.txt"), "upper twin");
            if (WEXITSTATUS(run.status) == 0) {
                EXPECT_EQ(ReadNative(m_root / "out" / "gone" / "readme.txt"), "stored readme");
            } else {
                ++leftOut;
                EXPECT_EQ(WEXITSTATUS(run.status), 3) << run.errors;
                EXPECT_EQ(run.errors.rfind("\nNot extracted: the file \"readme.txt\" of file group \"Program\": Cannot "
                                           "write '" + Native("out/gone/readme.txt") + "': ", 0), 0u)
                    << run.errors;
                EXPECT_FALSE(fs::exists(m_root / "out" / "gone" / "readme.txt"));
            }
            if (!run.injected)
                break;
        }
    }
    EXPECT_GT(leftOut, 0);
}

// The digest bytes that FileItem's MD5 text (a GUID's form) stands for.
std::string DigestOf(const std::string& text) {
    std::string hex;
    for (char ch : text)
        if (ch != '-')
            hex += ch;
    std::string bytes;
    for (size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
    // The first three groups are little-endian numbers.
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::reverse(bytes.begin() + 4, bytes.begin() + 6);
    std::reverse(bytes.begin() + 6, bytes.begin() + 8);
    return bytes;
}

// "second.txt" shares the stored data of "first.txt" (the engine's writer
// found them alike), and its descriptor is then given a size of its own: it
// is named and not written, and the other file is extracted.
TEST_F(VNCabDestination, ADuplicateUnlikeItsDataIsRefused) {
    constexpr DISPID kFileMD5 = 8;
    constexpr size_t kDigestAt = 26;
    constexpr size_t kExpandedSizeAt = 2;
    const std::string content = "the shared bytes";
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "<Data>", {"Data"});
    AddFiles(cabinet, {{"Data", {{"first.txt", content}, {"second.txt", content}}}});
    SaveWithLayout(cabinet, "dup");
    const std::string digest = DigestOf(Text(ComGet(Dispatch(ComGet(Files(cabinet, "Data"), filesItem, "second.txt")), kFileMD5)));
    cabinet = nullptr;
    std::string header = ReadNative(m_root / "dup" / "media1.hdr");
    const size_t first = header.find(digest);
    const size_t second = header.find(digest, first + 1);
    ASSERT_NE(second, std::string::npos) << "the second descriptor shares the first one's digest";
    header[second - kDigestAt + kExpandedSizeAt] = 3;
    std::ofstream(m_root / "dup" / "media1.hdr", std::ios::binary) << header;

    const VNCabRun run = Extract("dup", "[Data]\r\nFile1=\"second.txt\",\"" + Native("out") + "/\"\r\nFile2=\"first.txt\",\"" +
                                            Native("out") + "/\"\r\n");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.errors, "\nNot extracted: the file \"second.txt\" of file group \"Data\": CAB file is corrupted: file #1 "
                          "'second.txt' shares the data of file #0, whose size or digest differs from its own\n");
    EXPECT_FALSE(fs::exists(m_root / "out" / "second.txt"));
    EXPECT_EQ(ReadNative(m_root / "out" / "first.txt"), content);
}

}  // namespace
