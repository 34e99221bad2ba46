// References to components of the same cabinet (automation class
// ComponentRefs): the components a component requires and those a setup type
// installs, keyed by full name. Each component knows the collections that
// list it, to leave them when it is removed from the tree.
#pragma once

#include "CABFileRefsCollectionImpl.h"
#include "Component.h"
#include "ComponentNames.h"

#include "ReportStrings.h"

inline constexpr CLSID CLSID_ComponentRefs = {
    0x56AB82E3, 0x9E5D, 0x436E, {0x91, 0x28, 0xF5, 0x1C, 0xFF, 0x7C, 0x5B, 0x73}};
inline constexpr IID IID_IComponentRefs = {
    0x973D1530, 0x2D41, 0x4CBB, {0x89, 0x45, 0x55, 0xAC, 0xE1, 0x08, 0x71, 0xA0}};

class CComponentRefs
    : public CCABFileRefsCollectionImpl<CComponent,
                                        CollectionPolicy{TableForm::Names, true, IDS_REPORT_FEATURE_REFS_TITLE}> {
public:
    explicit CComponentRefs(CCABFileObject& owner) : CCABFileRefsCollectionImpl(owner) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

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
