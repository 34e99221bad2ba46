#include "Error.h"

#include "platform/ComClient.h"
#include "platform/OleDispatchException.h"

#include <array>
#include <new>

namespace {

// Automation clients turn wCode n into the HRESULT 0x80040200 + n; such an
// HRESULT coming back gives its number again.
constexpr uint32_t kFirstEngineResult = 0x80040200;
constexpr uint32_t kLastEngineResult = 0x8004FFFF;
constexpr UINT kNoHelp = static_cast<UINT>(-1);
constexpr size_t kMessageBuffer = 500;

CString TextOf(const _bstr_t& text) {
    const char* narrow = text;
    return narrow ? CString(narrow) : CString();
}

[[noreturn]] void ThrowDispatch(LPCSTR description, UINT helpId, WORD code, LPCSTR source) {
    COleDispatchException exception(description, helpId, code);
    exception.m_strSource = source;
    throw exception;
}

// The record goes into the error object before the client hears of it.
[[noreturn]] void ThrowDispatchForRecord(const _Error& record, UINT helpId, CError& error) {
    error.SetError(record);
    ThrowDispatch(record.Description, helpId, static_cast<WORD>(record.Number), error.OwnerName());
}

}  // namespace

WORD EngineNumberOf(HRESULT result) {
    const uint32_t value = static_cast<uint32_t>(result);
    return value >= kFirstEngineResult && value <= kLastEngineResult ? static_cast<WORD>(value - kFirstEngineResult) : 0;
}

CError::CError(LPCSTR ownerName) : m_ownerName(ownerName) {}

void CError::SetError(const _Error& record) { m_error = record; }

const disp::DispTable& CError::Dispatch() {
    static const auto table = disp::table<CError>(
        CCmdTarget::Dispatch(),
        disp::Interface(IID_ICABError, u"ICABError").Help(u"The last error of an engine or of a layout manager."),
        disp::get(u"Number", 1, &CError::GetNumber).As(u"ErrorNumbers"),
        disp::get(u"HelpContext", 2, &CError::GetHelpContext),
        disp::get(u"Source", 3, &CError::GetSource).Help(u"The operation that failed, when the error names one."),
        disp::get(u"HelpFile", 4, &CError::GetHelpFile),
        disp::get(u"SystemError", 5, &CError::GetSystemError).Help(u"The system's text of the cause, when known."),
        disp::get(u"Description", 0, &CError::GetDescription));
    return table;
}

void ThrowDispatchFromCurrentException(CError& error) {
    try {
        throw;
    } catch (const _com_error& caught) {
        ThrowDispatchFromComError(caught);
    } catch (const std::bad_alloc&) {
        ThrowDispatchOutOfMemory(error);
    } catch (const _Error& caught) {
        ThrowDispatchFromError(caught, error);
    } catch (const COleDispatchException&) {
        throw;
    } catch (const CException& caught) {
        ThrowDispatchFromMfcException(caught, error);
    } catch (...) {
        ThrowDispatchFatal(error);
    }
}

void ThrowDispatchFromComError(const _com_error& caught) {
    ThrowDispatch(TextOf(caught.Description()), caught.HelpContext(), EngineNumberOf(caught.Error()), TextOf(caught.Source()));
}

void ThrowDispatchOutOfMemory(CError& error) {
    ThrowDispatchForRecord(_Error(IDS_ENLARGE_PAGE_FILE, "", errOutOfMemory), 0, error);
}

void ThrowDispatchFromError(const _Error& caught, CError& error) {
    ThrowDispatchForRecord(caught, static_cast<UINT>(caught.HelpContext), error);
}

void ThrowDispatchFromMfcException(const CException& caught, CError& error) {
    _Error record("", errGeneral);
    std::array<char, kMessageBuffer> message{};
    caught.GetErrorMessage(message.data(), static_cast<UINT>(message.size()));
    record.Description = message.data();
    ThrowDispatchForRecord(record, kNoHelp, error);
}

void ThrowDispatchFatal(CError& error) { ThrowDispatchForRecord(_Error("", errFatal), 0, error); }
