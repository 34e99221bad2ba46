// A dispatch object for tests: counts its references, answers its value
// property with a value the test sets, and says which interfaces report errors.
#pragma once

#include "platform/Com.h"

class ComTestObject final : public IDispatch, public ISupportErrorInfo {
public:
    ComTestObject() { VariantInit(&value); }
    ComTestObject(const ComTestObject&) = delete;
    ComTestObject& operator=(const ComTestObject&) = delete;
    ~ComTestObject() { VariantClear(&value); }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
        } else if (iid == IID_ISupportErrorInfo && reportsErrors) {
            *object = static_cast<ISupportErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }

    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        ++invocations;
        if (member != DISPID_VALUE || flags != DISPATCH_PROPERTYGET || params == nullptr || params->cArgs != 0) {
            return DISP_E_MEMBERNOTFOUND;
        }
        return result == nullptr ? E_POINTER : VariantCopy(result, &value);
    }

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return iid == IID_IDispatch ? S_OK : S_FALSE; }

    ULONG references = 0;
    int invocations = 0;
    bool reportsErrors = false;
    VARIANT value;
};
