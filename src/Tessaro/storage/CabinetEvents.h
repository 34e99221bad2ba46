// What a cabinet hears of its save: progress, the files it starts, and the
// question whether to stop. The cabinet object raises them as its events.
#pragma once

#include "platform/Base.h"

class CCabinetEvents {
public:
    virtual void TransferProgress(DWORD kBytesToTransfer, DWORD kBytesTransferred) = 0;
    // A header file or volume is started; name as it will be on its disk.
    virtual void StartBuildCABFile(LPCSTR name) = 0;
    // True stops the save with errAbort (138).
    virtual bool AbortProc() = 0;

protected:
    ~CCabinetEvents() = default;
};
