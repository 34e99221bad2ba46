// The cabinet's setup types (automation class SetupTypes): the named
// collection over CSetupType, stored behind a head of their count and the
// offsets of their records, written even when there are none.
#pragma once

#include "CABFileCollectionImpl.h"
#include "SetupType.h"

class CSetupTypes : public CCABFileCollectionImpl<CSetupType, CollectionPolicy{TableForm::Head32}> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;

    // The setup type leaves the cabinet with the references it holds.
    bool CanRemove(CSetupType& setupType) override {
        setupType.LeaveCABFile();
        return true;
    }

protected:
    ~CSetupTypes() override = default;
};
