#include "ComException.h"

IMPLEMENT_DYNAMIC(CComException, CException)

BOOL CComException::GetErrorMessage(LPSTR text, UINT maxLength, UINT*) const {
    CopyMessage(m_info.Description(), text, maxLength);
    return TRUE;
}

void ThrowIfFailed(HRESULT result) {
    if (FAILED(result))
        throw CComException(CComErrorInfo(result));
}
