// The cabinet's text substitutions (automation class TextSubs): the named
// collection over CTextSub, stored as a table of 71 hash buckets keyed by
// name, so that a cabinet reloads them in hash order.
#pragma once

#include "CABFileCollectionImpl.h"
#include "TextSub.h"

inline constexpr CLSID CLSID_TextSubs = {0x6470AC66, 0x5177, 0x4DDF, {0x84, 0x2C, 0x1B, 0x7C, 0x1D, 0x33, 0xF9, 0xF1}};
inline constexpr IID IID_ITextSubs = {0xBEECE6A3, 0xE3AF, 0x4AEE, {0x88, 0xB1, 0x65, 0xB2, 0xBC, 0x82, 0x57, 0x60}};

class CTextSubs : public CCABFileCollectionImpl<CTextSub, CollectionPolicy{TableForm::Hash}> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CTextSubs(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CTextSubs() override = default;
};
