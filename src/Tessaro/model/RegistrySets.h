// The cabinet's registry sets (automation class RegistrySets), stored as a
// head of a 16-bit count and the table of the sets' records.
#pragma once

#include "CABFileCollectionImpl.h"
#include "RegistrySet.h"

inline constexpr CLSID CLSID_RegistrySets = {
    0x429F1A63, 0x47CA, 0x437D, {0xBB, 0x99, 0x58, 0x06, 0xB2, 0x90, 0xED, 0x22}};
inline constexpr IID IID_IRegistrySets = {0x51449C80, 0x2C6F, 0x4ADE, {0xA3, 0x89, 0x10, 0xC0, 0xF1, 0x78, 0x38, 0x6E}};

class CRegistrySets : public CCABFileCollectionImpl<CRegistrySet, CollectionPolicy{TableForm::Head16}> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CRegistrySets(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    // The sets of the head at the table reference in owner (the descriptor's
    // offset 642), once every record under it has passed its checks.
    void LoadTable(const CRecordView& owner, RefField table, DWORD count) override;

protected:
    ~CRegistrySets() override = default;

private:
    static void CheckStored(const CRecordView& head);
};
