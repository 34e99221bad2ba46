// The engine and the layout manager made in this process, as their class
// factories make them for a client, for the object-model fuzzing.
#pragma once

#include "layout/LayoutManager.h"
#include "model/CABEngine.h"

#include "platform/ComClient.h"

inline IDispatchPtr CreateInProcess(COleObjectFactory& factory) {
    IDispatch* object = nullptr;
    if (FAILED(factory.CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object))))
        return IDispatchPtr();
    IDispatchPtr created;
    created.Attach(object);
    return created;
}
