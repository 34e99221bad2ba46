// Apartment initialisation: the system is single-threaded, so only the
// per-thread counts are kept.
#include "platform/Com.h"

#include "ComInit.h"

namespace {

thread_local ULONG comInitCount = 0;
thread_local ULONG oleInitCount = 0;

HRESULT Enter(ULONG& count) { return count++ == 0 ? S_OK : S_FALSE; }

void Leave(ULONG& count) {
    if (count > 0) {
        --count;
    }
}

}  // namespace

bool IsComInitialized() { return comInitCount > 0; }

HRESULT CoInitializeEx(LPVOID, DWORD) { return Enter(comInitCount); }

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() { Leave(comInitCount); }

HRESULT OleInitialize(LPVOID reserved) {
    HRESULT result = Enter(oleInitCount);
    CoInitialize(reserved);
    return result;
}

void OleUninitialize() {
    Leave(oleInitCount);
    CoUninitialize();
}
