// The error object behind CreateErrorInfo and the per-thread error slot.
#include "platform/Com.h"

#include <atomic>
#include <new>

namespace {

class ErrorInfo final : public IErrorInfo, public ICreateErrorInfo {
public:
    ErrorInfo() = default;
    ErrorInfo(const ErrorInfo&) = delete;
    ErrorInfo& operator=(const ErrorInfo&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IErrorInfo) {
            *object = static_cast<IErrorInfo*>(this);
        } else if (iid == IID_ICreateErrorInfo) {
            *object = static_cast<ICreateErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT GetGUID(GUID* guid) override {
        if (guid == nullptr) {
            return E_INVALIDARG;
        }
        *guid = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return CopyText(source_, source); }
    HRESULT GetDescription(BSTR* description) override { return CopyText(description_, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return CopyText(helpFile_, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override {
        if (helpContext == nullptr) {
            return E_INVALIDARG;
        }
        *helpContext = helpContext_;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID guid) override {
        guid_ = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR source) override { return StoreText(source_, source); }
    HRESULT SetDescription(LPOLESTR description) override { return StoreText(description_, description); }
    HRESULT SetHelpFile(LPOLESTR helpFile) override { return StoreText(helpFile_, helpFile); }
    HRESULT SetHelpContext(DWORD helpContext) override {
        helpContext_ = helpContext;
        return S_OK;
    }

private:
    ~ErrorInfo() {
        SysFreeString(source_);
        SysFreeString(description_);
        SysFreeString(helpFile_);
    }

    static HRESULT CopyText(BSTR stored, BSTR* target) {
        if (target == nullptr) {
            return E_INVALIDARG;
        }
        *target = SysAllocStringLen(stored, SysStringLen(stored));
        return *target == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    static HRESULT StoreText(BSTR& stored, LPOLESTR text) {
        if (text == nullptr) {
            SysFreeString(stored);
            stored = nullptr;
            return S_OK;
        }
        return SysReAllocString(&stored, text) ? S_OK : E_OUTOFMEMORY;
    }

    std::atomic<ULONG> references_{1};
    GUID guid_ = GUID_NULL;
    BSTR source_ = nullptr;
    BSTR description_ = nullptr;
    BSTR helpFile_ = nullptr;
    DWORD helpContext_ = 0;
};

// Releases the thread's error object when the thread ends.
struct ThreadErrorSlot {
    IErrorInfo* info = nullptr;
    ~ThreadErrorSlot() {
        if (info != nullptr) {
            info->Release();
        }
    }
};

thread_local ThreadErrorSlot threadError;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** info) {
    if (info == nullptr) {
        return E_INVALIDARG;
    }
    ErrorInfo* created = new (std::nothrow) ErrorInfo();
    *info = created;
    return created == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT SetErrorInfo(DWORD, IErrorInfo* info) {
    if (info != nullptr) {
        info->AddRef();
    }
    IErrorInfo* old = threadError.info;
    threadError.info = info;
    if (old != nullptr) {
        old->Release();
    }
    return S_OK;
}

HRESULT GetErrorInfo(DWORD, IErrorInfo** info) {
    if (info == nullptr) {
        return E_INVALIDARG;
    }
    *info = threadError.info;
    threadError.info = nullptr;
    return *info == nullptr ? S_FALSE : S_OK;
}
