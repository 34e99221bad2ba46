// The keys of a registry set under one root (automation class RegistryKeys).
#pragma once

#include "CABFileCollectionImpl.h"
#include "RegistryKey.h"

inline constexpr CLSID CLSID_RegistryKeys = {
    0x049157E4, 0x3DB8, 0x446A, {0xBB, 0xBA, 0xFF, 0xC8, 0x7F, 0x36, 0x07, 0x00}};
inline constexpr IID IID_IRegistryKeys = {0x0492A12C, 0x8B0C, 0x4060, {0xBB, 0x6F, 0x5A, 0xCF, 0x21, 0x20, 0x88, 0xE8}};

class CRegistryKeys : public CCABFileCollectionImpl<CRegistryKey> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CRegistryKeys(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CRegistryKeys() override = default;
};
