// The cabinet's text substitutions (automation class TextSubs): the named
// collection over CTextSub, stored as a table of 71 hash buckets keyed by
// name, so that a cabinet reloads them in hash order.
#pragma once

#include "CABFileCollectionImpl.h"
#include "TextSub.h"

class CTextSubs : public CCABFileCollectionImpl<CTextSub, CollectionPolicy{TableForm::Hash}> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CTextSubs(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

protected:
    ~CTextSubs() override = default;
};
