// What extracting and adding many files asks of the file system, seen by
// strace around the program: the folder is listed, its folders are made and
// the time zone is read as often for many files as for few, so the work per file does not grow
// with the folder, and each more file costs a handful of calls, not a new
// look at its path for each step.
#include "VNCabProcess.h"

#include "Tessaro40.h"

#include "Tessaro/module/SaveClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace {

using namespace save_client;

constexpr DISPID kLayoutSave = Tessaro40::ILayout::Save;
constexpr const char* kStrace = "/usr/bin/strace";

class VNCabExtractCalls : public SaveTest {
protected:
    // A cabinet of count small files in group Data, saved with its layout.bin.
    void SaveCabinet(const std::string& folder, int count) {
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "Main", {"Data"});
        Contents files;
        for (int i = 0; i < count; ++i)
            files["Data"]["f" + std::to_string(i) + ".txt"] = "file " + std::to_string(i);
        AddFiles(cabinet, files);
        const IDispatchPtr layout = NewLayout(folder);
        SaveAs(cabinet, "work\\media", layout);
        ComMethod(layout, kLayoutSave);
    }

    // The list of count entries of group Data, each naming file i with what
    // pathOf(i) answers.
    std::string WriteList(const std::string& name, int count, const std::function<std::string(int)>& pathOf) {
        std::ostringstream ini;
        ini << "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n[Data]\r\n";
        for (int i = 0; i < count; ++i)
            ini << "File" << i + 1 << "=\"f" << i << ".txt\",\"" << pathOf(i) << "\"\r\n";
        const std::string list = Native(name + ".ini");
        std::ofstream(list, std::ios::binary) << ini.str();
        return list;
    }

    // The trace of the calls in traced made while vncab ran on the header
    // of folder with the operation and list given; options go to strace.
    std::string Trace(const std::string& folder, const std::string& operation, const std::string& list,
                      const std::string& traced, std::vector<std::string> options = {}) {
        const std::string log = Native(folder + operation + ".calls");
        // The leak checker of a sanitizer build cannot run under a tracer.
        options.insert(options.end(), {"-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-e", "trace=" + traced, "-o", log,
                                       VNCAB_PROGRAM, Native(folder + "/media1.hdr"), operation, "-i" + list});
        const VNCabRun run = RunVNCab(options, m_root, m_root, kStrace);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return ReadNative(log);
    }

    // The trace of vncab extracting every file of a cabinet of count files
    // into the folder out<count>/sub.
    std::string TraceExtract(int count, const std::string& traced) {
        const std::string folder = "disk" + std::to_string(count);
        SaveCabinet(folder, count);
        const std::string out = "out" + std::to_string(count);
        const std::string list = WriteList(folder, count, [&](int) { return Native(out + "/sub/"); });
        const std::string log = Trace(folder, "-x", list, traced);
        EXPECT_EQ(ReadNative(m_root / out / "sub" / "f1.txt"), "file 1");
        return log;
    }

    // The trace of vncab adding count new files of one folder to a cabinet.
    std::string TraceAdd(int count, const std::string& traced) {
        const std::string folder = "add" + std::to_string(count);
        SaveCabinet(folder, 1);
        const std::string sources = "sources" + std::to_string(count);
        for (int i = 0; i < count; ++i)
            WriteNative(m_root / sources / ("g" + std::to_string(i) + ".txt"), "added " + std::to_string(i));
        const std::string list =
            WriteList(folder + "add", count, [&](int i) { return Native(sources + "/g" + std::to_string(i) + ".txt"); });
        return Trace(folder, "-a", list, traced);
    }

    // One line a call: a call that another thread's calls cut in two is
    // counted at its start, not where it resumes.
    static int CountLines(const std::string& log) {
        std::istringstream lines(log);
        int calls = 0;
        for (std::string line; std::getline(lines, line);)
            calls += line.find("resumed>") == std::string::npos;
        return calls;
    }

    // How often the folder was listed and made, and the time zone read,
    // while vncab extracted every file of the cabinet into the folder out/sub.
    std::map<std::string, int> CallsToExtract(int count) {
        std::map<std::string, int> calls;
        std::istringstream lines(TraceExtract(count, "getdents64,mkdir,%%stat,openat"));
        for (std::string line; std::getline(lines, line);)
            for (const char* call : {"getdents64(", "mkdir(", "/etc/localtime"})
                if (line.find(call) != std::string::npos)
                    ++calls[call];
        return calls;
    }
};

