// What the stand-ins for the web browser and the help viewer received, read
// by the tests through the modules' own entry points.
#pragma once

#include "platform/Com.h"
#include "platform/Ole.h"

struct BrowserCalls {
    int created = 0;
    int released = 0;
    bool visible = false;
    char url[256] = "";
    VARTYPE flagsType = VT_EMPTY;
    LONG flags = -1;
    // The optional arguments: TargetFrameName, PostData, Headers.
    VARTYPE textTypes[3] = {VT_EMPTY, VT_EMPTY, VT_EMPTY};
    bool textsEmpty = false;
};

struct BrowserBehaviour {
    HRESULT navigateResult = S_OK;
    LONG_PTR window = 0;
};

struct HelpCall {
    int calls = 0;
    HWND caller = nullptr;
    char file[256] = "";
    UINT command = 0;
    DWORD_PTR context = 0;
    char topic[256] = "";
};

// extern "C" entry points of the modules.
using BrowserControlEntry = void (*)(const BrowserBehaviour* behaviour, BrowserCalls* calls);
using HelpControlEntry = void (*)(HWND answer, HelpCall* call);
