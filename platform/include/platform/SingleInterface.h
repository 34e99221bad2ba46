// QueryInterface of a small object that answers IUnknown and one interface of
// its own, both with itself.
#pragma once

#include "platform/Com.h"

template <class Interface>
HRESULT QuerySingleInterface(Interface* self, REFIID own, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid != IID_IUnknown && iid != own) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = self;
    self->AddRef();
    return S_OK;
}
