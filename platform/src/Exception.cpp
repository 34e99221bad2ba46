#include "platform/Exception.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)

BOOL CException::GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext) const
{
    if (helpContext != nullptr)
        *helpContext = 0;
    if (text != nullptr && maxLength > 0)
        *text = '\0';
    return FALSE;
}

BOOL CException::CopyMessage(LPCSTR message, LPSTR text, UINT maxLength)
{
    if (text == nullptr || maxLength == 0)
        return FALSE;
    size_t length = std::min<size_t>(std::strlen(message), maxLength - 1);
    std::memcpy(text, message, length);
    text[length] = '\0';
    return TRUE;
}
