// The values of a registry key (automation class RegistryValues).
#pragma once

#include "CABFileCollectionImpl.h"
#include "RegistryValue.h"

class CRegistryValues : public CCABFileCollectionImpl<CRegistryValue> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CRegistryValues(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

protected:
    ~CRegistryValues() override = default;
};
