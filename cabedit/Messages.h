// The editor's messages from its string table, the system's error texts and
// the exit codes of failures.
#pragma once

#include "platform/Base.h"
#include "platform/String.h"

#include <cstdio>

enum Message : UINT {
    msgUsage = 1,
    msgUnknownOption = 2,
    msgExclusiveOptions = 3,
    msgNoIniFile = 5,
    msgNoOperation = 6,
    msgInvalidIniFile = 9,
    msgCannotOpen = 11,
    msgOlderVersion = 12,
    msgCabinetPathTooLong = 13,
    msgEngineNotStarted = 14,
    msgCabinetInUse = 15,
};

// Exit codes other than an engine's error number.
enum ExitCode : int {
    exitSuccess = 0,
    exitCommandLine = 1,
    // A COM failure that carries no engine error number.
    exitComFailure = 2,
    exitCannotOpen = 4,
    // Another program worked on the cabinet for the whole wait.
    exitInUse = 5,
    exitOlderVersion = 12,
};

// Prints the program's string of that id as a printf format with the arguments.
void PrintMessage(FILE* stream, UINT id, ...);

// The system's text for an error code; empty when it has none.
CString SystemErrorText(DWORD code);

// The engine's error number for an HRESULT from 0x80040200 up to 0x8004FFFF
// when it makes an exit status (1 to 255), else exitComFailure.
int ExitCodeFor(HRESULT result);
