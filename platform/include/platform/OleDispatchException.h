// The automation exception: what a member's work raises so that the client of
// IDispatch::Invoke receives DISP_E_EXCEPTION with an EXCEPINFO. Thrown by
// value like every framework exception (see Exception.h).
#pragma once

#include "platform/Com.h"
#include "platform/Exception.h"

// Help ids of automation exceptions are offset by this base in EXCEPINFO.
constexpr DWORD HID_BASE_DISPATCH = 0x60000;

class COleDispatchException : public CException {
public:
    // helpId 0 means no help; code 0 means the failure is told by m_scError
    // (E_UNEXPECTED) instead of the code.
    COleDispatchException(LPCSTR description, UINT helpId, WORD code);

    BOOL GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext = nullptr) const override;

    // Fills an EXCEPINFO (its texts newly allocated) from any framework
    // exception: a dispatch exception as it is, a memory exception as
    // E_OUTOFMEMORY, any other as E_UNEXPECTED with its message.
    static void Process(EXCEPINFO* info, const CException& exception);

    WORD m_wCode;
    DWORD m_dwHelpContext;  // help id + HID_BASE_DISPATCH, or 0
    CString m_strHelpFile;
    CString m_strDescription;
    CString m_strSource;
    SCODE m_scError;
};

[[noreturn]] void AfxThrowOleDispatchException(WORD code, LPCSTR description, UINT helpId = 0);
