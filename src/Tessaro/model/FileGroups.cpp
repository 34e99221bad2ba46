#include "FileGroups.h"

#include "storage/StoredHashTable.h"

bool CFileGroups::CanRemove(CFileGroup& group) {
    group.RemoveFromReferrers();
    return true;
}

void CFileGroups::LoadStored(const CRecordView& descriptor) {
    for (const CStoredHashTable::Entry& entry : CStoredHashTable(descriptor, CABDescriptor::FileGroupHash.at).Entries())
        LoadRecord(descriptor.RecordAt(entry.value, FileGroupRecord::Size));
}

void CFileGroups::MarkAll(bool marked) {
    for (auto& [name, group] : GetItems())
        group->SetMarked(marked);
}

void CFileGroups::RemoveMarked() {
    for (size_t position = GetItems().size(); position-- > 0;) {
        const auto& [name, group] = GetItems().at(position);
        if (group->IsMarked())
            Remove(_variant_t(name.c_str()));
    }
}

void CFileGroups::RefreshAll() {
    for (auto& [name, group] : GetItems())
        group->Refresh();
}

void CFileGroups::RestoreIndexes() {
    for (auto& [name, group] : GetItems())
        group->RestoreIndexes();
}

const disp::DispTable& CFileGroups::Dispatch() {
    static const auto table = disp::table<CFileGroups>(
        CCABFileCollection::Dispatch(),
        ItemsInterface(IID_IFileGroups, u"IFileGroups", u"IFileGroup")
            .Help(u"The cabinet's file groups; a save drops the groups no component lists."));
    return table;
}
