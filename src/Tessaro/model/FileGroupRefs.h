// References to file groups of the same cabinet, held by components, registry
// sets and shortcuts. Each group knows the collections that list it, for its
// access check and to leave them when it is removed.
#pragma once

#include "CABFileRefsCollectionImpl.h"
#include "FileGroup.h"

#include "ReportStrings.h"

class CFileGroupRefs
    : public CCABFileRefsCollectionImpl<CFileGroup,
                                        CollectionPolicy{TableForm::Names, true, IDS_REPORT_COMPONENT_REFS_TITLE}> {
public:
    explicit CFileGroupRefs(CCABFileObject& owner) : CCABFileRefsCollectionImpl(owner) {}

protected:
    ~CFileGroupRefs() override = default;
    CFileGroup* ResolveInCABFile(LPCSTR name) override;
    void CheckAccess(CFileGroup& group) override { group.CheckAccess(); }
    CMediaDir::Referred Referred() const override { return CMediaDir::Referred::FileGroup; }
    void OnReferenced(CFileGroup& group) override { group.AddReferrer(*this); }
    void OnUnreferenced(CFileGroup& group) override { group.RemoveReferrer(*this); }
};
