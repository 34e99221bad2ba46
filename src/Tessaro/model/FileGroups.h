// The cabinet's file groups. Their records are written by the components that
// list them, so the collection writes no table of its own; a save marks them
// all, lets the components' records unmark the groups they write, and removes
// the groups left marked: a group no component lists leaves the cabinet.
#pragma once

#include "CABFileCollectionImpl.h"
#include "FileGroup.h"

#include "ReportStrings.h"

inline constexpr CLSID CLSID_FileGroups = {
    0xF4472E49, 0x0B10, 0x428B, {0x95, 0x8F, 0x0B, 0xD9, 0x3B, 0x4D, 0xCE, 0xD7}};
inline constexpr IID IID_IFileGroups = {0x018CCC66, 0xD879, 0x4F40, {0xA3, 0x0D, 0xCB, 0x09, 0x40, 0x92, 0xDD, 0x58}};

class CFileGroups
    : public CCABFileCollectionImpl<CFileGroup, CollectionPolicy{TableForm::None, true, IDS_REPORT_COMPONENTS_TITLE}> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    DWORD WriteTable(CMediaDir&) override { return 0; }
    // A group leaves every reference collection that lists it.
    bool CanRemove(CFileGroup& group) override;

    // The groups of the file-group hash table of a loaded descriptor, in its
    // iteration order.
    void LoadStored(const CRecordView& descriptor);

    void MarkAll(bool marked);
    // Removes, from the last to the first, every group still marked.
    void RemoveMarked();
    // After a save has reopened the header.
    void RefreshAll();
    // After a save that failed once its transfer had begun: every file is
    // listed at its descriptor in the opened cabinet again.
    void RestoreIndexes();

protected:
    ~CFileGroups() override = default;
};
