#include "platform/Errors.h"
#include "platform/Internet.h"


CInternetException::CInternetException(DWORD error, DWORD_PTR context) : m_dwError(error), m_dwContext(context) {}

BOOL CInternetException::GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext) const {
    if (helpContext != nullptr)
        *helpContext = 0;
    char message[512];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, m_dwError,
                                        0, message, sizeof message, nullptr);
    if (length == 0) {
        CopyMessage("", text, maxLength);
        return FALSE;
    }
    return CopyMessage(message, text, maxLength);
}

void AfxThrowInternetException(DWORD_PTR context, DWORD error) { throw CInternetException(error, context); }
