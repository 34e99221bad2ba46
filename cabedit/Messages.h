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
    msgTwoCabinets = 15,
    msgNotAnIniFile = 16,
    msgNotExtracted = 17,
    msgFileLeftOut = 18,
    msgGroupLeftOut = 19,
    msgPasswordLeftOut = 20,
    msgOwnFile = 21,
    msgNameNotForIni = 22,
    msgCabinetInUse = 23,
    msgIniNeedsName = 24,
    msgNearestGroups = 25,
    msgNearestFiles = 26,
    msgNoGroups = 27,
    msgNoFiles = 28,
    // The engine left something as it is while it opened the cabinet.
    msgEngineWarning = 30,
    msgExtractionRefused = 31,
    msgNamelessFileLeftOut = 32,
    msgBadLockWait = 33,
    msgTooLongToExtract = 34,
};

// Exit codes other than an engine's error number.
enum ExitCode : int {
    exitSuccess = 0,
    exitCommandLine = 1,
    // A COM failure that carries no engine error number.
    exitComFailure = 2,
    // Files that -x refused to extract, each named in its own message.
    exitFilesNotExtracted = 3,
    exitCannotOpen = 4,
    // Another program worked on the cabinet for the whole wait.
    exitInUse = 5,
    exitOlderVersion = 12,
};

// Prints the program's string of that id as a printf format with the arguments.
void PrintMessage(FILE* stream, UINT id, ...);

// A text from the system or the engine as a person reads it: CR LF made LF,
// no other CR and no line end at its end. The engine names paths natively.
CString ShownText(LPCSTR text);

// A name with CR and LF written as \r and \n, so that it stays on its line.
CString OnOneLine(const CString& name);

// The string of that id, formatted with the arguments.
CString FormattedMessage(UINT id, ...);

// The engine's error number for an HRESULT from 0x80040200 up to 0x8004FFFF
// when it makes an exit status (1 to 255), else exitComFailure.
int ExitCodeFor(HRESULT result);
