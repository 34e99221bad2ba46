// vncab: lists a cabinet's file groups and files into an ini file, or adds,
// extracts or removes the files that an ini file lists. Messages go to
// standard error; only the usage asked for with --help goes to standard output.
#include "CabinetOwnFiles.h"
#include "ComException.h"
#include "EngineLoader.h"
#include "FileEntry.h"
#include "IniFile.h"
#include "ListCabinet.h"
#include "ListingOutput.h"
#include "Messages.h"
#include "ModifyCabinet.h"

#include "platform/Com.h"
#include "platform/ComClient.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tools/LockFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// OLE for the program's one thread, uninitialised at exit after the engine
// objects, whose release is registered later.
const bool g_oleInitialized = [] {
    OleInitialize(nullptr);
    return std::atexit(OleUninitialize) == 0;
}();

constexpr int kPathBuffer = 260;

// What the command line asks for.
struct Request {
    CString cabinetArgument;  // as typed; empty when none was given
    CString cabinetPath;
    CString iniPath;
    bool hasIniPath = false;
    CString iniOption;  // the -i argument as typed
    CString password;
    int operation = opNone;
    bool listAll = false;
    CString operationArgument;
};

bool Matches(LPCSTR argument, LPCSTR option, int length = -1) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, argument, length, option, -1) == CSTR_EQUAL;
}

bool MatchesEither(LPCSTR argument, LPCSTR option, int length = -1) {
    const CString slashed = CString("/") + option;
    const CString dashed = CString("-") + option;
    return Matches(argument, slashed, length) || Matches(argument, dashed, length);
}

struct OperationOption {
    LPCSTR name;
    int operation;
    bool listAll;
};

constexpr OperationOption kOperations[] = {
    {"a", opAdd, false}, {"l", opList, false}, {"lx", opList, true}, {"r", opRemove, false}, {"x", opExtract, false},
};

bool IsHelp(LPCSTR argument) {
    return Matches(argument, "--help") || Matches(argument, "-h") || MatchesEither(argument, "?");
}

// An argument that begins with '/' is an option only in the spellings the
// program knows, so that an absolute path is never taken for one: an
// operation or "/?" exactly, or "/i" or "/p" with a value that holds no '/'.
bool IsSlashOption(LPCSTR argument) {
    for (const OperationOption& option : kOperations) {
        if (Matches(argument, CString("/") + option.name))
            return true;
    }
    const bool valued = lstrlenA(argument) >= 2 && (Matches(argument, "/i", 2) || Matches(argument, "/p", 2));
    return Matches(argument, "/?") || (valued && strchr(argument + 2, '/') == nullptr);
}

bool IsOption(LPCSTR argument) { return argument[0] == '-' || (argument[0] == '/' && IsSlashOption(argument)); }

// "-i" or "/i" alone: the ini path is the next argument.
bool IsIniOptionAlone(LPCSTR argument) { return MatchesEither(argument, "i"); }

// Takes one option argument; answers 0, or the exit code after the message.
int TakeOption(LPCSTR argument, Request& request) {
    for (const OperationOption& option : kOperations) {
        if (!MatchesEither(argument, option.name))
            continue;
        if (request.operation != opNone) {
            PrintMessage(stderr, msgExclusiveOptions, static_cast<LPCSTR>(request.operationArgument), argument);
            return exitCommandLine;
        }
        request.operation = option.operation;
        request.listAll = option.listAll;
        request.operationArgument = argument;
        return exitSuccess;
    }
    // The two characters of -p and -i, followed by their value.
    const int prefix = lstrlenA(argument) < 2 ? lstrlenA(argument) : 2;
    if (MatchesEither(argument, "p", prefix)) {
        request.password = argument + prefix;
    } else if (MatchesEither(argument, "i", prefix)) {
        request.iniOption = CString(argument, prefix);
        request.iniPath = argument + prefix;
        request.hasIniPath = true;
    } else {
        PrintMessage(stderr, msgUnknownOption, argument);
        return exitCommandLine;
    }
    return exitSuccess;
}

// The cabinet, the one argument that is no option; answers 0 or an exit code.
int TakeCabinet(LPCSTR argument, Request& request) {
    if (!request.cabinetArgument.IsEmpty()) {
        PrintMessage(stderr, msgTwoCabinets, static_cast<LPCSTR>(request.cabinetArgument), argument);
        return exitCommandLine;
    }
    request.cabinetArgument = argument;
    return exitSuccess;
}

