// References to components of the same cabinet (automation class
// ComponentRefs): the components a component requires and those a setup type
// installs, keyed by full name. Each component knows the collections that
// list it, to leave them when it is removed from the tree.
#pragma once

#include "CABFileRefsCollectionImpl.h"
#include "Component.h"
#include "ComponentNames.h"

#include "ReportStrings.h"

class CComponentRefs
    : public CCABFileRefsCollectionImpl<CComponent,
                                        CollectionPolicy{TableForm::Names, true, IDS_REPORT_FEATURE_REFS_TITLE}> {
public:
    explicit CComponentRefs(CCABFileObject& owner) : CCABFileRefsCollectionImpl(owner) {}

    // The cabinet's component of that full name; nullptr when the cabinet has
    // none. A name of the loaded cabinet whose object the tree has not made
    // yet gets its object here, loaded from its record.
    CComponent* CreateItem(LPCSTR fullName) override;

protected:
    ~CComponentRefs() override = default;
    CComponent* ResolveInCABFile(LPCSTR fullName) override;
    void CheckAccess(CComponent& component) override { component.CheckAccess(); }
    CMediaDir::Referred Referred() const override { return CMediaDir::Referred::Component; }
    void OnReferenced(CComponent& component) override { component.AddReferrer(*this); }
    void OnUnreferenced(CComponent& component) override { component.RemoveReferrer(*this); }

private:
    CComponent* EnterNamed(CComponentNames& names, LPCSTR fullName);
};
