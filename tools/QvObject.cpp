#include "tools/QvObject.h"

#include "platform/MessageBox.h"

CQvObject::CQvObject() : m_initialized(0) {}

CQvObject::CQvObject(const CQvObject&) : m_initialized(0) {}

CQvObject& CQvObject::operator=(const CQvObject&) { return *this; }

CQvObject::~CQvObject() { UnInitialize(); }

long CQvObject::Initialize() {
    if (m_initialized != 0) return 1;
    const HRESULT result = CoInitialize(nullptr);
    m_initialized = SUCCEEDED(result) ? 1 : 0;
    if (m_initialized == 0) AfxMessageBox("CoInitialize() Failed!", MB_OK);
    return result;
}

void CQvObject::UnInitialize() {
    if (m_initialized != 0) CoUninitialize();
    m_initialized = 0;
}

long CQvObject::RequestInterface(REFCLSID clsid, REFIID iid, void** object) {
    *object = nullptr;
    HRESULT result = Initialize();
    if (FAILED(result)) return result;
    IUnknown* unknown = nullptr;
    result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (FAILED(result)) return result;
    result = unknown->QueryInterface(iid, object);
    unknown->Release();
    if (FAILED(result)) *object = nullptr;
    return result;
}
