// An ini file held in memory: sections in the order of first insertion, each
// with its entries, found by name without case; read from a text file of CR LF
// or LF lines (or CR lines, in a file without LF) with an optional UTF-8
// byte-order mark, written with CR LF.
#pragma once

#include "IniFileSection.h"
#include "IniTable.h"

#include "platform/Collections.h"
#include "platform/Object.h"
#include "platform/String.h"
#include "platform/Time.h"
#include "tools/VNPath.h"

#include <vector>

class CIniFile : public CObject {
    DECLARE_SERIAL(CIniFile)

public:
    // Flag of Write: sort the sections by name first.
    static constexpr int kWriteSorted = 1;

    CIniFile() = default;

    // The section of that name, appended empty when missing.
    CIniFileSection& GetSection(LPCSTR name) { return m_sections.GetOrAppend(name); }
    const auto& Sections() const { return m_sections.Entries(); }

    // A 32-bit 1, the section count, then each name and section; loading
    // merges into what is there. Path, separator and flags are not stored.
    void Serialize(CArchive& archive) override;

    virtual void SetPath(const CVNPath& path, LPCSTR separator);
    // A key that the file read lists again in one section. Both entries are
    // kept: a section's entries give both, finding by key gives the first.
    struct RepeatedKey {
        CString section;
        CString key;
        int line;
        int firstLine;
    };

    // Replaces the content with the file's; false when it cannot be opened
    // (last error set) or is not well formed (GetReadFailure says why).
    virtual bool Read(const CVNPath& path, LPCSTR separator, bool keyOnlyOutput);
    // Why the last Read found the file not well formed, with the line
    // ("line 3: ..."); empty when it did not.
    const CString& GetReadFailure() const { return m_readFailure; }
    const std::vector<RepeatedKey>& RepeatedKeys() const { return m_repeatedKeys; }
    // The line of the file that the last Read took the entry at position
    // entry of the section at position section from; 0 for one it did not read.
    int EntryLine(size_t section, size_t entry) const;
    // The text Write writes: every section and entry, with CR LF.
    CString WrittenText() const;
    virtual bool WriteToPath(int flags);
    // Writes into what the path names, through links (WriteWholeFileA): a
    // file is replaced once the new one is complete, so a failed or killed
    // write leaves the old file; a FIFO or a device is written as it is.
    virtual bool Write(const CVNPath& path, int flags);
    virtual void SetSeparator(LPCSTR separator);
    virtual CString GetSeparator() const;
    virtual CString GetPath() const;
    virtual void AddEntries(LPCSTR sectionName, const CIniFileSection& section);
    virtual void MergeSections(const CIniFile& other, LPCSTR prefix, LPCSTR format);
    virtual void AddSection(LPCSTR name);
    virtual bool MoveKey(LPCSTR section, LPCSTR key, LPCSTR afterKey);
    virtual CString GetString(LPCSTR section, LPCSTR key, LPCSTR defaultValue) const;
    virtual void SetString(LPCSTR section, LPCSTR key, LPCSTR value);
    virtual int GetInt(LPCSTR section, LPCSTR key, int defaultValue) const;
    virtual void SetInt(LPCSTR section, LPCSTR key, int value);
    virtual bool GetBool(LPCSTR section, LPCSTR key, bool defaultValue) const;
    virtual void SetBool(LPCSTR section, LPCSTR key, bool value);
    virtual bool IsModified() const;
    virtual void SetModified(bool modified);
    virtual bool HasFileChanged() const;
    virtual void UpdateFileTime();
    virtual bool SectionExists(LPCSTR name) const;
    virtual bool KeyExists(LPCSTR section, LPCSTR key) const;
    virtual void GetKeys(LPCSTR section, CStringArray& keys) const;
    virtual void GetKeys(LPCSTR section, CStringList& keys) const;
    virtual void GetSectionNames(CStringArray& names) const;
    virtual void GetSectionNames(CStringList& names) const;
    virtual int FindSections(CStringArray& names, LPCSTR prefix) const;
    virtual int FindSections(CStringList& names, LPCSTR prefix) const;
    virtual bool RenameSection(LPCSTR oldName, LPCSTR newName);
    virtual bool RenameKey(LPCSTR section, LPCSTR oldKey, LPCSTR newKey);
    virtual void RenameSections(LPCSTR prefix, LPCSTR replacement);
    virtual bool RemoveSection(LPCSTR name);
    virtual bool RemoveKey(LPCSTR section, LPCSTR key);
    virtual bool ClearSection(LPCSTR name);
    virtual void RemoveAllSections();
    virtual void RemoveSections(LPCSTR prefix);
    virtual void SortSections();
    virtual DWORD GetLastError() const;
    virtual CVNPath GetLastFailedPath() const;

private:
    // Null when the section is missing.
    CIniFileSection* FindSection(LPCSTR name) { return m_sections.Find(name); }
    const CIniFileSection* FindSection(LPCSTR name) const { return m_sections.Find(name); }
    // The key's value, or null when the section or the key is missing.
    const CString* FindValue(LPCSTR section, LPCSTR key) const;
    // Where Read is in the text: the current section (none before the first
    // header).
    struct ReadState {
        bool inSection = false;
        CString section;
    };
    // Handles one line of the text; false for a malformed line.
    bool ReadLine(const CString& line, int number, ReadState& state);
    void ReadEntry(const CString& line, int number, ReadState& state);
    bool ReadText(const CString& text);
    bool Malformed(int line, LPCSTR reason);
    bool WriteFailed(const CVNPath& path);

    CIniTable<CIniFileSection> m_sections;
    CVNPath m_path;
    bool m_keyOnlyOutput = false;
    bool m_modified = false;
    CString m_separator = "=";
    bool m_writing = false;
    DWORD m_lastError = 0;
    CVNPath m_lastFailedPath;
    CTime m_fileTime;
    CString m_readFailure;
    std::vector<RepeatedKey> m_repeatedKeys;
    // The line of each entry of each section, by position, as the last Read found them.
    std::vector<std::vector<int>> m_entryLines;
};
