// What extracting many files into one folder asks of the file system, seen
// by strace around the program: the folder is listed and its folders are made
// as often for many files as for few, so the work per file does not grow
// with the folder.
#include "VNCabProcess.h"

#include "Tessaro/module/SaveClient.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using namespace save_client;

constexpr DISPID kLayoutSave = 4;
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

    // How often each of the calls traced was made while vncab extracted
    // every file of the cabinet into the folder out/sub.
    std::map<std::string, int> CallsToExtract(int count) {
        const std::string folder = "disk" + std::to_string(count);
        SaveCabinet(folder, count);
        std::ostringstream ini;
        ini << "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n[Data]\r\n";
        for (int i = 0; i < count; ++i)
            ini << "File" << i + 1 << "=\"f" << i << ".txt\",\"" << Native("out" + std::to_string(count) + "/sub/")
                << "\"\r\n";
        const std::string list = Native(folder + ".ini");
        std::ofstream(list, std::ios::binary) << ini.str();
        const std::string log = Native(folder + ".calls");
        // The leak checker of a sanitizer build cannot run under a tracer.
        const VNCabRun run = RunVNCab({"-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-e", "trace=getdents64,mkdir", "-o",
                                       log, VNCAB_PROGRAM, Native(folder + "/media1.hdr"), "-x", "-i" + list},
                                      m_root, m_root, kStrace);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(ReadNative(m_root / ("out" + std::to_string(count)) / "sub" / "f1.txt"), "file 1");
        std::map<std::string, int> calls;
        std::istringstream lines(ReadNative(log));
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

}  // namespace
