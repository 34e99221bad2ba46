// Threads and events: waitable objects of the process, closed with
// CloseHandle and waited for with WaitForSingleObject (Process.h) or, by a
// thread with a message queue, MsgWaitForMultipleObjects.
#pragma once

#include "platform/Base.h"
#include "platform/Process.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x4;

// A manual-reset event stays signalled until ResetEvent; an automatic one
// releases one wait and becomes unsignalled again. Names are not supported
// (ERROR_INVALID_PARAMETER): events are shared within the process by handle.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name) {
    return CreateEventA(attributes, manualReset, initialState, name);
}
BOOL SetEvent(HANDLE event);

// The calling thread's identity, as CreateThread, PostThreadMessage and the
// window layer's queues know it.
DWORD GetCurrentThreadId();
// Milliseconds of a steady clock (wrapping after 49.7 days); the time stamp of
// the window layer's messages.
DWORD GetTickCount();
BOOL ResetEvent(HANDLE event);

// Runs start(parameter) on a new thread; the handle is signalled once the
// thread has ended, after its thread-local objects (the window layer's queue
// and windows among them) are gone. id receives the thread's identity as
// GetCurrentThreadId gives it. The stack size is the system's; no flags
// are supported (ERROR_INVALID_PARAMETER).
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD id);
// STILL_ACTIVE (Process.h) while it runs, then start's answer.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
