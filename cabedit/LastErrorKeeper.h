// Keeps the thread's last error code across a scope.
#pragma once

#include "platform/Errors.h"

class CLastErrorKeeper {
public:
    CLastErrorKeeper() : m_error(GetLastError()) {}
    ~CLastErrorKeeper() { SetLastError(m_error); }
    CLastErrorKeeper(const CLastErrorKeeper&) = delete;
    CLastErrorKeeper& operator=(const CLastErrorKeeper&) = delete;

private:
    DWORD m_error;
};
