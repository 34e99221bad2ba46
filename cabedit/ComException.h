// CComException: the framework exception that carries a COM error record. Like
// every framework exception here it is thrown by value and caught by const
// reference (as CComException, _CComException<int> or CException).
#pragma once

#include "ComErrorInfo.h"

#include "platform/Exception.h"

template <class T>
class _CComException : public CException {};

class CComException : public _CComException<int> {
    DECLARE_DYNAMIC(CComException)
public:
    explicit CComException(const CComErrorInfo& info) : m_info(info) {}

    const CComErrorInfo& ErrorInfo() const { return m_info; }
    // The description, cut to the buffer; no help context.
    BOOL GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext = nullptr) const override;

private:
    CComErrorInfo m_info;
};

// Throws a CComException for a failing result, built from the thread's error
// information; does nothing for success.
void ThrowIfFailed(HRESULT result);
