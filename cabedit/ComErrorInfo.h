// CComErrorInfo: a COM error record, built for an HRESULT from the thread's
// error information, or from the system's message text when there is none.
#pragma once

#include "platform/Errors.h"
#include "platform/Guid.h"
#include "platform/String.h"

#include <exception>

class CComErrorInfo : public std::exception {
public:
    CComErrorInfo() = default;
    explicit CComErrorInfo(HRESULT result) { Build(result); }

    // Takes (and clears) the thread's error information.
    void Build(HRESULT result);

    HRESULT Result() const { return m_result; }
    const IID& InterfaceId() const { return m_interfaceId; }
    const CLSID& ClassId() const { return m_classId; }
    const CString& Description() const { return m_description; }
    const CString& Source() const { return m_source; }

    const char* what() const noexcept override { return m_description; }

private:
    HRESULT m_result = S_OK;
    IID m_interfaceId = GUID_NULL;
    CLSID m_classId = GUID_NULL;
    CString m_description;
    CString m_source;
};
