// The reference collections that list an item, each once, in the order they
// took it: what an item asks for its access check and leaves when it is
// removed from its cabinet.
#pragma once

#include "platform/ComClient.h"
#include "platform/String.h"

#include <algorithm>
#include <vector>

template <class Refs>
class CReferrers {
public:
    void Add(Refs& referrer) {
        if (std::find(m_referrers.begin(), m_referrers.end(), &referrer) == m_referrers.end())
            m_referrers.push_back(&referrer);
    }
    void Remove(Refs& referrer) { std::erase(m_referrers, &referrer); }
    // Each collection's Remove of the item's name takes it out of the set.
    void RemoveFromAll(LPCSTR name) {
        const std::vector<Refs*> referrers = m_referrers;
        const _variant_t key(name);
        for (Refs* referrer : referrers)
            referrer->Remove(key);
    }
    const std::vector<Refs*>& Get() const { return m_referrers; }

private:
    std::vector<Refs*> m_referrers;
};
