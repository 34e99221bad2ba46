// CHeaderImageCheck: the pass that makes a loaded header image safe to use.
// Stored offsets stay offsets; instead, section by section in the order the
// records are reached (head, the two name tables, file groups, components,
// setup types, text substitutions, shell folders, registry sets, media and
// Add/Remove-Programs information, then the file-table block), every reference
// is checked to land inside its block, every string to end there, every table
// to fit, every chain to end and every index to name an entry. The first thing
// that does not hold throws errCABCorrupted (112).
//
// Records and tables may be shared, so each is checked once however often it
// is reached; tables that overlap at distinct offsets are what remains, and the
// entries walked are bounded by a multiple of the descriptor's size.
#pragma once

#include "storage/RecordView.h"

#include <initializer_list>
#include <set>
#include <tuple>
#include <vector>

class CHeaderImageCheck {
public:
    // A folder's path under the shell takes at least two characters of
    // MAX_PATH (260) per level, so no real shell folder tree is deeper.
    static constexpr DWORD kMaxFolderDepth = 130;

    // fileTable is none when the descriptor has no file-table block.
    static void Run(const CRecordView& descriptor, const CRecordView& fileTable, DWORD formatVersion,
                    DWORD engineVersionNumber);

private:
    // What a check remembers: a record by kind and offset, a table by kind,
    // offset and entry count.
    enum class Part : BYTE {
        StringTable, Component, Property, SetupType, ShellFolder, Shortcut, RegistrySet, RegistryKey, RegistryValue,
        ComponentNames, FileGroupNames
    };

    CHeaderImageCheck(const CRecordView& descriptor, const CRecordView& fileTable, DWORD formatVersion,
                      DWORD engineVersionNumber);

    void Head();
    void NameTables();
    void FileGroups();
    void Components();
    void Component(const CRecordView& record);
    void ComponentTree();
    void SetupTypes();
    void TextSubs();
    void ShellFolders();
    void ShellFolder(const CRecordView& record, bool predefined);
    void Shortcut(const CRecordView& record);
    void RegistrySets();
    void RegistryKey(const CRecordView& record);
    void MediaInfo();
    void ARPInfo();
    void FileTables();
    void FileGroupRanges();
    void DuplicateLinks();

    // A section that must be there (its 0 offset is corrupt).
    CRecordView Required(RefField field, DWORD size) const;
    // Entry i of a table of record offsets: a record of size bytes, never none.
    static CRecordView RecordEntry(const CRecordView& table, DWORD index, DWORD size);
    static void Strings(const CRecordView& record, std::initializer_list<RefField> fields);
    // A table of count string offsets, each 0 or a string.
    void StringTable(const CRecordView& record, RefField table, DWORD count);
    // A table of count references by name, each a string. A name that no
    // record holds, as other writers leave them, is the loader's to pass over.
    void NameTable(const CRecordView& record, RefField table, DWORD count, Part part);
    // A table of count record offsets, each a record of size bytes given to check.
    template <class Check>
    void RecordTable(const CRecordView& owner, RefField table, DWORD count, DWORD size, Part part, Check check);

    // False when the record (count 0) or the table was met before.
    bool FirstVisit(Part part, DWORD offset, DWORD count = 0);
    // False for an empty table or one walked before; else its entries are spent.
    bool FirstWalk(Part part, const CRecordView& table, DWORD count);
    // Entries read beyond the work bound make the image corrupt.
    void Spend(DWORD entries);

    CRecordView m_descriptor;
    CRecordView m_fileTable;
    DWORD m_formatVersion;
    DWORD m_engineVersionNumber;
    CRecordView m_fileDescriptors;
    DWORD m_fileCount = 0;
    std::vector<CRecordView> m_fileGroups;
    // Ordered, so that chosen offsets cannot crowd a hash bucket.
    std::set<std::tuple<Part, DWORD, DWORD>> m_visited;
    ULONGLONG m_workLeft;
};
