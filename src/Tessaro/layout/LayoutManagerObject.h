// CLayoutManagerObject: the base of every object of a layout. It points to
// its manager and its parent without keeping them alive, and shares the
// manager's error object, through which its failures reach the client.
#pragma once

#include "Error.h"

#include "platform/Ref.h"
#include "platform/WeakRef.h"

class CLayoutManager;

class CLayoutManagerObject : public CCmdTarget {
public:
    // LayoutManager (1000) and Parent (1001).
    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }
    void RaiseDispatchException() override;

protected:
    // A layout, the manager's child.
    explicit CLayoutManagerObject(CLayoutManager& manager);
    // A child of another object of the layout.
    explicit CLayoutManagerObject(CLayoutManagerObject& parent);

private:
    IDispatch* GetLayoutManager();
    IDispatch* GetParent();

    CWeakRef<CLayoutManager> m_manager;
    CWeakRef<CCmdTarget> m_parent;
    CRef<CError> m_error;
};
