// The error object (automation class CABError): the last error recorded under
// its owner, a cabinet engine or a layout manager, and the translation of what
// an automation member throws into the automation exception its client sees.
#pragma once

#include "ErrorRecord.h"

#include "platform/CmdTarget.h"
#include "platform/Dispatch.h"

class _com_error;
class CException;

inline constexpr CLSID CLSID_CABError = {0x56614DB2, 0x1EAE, 0x428A, {0xBD, 0x1D, 0x63, 0x8C, 0xF5, 0xBE, 0x90, 0x97}};
inline constexpr IID IID_ICABError = {0x5905073A, 0x26DB, 0x49DE, {0xB3, 0x75, 0x42, 0xE5, 0x4A, 0xFF, 0x6B, 0xF7}};

// Owners hold the object through a strong reference; it holds nothing itself,
// so a client's reference keeps it readable after its owner is gone.
class CError : public CCmdTarget {
public:
    explicit CError(LPCSTR ownerName);

    void SetError(const _Error& record);
    const _Error& GetError() const { return m_error; }
    const CString& OwnerName() const { return m_ownerName; }

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CError() override = default;

private:
    CString GetDescription() { return m_error.Description; }
    ErrorNumbers GetNumber() { return static_cast<ErrorNumbers>(m_error.Number); }
    int32_t GetHelpContext() { return m_error.HelpContext; }
    CString GetSource() { return m_error.Source; }
    CString GetHelpFile() { return m_error.HelpFile; }
    CString GetSystemError() { return m_error.SystemError; }

    _Error m_error;
    CString m_ownerName;
};

// The handler chain around every automation member of the engine: called while
// an exception is being handled (an object's RaiseDispatchException), it
// records the failure in error where the kind of exception asks for it and
// throws the COleDispatchException the client is to see.
[[noreturn]] void ThrowDispatchFromCurrentException(CError& error);

// The engine error number that an automation exception's HRESULT carries, as
// a client of the engine turns it (0x80040200 + number); 0 for any other.
WORD EngineNumberOf(HRESULT result);

// The chain's steps, one per kind of exception caught.
[[noreturn]] void ThrowDispatchFromComError(const _com_error& caught);
[[noreturn]] void ThrowDispatchOutOfMemory(CError& error);
[[noreturn]] void ThrowDispatchFromError(const _Error& caught, CError& error);
[[noreturn]] void ThrowDispatchFromMfcException(const CException& caught, CError& error);
[[noreturn]] void ThrowDispatchFatal(CError& error);
