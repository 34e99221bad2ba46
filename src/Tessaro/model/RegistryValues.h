// The values of a registry key (automation class RegistryValues).
#pragma once

#include "CABFileCollectionImpl.h"
#include "RegistryValue.h"

inline constexpr CLSID CLSID_RegistryValues = {
    0x1A241589, 0xF05E, 0x4F82, {0xA6, 0xBC, 0x00, 0x09, 0x55, 0x4D, 0x25, 0x34}};
inline constexpr IID IID_IRegistryValues = {
    0xD3699FAA, 0xC585, 0x404E, {0x9D, 0x5D, 0x9C, 0xBE, 0x95, 0xDA, 0xBF, 0x0F}};

class CRegistryValues : public CCABFileCollectionImpl<CRegistryValue> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CRegistryValues(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CRegistryValues() override = default;
};
