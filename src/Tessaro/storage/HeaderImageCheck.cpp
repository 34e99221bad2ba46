#include "storage/HeaderImageCheck.h"

#include "storage/ChainGuard.h"
#include "storage/StoredHashTable.h"
#include "storage/UtilityHash.h"

#include "platform/Text.h"

#include <utility>

namespace {
// Table entries a check may read per descriptor byte, and a little more for
// the smallest images. Each table is walked once, so an image whose tables do
// not overlap reads at most one entry per four bytes.
constexpr ULONGLONG kWorkPerByte = 64;
constexpr ULONGLONG kWorkAllowance = 4096;
}  // namespace

void CHeaderImageCheck::Run(const CRecordView& descriptor, const CRecordView& fileTable, DWORD formatVersion,
                            DWORD engineVersionNumber) {
    CHeaderImageCheck check(descriptor, fileTable, formatVersion, engineVersionNumber);
    check.Head();
    check.NameTables();
    check.FileGroups();
    check.Components();
    check.ComponentTree();
    check.SetupTypes();
    check.TextSubs();
    check.ShellFolders();
    check.RegistrySets();
    check.MediaInfo();
    check.ARPInfo();
    check.FileTables();
    check.FileGroupRanges();
    check.DuplicateLinks();
}

CHeaderImageCheck::CHeaderImageCheck(const CRecordView& descriptor, const CRecordView& fileTable,
                                     DWORD formatVersion, DWORD engineVersionNumber)
    : m_descriptor(descriptor),
      m_fileTable(fileTable),
      m_formatVersion(formatVersion),
      m_engineVersionNumber(engineVersionNumber),
      m_workLeft(kWorkPerByte * descriptor.GetSize() + kWorkAllowance) {}

bool CHeaderImageCheck::FirstVisit(Part part, DWORD offset, DWORD count) {
    return m_visited.insert({part, offset, count}).second;
}

bool CHeaderImageCheck::FirstWalk(Part part, const CRecordView& table, DWORD count) {
    if (count == 0 || !FirstVisit(part, table.GetOffset(), count))
        return false;
    Spend(count);
    return true;
}

void CHeaderImageCheck::Spend(DWORD entries) {
    if (entries > m_workLeft)
        CRecordView::Corrupted();
    m_workLeft -= entries;
}

CRecordView CHeaderImageCheck::Required(RefField field, DWORD size) const {
    const CRecordView record = m_descriptor.Record(field, size);
    if (record.IsNone())
        CRecordView::Corrupted();
    return record;
}

CRecordView CHeaderImageCheck::RecordEntry(const CRecordView& table, DWORD index, DWORD size) {
    const CRecordView record = table.Record(TableEntry(index), size);
    if (record.IsNone())
        CRecordView::Corrupted();
    return record;
}

void CHeaderImageCheck::Strings(const CRecordView& record, std::initializer_list<RefField> fields) {
    for (const RefField field : fields)
        record.String(field);
}

void CHeaderImageCheck::StringTable(const CRecordView& record, RefField table, DWORD count) {
    const CRecordView entries = record.Table(table, count, kTableEntrySize);
    if (!FirstWalk(Part::StringTable, entries, count))
        return;
    for (DWORD i = 0; i < count; ++i)
        entries.String(TableEntry(i));
}

void CHeaderImageCheck::NameTable(const CRecordView& record, RefField table, DWORD count, Part part) {
    const CRecordView entries = record.Table(table, count, kTableEntrySize);
    if (!FirstWalk(part, entries, count))
        return;
    for (DWORD i = 0; i < count; ++i) {
        if (entries.String(TableEntry(i)) == nullptr)
            CRecordView::Corrupted();
    }
}

template <class Check>
void CHeaderImageCheck::RecordTable(const CRecordView& owner, RefField table, DWORD count, DWORD size, Part part,
                                    Check check) {
    const CRecordView entries = owner.Table(table, count, kTableEntrySize);
    if (!FirstWalk(part, entries, count))
        return;
    for (DWORD i = 0; i < count; ++i) {
        const CRecordView record = RecordEntry(entries, i, size);
        if (FirstVisit(part, record.GetOffset()))
            check(record);
    }
}

