// The framework's command target: a reference-counted automation object.
//
// An object starts with one reference, its creator's, and deletes itself on
// its last Release. While it lives it holds one lock on its module
// (ModuleLock.h), so the module's DllCanUnloadNow answers S_FALSE. Its module
// is the one whose code constructs it: each module has its own (hidden) copy of
// the inline constructor, which takes that module's lock.
//
// Automation: every class answers IDispatch from its member table (Dispatch.h);
// no class writes its own Invoke. It answers the interface its table names,
// and GetTypeInfo gives that interface's description when the object's
// module has a type library (TypeLib.h). A class names the further
// interfaces it answers by overriding GetInterface and asking its base for
// the rest:
//
//     IUnknown* GetInterface(REFIID iid) override
//     {
//         return iid == IID_IThing ? GetIDispatch(FALSE) : CCmdTarget::GetInterface(iid);
//     }
//
// Links between objects: an object may hold a strong reference (CRef, Ref.h)
// only on an object that does not hold it in turn, so references never form a
// cycle. Downward links (a parent keeps its children) are strong; upward links
// (a child to its parent, its engine) are either weak (CWeakRef, WeakRef.h),
// which tell when their target has died, or strong when the target never
// reaches back (an error object that holds nothing). A raw pointer to another
// object is kept only where that object is sure to outlive its holder.
#pragma once

#include "platform/Com.h"
#include "platform/MessageMap.h"
#include "platform/ModuleLock.h"

#include <memory>

namespace disp {
class DispTable;
}

class CCmdTarget : public IDispatch {
public:
    [[gnu::visibility("hidden")]] CCmdTarget() : m_alive(std::make_shared<bool>(true)) { EnterLiveTargets(); }
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

    // This object's dispatch interface, with a reference added when asked.
    IDispatch* GetIDispatch(BOOL addRef);
    // The command target behind a dispatch interface, or nullptr when the
    // interface belongs to some other kind of object. Told by the interface's
    // address among the live targets; nothing behind a foreign pointer is read.
    static CCmdTarget* FromIDispatch(IDispatch* dispatch);

    // The empty table every class's table starts from.
    static const disp::DispTable& Dispatch();
    // The table of this object's class; each automation class overrides it.
    virtual const disp::DispTable& GetDispatchTable() const;

    // The empty map every class's message map starts from (MessageMap.h).
    static const msg::MessageMap& Messages();
    // The message map of this object's class; each class with handlers overrides it.
    virtual const msg::MessageMap& GetMessageMap() const;
    // Runs this object's handler of a command, a command-UI update or a
    // notification (MessageMap.h); FALSE when it has none or it declined.
    // Targets that pass commands on (windows to their documents, frames to
    // the application) override it and ask the next target in turn.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info);

    // The per-class translation of failures. The shared Invoke calls it inside
    // its handler when a member's work throws; it may rethrow (throw;) and
    // turn what it catches into the exception the client should see, usually
    // a COleDispatchException. Returning passes the exception on unchanged.
    virtual void RaiseDispatchException();

protected:
    virtual ~CCmdTarget();

    // The interface this object answers for iid, without a reference added,
    // or nullptr. The base answers IUnknown, IDispatch and the interface of
    // the class's table.
    virtual IUnknown* GetInterface(REFIID iid);
    // Runs at the last Release; the default deletes the object.
    virtual void OnFinalRelease();

private:
    template <class T>
    friend class CWeakRef;

    // Enters this object among the live targets that FromIDispatch knows.
    void EnterLiveTargets();
    // With a reference for the caller, or nullptr.
    ITypeInfo* InterfaceTypeInfo();

    ULONG m_refs = 1;
    // False from the start of the final release on; shared with weak references.
    std::shared_ptr<bool> m_alive;
    CModuleLock m_moduleLock;
};
