// A level of the component tree (automation class Components): the cabinet's
// top-level components or a component's sub-components. Entries are keyed by
// the components' own names; their full names are the collection's prefix
// and that name, and a path of names joined by backslashes reaches any depth.
#pragma once

#include "CABFileCollectionImpl.h"
#include "Component.h"

#include "ReportStrings.h"

class CComponents
    : public CCABFileCollectionImpl<CComponent, CollectionPolicy{TableForm::None, true, IDS_REPORT_FEATURES_TITLE}> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CComponents(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

    IDispatch* GetItem(const VARIANT& index) override;
    void Remove(const VARIANT& index) override;
    // An existing name answers that component, its full name taking the case
    // of the new text.
    IDispatch* Add(const CString& name) override;
    // Add's component, without a reference for the caller.
    CComponent* AddNamed(LPCSTR name);
    // Never nullptr: the cabinet's component of the full name, entered here
    // unless it is here already, or a new one.
    CComponent* CreateItem(LPCSTR name) override;
    // The component leaves the cabinet with its tree first.
    bool CanRemove(CComponent& component) override;

    // Empty at the top level; the owner's full name and a backslash below.
    const CString& GetPrefix() const { return m_prefix; }
    void SetPrefix(const CString& prefix) { m_prefix = prefix; }

    // The top-level components of a loaded descriptor's chain (names without a
    // backslash), each loaded with its tree.
    void LoadStored(const CRecordView& descriptor, DWORD digestFlag);
    // The two walks of a save, each component in order with its tree: the
    // descriptors of the file groups, then their data.
    void WriteFileGroups(CMediaDir& builder);
    void TransferFiles(CMediaLibraryWrite& writer);
    // A table of the components' full names; 0 when empty.
    DWORD WriteFullNames(CMediaDir& builder);
    // Appends each component on a line of its own, indented by depth + 2
    // tabs, with its sub-components below it; answers how many it listed.
    LONG ListTree(CString& text, int depth);

protected:
    ~CComponents() override = default;

private:
    // The collection that the part of a path before its last name leads to,
    // and that last name; errItemNotInCollection names the first part missing.
    std::pair<CComponents*, CString> FollowPath(const VARIANT& index);

    CString m_prefix;
};
