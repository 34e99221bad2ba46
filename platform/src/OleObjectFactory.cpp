#include "platform/OleObjectFactory.h"

#include "platform/MemoryException.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

std::vector<COleObjectFactory*>& Factories()
{
    static std::vector<COleObjectFactory*> factories;
    return factories;
}

}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, Creator creator) : m_clsid(clsid), m_creator(creator)
{
    Factories().push_back(this);
}

COleObjectFactory::~COleObjectFactory()
{
    std::erase(Factories(), this);
}

HRESULT COleObjectFactory::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

ULONG COleObjectFactory::AddRef()
{
    AfxOleLockApp();
    return ++m_refs;
}

// The factory is static: its count only tracks the module lock, and a release
// it never handed out must not take a lock someone else holds.
ULONG COleObjectFactory::Release()
{
    if (m_refs == 0)
        return 0;
    AfxOleUnlockApp();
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
    created->Release();
    return result;
}

HRESULT COleObjectFactory::LockServer(BOOL lock)
{
    if (lock) {
        AfxOleLockApp();
        ++m_locks;
        return S_OK;
    }
    if (m_locks == 0)
        return E_UNEXPECTED;
    --m_locks;
    AfxOleUnlockApp();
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

BOOL COleObjectFactory::RegisterAll()
{
    for (COleObjectFactory* factory : Factories())
        factory->Register();
    return TRUE;
}

void COleObjectFactory::RevokeAll()
{
    for (COleObjectFactory* factory : Factories())
        factory->Revoke();
}

HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    const auto& factories = Factories();
    auto found = std::find_if(factories.begin(), factories.end(), [&](COleObjectFactory* factory) {
        return factory->IsRegistered() && factory->GetClassID() == clsid;
    });
    return found != factories.end() ? (*found)->QueryInterface(iid, object) : CLASS_E_CLASSNOTAVAILABLE;
}
