// The properties of a component (automation class CABProperties): the named
// collection over CCABProperty, stored as a table of record offsets whose
// count the component keeps.
#pragma once

#include "CABFileCollectionImpl.h"
#include "CABProperty.h"

class CCABProperties : public CCABFileCollectionImpl<CCABProperty> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CCABProperties(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

protected:
    ~CCABProperties() override = default;
};
