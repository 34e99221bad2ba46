#include "LayoutManagerObject.h"

#include "LayoutManager.h"

CLayoutManagerObject::CLayoutManagerObject(CLayoutManager& manager)
    : m_manager(&manager), m_parent(&manager), m_error(manager.ShareError()) {}

CLayoutManagerObject::CLayoutManagerObject(CLayoutManagerObject& parent)
    : m_manager(parent.m_manager), m_parent(&parent), m_error(parent.m_error) {}

const disp::DispTable& CLayoutManagerObject::Dispatch() {
    static const auto table = disp::table<CLayoutManagerObject>(
        CCmdTarget::Dispatch(),
        disp::get(u"LayoutManager", 1000, &CLayoutManagerObject::GetLayoutManager)
            .As(u"ILayoutManager")
            .Help(u"The layout manager that made this object's layout; Nothing once it is gone."),
        disp::get(u"Parent", 1001, &CLayoutManagerObject::GetParent)
            .Help(u"The object that made this one; Nothing once it is gone."));
    return table;
}

void CLayoutManagerObject::RaiseDispatchException() { ThrowDispatchFromCurrentException(*m_error); }

IDispatch* CLayoutManagerObject::GetLayoutManager() {
    CLayoutManager* manager = m_manager.Get();
    return manager ? manager->GetIDispatch(TRUE) : nullptr;
}

IDispatch* CLayoutManagerObject::GetParent() {
    CCmdTarget* parent = m_parent.Get();
    return parent ? parent->GetIDispatch(TRUE) : nullptr;
}
