// What extracting and adding many files asks of the file system, seen by
// strace around the program: the folder is listed and its folders are made
// as often for many files as for few, so the work per file does not grow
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
    // of folder with the operation and list given.
    std::string Trace(const std::string& folder, const std::string& operation, const std::string& list,
                      const std::string& traced) {
        const std::string log = Native(folder + operation + ".calls");
        // The leak checker of a sanitizer build cannot run under a tracer.
        const VNCabRun run = RunVNCab({"-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-e", "trace=" + traced, "-o", log,
                                       VNCAB_PROGRAM, Native(folder + "/media1.hdr"), operation, "-i" + list},
                                      m_root, m_root, kStrace);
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

    static int CountLines(const std::string& log) {
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    // How often each of the calls traced was made while vncab extracted
    // every file of the cabinet into the folder out/sub.
    std::map<std::string, int> CallsToExtract(int count) {
        std::map<std::string, int> calls;
        std::istringstream lines(TraceExtract(count, "getdents64,mkdir"));
        for (std::string line; std::getline(lines, line);)
            for (const char* call : {"getdents64(", "mkdir("})
                if (line.find(call) != std::string::npos)
                    ++calls[call];
        return calls;
    }
};

TEST_F(VNCabExtractCalls, ManyFilesListAndMakeTheFolderNoMoreThanFew) {
    if (access(kStrace, X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    CallsToExtract(5);  // the first run makes what every later run finds
    const std::map<std::string, int> few = CallsToExtract(10);
    const std::map<std::string, int> many = CallsToExtract(150);
    EXPECT_EQ(many, few);
}

// The calls on files and descriptors that each file more costs: a lookup of
// its path, the file's own open, read or write and close, and for an
// extracted file the temporary file renamed over it (29 and 9 calls, a
// sanitized build one more; 40 and 16 when each step looked its path up
// again).
TEST_F(VNCabExtractCalls, EachMoreFileCostsAHandfulOfCalls) {
    if (access(kStrace, X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    struct Case {
        const char* operation;
        std::function<std::string(int, const std::string&)> trace;
        double mostPerFile;
    };
    const Case cases[] = {
        {"-x", [this](int count, const std::string& traced) { return TraceExtract(count, traced); }, 34},
        {"-a", [this](int count, const std::string& traced) { return TraceAdd(count, traced); }, 12},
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

}  // namespace