void CHeaderImageCheck::Head() {
    if (m_descriptor.GetSize() < CABDescriptor::Size)
        CRecordView::Corrupted();
    m_descriptor.String(CABDescriptor::ProductName);
    m_descriptor.Table(CABDescriptor::Languages, m_descriptor.Get(CABDescriptor::LanguageCount), kLanguageSize);
}

void CHeaderImageCheck::NameTables() {
    CStoredHashTable(m_descriptor, CABDescriptor::FileGroupHash.at).Entries();
    CStoredHashTable(m_descriptor, CABDescriptor::ComponentHash.at).Entries();
}

void CHeaderImageCheck::FileGroups() {
    for (const auto& entry : CStoredHashTable(m_descriptor, CABDescriptor::FileGroupHash.at).Entries()) {
        const CRecordView group = m_descriptor.RecordAt(entry.value, FileGroupRecord::Size);
        Strings(group, {FileGroupRecord::Name, FileGroupRecord::DataAsFilesFolder, FileGroupRecord::OperatingSystems,
                        FileGroupRecord::Languages, FileGroupRecord::CompressionEngine, FileGroupRecord::HTTP,
                        FileGroupRecord::FTP, FileGroupRecord::Misc, FileGroupRecord::DestFolder});
        m_fileGroups.push_back(group);
    }
}

// The records of the chain, each with a name, and any record that only the
// name table reaches, so that every component record a loader can be given
// is checked.
void CHeaderImageCheck::Components() {
    std::vector<CRecordView> chain;
    DWORD at = m_descriptor.Get(CABDescriptor::FirstComponent);
    CChainGuard guard(at);
    while (at != 0) {
        const CRecordView record = m_descriptor.RecordAt(at, ComponentRecord::Size);
        LPCSTR name = record.String(ComponentRecord::FullName);
        if (name == nullptr)
            CRecordView::Corrupted();
        chain.push_back(record);
        at = record.Get(ComponentRecord::Next);
        guard.Step(at);
    }
    for (const CRecordView& record : chain)
        Component(record);
    for (const auto& entry : CStoredHashTable(m_descriptor, CABDescriptor::ComponentHash.at).Entries())
        Component(m_descriptor.RecordAt(entry.value, ComponentRecord::Size));
}

void CHeaderImageCheck::Component(const CRecordView& record) {
    if (!FirstVisit(Part::Component, record.GetOffset()))
        return;
    Strings(record, {ComponentRecord::FullName, ComponentRecord::Description, ComponentRecord::StatusText,
                     ComponentRecord::Misc, ComponentRecord::DisplayName, ComponentRecord::FolderOnCDROM,
                     ComponentRecord::HTTP, ComponentRecord::FTP, ComponentRecord::Object, ComponentRecord::ObjVer,
                     ComponentRecord::HandlerOnInstalling, ComponentRecord::HandlerOnInstalled,
                     ComponentRecord::HandlerOnUninstalling, ComponentRecord::HandlerOnUninstalled});
    const bool digestForm = m_engineVersionNumber >= kDigestEngineVersion &&
                            (record.Get(ComponentRecord::Style) & ComponentRecord::PasswordProtected);
    if (digestForm)
        record.Record(ComponentRecord::Password, CABHeader::DigestSize);
    else
        record.String(ComponentRecord::Password);
    NameTable(record, ComponentRecord::FileGroups, record.Get(ComponentRecord::FileGroupCount), Part::FileGroupNames);
    NameTable(record, ComponentRecord::Required, record.Get(ComponentRecord::RequiredCount), Part::ComponentNames);
    StringTable(record, ComponentRecord::SubComponents, record.Get(ComponentRecord::SubComponentCount));
    RecordTable(record, ComponentRecord::Properties, record.Get(ComponentRecord::PropertyCount), PropertyRecord::Size,
                Part::Property, [](const CRecordView& property) {
                    property.String(PropertyRecord::Name);
                    property.Record(PropertyRecord::Value, property.Get(PropertyRecord::ValueLength));
                });
}

