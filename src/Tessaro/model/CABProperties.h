// The properties of a component (automation class CABProperties): the named
// collection over CCABProperty, stored as a table of record offsets whose
// count the component keeps.
#pragma once

#include "CABFileCollectionImpl.h"
#include "CABProperty.h"

inline constexpr CLSID CLSID_CABProperties = {
    0xEE41DA50, 0x596B, 0x4FBD, {0x95, 0x67, 0xB8, 0xFE, 0xF6, 0xCC, 0xC8, 0x6F}};
inline constexpr IID IID_ICABProperties = {
    0x93CF33C6, 0x54A0, 0x447E, {0xA3, 0x9F, 0xE5, 0xD0, 0x36, 0xB4, 0x48, 0x9E}};

class CCABProperties : public CCABFileCollectionImpl<CCABProperty> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CCABProperties(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CCABProperties() override = default;
};
