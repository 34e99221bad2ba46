/*
 * Lists components of the same cabinet by full name and makes an object for a name that has none
 * yet. A name is accepted when the cabinet's table knows it; the table's object is then shared, or
 * a new one is made and its load asked for.
 */
#include "ComponentRefs.h"

#include "CABFile.h"

CComponent* CComponentRefs::CreateItem(LPCSTR fullName) {
    CCABFile* cabinet = GetCABFile();
    if (cabinet == nullptr || !cabinet->GetComponentNames().Contains(fullName))
        return nullptr;
    CComponent* component = Find(fullName);
    if (component == nullptr)
        component = EnterNamed(cabinet->GetComponentNames(), fullName);
    OnReferenced(*component);
    return component;
}

// A component not made yet is made here and loaded from its record.
CComponent* CComponentRefs::EnterNamed(CComponentNames& names, LPCSTR fullName) {
    if (CComponent* existing = names.Find(fullName))
        return Enter(fullName, CRef<CComponent>(existing));
    CComponent* made = Enter(fullName, CRef<CComponent>::Adopt(new CComponent(*this)));
    // Name and table entry come before the load: the record is found by the full name, and a
    // component that refers back to this one then meets this object instead of making a second.
    made->SetName(fullName);
    names.Set(fullName, *made);
    names.LoadLater(*made);
    return made;
}

CComponent* CComponentRefs::ResolveInCABFile(LPCSTR fullName) {
    CCABFile* cabinet = GetCABFile();
    return cabinet != nullptr ? cabinet->GetComponentNames().Find(fullName) : nullptr;
}

const disp::DispTable& CComponentRefs::Dispatch() {
    static const auto table = disp::table<CComponentRefs>(
        CCABFileRefsCollectionImpl::Dispatch(),
        ItemsInterface(IID_IComponentRefs, u"IComponentRefs", u"IComponent")
            .Taking(kAddItemId, disp::Arg(u"Component", u"IComponent"))
            .Help(u"Components of the same cabinet that a component requires or a setup type installs, by full name."));
    return table;
}
