// Class factories and the module's factory list behind DllGetClassObject.
//
// A factory is a static object of its module: constructing it enters it in
// the module's list (AFX_MODULE_STATE, ModuleLock.h), RegisterAll (from the
// application's start-up) makes the listed factories available to that
// module's AfxDllGetClassObject. Each reference a client
// holds on a factory and each LockServer lock holds the module (ModuleLock.h).
#pragma once

#include "platform/CmdTarget.h"

class COleObjectFactory : public IClassFactory {
public:
    // A new object with its first reference.
    using Creator = CCmdTarget* (*)();

    COleObjectFactory(REFCLSID clsid, Creator creator, AFX_MODULE_STATE* module = AfxGetStaticModuleState());
    ~COleObjectFactory();
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;

    template <class T>
    static CCmdTarget* CreateObject()
    {
        return new T;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // No aggregation; a creator that throws gives E_OUTOFMEMORY for
    // std::bad_alloc and CMemoryException, else E_UNEXPECTED.
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

    REFCLSID GetClassID() const { return m_clsid; }
    BOOL IsRegistered() const { return m_registered; }
    // The next factory of the same module, or nullptr.
    COleObjectFactory* GetNext() const { return m_pNextFactory; }
    BOOL Register();
    void Revoke();
    static BOOL RegisterAll(AFX_MODULE_STATE* module = AfxGetStaticModuleState());
    static void RevokeAll(AFX_MODULE_STATE* module = AfxGetStaticModuleState());

private:
    CLSID m_clsid;
    Creator m_creator;
    AFX_MODULE_STATE* m_module;
    COleObjectFactory* m_pNextFactory;
    bool m_registered = false;
    ULONG m_refs = 0;
    ULONG m_locks = 0;
};

// DllGetClassObject of a module: its registered factory for clsid, asked for
// iid; CLASS_E_CLASSNOTAVAILABLE when there is none.
HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object,
                             AFX_MODULE_STATE* module = AfxGetStaticModuleState());
