// The base of every automation object under a cabinet engine: the engine it
// was made under, its parent, and the engine's error object that records its
// failures.
#pragma once

#include "Error.h"

#include "platform/CmdTarget.h"
#include "platform/Dispatch.h"
#include "platform/Ref.h"
#include "platform/WeakRef.h"

class CCABEngineObject : public CCmdTarget {
public:
    // engine: the engine object; error: its error object; parent: the object
    // that made this one. The engine never holds the objects made under it.
    CCABEngineObject(CCmdTarget& engine, CError& error, CCmdTarget& parent);
    // Made by creator, under its engine, with creator as the parent.
    explicit CCABEngineObject(CCABEngineObject& creator);

    CCmdTarget& GetEngine() const { return *m_engine; }
    CError& GetErrorObject() const { return *m_error; }
    // The parent, or nullptr once it is gone.
    CCmdTarget* GetParent() const { return m_parent.Get(); }

    // DISPIDs of the members every object under the engine has.
    static constexpr DISPID kXCABEngineId = 1000;
    static constexpr DISPID kParentId = 1001;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    // Records the failure in the engine's error object and raises it to the client.
    void RaiseDispatchException() override;

protected:
    ~CCABEngineObject() override = default;

private:
    IDispatch* GetXCABEngine();
    IDispatch* GetParentDispatch();

    // Strong upward links are safe here: neither the engine nor its error
    // object ever holds the objects made under the engine.
    CRef<CCmdTarget> m_engine;
    CRef<CError> m_error;
    CWeakRef<CCmdTarget> m_parent;
};
