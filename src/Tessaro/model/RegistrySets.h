// The cabinet's registry sets (automation class RegistrySets), stored as a
// head of a 16-bit count and the table of the sets' records.
#pragma once

#include "CABFileCollectionImpl.h"
#include "RegistrySet.h"

class CRegistrySets : public CCABFileCollectionImpl<CRegistrySet, CollectionPolicy{TableForm::Head16}> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CRegistrySets(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

    // The sets of the head at the table reference in owner (the descriptor's
    // offset 642), once every record under it has passed its checks.
    void LoadTable(const CRecordView& owner, RefField table, DWORD count) override;

protected:
    ~CRegistrySets() override = default;

private:
    static void CheckStored(const CRecordView& head);
};
