// The ordered table behind an ini file's sections and a section's entries:
// pairs of a name and a value in the order of first insertion, found by name
// without case (_mbsicmp) through a hash of the folded names; a name occurs
// once, unless Append adds it again.
#pragma once

#include "platform/Archive.h"
#include "platform/Collections.h"
#include "platform/String.h"
#include "platform/Text.h"
#include "platform/TextFolding.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Value>
class CIniTable {
public:
    using Entry = std::pair<CString, Value>;

    const std::vector<Entry>& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    // Room for count more entries, so that a long table grows in one step.
    void Reserve(size_t count) {
        m_entries.reserve(m_entries.size() + count);
        m_index.reserve(m_index.size() + count);
    }
    // Gives back the room that growing left over, here and in the values.
    void Compact() {
        m_entries.shrink_to_fit();
        if constexpr (requires(Value& value) { value.Compact(); })
            for (Entry& entry : m_entries)
                entry.second.Compact();
    }
    void RemoveAll() {
        m_entries.clear();
        m_index.clear();
    }

    Value* Find(LPCSTR name) {
        const auto found = m_index.find(FoldedText(name));
        return found == m_index.end() ? nullptr : &m_entries[found->second].second;
    }
    const Value* Find(LPCSTR name) const { return const_cast<CIniTable*>(this)->Find(name); }

    // The value of that name, appended at the end when missing.
    Value& GetOrAppend(LPCSTR name) {
        const auto [found, added] = m_index.try_emplace(FoldedText(name), m_entries.size());
        if (!added)
            return m_entries[found->second].second;
        m_entries.emplace_back(name, Value());
        return m_entries.back().second;
    }

    // Appends an entry also when the name is there already (a file that lists
    // a key twice keeps both); finding by name gives the first. Answers the
    // position of the first entry of the name.
    size_t Append(LPCSTR name, Value value) {
        const auto found = m_index.emplace(FoldedText(name), m_entries.size()).first;
        m_entries.emplace_back(name, std::move(value));
        return found->second;
    }

    // The position of the entry of that name; the entry count when missing.
    size_t Position(LPCSTR name) const {
        const auto found = m_index.find(FoldedText(name));
        return found == m_index.end() ? m_entries.size() : found->second;
    }

    // True without change for names equal without case; false when newName
    // exists or oldName is missing; else the entry keeps its position.
    bool Rename(LPCSTR oldName, LPCSTR newName) {
        const auto found = m_index.find(FoldedText(oldName));
        if (found == m_index.end())
            return false;
        std::string folded = FoldedText(newName);
        if (folded == found->first)
            return true;
        if (m_index.count(folded) != 0)
            return false;
        const size_t position = found->second;
        m_index.erase(found);
        m_index.emplace(std::move(folded), position);
        m_entries[position].first = newName;
        return true;
    }

    bool Remove(LPCSTR name) {
        const auto found = m_index.find(FoldedText(name));
        if (found == m_index.end())
            return false;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(found->second));
        Reindex();
        return true;
    }

    // Moves the entry of name right behind the entry of after.
    bool MoveBehind(LPCSTR name, LPCSTR after) {
        const auto moved = m_index.find(FoldedText(name));
        const auto anchor = m_index.find(FoldedText(after));
        if (moved == m_index.end() || anchor == m_index.end())
            return false;
        const size_t from = moved->second;
        const size_t behind = anchor->second + 1;
        Entry entry = std::move(m_entries[from]);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(from));
        const size_t to = from < behind ? behind - 1 : behind;
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(to), std::move(entry));
        Reindex();
        return true;
    }

    // By name in multibyte order with case.
    void SortByName() {
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& first, const Entry& second) {
            return _mbscmp(Bytes(first.first), Bytes(second.first)) < 0;
        });
        Reindex();
    }

private:
    static const unsigned char* Bytes(LPCSTR text) { return reinterpret_cast<const unsigned char*>(text); }

    void Reindex() {
        m_index.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_index.emplace(FoldedText(m_entries[i].first), i);
    }

    std::vector<Entry> m_entries;
    std::unordered_map<std::string, size_t> m_index;
};

// The names of a table, appended in order to an array or a list.
inline void AppendName(CStringArray& names, const CString& name) { names.Add(name); }
inline void AppendName(CStringList& names, const CString& name) { names.AddTail(name); }

template <class Value, class Names>
void AppendNames(const CIniTable<Value>& table, Names& names) {
    for (const auto& entry : table.Entries())
        AppendName(names, entry.first);
}

// The stored form of a table: a 32-bit 1, the count, then each name followed
// by its value as serializeValue stores it. Loading reads nothing more when
// the first value is not 1, and merges into the table: names are got or
// appended and their values loaded over.
template <class Value, class SerializeValue>
void SerializeTable(CArchive& archive, CIniTable<Value>& table, SerializeValue serializeValue) {
    constexpr DWORD kStoredVersion = 1;
    if (archive.IsStoring()) {
        archive << kStoredVersion;
        archive.WriteCount(table.Entries().size());
        for (const auto& [name, value] : table.Entries()) {
            archive << name;
            serializeValue(archive, const_cast<Value&>(value));
        }
        return;
    }
    DWORD version = 0;
    archive >> version;
    if (version != kStoredVersion)
        return;
    for (DWORD_PTR count = archive.ReadCount(); count > 0; --count) {
        CString name;
        archive >> name;
        serializeValue(archive, table.GetOrAppend(name));
    }
}
