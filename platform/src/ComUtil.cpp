#include "platform/ComClient.h"

#include "Unicode.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace _com_util {

BSTR ConvertStringToBSTR(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(text);
    if (IsAscii(text, length)) {
        BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(length));
        if (result == nullptr) {
            _com_issue_error(E_OUTOFMEMORY);
        }
        std::copy(text, text + length, result);
        return result;
    }
    int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0) {
        _com_issue_error(HRESULT_FROM_WIN32(GetLastError()));
    }
    BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(units - 1));
    if (result == nullptr) {
        _com_issue_error(E_OUTOFMEMORY);
    }
    MultiByteToWideChar(CP_ACP, 0, text, -1, result, units);
    return result;
}

char* ConvertBSTRToString(BSTR text) {
    if (text == nullptr) {
        return nullptr;
    }
    int length = static_cast<int>(SysStringLen(text));
    int bytes = length == 0 ? 0 : WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (length != 0 && bytes <= 0) {
        _com_issue_error(HRESULT_FROM_WIN32(GetLastError()));
    }
    char* result = new (std::nothrow) char[static_cast<size_t>(bytes) + 1];
    if (result == nullptr) {
        _com_issue_error(E_OUTOFMEMORY);
    }
    if (bytes > 0) {
        WideCharToMultiByte(CP_ACP, 0, text, length, result, bytes, nullptr, nullptr);
    }
    result[bytes] = 0;
    return result;
}

}  // namespace _com_util
