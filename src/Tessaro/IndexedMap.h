// Named entries kept in insertion order and found by name without regard to case.
#pragma once

#include "platform/Text.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct CaseBlindLess {
    bool operator()(const std::string& first, const std::string& second) const {
        return _mbsicmp(reinterpret_cast<const unsigned char*>(first.c_str()),
                        reinterpret_cast<const unsigned char*>(second.c_str())) < 0;
    }
};

template <class T>
class CIndexedMap {
public:
    using Entry = std::pair<std::string, T>;
    using Entries = std::vector<Entry>;
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;

    // While set, every insertion appends, so positions follow the order of
    // insertion even for keys that differ only in case.
    void SetAppendAlways(bool appendAlways) { m_appendAlways = appendAlways; }

    T& operator[](LPCSTR key) {
        if (!m_appendAlways) {
            if (auto found = m_index.find(key); found != m_index.end())
                return m_entries[found->second].second;
        }
        m_entries.emplace_back(key, T{});
        m_index[key] = m_entries.size() - 1;
        return m_entries.back().second;
    }

    iterator find(LPCSTR key) {
        auto found = m_index.find(key);
        return found == m_index.end() ? m_entries.end() : m_entries.begin() + found->second;
    }
    const_iterator find(LPCSTR key) const {
        auto found = m_index.find(key);
        return found == m_index.end() ? m_entries.end() : m_entries.begin() + found->second;
    }

    // An index entry that names an earlier or later duplicate stays as it is.
    iterator erase(iterator position) {
        const size_t erased = static_cast<size_t>(position - m_entries.begin());
        if (auto found = m_index.find(position->first); found != m_index.end() && found->second == erased)
            m_index.erase(found);
        for (auto& [key, stored] : m_index) {
            if (stored > erased)
                --stored;
        }
        return m_entries.erase(position);
    }

    void clear() {
        m_entries.clear();
        m_index.clear();
    }

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    Entry& at(size_t position) { return m_entries.at(position); }
    const Entry& at(size_t position) const { return m_entries.at(position); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    Entries m_entries;
    std::map<std::string, size_t, CaseBlindLess> m_index;
    bool m_appendAlways = false;
};
