// libFuzzer harness: any bytes as a cabinet header file, opened without a
// password and with the seeds' one. Open either refuses them with an error
// record or loads an image whose every record, table, name and file
// descriptor a loader can then read: a failure while walking an accepted
// image is a fault, not a refusal.
#include "ErrorRecord.h"
#include "FuzzFolder.h"
#include "SeedFolder.h"
#include "storage/MediaLibraryRead.h"
#include "storage/StoredHashTable.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Reads what a loader reads from an accepted image, as the loaders will.
class ImageWalk {
public:
    explicit ImageWalk(const CMediaLibraryRead& reader)
        : m_reader(reader), m_descriptor(reader.GetDescriptor()),
          m_formatVersion(reader.GetHeader().Get(CABHeader::Version)) {}

    void Run() {
        m_descriptor.String(CABDescriptor::ProductName);
        m_descriptor.Table(CABDescriptor::Languages, m_descriptor.Get(CABDescriptor::LanguageCount), kLanguageSize);
        Components();
        NameTables();
        SetupTypes();
        TextSubs();
        ShellFolders();
        RegistrySets();
        Files();
    }

private:
    static void Strings(const CRecordView& record, std::initializer_list<RefField> fields) {
        for (const RefField field : fields)
            record.String(field);
    }
    static void Names(const CRecordView& record, RefField table, DWORD count) {
        const CRecordView names = record.Table(table, count, kTableEntrySize);
        for (DWORD i = 0; i < count; ++i)
            names.String(TableEntry(i));
    }
    // Each record of a table of count record offsets.
    template <class Read>
    static void Records(const CRecordView& owner, RefField table, DWORD count, DWORD size, Read read) {
        const CRecordView entries = owner.Table(table, count, kTableEntrySize);
        for (DWORD i = 0; i < count; ++i)
            read(entries.Record(TableEntry(i), size));
    }

    void Component(const CRecordView& record) {
        Strings(record, {ComponentRecord::FullName, ComponentRecord::Description, ComponentRecord::StatusText,
                         ComponentRecord::Misc, ComponentRecord::DisplayName, ComponentRecord::FolderOnCDROM,
                         ComponentRecord::HTTP, ComponentRecord::FTP, ComponentRecord::Object,
                         ComponentRecord::ObjVer});
        Names(record, ComponentRecord::FileGroups, record.Get(ComponentRecord::FileGroupCount));
        Names(record, ComponentRecord::Required, record.Get(ComponentRecord::RequiredCount));
        Names(record, ComponentRecord::SubComponents, record.Get(ComponentRecord::SubComponentCount));
        Records(record, ComponentRecord::Properties, record.Get(ComponentRecord::PropertyCount),
                PropertyRecord::Size, [](const CRecordView& property) {
                    property.String(PropertyRecord::Name);
                    property.Record(PropertyRecord::Value, property.Get(PropertyRecord::ValueLength));
                });
    }

    void Components() {
        for (CRecordView record = m_descriptor.Record(CABDescriptor::FirstComponent, ComponentRecord::Size);
             !record.IsNone(); record = record.Record(ComponentRecord::Next, ComponentRecord::Size))
            Component(record);
    }

    // A node in another bucket than its name's is not found by the name,
    // so the lookups are tried but the records are read from the entries.
    void NameTables() {
        for (const auto& entry : CStoredHashTable(m_descriptor, CABDescriptor::FileGroupHash.at).Entries()) {
            m_reader.FindFileGroup(entry.key);
            const CRecordView group = m_descriptor.RecordAt(entry.value, FileGroupRecord::Size);
            Strings(group, {FileGroupRecord::Name, FileGroupRecord::DestFolder, FileGroupRecord::Misc});
            const DWORD first = group.Get(FileGroupRecord::FirstFile);
            const DWORD last = group.Get(FileGroupRecord::LastFile);
            if (first <= last && m_reader.GetFileDescriptor(static_cast<LONG>(last)).IsNone())
                std::abort();  // a group whose files lie outside the file table
        }
        for (const auto& entry : CStoredHashTable(m_descriptor, CABDescriptor::ComponentHash.at).Entries()) {
            m_reader.FindComponent(entry.key);
            Component(m_descriptor.RecordAt(entry.value, ComponentRecord::Size));
        }
    }

    void SetupTypes() {
        const CRecordView head = m_descriptor.Record(CABDescriptor::SetupTypes, SetupTypeTable::Size);
        Records(head, SetupTypeTable::Records, head.Get(SetupTypeTable::Count), SetupTypeRecord::Size,
                [](const CRecordView& setupType) {
                    Strings(setupType, {SetupTypeRecord::Name, SetupTypeRecord::Description,
                                        SetupTypeRecord::DisplayName});
                    Names(setupType, SetupTypeRecord::Components, setupType.Get(SetupTypeRecord::ComponentCount));
                });
    }

    void TextSubs() {
        const CRecordView table = m_descriptor.Record(CABDescriptor::TextSubs, TextSubTable::Size);
        for (const auto& entry : CStoredHashTable(m_descriptor, table.GetOffset() + TextSubTable::Hash.at).Entries())
            Strings(m_descriptor.RecordAt(entry.value, TextSubRecord::Size),
                    {TextSubRecord::Name, TextSubRecord::Value});
    }

