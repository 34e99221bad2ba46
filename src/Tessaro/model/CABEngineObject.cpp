#include "CABEngineObject.h"

CCABEngineObject::CCABEngineObject(CCmdTarget& engine, CError& error, CCmdTarget& parent)
    : m_engine(&engine), m_error(&error), m_parent(&parent) {}

CCABEngineObject::CCABEngineObject(CCABEngineObject& creator)
    : CCABEngineObject(creator.GetEngine(), creator.GetErrorObject(), creator) {}

const disp::DispTable& CCABEngineObject::Dispatch() {
    static const auto table = disp::table<CCABEngineObject>(
        CCmdTarget::Dispatch(),
        disp::get(u"XCABEngine", kXCABEngineId, &CCABEngineObject::GetXCABEngine)
            .As(u"IXCABEngine")
            .Help(u"The engine this object was made under."),
        disp::get(u"Parent", kParentId, &CCABEngineObject::GetParentDispatch)
            .Help(u"The object that made this one; Nothing once it is gone."));
    return table;
}

void CCABEngineObject::RaiseDispatchException() { ThrowDispatchFromCurrentException(*m_error); }

IDispatch* CCABEngineObject::GetXCABEngine() { return m_engine->GetIDispatch(TRUE); }

// A parent already released answers Nothing.
IDispatch* CCABEngineObject::GetParentDispatch() {
    CRef<CCmdTarget> parent = m_parent.Lock();
    return parent ? parent->GetIDispatch(TRUE) : nullptr;
}
