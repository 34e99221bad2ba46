// The shortcuts of a shell folder (automation class Shortcuts).
#pragma once

#include "CABFileCollectionImpl.h"
#include "Shortcut.h"

class CShortcuts : public CCABFileCollectionImpl<CShortcut> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CShortcuts(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}

protected:
    ~CShortcuts() override = default;
};