    // The folders form a tree; walked without recursion, however deep. The
    // predefined folders' names are not used.
    void ShellFolders() {
        const CRecordView block = m_descriptor.Record(CABDescriptor::ShellFolders, ShellFolderBlock::Size);
        std::vector<std::pair<CRecordView, bool>> pending;
        for (DWORD i = 0; i < ShellFolderBlock::Count; ++i) {
            const CRecordView folder = block.Record(TableEntry(i), ShellFolderRecord::Size);
            if (!folder.IsNone())
                pending.emplace_back(folder, true);
        }
        while (!pending.empty()) {
            const auto [folder, predefined] = pending.back();
            pending.pop_back();
            if (!predefined)
                Strings(folder, {ShellFolderRecord::Name, ShellFolderRecord::DisplayName});
            Records(folder, ShellFolderRecord::Shortcuts, folder.Get(ShellFolderRecord::ShortcutCount),
                    ShortcutRecord::Size, [](const CRecordView& shortcut) {
                        Strings(shortcut, {ShortcutRecord::Name, ShortcutRecord::DisplayName, ShortcutRecord::Target,
                                           ShortcutRecord::Parameters, ShortcutRecord::StartIn,
                                           ShortcutRecord::ShortcutKey, ShortcutRecord::IconFile});
                        Names(shortcut, ShortcutRecord::FileGroups, shortcut.Get(ShortcutRecord::FileGroupCount));
                    });
            Records(folder, ShellFolderRecord::SubFolders, folder.Get(ShellFolderRecord::SubFolderCount) & kCountMask,
                    ShellFolderRecord::Size, [&](const CRecordView& sub) { pending.emplace_back(sub, false); });
        }
    }

    void RegistrySets() {
        const CRecordView head = m_descriptor.Record(CABDescriptor::RegistrySets, RegistrySetTable::Size);
        const DWORD roots = m_formatVersion > ver60 ? RegistrySetRecord::RootCount : RegistrySetRecord::RootCount - 1;
        const DWORD setSize = RegistrySetRecord::Keys[roots - 1].at + RefField::width;
        Records(head, RegistrySetTable::Records, head.Get(RegistrySetTable::Count), setSize,
                [&](const CRecordView& set) {
                    set.String(RegistrySetRecord::Name);
                    Names(set, RegistrySetRecord::FileGroups, set.Get(RegistrySetRecord::FileGroupCount));
                    for (DWORD root = 0; root < roots; ++root)
                        Records(set, RegistrySetRecord::Keys[root], set.Get(RegistrySetRecord::KeyCount[root]),
                                RegistryKeyRecord::Size, RegistryKey);
                });
    }

    static void RegistryKey(const CRecordView& key) {
        Strings(key, {RegistryKeyRecord::Name, RegistryKeyRecord::Default});
        Records(key, RegistryKeyRecord::Values, key.Get(RegistryKeyRecord::ValueCount) & kCountMask,
                RegistryValueRecord::Size, [](const CRecordView& value) {
                    Strings(value, {RegistryValueRecord::Name, RegistryValueRecord::Data});
                });
    }

    // Every descriptor with its path, and the duplicate links to their end.
    void Files() {
        const CRecordView& block = m_reader.GetFileTable();
        const WORD pathCount = m_descriptor.Get(CABDescriptor::PathCount);
        const CRecordView paths =
            pathCount == 0 ? CRecordView()
                           : block.Slice(m_descriptor.Get(CABDescriptor::PathTable), ULONGLONG{pathCount} * 4);
        const DWORD count = m_descriptor.Get(CABDescriptor::FileCount);
        for (DWORD index = 0; index < count; ++index) {
            CRecordView file = m_reader.GetFileDescriptor(static_cast<LONG>(index));
            file.String(FileDescriptor::Name);
            paths.String(TableEntry(file.Get(FileDescriptor::PathIndex)));
            for (DWORD steps = 0; file.Get(FileDescriptor::LinkFlags) & FileDescriptor::IsDuplicate; ++steps) {
                if (steps == count)
                    std::abort();  // a duplicate chain that never ends
                file = m_reader.GetFileDescriptor(static_cast<LONG>(file.Get(FileDescriptor::SharedWith)));
            }
        }
    }

    const CMediaLibraryRead& m_reader;
    const CRecordView& m_descriptor;
    DWORD m_formatVersion;
};

void OpenAndWalk(const CString& cabinet, LPCSTR password) {
    CMediaLibraryRead reader;
    try {
        reader.Open(cabinet, password);
    } catch (const _Error&) {
        return;  // refused: what the reader is for
    }
    try {
        ImageWalk(reader).Run();
    } catch (const _Error& error) {
        std::fprintf(stderr, "an accepted image failed its walk: %ld\n", static_cast<long>(error.Number));
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFolder folder("header-fuzz");
    const CString header = folder.Write("media1.hdr", data, size);
    OpenAndWalk(header, "");
    OpenAndWalk(header, kSeedPassword);
    return 0;
}
