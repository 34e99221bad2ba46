// The tools library's demo: a window with a file-link list, a property list,
// the library's dialogs and a property sheet. Shown on the X11 display that
// DISPLAY names; without one it runs headless (useful with --script).
//
//     vndemo [--quit-after MILLISECONDS] [--script] [FOLDER]
//
// FOLDER (the current folder by default) gives the files linked at the start;
// --script reads steps from standard input (see DemoScript.h).
#include "DemoFrame.h"
#include "DemoScript.h"

#include "tools/VNTools.h"

#include "platform/ui/WinThread.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    CString folder = ".";
    UINT quitAfter = 0;
    bool script = false;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    bool folderGiven = false;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--script") {
            options.script = true;
        } else if (argument == "--quit-after" && index + 1 < argc) {
            char* end = nullptr;
            const unsigned long milliseconds = std::strtoul(argv[++index], &end, 10);
            if (*end != '\0' || milliseconds == 0 || milliseconds > 0x7FFFFFFF)
                return false;
            options.quitAfter = static_cast<UINT>(milliseconds);
        } else if (argument.rfind("--", 0) != 0 && !folderGiven) {
            options.folder = argument.c_str();
            folderGiven = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--quit-after MILLISECONDS] [--script] [FOLDER]\n", argv[0]);
        return 2;
    }
    VNToolsInit();
    CWinApp application("VN Tools Demo");
    // The frame deletes itself with its window.
    auto* frame = new CDemoFrame;
    application.m_pMainWnd = frame;
    CDemoScript script;
    if (!frame->CreateDemo(options.folder) || !script.Start(frame->m_hWnd, options.script, options.quitAfter)) {
        std::fprintf(stderr, "%s: the demo's window could not be made\n", argv[0]);
        return 1;
    }
    return application.Run();
}
