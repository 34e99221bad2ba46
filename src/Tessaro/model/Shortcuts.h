// The shortcuts of a shell folder (automation class Shortcuts).
#pragma once

#include "CABFileCollectionImpl.h"
#include "Shortcut.h"

inline constexpr CLSID CLSID_Shortcuts = {0x8CD49576, 0x6062, 0x44AB, {0x98, 0x78, 0xB6, 0xAB, 0x03, 0x43, 0x88, 0xF2}};
inline constexpr IID IID_IShortcuts = {0x3E6DA16B, 0x5752, 0x4D17, {0x9A, 0x85, 0xE4, 0x9F, 0x10, 0x17, 0x46, 0xB4}};

class CShortcuts : public CCABFileCollectionImpl<CShortcut> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CShortcuts(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CShortcuts() override = default;
};
