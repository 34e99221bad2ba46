// The keys of a registry set under one root (automation class RegistryKeys).
#pragma once

#include "CABFileCollectionImpl.h"
#include "RegistryKey.h"

class CRegistryKeys : public CCABFileCollectionImpl<CRegistryKey> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CRegistryKeys(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

protected:
    ~CRegistryKeys() override = default;
};