int TakeArguments(int argc, char** argv, Request& request) {
    for (int i = 1; i < argc; ++i) {
        const LPCSTR argument = argv[i];
        int failure = exitSuccess;
        if (!IsOption(argument)) {
            failure = TakeCabinet(argument, request);
        } else if (IsIniOptionAlone(argument)) {
            request.iniOption = argument;
            request.iniPath = i + 1 < argc ? argv[++i] : "";
            request.hasIniPath = true;
        } else {
            failure = TakeOption(argument, request);
        }
        if (failure != exitSuccess)
            return failure;
    }
    return exitSuccess;
}

// The whole command line; answers 0 or an exit code.
int ParseCommandLine(int argc, char** argv, Request& request) {
    if (const int failure = TakeArguments(argc, argv, request))
        return failure;
    if (request.hasIniPath && request.iniPath.IsEmpty()) {
        PrintMessage(stderr, msgIniNeedsName, static_cast<LPCSTR>(request.iniOption));
        return exitCommandLine;
    }
    if (request.cabinetArgument.IsEmpty()) {
        PrintMessage(stderr, msgUsage);
        return exitCommandLine;
    }
    char full[kPathBuffer];
    const DWORD length = GetFullPathNameA(request.cabinetArgument, kPathBuffer, full, nullptr);
    if (length == 0 || length >= kPathBuffer) {
        PrintMessage(stderr, msgCabinetPathTooLong, static_cast<LPCSTR>(request.cabinetArgument));
        return exitCommandLine;
    }
    request.cabinetPath = full;
    if (!request.hasIniPath) {
        PrintMessage(stderr, msgNoIniFile);
        return exitCommandLine;
    }
    if (request.operation == opNone) {
        PrintMessage(stderr, msgNoOperation);
        return exitCommandLine;
    }
    return exitSuccess;
}

int CannotOpen(const CString& iniPath) {
    PrintMessage(stderr, msgCannotOpen, static_cast<LPCSTR>(iniPath), LastErrorText().c_str());
    return exitCannotOpen;
}

// A listing never goes onto the cabinet's own files.
int RefuseOwnFile(const CCabinetOwnFiles& own, const CString& path) {
    const CString found = own.Find(path);
    if (found.IsEmpty())
        return exitSuccess;
    PrintMessage(stderr, msgOwnFile, static_cast<LPCSTR>(path), NativeFormOf(found).c_str());
    return exitCommandLine;
}

int List(const Request& request, CIniFile& ini, const CString& layoutPath) {
    CCabinetOwnFiles own(request.cabinetPath, layoutPath);
    own.AddLayoutDisks(CurrentEngine().layoutManager, layoutPath);
    if (const int refused = RefuseOwnFile(own, request.iniPath))
        return refused;
    ini.SetString("VNCAB Info", "Product", "VNCAB");
    ini.SetString("VNCAB Info", "Version", "2.0");
    if (const int failure = ListCabinet(request.cabinetPath, request.password, ini, request.listAll))
        return failure;
    if (!WriteListing(request.iniPath, ini))
        return CannotOpen(request.iniPath);
    return exitSuccess;
}

// What makes the file no exchange file of this program; empty when nothing.
CString WhyNotForThisProgram(const CIniFile& ini) {
    constexpr LPCSTR kInfo = "VNCAB Info";
    for (const CIniFile::RepeatedKey& repeated : ini.RepeatedKeys()) {
        // The keys of these two sections are names; a file-group entry's key is not used.
        if (lstrcmpiA(repeated.section, kInfo) != 0 && lstrcmpiA(repeated.section, "ComponentPasswords") != 0)
            continue;
        CString reason;
        reason.Format("line %d: the key \"%s\" of section [%s] is there already (line %d)", repeated.line,
                      static_cast<LPCSTR>(repeated.key), static_cast<LPCSTR>(repeated.section), repeated.firstLine);
        return reason;
    }
    if (!ini.SectionExists(kInfo))
        return "it has no section [VNCAB Info]";
    const std::pair<LPCSTR, LPCSTR> expected[] = {{"Product", "VNCAB"}, {"Version", "2.0"}};
    for (const auto& [key, value] : expected) {
        CString reason;
        if (!ini.KeyExists(kInfo, key))
            reason.Format("its section [VNCAB Info] has no %s", key);
        else if (ini.GetString(kInfo, key, "").Compare(value) != 0)
            reason.Format("its %s is \"%s\", not \"%s\"", key, static_cast<LPCSTR>(ini.GetString(kInfo, key, "")),
                          value);
        if (!reason.IsEmpty())
            return reason;
    }
    return CString();
}

