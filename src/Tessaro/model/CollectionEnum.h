// The enumerator a named collection hands out through _NewEnum: a snapshot of
// its items, each with a reference held, so that Add, Remove or the
// collection's final release during an enumeration cannot pull an item from
// under it.
#pragma once

#include "platform/EnumVariant.h"

#include <new>

class CCollectionEnum {
public:
    // entries: (name, reference) pairs; the enumerator with one reference.
    template <class Entries>
    static IUnknown* Create(const Entries& entries) {
        std::vector<_variant_t> items;
        items.reserve(entries.size());
        for (const auto& entry : entries)
            items.emplace_back(entry.second->GetIDispatch(FALSE));
        IEnumVARIANT* enumerator = CreateEnumVariant(std::move(items));
        if (enumerator == nullptr)
            throw std::bad_alloc();
        return enumerator;
    }
};