TEST_F(VNCabExtractCalls, ManyFilesListAndMakeTheFolderAndReadTheZoneNoMoreThanFew) {
    if (access(kStrace, X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    CallsToExtract(5);  // the first run makes what every later run finds
    const std::map<std::string, int> few = CallsToExtract(10);
    const std::map<std::string, int> many = CallsToExtract(150);
    EXPECT_EQ(many, few);
}

// The calls on files and descriptors that each file more costs: a lookup of
// its path, the file's own open, read or write and close, and for an
// extracted file a look that its folder, held open, is still the one its
// path names, and the file made without a name and named when whole (7 and
// 6 calls, a sanitized build one more; 27 for an extracted file when its
// folder was walked for each and it was renamed from a temporary name, 40
// when each step looked its path up again, 9 for an added file when it was
// looked at three times).
TEST_F(VNCabExtractCalls, EachMoreFileCostsAHandfulOfCalls) {
    if (access(kStrace, X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    struct Case {
        const char* operation;
        std::function<std::string(int, const std::string&)> trace;
        double mostPerFile;
    };
    const Case cases[] = {
        {"-x", [this](int count, const std::string& traced) { return TraceExtract(count, traced); }, 8.5},
        // Six a source; the pool's threads and a sanitizer's run-time add a few now and then.
        {"-a", [this](int count, const std::string& traced) { return TraceAdd(count, traced); }, 7.5},
    };
    constexpr int kFew = 10;
    constexpr int kMany = 150;
    for (const Case& c : cases) {
        const std::string traced = "%file,%desc";
        const int few = CountLines(c.trace(kFew, traced));
        const int many = CountLines(c.trace(kMany, traced));
        const double perFile = static_cast<double>(many - few) / (kMany - kFew);
        std::printf("vncab %s: %.1f calls a file\n", c.operation, perFile);
        EXPECT_LE(perFile, c.mostPerFile) << c.operation;
    }
}

// The calls that name an added source file, each counted once per file:
// a look at its facts when it is added, then one open, with the open's one
// look at it (no open of its own to look for a version, no further look at
// its size), a read of its bytes and one that finds its end, and the close;
// with a pool of threads as on one thread. Before, a source was opened
// twice and looked at four times.
TEST_F(VNCabExtractCalls, EachAddedSourceIsLookedAtAndOpenedOnce) {
    if (access(kStrace, X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    constexpr int kFiles = 40;
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        const std::string folder = std::string("calls") + threads;
        SaveCabinet(folder, 1);
        // Longer than the 64 bytes of a program's header: each could hold a version.
        const std::string sources = std::string("sources-of-") + threads;
        for (int i = 0; i < kFiles; ++i)
            WriteNative(m_root / sources / ("g" + std::to_string(i) + ".txt"), std::string(100 + i, 'a' + i % 26));
        const std::string list = WriteList(folder + "add", kFiles, [&](int i) {
            return Native(sources + "/g" + std::to_string(i) + ".txt");
        });
        std::istringstream lines(Trace(folder, "-a", list, "%file,%desc",
                                       {"-y", "-E", std::string("VN_COMPRESS_THREADS=") + threads}));
        std::map<std::string, int> calls;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("/" + sources + "/g") == std::string::npos || line.find("resumed>") != std::string::npos)
                continue;
            const size_t call = line.find_first_not_of("0123456789 ");
            ++calls[line.substr(call, line.find('(', call) - call)];
        }
        const std::map<std::string, int> expected = {{"statx", kFiles}, {"openat", kFiles}, {"newfstatat", kFiles},
                                                     {"read", 2 * kFiles}, {"close", kFiles}};
        EXPECT_EQ(calls, expected);
    }
}

// A removal reads the header it opens and the header it writes, once each:
// OpenCAB looks for the header and loads it, the commit checks the written
// one, and the cabinet then takes the image checked instead of opening the
// header again.
TEST_F(VNCabExtractCalls, ARemovalReadsEachHeaderOnce) {
    if (access(kStrace, X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    SaveCabinet("removal", 3);
    const std::string list = WriteList("removal-list", 1, [](int) { return std::string(); });
    std::istringstream lines(Trace("removal", "-r", list, "openat"));
    int headerOpens = 0;
    int temporaryOpens = 0;
    for (std::string line; std::getline(lines, line);) {
        // Opens for reading; a look at the file's identity opens it without.
        headerOpens += line.find("media1.hdr\", O_RDONLY|O_CLOEXEC)") != std::string::npos;
        temporaryOpens += line.find(".tmp\", O_RDONLY") != std::string::npos;
    }
    EXPECT_EQ(headerOpens, 2);
    EXPECT_EQ(temporaryOpens, 1);
}

}  // namespace
