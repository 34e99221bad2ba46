// What a file group asks of the object that owns a reference collection
// listing it. Components answer it; the owners that are no components
// (registry sets, shortcuts) do not, and do not count in the group's check.
#pragma once

#include "platform/String.h"

class CComponentAccess {
public:
    // Unlocked, or not password protected.
    virtual bool IsAccessible() = 0;
    virtual CString GetFullName() = 0;

protected:
    ~CComponentAccess() = default;
};
