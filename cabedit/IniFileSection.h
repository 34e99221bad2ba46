// One section of an ini file: its entries, key and value, in the order of
// first insertion; keys are found without case.
#pragma once

#include "IniTable.h"

#include "platform/Collections.h"
#include "platform/Object.h"
#include "platform/String.h"

class CIniFileSection : public CObject {
    DECLARE_SERIAL(CIniFileSection)

public:
    CIniFileSection() = default;
    CIniFileSection(const CIniFileSection& other) = default;
    CIniFileSection& operator=(const CIniFileSection& other) = default;
    // A table of sections that grows moves its sections, never copies them.
    CIniFileSection(CIniFileSection&& other) noexcept = default;
    CIniFileSection& operator=(CIniFileSection&& other) noexcept = default;

    // The value of key for reading or assignment, appended empty when missing.
    CString& GetValue(LPCSTR key) { return m_entries.GetOrAppend(key); }
    // Appends the entry also when the key is there; answers the position of
    // the key's first entry.
    size_t AppendEntry(LPCSTR key, LPCSTR value) { return m_entries.Append(key, value); }
    // Null when the key is missing.
    const CString* FindValue(LPCSTR key) const { return m_entries.Find(key); }
    const auto& Entries() const { return m_entries.Entries(); }

    bool KeyExists(LPCSTR key) const { return m_entries.Find(key) != nullptr; }
    void GetKeys(CStringArray& keys) const { AppendNames(m_entries, keys); }
    void GetKeys(CStringList& keys) const { AppendNames(m_entries, keys); }
    bool RenameKey(LPCSTR oldKey, LPCSTR newKey) { return m_entries.Rename(oldKey, newKey); }
    bool RemoveKey(LPCSTR key) { return m_entries.Remove(key); }
    bool MoveKey(LPCSTR key, LPCSTR afterKey) { return m_entries.MoveBehind(key, afterKey); }
    void RemoveAll() { m_entries.RemoveAll(); }
    // Room for count more entries.
    void Reserve(size_t count) { m_entries.Reserve(count); }
    // Gives back the room that growing left over, once the section is read.
    void Compact() { m_entries.Compact(); }

    // A 32-bit 1, the entry count, then each key and value; loading merges
    // into what is there.
    void Serialize(CArchive& archive) override;

private:
    CIniTable<CString> m_entries;
};
