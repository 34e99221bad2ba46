// What a client needs to know of the test engine module: a small object built
// from the engine's own error handling, loaded by file like the engine.
#pragma once

#include "platform/Com.h"

inline constexpr CLSID CLSID_TestEngine = {0x3E8A51C2, 0x6D07, 0x4B9F, {0xA1, 0x24, 0x5C, 0x7E, 0x90, 0xB3, 0xD4, 0x16}};

// DISPIDs of the test engine; Error is where the engine keeps it.
enum TestEngineMember : DISPID {
    testEngineName = 1,
    testEngineTitle = 2,
    testEngineError = 3,
    testEngineOpenCAB = 4,
    testEngineExhaustMemory = 5,
    testEngineReadSettings = 6,
    testEngineUnforeseen = 7,
    testEngineOpenThroughLayout = 8,
    testEngineToolsCopy = 9,
};

// DISPIDs of the error object.
enum CABErrorMember : DISPID {
    cabErrorDescription = 0,
    cabErrorNumber = 1,
    cabErrorHelpContext = 2,
    cabErrorSource = 3,
    cabErrorHelpFile = 4,
    cabErrorSystemError = 5,
};
