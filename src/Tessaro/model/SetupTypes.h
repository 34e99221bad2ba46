// The cabinet's setup types (automation class SetupTypes): the named
// collection over CSetupType, stored behind a head of their count and the
// offsets of their records, written even when there are none.
#pragma once

#include "CABFileCollectionImpl.h"
#include "SetupType.h"

inline constexpr CLSID CLSID_SetupTypes = {
    0x6C13F675, 0xEAD2, 0x4542, {0xA2, 0xB0, 0x0D, 0xD3, 0x35, 0x88, 0x52, 0x62}};
inline constexpr IID IID_ISetupTypes = {0x7F1162A9, 0x5504, 0x4ACD, {0xBF, 0x9E, 0x20, 0x06, 0xDB, 0x9B, 0xE4, 0x41}};

class CSetupTypes : public CCABFileCollectionImpl<CSetupType, CollectionPolicy{TableForm::Head32}> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    // The setup type leaves the cabinet with the references it holds.
    bool CanRemove(CSetupType& setupType) override {
        setupType.LeaveCABFile();
        return true;
    }

protected:
    ~CSetupTypes() override = default;
};
