// Public header of the tools library VNTools: its export macro, the table of
// constant strings that every deliverable shares, and the initialiser.
#pragma once

#include "platform/Base.h"
#include "platform/String.h"

#define VNTOOLS_API __attribute__((visibility("default")))

// Indexes into g_lpszToolsConstants; the order is fixed.
enum VNToolsConstant : int {
    VNC_FORMAT_DECIMAL,       // "%d"
    VNC_TOKEN_WINDIR,         // folder token id 0
    VNC_TOKEN_WINSYSDIR,      // id 1
    VNC_TOKEN_COMMONFILES,    // id 2
    VNC_TOKEN_PROGRAMFILES,   // id 3
    VNC_TOKEN_CURRENTDIR,     // id 4
    VNC_TOKEN_MYDOCUMENTS,    // id 5
    VNC_TOKEN_TEMP,           // id 6
    VNC_KEY_CURRENT_VERSION,  // under HKEY_LOCAL_MACHINE
    VNC_VALUE_PROGRAMFILESDIR,
    VNC_VALUE_COMMONFILESDIR,
    VNC_EXT_TMP,
    VNC_EXT_SYS,
    VNC_EXT_BAT,
    VNC_EXT_EXE,
    VNC_EXT_DLL,
    VNC_EXT_OCX,
    VNC_EXT_ICO,
    VNC_EXT_VXD,
    VNC_EXT_PDR,
    VNC_EXT_MDP,
    VNC_EXT_386,
    VNC_EXT_TTF,
    VNC_EXT_TTC,
    VNC_EXT_FON,
    VNC_ENTRY_REGISTER,       // "DllRegisterServer"
    VNC_ENTRY_UNREGISTER,     // "DllUnregisterServer"
    VNC_SWITCH_REGSERVER,
    VNC_SWITCH_UNREGSERVER,
    VNC_HELP_POPUP_CLASS,
    VNC_FTP_PREFIX,
    VNC_INVALID_PATH_CHARS,   // characters a path unit may not hold
    VNC_COUNT
};

extern VNTOOLS_API const char* const g_lpszToolsConstants[VNC_COUNT];

// Chains the library's resources into the calling application's search; call
// once before using the library's user-interface resources.
extern "C" VNTOOLS_API void VNToolsInit();

// The client's resource search for a string: the program's own table first, then
// the tables of the libraries linked in (VNToolsInit), in link order.
VNTOOLS_API bool LoadResourceString(UINT id, CString& text);
