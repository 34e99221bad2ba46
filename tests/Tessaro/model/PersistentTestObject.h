// An object that saves a number to a stream, answers it as its value property,
// and the factory that makes it.
#pragma once

#include "platform/Persist.h"

inline constexpr CLSID CLSID_PersistentTestObject = {
    0x3D1A6E52, 0x7C0B, 0x4F19, {0x9E, 0x21, 0x5B, 0x44, 0x80, 0x6A, 0x13, 0xC7}};

class PersistentTestObject final : public IDispatch, public IPersistStream {
public:
    explicit PersistentTestObject(LONG number = 0) : m_number(number) {}
    PersistentTestObject(const PersistentTestObject&) = delete;
    PersistentTestObject& operator=(const PersistentTestObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch)
            *object = static_cast<IDispatch*>(this);
        else if (iid == IID_IPersist || iid == IID_IPersistStream)
            *object = static_cast<IPersistStream*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
        if (member != DISPID_VALUE || !result)
            return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_I4;
        result->lVal = m_number;
        return S_OK;
    }

    HRESULT GetClassID(CLSID* clsid) override {
        *clsid = CLSID_PersistentTestObject;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream* stream) override { return IStream_Read(stream, &m_number, sizeof m_number); }
    HRESULT Save(IStream* stream, BOOL) override { return IStream_Write(stream, &m_number, sizeof m_number); }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override {
        size->QuadPart = sizeof m_number;
        return S_OK;
    }

private:
    ~PersistentTestObject() = default;

    LONG m_number;
    ULONG m_references = 1;
};

class PersistentTestObjectFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // A static object of the test program.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** object) override {
        auto* made = new PersistentTestObject;
        HRESULT result = made->QueryInterface(iid, object);
        made->Release();
        return result;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// An object that cannot save itself: it answers no persistence interface.
struct UnpersistableTestObject final : IUnknown {
    HRESULT QueryInterface(REFIID iid, void** object) override {
        *object = iid == IID_IUnknown ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};
