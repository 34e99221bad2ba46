#include "platform/MemoryException.h"

BOOL CMemoryException::GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext) const
{
    if (helpContext != nullptr)
        *helpContext = 0;
    return CopyMessage("Out of memory.", text, maxLength);
}

void AfxThrowMemoryException()
{
    throw CMemoryException();
}
