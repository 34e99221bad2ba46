// The tools library's demo: a window with a file-link list, a property list,
// the library's dialogs and a property sheet, and a menu bar that opens the
// library's other window families and documents. Shown on the X11 display that DISPLAY
// names; without one it says how to get one, unless --headless (or
// VN_DISPLAY=none) asks it to run unseen (useful with --script).
//
//     vndemo [--quit-after MILLISECONDS] [--script] [--headless] [FOLDER]
//     vndemo --help
//
// FOLDER (the current folder by default) gives the files linked at the start;
// --script reads steps from standard input (see DemoScript.h).
#include "DemoDocumentView.h"
#include "DemoFrame.h"
#include "DemoResources.h"
#include "DemoScript.h"

#include "tools/VNTools.h"
#include "tools/ui/VNDocument.h"
#include "tools/ui/VNRecentFileList.h"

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
    bool headless = false;
    bool help = false;
};

void PrintUsage(std::FILE* to, const char* program)
{
    std::fprintf(to, "usage: %s [--quit-after MILLISECONDS] [--script] [--headless] [FOLDER]\n", program);
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    bool folderGiven = false;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--help") {
            options.help = true;
        } else if (argument == "--script") {
            options.script = true;
        } else if (argument == "--headless") {
            options.headless = true;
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

// Whether the windows have a display, or running unseen was asked for.
bool DisplayOrHeadless(bool headless)
{
    const char* display = std::getenv("DISPLAY");
    const char* chosen = std::getenv("VN_DISPLAY");
    if (headless)
        setenv("VN_DISPLAY", "none", 1);
    return headless || (chosen != nullptr && std::strcmp(chosen, "none") == 0) || (display != nullptr && *display != '\0');
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(stderr, argv[0]);
        return 2;
    }
    // Asked for, the usage is the output.
    if (options.help) {
        PrintUsage(stdout, argv[0]);
        return 0;
    }
    if (!DisplayOrHeadless(options.headless)) {
        std::fprintf(stderr,
                     "%s: no display to show the windows on: run it on a desktop (DISPLAY set), or under a virtual one"
                     " (xvfb-run %s), or with --headless to run it unseen\n",
                     argv[0], argv[0]);
        return 1;
    }
    VNToolsInit();
    CWinApp application("VN Tools Demo");
    // Documents open one at a time in a frame of their own; the File menu
    // lists those opened last (kept in the profile).
    application.AddDocTemplate(new CSingleDocTemplate(IDR_DEMO_DOCUMENT, RUNTIME_CLASS(CVNDocument),
                                                      RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CDemoDocumentView)));
    application.m_pRecentFileList = new CVNRecentFileList(4, 60, "Recent File List", "File%d", 0);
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
