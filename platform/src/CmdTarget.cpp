#include "platform/CmdTarget.h"

#include "platform/Dispatch.h"
#include "platform/Module.h"
#include "platform/TypeLib.h"

#include <mutex>
#include <string>
#include <unordered_set>

namespace {

// Module paths here may be longer than the platform's MAX_PATH.
constexpr DWORD kModulePathSize = 4096;

// The dispatch interfaces of the live command targets of this copy of the
// layer: an interface pointer is recognised as ours by its address alone,
// without reading the object behind it.
class LiveTargets {
public:
    static LiveTargets& Get()
    {
        // Never destroyed: objects may outlive the statics of the module.
        static LiveTargets* const live = new LiveTargets;
        return *live;
    }
    void Add(const IDispatch* target)
    {
        std::lock_guard lock(m_mutex);
        m_targets.insert(target);
    }
    void Remove(const IDispatch* target)
    {
        std::lock_guard lock(m_mutex);
        m_targets.erase(target);
    }
    bool Holds(const IDispatch* dispatch)
    {
        std::lock_guard lock(m_mutex);
        return m_targets.count(dispatch) != 0;
    }

private:
    std::mutex m_mutex;
    std::unordered_set<const IDispatch*> m_targets;
};

}  // namespace

void CCmdTarget::EnterLiveTargets()
{
    LiveTargets::Get().Add(this);
}

CCmdTarget::~CCmdTarget()
{
    *m_alive = false;
    LiveTargets::Get().Remove(this);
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

// The description of the object's interface in the type library of the
// module whose code made it, when there is one.
ITypeInfo* CCmdTarget::InterfaceTypeInfo()
{
    const disp::Interface* face = GetDispatchTable().GetInterface();
    HMODULE module = nullptr;
    if (face == nullptr ||
        !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(m_moduleLock.Module()), &module))
        return nullptr;
    std::string path(kModulePathSize, '\0');
    path.resize(GetModuleFileNameA(module, path.data(), kModulePathSize));
    ITypeLib* library = nullptr;
    if (path.empty() || FAILED(LoadTypeLibEx(_bstr_t(path.c_str()), REGKIND_NONE, &library)))
        return nullptr;
    ITypeInfo* info = nullptr;
    library->GetTypeInfoOfGuid(face->Iid(), &info);
    library->Release();
    return info;
}

HRESULT CCmdTarget::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr)
        return E_POINTER;
    ITypeInfo* info = InterfaceTypeInfo();
    *count = info != nullptr ? 1 : 0;
    if (info != nullptr)
        info->Release();
    return S_OK;
}

HRESULT CCmdTarget::GetTypeInfo(UINT index, LCID, ITypeInfo** info)
{
    if (info == nullptr)
        return E_POINTER;
    *info = index == 0 ? InterfaceTypeInfo() : nullptr;
    return *info != nullptr ? S_OK : DISP_E_BADINDEX;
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
    return dispatch != nullptr && LiveTargets::Get().Holds(dispatch) ? static_cast<CCmdTarget*>(dispatch) : nullptr;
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
    const disp::Interface* face = GetDispatchTable().GetInterface();
    if (iid == IID_IUnknown || iid == IID_IDispatch || (face != nullptr && iid == face->Iid()))
        return static_cast<IDispatch*>(this);
    return nullptr;
}

void CCmdTarget::OnFinalRelease()
{
    delete this;
}

const msg::MessageMap& CCmdTarget::Messages()
{
    static const msg::MessageMap empty;
    return empty;
}

const msg::MessageMap& CCmdTarget::GetMessageMap() const
{
    return Messages();
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    UINT message = msg::IsNotifyCode(code) ? msg::notifyMessage : msg::commandMessage;
    const msg::Entry* entry = GetMessageMap().Find(message, code, id);
    if (entry == nullptr)
        return FALSE;
    if (info != nullptr) {
        info->pTarget = this;
        return TRUE;
    }
    msg::Call call;
    call.message = message;
    call.id = id;
    call.code = code;
    call.extra = extra;
    return entry->handler(*this, call) ? TRUE : FALSE;
}