// The tree the loader builds from the top-level records of the chain: every
// sub-component entry is a name (one that no record answers is a
// sub-component without a record of its own), no record is reached twice (a
// loop, or a sub-tree shared), and no branch is deeper than kMaxComponentDepth.
void CHeaderImageCheck::ComponentTree() {
    const CRecordView names = m_descriptor.RecordAt(CABDescriptor::ComponentHash.at, kHashTableSize);
    std::vector<std::pair<CRecordView, DWORD>> pending;
    for (DWORD at = m_descriptor.Get(CABDescriptor::FirstComponent); at != 0;) {
        const CRecordView record = m_descriptor.RecordAt(at, ComponentRecord::Size);
        const auto* name = reinterpret_cast<const unsigned char*>(record.String(ComponentRecord::FullName));
        if (_mbschr(name, '\\') == nullptr)
            pending.emplace_back(record, 1);
        at = record.Get(ComponentRecord::Next);
    }
    std::set<DWORD> reached;
    while (!pending.empty()) {
        const auto [record, depth] = pending.back();
        pending.pop_back();
        if (!reached.insert(record.GetOffset()).second || depth > kMaxComponentDepth)
            CRecordView::Corrupted();
        const WORD count = record.Get(ComponentRecord::SubComponentCount);
        const CRecordView entries = record.Table(ComponentRecord::SubComponents, count, kTableEntrySize);
        Spend(count);
        for (DWORD i = 0; i < count; ++i) {
            LPCSTR entry = entries.String(TableEntry(i));
            if (entry == nullptr)
                CRecordView::Corrupted();
            const CRecordView child = m_descriptor.RecordAt(HashFindNoCase(names, entry), ComponentRecord::Size);
            if (!child.IsNone())
                pending.emplace_back(child, depth + 1);
        }
    }
}

void CHeaderImageCheck::SetupTypes() {
    const CRecordView head = Required(CABDescriptor::SetupTypes, SetupTypeTable::Size);
    RecordTable(head, SetupTypeTable::Records, head.Get(SetupTypeTable::Count), SetupTypeRecord::Size,
                Part::SetupType, [this](const CRecordView& setupType) {
                    if (!setupType.String(SetupTypeRecord::Name))
                        CRecordView::Corrupted();
                    Strings(setupType, {SetupTypeRecord::Description, SetupTypeRecord::DisplayName});
                    NameTable(setupType, SetupTypeRecord::Components,
                              setupType.Get(SetupTypeRecord::ComponentCount), Part::ComponentNames);
                });
}

void CHeaderImageCheck::TextSubs() {
    const CRecordView table = Required(CABDescriptor::TextSubs, TextSubTable::Size);
    for (const auto& entry : CStoredHashTable(m_descriptor, table.GetOffset() + TextSubTable::Hash.at).Entries())
        Strings(m_descriptor.RecordAt(entry.value, TextSubRecord::Size), {TextSubRecord::Name, TextSubRecord::Value});
}

// A folder record reached twice (shared or in a loop) is corrupt: the stored
// folders form a tree, no deeper than kMaxFolderDepth below a root. So a
// sub-folder table is walked each time it is met.
void CHeaderImageCheck::ShellFolders() {
    const CRecordView block = Required(CABDescriptor::ShellFolders, ShellFolderBlock::Size);
    for (DWORD i = 0; i < ShellFolderBlock::Count; ++i) {
        const CRecordView folder = block.Record(TableEntry(i), ShellFolderRecord::Size);
        if (!folder.IsNone())
            ShellFolder(folder, true);
    }
}

