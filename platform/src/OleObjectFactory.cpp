/*
 * Makes objects by class id through factories linked into a list per module. A factory enters the
 * list when constructed and leaves it when destroyed, while Register and Revoke merely switch
 * whether AfxDllGetClassObject may find it. References to a factory and server locks both raise
 * the module's count, which keeps the module from being unloaded.
 */
#include "platform/OleObjectFactory.h"

#include "platform/MemoryException.h"
#include "platform/SingleInterface.h"

#include <new>

COleObjectFactory::COleObjectFactory(REFCLSID clsid, Creator creator, AFX_MODULE_STATE* module)
    : m_clsid(clsid), m_creator(creator), m_module(module), m_pNextFactory(module->m_pFactoryList)
{
    module->m_pFactoryList = this;
}

COleObjectFactory::~COleObjectFactory()
{
    // Following the address of each link lets the head and inner entries be unlinked alike; a
    // factory not in the list changes nothing.
    COleObjectFactory** link = &m_module->m_pFactoryList;
    while (*link != nullptr && *link != this)
        link = &(*link)->m_pNextFactory;
    if (*link == this)
        *link = m_pNextFactory;
}

HRESULT COleObjectFactory::QueryInterface(REFIID iid, void** object)
{
    return QuerySingleInterface<IClassFactory>(this, IID_IClassFactory, iid, object);
}

ULONG COleObjectFactory::AddRef()
{
    AfxOleLockApp(m_module);
    return ++m_refs;
}

// The factory is static: its count only tracks the module lock, and a release
// it never handed out must not take a lock someone else holds.
ULONG COleObjectFactory::Release()
{
    if (m_refs == 0)
        return 0;
    AfxOleUnlockApp(m_module);
    return --m_refs;
}

HRESULT COleObjectFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    CCmdTarget* created;
    // No exception may cross a COM call, so each one becomes a result code here.
    try {
        created = m_creator();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const CMemoryException&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
    HRESULT result = created->QueryInterface(iid, object);
    // Gives up the creator's reference. After a successful query the caller's own reference keeps
    // the object; after a failed one nothing is left over from this call.
    created->Release();
    return result;
}

HRESULT COleObjectFactory::LockServer(BOOL lock)
{
    if (lock) {
        AfxOleLockApp(m_module);
        ++m_locks;
        return S_OK;
    }
    // Server locks are counted apart from references, so an unlock without its lock is refused
    // instead of lowering a count that others rely on.
    if (m_locks == 0)
        return E_UNEXPECTED;
    --m_locks;
    AfxOleUnlockApp(m_module);
    return S_OK;
}

BOOL COleObjectFactory::Register()
{
    m_registered = true;
    return TRUE;
}

void COleObjectFactory::Revoke()
{
    m_registered = false;
}

BOOL COleObjectFactory::RegisterAll(AFX_MODULE_STATE* module)
{
    for (COleObjectFactory* factory = module->m_pFactoryList; factory != nullptr; factory = factory->GetNext())
        factory->Register();
    return TRUE;
}

void COleObjectFactory::RevokeAll(AFX_MODULE_STATE* module)
{
    for (COleObjectFactory* factory = module->m_pFactoryList; factory != nullptr; factory = factory->GetNext())
        factory->Revoke();
}

HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object, AFX_MODULE_STATE* module)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    for (COleObjectFactory* factory = module->m_pFactoryList; factory != nullptr; factory = factory->GetNext()) {
        // The constructor links at the front, so of two registered factories with the same class
        // id the one constructed last answers.
        if (factory->IsRegistered() && factory->GetClassID() == clsid)
            return factory->QueryInterface(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}
