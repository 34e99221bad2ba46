// References to file groups of the same cabinet, held by components, registry
// sets and shortcuts. Each group knows the collections that list it, for its
// access check and to leave them when it is removed.
#pragma once

#include "CABFileRefsCollectionImpl.h"
#include "FileGroup.h"

#include "ReportStrings.h"

inline constexpr CLSID CLSID_FileGroupRefs = {
    0x38A8A1DD, 0x02A7, 0x4E11, {0xB7, 0x4E, 0xC1, 0xBA, 0xE2, 0x61, 0x49, 0x6F}};
inline constexpr IID IID_IFileGroupRefs = {
    0xD0560931, 0xAF80, 0x4094, {0xBB, 0xEA, 0xB0, 0x43, 0xB3, 0x84, 0x58, 0x12}};

class CFileGroupRefs
    : public CCABFileRefsCollectionImpl<CFileGroup,
                                        CollectionPolicy{TableForm::Names, true, IDS_REPORT_COMPONENT_REFS_TITLE}> {
public:
    explicit CFileGroupRefs(CCABFileObject& owner) : CCABFileRefsCollectionImpl(owner) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CFileGroupRefs() override = default;
    CFileGroup* ResolveInCABFile(LPCSTR name) override;
    void CheckAccess(CFileGroup& group) override { group.CheckAccess(); }
    CMediaDir::Referred Referred() const override { return CMediaDir::Referred::FileGroup; }
    void OnReferenced(CFileGroup& group) override { group.AddReferrer(*this); }
    void OnUnreferenced(CFileGroup& group) override { group.RemoveReferrer(*this); }
};
