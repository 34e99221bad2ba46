#include "platform/CmdTarget.h"

#include "platform/Dispatch.h"

CCmdTarget::~CCmdTarget()
{
    *m_alive = false;
}

HRESULT CCmdTarget::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    IUnknown* face = GetInterface(iid);
    *object = face;
    if (face == nullptr)
        return E_NOINTERFACE;
    face->AddRef();
    return S_OK;
}

ULONG CCmdTarget::AddRef()
{
    return ++m_refs;
}

ULONG CCmdTarget::Release()
{
    ULONG refs = --m_refs;
    if (refs == 0) {
        *m_alive = false;
        // Keeps the count above zero while the object is torn down, so a
        // reference taken and dropped meanwhile cannot delete it twice.
        m_refs = 1;
        OnFinalRelease();
    }
    return refs;
}

HRESULT CCmdTarget::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CCmdTarget::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info != nullptr)
        *info = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT CCmdTarget::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    try {
        return disp::GetIDsOfNames(GetDispatchTable(), names, count, ids);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT CCmdTarget::Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argumentError)
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    // Keeps the object whole while a member's work releases the caller's reference.
    AddRef();
    HRESULT answer;
    try {
        answer = disp::Invoke(*this, GetDispatchTable(), member, flags, params, result, exception, argumentError);
    } catch (...) {
        answer = E_UNEXPECTED;
    }
    Release();
    return answer;
}

IDispatch* CCmdTarget::GetIDispatch(BOOL addRef)
{
    if (addRef)
        AddRef();
    return this;
}

CCmdTarget* CCmdTarget::FromIDispatch(IDispatch* dispatch)
{
    return dynamic_cast<CCmdTarget*>(dispatch);
}

const disp::DispTable& CCmdTarget::Dispatch()
{
    static const disp::DispTable empty;
    return empty;
}

const disp::DispTable& CCmdTarget::GetDispatchTable() const
{
    return Dispatch();
}

void CCmdTarget::RaiseDispatchException() {}

IUnknown* CCmdTarget::GetInterface(REFIID iid)
{
    if (iid == IID_IUnknown || iid == IID_IDispatch)
        return static_cast<IDispatch*>(this);
    return nullptr;
}

void CCmdTarget::OnFinalRelease()
{
    delete this;
}
