// The framework's archive exception: what went wrong reading or writing an
// archive. Thrown by value like every framework exception (see Exception.h).
#pragma once

#include "platform/Exception.h"
#include "platform/String.h"

class CArchiveException : public CException {
public:
    enum {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        generic = genericException,
    };

    explicit CArchiveException(int cause = none, LPCSTR fileName = nullptr);

    BOOL GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCSTR fileName = nullptr);
