/*
 * Turns exceptions into the EXCEPINFO that an automation caller receives. Process passes a
 * COleDispatchException to Fill as it is and converts any other CException to one first, so both
 * kinds are filled in the same way.
 */
#include "platform/OleDispatchException.h"

#include "platform/ComClient.h"
#include "platform/MemoryException.h"

namespace {

// Null for the empty text, as EXCEPINFO leaves texts out.
_bstr_t TextOrNull(const CString& text)
{
    return text.IsEmpty() ? _bstr_t() : _bstr_t(static_cast<LPCSTR>(text));
}

COleDispatchException FromOtherException(const CException& exception)
{
    char message[512];
    exception.GetErrorMessage(message, sizeof message);
    // Code 0 makes the constructor set E_UNEXPECTED, which stays unless the exception was about
    // memory.
    COleDispatchException converted(message, 0, 0);
    if (dynamic_cast<const CMemoryException*>(&exception) != nullptr)
        converted.m_scError = E_OUTOFMEMORY;
    return converted;
}

void Fill(EXCEPINFO* info, const COleDispatchException& exception)
{
    // The texts are made before info is touched, so a failure here leaves it unchanged. Detach
    // then hands them to the receiver, who must free them.
    _bstr_t source = TextOrNull(exception.m_strSource);
    _bstr_t description = TextOrNull(exception.m_strDescription);
    _bstr_t helpFile = TextOrNull(exception.m_strHelpFile);
    *info = EXCEPINFO{};
    info->wCode = exception.m_wCode;
    info->dwHelpContext = exception.m_dwHelpContext;
    info->scode = exception.m_scError;
    info->bstrSource = source.Detach();
    info->bstrDescription = description.Detach();
    info->bstrHelpFile = helpFile.Detach();
}

}  // namespace

// An EXCEPINFO carries its error in wCode or in scode, not both: a nonzero code leaves scode at
// S_OK. A helpId of 0 means no help and gets no base added.
COleDispatchException::COleDispatchException(LPCSTR description, UINT helpId, WORD code)
    : m_wCode(code),
      m_dwHelpContext(helpId != 0 ? helpId + HID_BASE_DISPATCH : 0),
      m_strDescription(description),
      m_scError(code != 0 ? S_OK : E_UNEXPECTED)
{
}

BOOL COleDispatchException::GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext) const
{
    if (helpContext != nullptr)
        *helpContext = m_dwHelpContext;
    return CopyMessage(m_strDescription, text, maxLength);
}

void COleDispatchException::Process(EXCEPINFO* info, const CException& exception)
{
    if (info == nullptr)
        return;
    if (auto* dispatch = dynamic_cast<const COleDispatchException*>(&exception))
        Fill(info, *dispatch);
    else
        Fill(info, FromOtherException(exception));
}

void AfxThrowOleDispatchException(WORD code, LPCSTR description, UINT helpId)
{
    throw COleDispatchException(description, helpId, code);
}
