// The framework's exception base.
//
// Framework exceptions are thrown by value and caught by const reference
// (catch (const CException& e)), never as heap pointers: nothing leaks when a
// handler forgets to delete one, and a derived exception still reaches a
// handler for its base.
#pragma once

#include "platform/Collections.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    // Copies the message, cut to maxLength - 1 bytes, into text and the help
    // context into *helpContext when asked. FALSE and an empty text when the
    // exception has no message.
    virtual BOOL GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext = nullptr) const;

protected:
    CException() = default;

    static BOOL CopyMessage(LPCSTR message, LPSTR text, UINT maxLength);
};
