// CTessaroApp: the engine module's application object, made when the module is
// loaded. Its start-up makes the two class factories available to
// DllGetClassObject and registers the module's type library.
//
// The engine never changes the locale: the host process shares the C run-time
// library with it here, and the engine's case folding and text conversions are
// the platform layer's own, whatever locale the host runs in.
#pragma once

#include "platform/Guid.h"
#include "platform/String.h"

// The type library's identifier and version.
inline constexpr GUID LIBID_Tessaro40 = {0x4F33CEC5, 0xFEB7, 0x4A19, {0x92, 0xE4, 0xE5, 0x03, 0x4A, 0x54, 0x6E, 0xE0}};
inline constexpr WORD kTessaroLibraryMajor = 4;
inline constexpr WORD kTessaroLibraryMinor = 0;

class CTessaroApp {
public:
    // Runs InitInstance once the module's static objects stand.
    CTessaroApp();
    // Runs ExitInstance when the module is unloaded.
    ~CTessaroApp();
    CTessaroApp(const CTessaroApp&) = delete;
    CTessaroApp& operator=(const CTessaroApp&) = delete;

    BOOL InitInstance();
    int ExitInstance();

private:
    // The name of the host's character-type locale when the module was loaded.
    CString m_savedLocale;
};
