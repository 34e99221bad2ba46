// vncab: lists a cabinet's file groups and files into an ini file, or adds,
// extracts or removes the files that an ini file lists.
#include "ComException.h"
#include "EngineLoader.h"
#include "IniFile.h"
#include "ListCabinet.h"
#include "Messages.h"
#include "ModifyCabinet.h"

#include "platform/Com.h"
#include "platform/ComClient.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tools/LockFile.h"

#include <cstdio>
#include <cstdlib>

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
    CString cabinetPath;
    CString iniPath;
    bool hasIniPath = false;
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
        request.iniPath = argument + prefix;
        request.hasIniPath = true;
    } else {
        PrintMessage(stderr, msgUnknownOption, argument);
        return exitCommandLine;
    }
    return exitSuccess;
}

// The command line after the cabinet argument; answers 0 or an exit code.
int ParseCommandLine(int argc, char** argv, Request& request) {
    char full[kPathBuffer];
    const DWORD length = GetFullPathNameA(argv[1], kPathBuffer, full, nullptr);
    if (length == 0 || length >= kPathBuffer) {
        PrintMessage(stderr, msgCabinetPathTooLong, argv[1]);
        return exitCommandLine;
    }
    request.cabinetPath = full;
    for (int i = 2; i < argc; ++i) {
        if (const int failure = TakeOption(argv[i], request))
            return failure;
    }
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
    const CString text = SystemErrorText(GetLastError());
    PrintMessage(stderr, msgCannotOpen, static_cast<LPCSTR>(iniPath), static_cast<LPCSTR>(text));
    return exitCannotOpen;
}

int List(const Request& request, CIniFile& ini) {
    ini.SetString("VNCAB Info", "Product", "VNCAB");
    ini.SetString("VNCAB Info", "Version", "2.0");
    if (const int failure = ListCabinet(request.cabinetPath, request.password, ini, request.listAll))
        return failure;
    if (!ini.Write(CVNPath(request.iniPath), 0))
        return CannotOpen(request.iniPath);
    return exitSuccess;
}

bool NamesThisProgram(const CIniFile& ini) {
    return ini.GetString("VNCAB Info", "Product", "").Compare("VNCAB") == 0 &&
           ini.GetString("VNCAB Info", "Version", "").Compare("2.0") == 0;
}

int Modify(const Request& request, CIniFile& ini, const CString& layoutPath) {
    if (!ini.Read(CVNPath(request.iniPath), "=", false))
        return CannotOpen(request.iniPath);
    if (!NamesThisProgram(ini)) {
        PrintMessage(stderr, msgInvalidIniFile, static_cast<LPCSTR>(request.iniPath));
        return exitCommandLine;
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

int Run(const Request& request, CIniFile& ini) {
    const CString layoutPath = request.cabinetPath.Left(request.cabinetPath.ReverseFind('\\') + 1) + "layout.bin";
    CLockFile hold;
    if (!HoldCabinet(request, hold))
        return exitInUse;
    try {
        CreateEngineObjects();
    } catch (const CComException& exception) {
        char text[kPathBuffer * 4] = "";
        exception.GetErrorMessage(text, sizeof text);
        PrintMessage(stderr, msgEngineNotStarted, text);
        return exitComFailure;
    }
    try {
        return request.operation == opList ? List(request, ini) : Modify(request, ini, layoutPath);
    } catch (int message) {
        PrintMessage(stderr, static_cast<UINT>(message));
        return message;
    } catch (const _com_error& error) {
        const _bstr_t description = error.Description();
        fprintf(stderr, "\nError:\t%s\n\n", static_cast<LPCSTR>(description) ? static_cast<LPCSTR>(description) : "");
        return ExitCodeFor(error.Error());
    }
}

}  // namespace

int main(int argc, char** argv) {
    CIniFile ini;
    if (argc < 2 || (argc == 2 && argv[1][0] != '\0' && argv[1][1] == '?')) {
        PrintMessage(stderr, msgUsage);
        return exitCommandLine;
    }
    Request request;
    if (const int failure = ParseCommandLine(argc, argv, request))
        return failure;
    return Run(request, ini);
}
