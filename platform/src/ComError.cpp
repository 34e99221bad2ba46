#include "platform/ComClient.h"

#include <cstdio>

namespace {

constexpr HRESULT FirstWCodeResult = MakeHResult(0x80040200);
constexpr HRESULT LastWCodeResult = MakeHResult(0x8004FFFF);

IErrorInfo* ErrorInfoOf(IUnknown* object, REFIID iid) {
    if (object == nullptr) {
        return nullptr;
    }
    ISupportErrorInfo* support = nullptr;
    if (FAILED(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support))) ||
        support == nullptr) {
        return nullptr;
    }
    HRESULT supported = support->InterfaceSupportsErrorInfo(iid);
    support->Release();
    IErrorInfo* info = nullptr;
    if (supported == S_OK && GetErrorInfo(0, &info) != S_OK) {
        info = nullptr;
    }
    return info;
}

}  // namespace

void _com_raise_error(HRESULT result, IErrorInfo* info) { throw _com_error(result, info); }

void _com_issue_error(HRESULT result) { _com_raise_error(result, nullptr); }

void _com_issue_errorex(HRESULT result, IUnknown* object, REFIID iid) {
    _com_raise_error(result, ErrorInfoOf(object, iid));
}

_com_error::_com_error(HRESULT result, IErrorInfo* info, bool addRef) : result_(result), info_(info) {
    if (addRef && info_ != nullptr) {
        info_->AddRef();
    }
}

_com_error::_com_error(const _com_error& other) : _com_error(other.result_, other.info_, true) {}

_com_error& _com_error::operator=(const _com_error& other) {
    if (this != &other) {
        if (other.info_ != nullptr) {
            other.info_->AddRef();
        }
        if (info_ != nullptr) {
            info_->Release();
        }
        result_ = other.result_;
        info_ = other.info_;
        message_.clear();
    }
    return *this;
}

_com_error::~_com_error() {
    if (info_ != nullptr) {
        info_->Release();
    }
}

IErrorInfo* _com_error::ErrorInfo() const noexcept {
    if (info_ != nullptr) {
        info_->AddRef();
    }
    return info_;
}

_bstr_t _com_error::InfoText(HRESULT (IErrorInfo::*getter)(BSTR*)) const {
    BSTR text = nullptr;
    if (info_ != nullptr && FAILED((info_->*getter)(&text))) {
        text = nullptr;
    }
    return _bstr_t(text, false);
}

_bstr_t _com_error::Description() const { return InfoText(&IErrorInfo::GetDescription); }

_bstr_t _com_error::Source() const { return InfoText(&IErrorInfo::GetSource); }

_bstr_t _com_error::HelpFile() const { return InfoText(&IErrorInfo::GetHelpFile); }

DWORD _com_error::HelpContext() const {
    DWORD context = 0;
    if (info_ != nullptr && FAILED(info_->GetHelpContext(&context))) {
        context = 0;
    }
    return context;
}

::GUID _com_error::GUID() const {
    ::GUID guid = GUID_NULL;
    if (info_ != nullptr && FAILED(info_->GetGUID(&guid))) {
        guid = GUID_NULL;
    }
    return guid;
}

const char* _com_error::ErrorMessage() const {
    if (!message_.empty()) {
        return message_.c_str();
    }
    char* buffer = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, static_cast<DWORD>(result_), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                  reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    if (length > 0 && buffer != nullptr) {
        message_.assign(buffer, length);
        while (!message_.empty() && (message_.back() == '\n' || message_.back() == '\r')) {
            message_.pop_back();
        }
    }
    if (buffer != nullptr) {
        LocalFree(buffer);
    }
    if (message_.empty()) {
        char text[48];
        WORD code = WCode();
        if (code != 0) {
            std::snprintf(text, sizeof(text), "IDispatch error #%u", static_cast<unsigned>(code));
        } else {
            std::snprintf(text, sizeof(text), "Unknown error 0x%08X", static_cast<unsigned>(result_));
        }
        message_ = text;
    }
    return message_.c_str();
}

HRESULT _com_error::WCodeToHRESULT(WORD code) noexcept {
    return code >= 0xFE00 ? LastWCodeResult : static_cast<HRESULT>(FirstWCodeResult + code);
}

WORD _com_error::HRESULTToWCode(HRESULT result) noexcept {
    return result >= FirstWCodeResult && result <= LastWCodeResult ? static_cast<WORD>(result - FirstWCodeResult) : 0;
}
