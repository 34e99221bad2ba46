// A level of the component tree (automation class Components): the cabinet's
// top-level components or a component's sub-components. Entries are keyed by
// the components' own names; their full names are the collection's prefix
// and that name, and a path of names joined by backslashes reaches any depth.
#pragma once

#include "CABFileCollectionImpl.h"
#include "Component.h"

#include "ReportStrings.h"

inline constexpr CLSID CLSID_Components = {
    0x8C6370B5, 0xB0E7, 0x4341, {0xB4, 0xEC, 0xA4, 0x0F, 0x92, 0xB6, 0x73, 0xBA}};
inline constexpr IID IID_IComponents = {0x62C21E10, 0x0160, 0x471E, {0xAF, 0xDC, 0x6A, 0xD5, 0x8D, 0xCA, 0xA9, 0xA6}};

class CComponents
    : public CCABFileCollectionImpl<CComponent, CollectionPolicy{TableForm::None, true, IDS_REPORT_FEATURES_TITLE}> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CComponents(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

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