void CHeaderImageCheck::ShellFolder(const CRecordView& root, bool predefined) {
    std::vector<std::tuple<CRecordView, bool, DWORD>> pending{{root, predefined, 0}};
    while (!pending.empty()) {
        const auto [folder, isPredefined, depth] = pending.back();
        pending.pop_back();
        if (!FirstVisit(Part::ShellFolder, folder.GetOffset()))
            CRecordView::Corrupted();
        // A predefined folder's name fields are not used.
        if (!isPredefined)
            Strings(folder, {ShellFolderRecord::Name, ShellFolderRecord::DisplayName});
        RecordTable(folder, ShellFolderRecord::Shortcuts, folder.Get(ShellFolderRecord::ShortcutCount),
                    ShortcutRecord::Size, Part::Shortcut, [this](const CRecordView& shortcut) { Shortcut(shortcut); });
        const DWORD subCount = folder.Get(ShellFolderRecord::SubFolderCount) & kCountMask;
        const CRecordView subFolders = folder.Table(ShellFolderRecord::SubFolders, subCount, kTableEntrySize);
        if (subCount != 0 && depth == kMaxFolderDepth)
            CRecordView::Corrupted();
        Spend(subCount);
        for (DWORD i = 0; i < subCount; ++i)
            pending.emplace_back(RecordEntry(subFolders, i, ShellFolderRecord::Size), false, depth + 1);
    }
}

void CHeaderImageCheck::Shortcut(const CRecordView& record) {
    Strings(record, {ShortcutRecord::Name, ShortcutRecord::DisplayName, ShortcutRecord::Target,
                     ShortcutRecord::Parameters, ShortcutRecord::StartIn, ShortcutRecord::ShortcutKey,
                     ShortcutRecord::IconFile});
    StringTable(record, ShortcutRecord::FileGroups, record.Get(ShortcutRecord::FileGroupCount));
}

void CHeaderImageCheck::RegistrySets() {
    const CRecordView head = Required(CABDescriptor::RegistrySets, RegistrySetTable::Size);
    // Up to ver60 a set has no fifth root and its record ends before it.
    const DWORD roots = m_formatVersion > ver60 ? RegistrySetRecord::RootCount : RegistrySetRecord::RootCount - 1;
    const DWORD setSize = RegistrySetRecord::Keys[roots - 1].at + RefField::width;
    RecordTable(head, RegistrySetTable::Records, head.Get(RegistrySetTable::Count), setSize, Part::RegistrySet,
                [&](const CRecordView& set) {
                    set.String(RegistrySetRecord::Name);
                    StringTable(set, RegistrySetRecord::FileGroups, set.Get(RegistrySetRecord::FileGroupCount));
                    for (DWORD root = 0; root < roots; ++root)
                        RecordTable(set, RegistrySetRecord::Keys[root], set.Get(RegistrySetRecord::KeyCount[root]),
                                    RegistryKeyRecord::Size, Part::RegistryKey,
                                    [this](const CRecordView& key) { RegistryKey(key); });
                });
}

void CHeaderImageCheck::RegistryKey(const CRecordView& record) {
    Strings(record, {RegistryKeyRecord::Name, RegistryKeyRecord::Default});
    RecordTable(record, RegistryKeyRecord::Values, record.Get(RegistryKeyRecord::ValueCount) & kCountMask,
                RegistryValueRecord::Size, Part::RegistryValue, [](const CRecordView& value) {
                    Strings(value, {RegistryValueRecord::Name, RegistryValueRecord::Data});
                });
}

// Read above ver60 only; TARGETDIR and the record's tail from ver95 on.
void CHeaderImageCheck::MediaInfo() {
    if (m_formatVersion <= ver60)
        return;
    const bool withTargetDir = m_formatVersion >= ver95;
    const DWORD size = withTargetDir ? MediaInfoRecord::Size : MediaInfoRecord::TARGETDIR.at;
    const CRecordView record = m_descriptor.Record(CABDescriptor::MediaInfo, size);
    if (record.IsNone())
        return;
    Strings(record, {MediaInfoRecord::Version, MediaInfoRecord::DisplayVersion, MediaInfoRecord::ProductName,
                     MediaInfoRecord::CompanyName, MediaInfoRecord::AppExe});
    StringTable(record, MediaInfoRecord::OldVersions, record.Get(MediaInfoRecord::OldVerCount));
    if (withTargetDir)
        record.String(MediaInfoRecord::TARGETDIR);
}

