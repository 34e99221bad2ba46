#include "RegistrySets.h"

#include "RegistryKey.h"
#include "RegistryValue.h"
#include "StoredTree.h"

namespace {

using Set = RegistrySetRecord;

void CheckKeys(CStoredTree& tree, const CRecordView& set, DWORD root) {
    const DWORD keyCount = set.Get(Set::KeyCount[root]);
    const CRecordView keys = set.Table(Set::Keys[root], keyCount, kTableEntrySize);
    for (DWORD k = 0; k < keyCount; ++k) {
        const CRecordView key = tree.Enter<CRegistryKey>(keys, k);
        const DWORD valueCount = key.Get(RegistryKeyRecord::ValueCount) & kCountMask;
        const CRecordView values = key.Table(RegistryKeyRecord::Values, valueCount, kTableEntrySize);
        for (DWORD v = 0; v < valueCount; ++v)
            CRegistryValue::CheckStored(tree.Enter<CRegistryValue>(values, v));
    }
}

}  // namespace

void CRegistrySets::LoadTable(const CRecordView& owner, RefField table, DWORD count) {
    CheckStored(owner.Record(table, RegistrySetTable::Size));
    CCABFileCollectionImpl::LoadTable(owner, table, count);
}

// Sets, keys and values each once; the fifth root only where the format has it.
void CRegistrySets::CheckStored(const CRecordView& head) {
    if (head.IsNone())
        return;
    const RecordContext& context = head.Context();
    const DWORD roots = context.formatVersion > kLastFormatWithoutHKUSEL ? Set::RootCount : Set::RootCount - 1;
    CStoredTree tree;
    const DWORD setCount = head.Get(RegistrySetTable::Count);
    const CRecordView sets = head.Table(RegistrySetTable::Records, setCount, kTableEntrySize);
    for (DWORD s = 0; s < setCount; ++s) {
        const CRecordView set = tree.Enter<CRegistrySet>(sets, s);
        tree.CheckNames(set, Set::FileGroups, set.Get(Set::FileGroupCount));
        for (DWORD root = 0; root < roots; ++root)
            CheckKeys(tree, set, root);
    }
}

const disp::DispTable& CRegistrySets::Dispatch() {
    static const auto table = disp::table<CRegistrySets>(
        CCABFileCollection::Dispatch(),
        ItemsInterface(IID_IRegistrySets, u"IRegistrySets", u"IRegistrySet").Without(kReportId)
            .Help(u"The cabinet's registry sets."));
    return table;
}
