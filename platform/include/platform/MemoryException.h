// The framework's out-of-memory exception.
#pragma once

#include "platform/Exception.h"

class CMemoryException : public CException {
public:
    CMemoryException() = default;

    // "Out of memory."
    BOOL GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext = nullptr) const override;
};

[[noreturn]] void AfxThrowMemoryException();
