// CQvObject: COM start-up and interface requests for the clients of the outside
// value store.
#pragma once

#include "platform/Com.h"
#include "tools/VNTools.h"

class VNTOOLS_API CQvObject {
public:
    CQvObject();
    // A copy never owns the other object's CoInitialize: it makes its own.
    CQvObject(const CQvObject& other);
    CQvObject& operator=(const CQvObject& other);
    virtual ~CQvObject();

    // 1 when already initialised; otherwise the result of CoInitialize.
    long Initialize();
    void UnInitialize();
    // An in-process object of the class, asked for iid; on failure *object is
    // null and the failing HRESULT is returned.
    long RequestInterface(REFCLSID clsid, REFIID iid, void** object);

private:
    int m_initialized;
};