void CHeaderImageCheck::ARPInfo() {
    if (m_formatVersion < ver95)
        return;
    const CRecordView record = m_descriptor.Record(CABDescriptor::ARPInfo, ARPRecord::Size);
    if (record.IsNone())
        return;
    for (const RefField text : ARPRecord::Texts)
        record.String(text);
}

// The file-table block's tables begin where the descriptor says, offset 0
// included; their entries are 0 or strings of the block.
void CHeaderImageCheck::FileTables() {
    const auto table = [&](U32Field at, DWORD count, DWORD entrySize) {
        return count == 0 ? CRecordView()
                          : m_fileTable.Slice(m_descriptor.Get(at), ULONGLONG{count} * entrySize);
    };
    const WORD pathCount = m_descriptor.Get(CABDescriptor::PathCount);
    const CRecordView paths = table(CABDescriptor::PathTable, pathCount, kTableEntrySize);
    for (DWORD i = 0; i < pathCount; ++i)
        paths.String(TableEntry(i));
    const WORD sourceCount = m_descriptor.Get(CABDescriptor::SourcePathCount);
    const CRecordView sources = table(CABDescriptor::SourcePathTable, sourceCount, kTableEntrySize);
    for (DWORD i = 0; i < sourceCount; ++i)
        sources.String(TableEntry(i));
    m_fileCount = m_descriptor.Get(CABDescriptor::FileCount);
    m_fileDescriptors = table(CABDescriptor::FileDescriptors, m_fileCount, FileDescriptor::Size);
    for (DWORD i = 0; i < m_fileCount; ++i) {
        const CRecordView file = m_fileDescriptors.Element(i, FileDescriptor::Size);
        file.String(FileDescriptor::Name);
        if (file.Get(FileDescriptor::PathIndex) >= pathCount)
            CRecordView::Corrupted();
        const BYTE links = file.Get(FileDescriptor::LinkFlags);
        if (((links & FileDescriptor::IsDuplicate) && file.Get(FileDescriptor::SharedWith) >= m_fileCount) ||
            ((links & FileDescriptor::HasDuplicates) && file.Get(FileDescriptor::LatestDuplicate) >= m_fileCount))
            CRecordView::Corrupted();
    }
}

// A group's run of descriptors, when it has one, lies inside the file table.
void CHeaderImageCheck::FileGroupRanges() {
    for (const CRecordView& group : m_fileGroups) {
        const DWORD first = group.Get(FileGroupRecord::FirstFile), last = group.Get(FileGroupRecord::LastFile);
        if (first <= last && last >= m_fileCount)
            CRecordView::Corrupted();
    }
}

// Following the duplicate links from any descriptor ends at one that is not a
// duplicate. Each descriptor is walked once: 1 while its walk is under way, 2
// once it is known to end.
void CHeaderImageCheck::DuplicateLinks() {
    std::vector<BYTE> state(m_fileCount, 0);
    std::vector<DWORD> path;
    for (DWORD start = 0; start < m_fileCount; ++start) {
        DWORD at = start;
        while (state[at] == 0) {
            const CRecordView file = m_fileDescriptors.Element(at, FileDescriptor::Size);
            if (!(file.Get(FileDescriptor::LinkFlags) & FileDescriptor::IsDuplicate))
                break;
            state[at] = 1;
            path.push_back(at);
            at = file.Get(FileDescriptor::SharedWith);
        }
        if (state[at] == 1)
            CRecordView::Corrupted();
        state[at] = 2;
        for (const DWORD walked : path)
            state[walked] = 2;
        path.clear();
    }
}
