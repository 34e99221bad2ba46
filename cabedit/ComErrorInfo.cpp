#include "ComErrorInfo.h"

#include "platform/ComClient.h"

namespace {

CString SystemTextOf(HRESULT result) {
    LPSTR text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<LPSTR>(&text), 0,
                                        nullptr);
    CString message = length > 0 && text != nullptr ? CString(text) : CString("Unknown error");
    LocalFree(text);
    return message;
}

// The text in the ANSI code page; empty for none.
CString TextOf(BSTR text) {
    const _bstr_t owned(text, false);
    const char* narrow = owned;
    return narrow ? CString(narrow) : CString();
}

}  // namespace

void CComErrorInfo::Build(HRESULT result) {
    m_result = result;
    m_interfaceId = GUID_NULL;
    m_classId = GUID_NULL;
    m_description.Empty();
    m_source.Empty();

    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr) {
        m_description = SystemTextOf(result);
        return;
    }
    BSTR description = nullptr;
    BSTR source = nullptr;
    if (FAILED(info->GetDescription(&description)))
        description = nullptr;
    if (FAILED(info->GetSource(&source)))
        source = nullptr;
    if (FAILED(info->GetGUID(&m_interfaceId)))
        m_interfaceId = GUID_NULL;
    if (source != nullptr && FAILED(CLSIDFromProgID(source, &m_classId)))
        m_classId = GUID_NULL;
    m_description = TextOf(description);
    m_source = TextOf(source);
    info->Release();
}