// The first file-group entry that would not read whole, with its line;
// empty when there is none.
CString FirstEntryFault(const CIniFile& ini) {
    const auto& sections = ini.Sections();
    for (size_t s = 0; s < sections.size(); ++s) {
        if (!IsFileGroupSection(sections[s].first))
            continue;
        const auto& entries = sections[s].second.Entries();
        for (size_t e = 0; e < entries.size(); ++e) {
            const CString fault = EntryFault(entries[e].second);
            if (fault.IsEmpty())
                continue;
            CString reason;
            reason.Format("line %d: %s", ini.EntryLine(s, e), static_cast<LPCSTR>(fault));
            return reason;
        }
    }
    return CString();
}

int Modify(const Request& request, CIniFile& ini, const CString& layoutPath) {
    if (!ini.Read(CVNPath(request.iniPath), "=", false)) {
        if (ini.GetReadFailure().IsEmpty())
            return CannotOpen(request.iniPath);
        PrintMessage(stderr, msgNotAnIniFile, static_cast<LPCSTR>(request.iniPath),
                     static_cast<LPCSTR>(OnOneLine(ini.GetReadFailure())));
        return exitCannotOpen;
    }
    const CString reason = WhyNotForThisProgram(ini);
    if (!reason.IsEmpty()) {
        PrintMessage(stderr, msgInvalidIniFile, static_cast<LPCSTR>(request.iniPath),
                     static_cast<LPCSTR>(OnOneLine(reason)));
        return exitCommandLine;
    }
    if (const CString fault = FirstEntryFault(ini); !fault.IsEmpty()) {
        PrintMessage(stderr, msgNotAnIniFile, static_cast<LPCSTR>(request.iniPath),
                     static_cast<LPCSTR>(OnOneLine(fault)));
        return exitCannotOpen;
    }
    return ModifyCabinet(request.cabinetPath, request.password, ini, request.operation, layoutPath);
}

// Adding and removing hold the cabinet alone, listing and extracting share it
// with one another, each for the whole of its work: two runs never save over
// each other's changes.
bool HoldCabinet(const Request& request, CLockFile& hold) {
    const bool changes = request.operation == opAdd || request.operation == opRemove;
    if (hold.Acquire(CLockFile::ForCabinet(request.cabinetPath), CLockFile::kEditorSlot, changes,
                     CLockFile::DefaultWait()))
        return true;
    std::string native;
    PrintMessage(stderr, msgCabinetInUse,
                 ToNativePath(request.cabinetPath, native) ? native.c_str() : static_cast<LPCSTR>(request.cabinetPath));
    return false;
}

// A wait the setting does not spell as a decimal number of seconds is
// refused rather than taken for some other wait.
int CheckLockWait() {
    const CString setting = CLockFile::WaitSetting();
    DWORD wait = 0;
    if (setting.IsEmpty() || CLockFile::ParseWait(setting, wait))
        return exitSuccess;
    PrintMessage(stderr, msgBadLockWait, static_cast<LPCSTR>(OnOneLine(setting)));
    return exitCommandLine;
}

int Run(const Request& request, CIniFile& ini) {
    if (const int refused = CheckLockWait())
        return refused;
    const CString layoutPath = request.cabinetPath.Left(request.cabinetPath.ReverseFind('\\') + 1) + "layout.bin";
    CLockFile hold;
    if (!HoldCabinet(request, hold))
        return exitInUse;
    try {
        CreateEngineObjects();
    } catch (const CComException& exception) {
        char text[kPathBuffer * 4] = "";
        exception.GetErrorMessage(text, sizeof text);
        PrintMessage(stderr, msgEngineNotStarted, static_cast<LPCSTR>(ShownText(text)));
        return exitComFailure;
    }
    try {
        return request.operation == opList ? List(request, ini, layoutPath) : Modify(request, ini, layoutPath);
    } catch (int message) {
        PrintMessage(stderr, static_cast<UINT>(message));
        return message;
    } catch (const _com_error& error) {
        const _bstr_t description = error.Description();
        fprintf(stderr, "\nError:\t%s\n\n",
                static_cast<LPCSTR>(ShownText(static_cast<LPCSTR>(description) ? static_cast<LPCSTR>(description) : "")));
        return ExitCodeFor(error.Error());
    }
}

}  // namespace

int main(int argc, char** argv) {
    CIniFile ini;
    if (std::any_of(argv + 1, argv + argc, [](LPCSTR argument) { return IsHelp(argument); })) {
        PrintMessage(stdout, msgUsage);
        return exitSuccess;
    }
    if (argc < 2 || (argc == 2 && argv[1][0] != '\0' && argv[1][1] == '?')) {
        PrintMessage(stderr, msgUsage);
        return exitCommandLine;
    }
    Request request;
    if (const int failure = ParseCommandLine(argc, argv, request))
        return failure;
    return Run(request, ini);
}
