/*
 * Keeps a named set of files, answers wildcard searches in it and carries it through a save.
 * GetStoredFileCount chooses between the files and a placeholder, WriteRecord writes the record
 * with zero sizes, WriteFileDescriptors enters the files and sums their sizes, and TransferFiles
 * moves the data. The flag m_marked links the last two: set with the descriptors and cleared by
 * the transfer, it tells the visit that feeds the volumes from later ones that copy plain files.
 * An entry keeps its old index in sourceIndex beside the new one, and Refresh or RestoreIndexes
 * settles the entries afterwards.
 */
#include "FileGroup.h"

#include "CABFile.h"
#include "ComponentAccess.h"
#include "EngineStrings.h"
#include "ErrorRecord.h"
#include "FileGroupRefs.h"
#include "ReportStrings.h"
#include "storage/DescriptorRead.h"
#include "storage/FileRead.h"
#include "storage/MediaLibraryWrite.h"
#include "storage/ReadAhead.h"

#include "platform/ComCall.h"
#include "tools/Path.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>

namespace {

// The flags that mirror the group's boolean fields.
constexpr WORD kFieldStyles = fgShared | fgSelfRegistering | fgPotentiallyLocked | fgNotUninstallable;

// The bytes of the character at text, by the multibyte code page. Callers test for the terminator
// first, since a step over it would leave the string.
size_t CharacterLength(LPCSTR text) {
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    return static_cast<size_t>(_mbsinc(at) - at);
}

// One character of the mask against one of the name: single bytes in upper
// case, longer characters byte for byte.
bool SameCharacter(LPCSTR mask, LPCSTR name) {
    const size_t length = CharacterLength(mask);
    if (length != CharacterLength(name))
        return false;
    if (length == 1)
        return std::toupper(static_cast<unsigned char>(*mask)) == std::toupper(static_cast<unsigned char>(*name));
    return std::memcmp(mask, name, length) == 0;
}

// Also true for empty text, so the mask "*." accepts a name without a dot just as "*.*" does.
bool OnlyWildcards(LPCSTR text) { return text[std::strspn(text, "*?")] == '\0'; }

// The wildcard rules walked as states (place in the mask, place in the name).
// Only '?' branches; each state is met once, so a mask of many '?' costs at
// most (mask length + 1) x (name length + 1) steps, not exponential time.
class MaskMatch {
public:
    // The size counts the terminator, because a state may stand at the end of the name. For the
    // name "ab" it is 3, so state (1, 2) gets the number 1 x 3 + 2 = 5 and (2, 0) gets 6: no two
    // states share a number.
    MaskMatch(LPCSTR name, LPCSTR mask) : m_name(name), m_mask(mask), m_nameSize(std::strlen(name) + 1) {}

    bool Run() {
        Push(0, 0);
        while (!m_pending.empty()) {
            // Copied before the pop, as Step pushes onto the same vector. The newest state goes
            // first, so the last push of Step is tried before its others.
            const auto [mask, name] = m_pending.back();
            m_pending.pop_back();
            if (Step(mask, name))
                return true;
        }
        return false;
    }

private:
    void Push(size_t mask, size_t name) {
        if (m_seen.insert(mask * m_nameSize + name).second)
            m_pending.emplace_back(mask, name);
    }

    // True for a match; otherwise the states that follow are pushed.
    bool Step(size_t m, size_t n) {
        LPCSTR mask = m_mask + m;
        LPCSTR name = m_name + n;
        if (*mask == '\0')
            return *name == '\0';
        if (*mask == '*')
            return Star(mask, name);
        if (*mask == '?') {
            if (*name != '\0' && *name != '.')
                Push(m + 1, n + CharacterLength(name));
            Push(m + 1, n);  // first: the '?' stands for nothing
            return false;
        }
        // A dot left in the mask when the name has ended is passed over, so "readme." accepts
        // "readme".
        if (*name != '\0' && SameCharacter(mask, name))
            Push(m + CharacterLength(mask), n + CharacterLength(name));
        else if (*mask == '.' && *name == '\0')
            Push(m + 1, n);
        return false;
    }

    // The mask goes on from its next '.', the name from its last one.
    bool Star(LPCSTR mask, LPCSTR name) {
        // Text between the star and the next dot of the mask is ignored: "a*b.txt" accepts
        // "axy.txt". Without a further dot in the mask the rest of the name must have none, so "*"
        // alone rejects "a.txt" while "*.*" accepts it.
        LPCSTR maskDot = std::strchr(mask, '.');
        LPCSTR nameDot = std::strrchr(name, '.');
        if (maskDot == nullptr)
            return nameDot == nullptr;
        if (nameDot == nullptr)
            return OnlyWildcards(maskDot + 1);
        // Going to the last dot of the name lets "*.gz" accept "a.tar.gz".
        Push(static_cast<size_t>(maskDot - m_mask), static_cast<size_t>(nameDot - m_name));
        return false;
    }

    LPCSTR m_name;
    LPCSTR m_mask;
    size_t m_nameSize;
    std::vector<std::pair<size_t, size_t>> m_pending;
    std::unordered_set<size_t> m_seen;
};

// The Misc text of a web group whose new files become plain files on the disk.
constexpr LPCSTR kBuildHttpFiles = "BuildHttpFiles";

ULONGLONG RoundToClusters(ULONGLONG bytes, DWORD cluster) {
    // A cluster size of 0 counts as 1, which avoids a division by zero and leaves the size as it
    // is. With clusters of 4096, 5000 bytes give (5000 + 4095) / 4096 = 2 clusters, or 8192 bytes;
    // 0 bytes stay 0.
    const ULONGLONG size = std::max<DWORD>(cluster, 1);
    return (bytes + size - 1) / size * size;
}

// The files after the one transferred that are announced to be read ahead:
// enough to keep the pool busy, few enough that a group of many files is
// never listed whole.
constexpr size_t kFilesAnnouncedAhead = 512;

// Units joined by backslashes; empty units leave no trace.
CString JoinUnits(std::initializer_list<CString> units) {
    CPath joined;
    for (const CString& unit : units) {
        if (unit.IsEmpty())
            continue;
        if (joined.IsEmpty())
            joined = unit;
        else
            joined ^= unit;
    }
    return joined;
}

CString Joined(const std::vector<CString>& texts, LPCSTR separator) {
    CString joined;
    for (const CString& text : texts)
        joined += (joined.IsEmpty() ? "" : separator) + text;
    return joined;
}

}  // namespace

CFileGroup::CFileGroup(CCABFileObject& creator)
    : CCABFileItem(creator), m_files(CRef<CFileItems>::Adopt(new CFileItems(*this))) {}

void CFileGroup::OnFinalRelease() {
    m_files = nullptr;
    m_placeholder = nullptr;
    CCABFileItem::OnFinalRelease();
}

const disp::DispTable& CFileGroup::Dispatch() {
    static const auto table = disp::table<CFileGroup>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_IFileGroup, u"IFileGroup")
            .Help(u"A file group: data files stored and installed alike, with one destination folder and one "
                  u"overwrite rule; a component in the engine's texts."),
        disp::get(u"Files", 0, &CFileGroup::GetFilesDispatch).As(u"IFileItems"),
        disp::field(u"OperatingSystems", 1, &CFileGroup::m_operatingSystems),
        disp::field(u"Languages", 2, &CFileGroup::m_languages), disp::field(u"FTP", 3, &CFileGroup::m_ftp),
        disp::field(u"HTTP", 4, &CFileGroup::m_http)
            .Help(u"A web address: the group's files do not go into the data volumes."),
        disp::field(u"Misc", 5, &CFileGroup::m_misc)
            .Help(u"\"BuildHttpFiles\" has a web group's new files written as plain files on the disk."),
        disp::field(u"PotentiallyLocked", 6, &CFileGroup::m_potentiallyLocked),
        disp::field(u"SelfRegistering", 7, &CFileGroup::m_selfRegistering),
        disp::field(u"Shared", 8, &CFileGroup::m_shared),
        disp::field(u"CompressionEngine", 9, &CFileGroup::m_compressionEngine),
        disp::get(u"Name", 10, &CCABFileObject::GetName),
        disp::get(u"Size", 11, &CFileGroup::GetSize).Help(u"The low 32 bits of the files' size as last stored."),
        disp::get(u"SizeInLib", 12, &CFileGroup::GetSizeInLib)
            .Help(u"The low 32 bits of the files' stored size as last stored."),
        disp::getput(u"Compressed", 13, &CFileGroup::GetCompressed, &CFileGroup::SetCompressed)
            .Help(u"The files are stored compressed."),
        disp::get(u"Style", 14, &CFileGroup::GetStyleValue).As(u"FileGroupStyles"),
        disp::field(u"DestFolder", 15, &CFileGroup::m_destFolder),
        disp::field(u"Overwrite", 16, &CFileGroup::m_overwrite).As(u"OverwriteTypes"),
        disp::get(u"SizeHigh", 17, &CFileGroup::GetSizeHigh).Help(u"The high 32 bits of the files' size."),
        disp::get(u"SizeInLibHigh", 18, &CFileGroup::GetSizeInLibHigh)
            .Help(u"The high 32 bits of the files' stored size."),
        disp::field(u"Uninstallable", 19, &CFileGroup::m_uninstallable),
        disp::method(u"FindFiles", 20, &CFileGroup::FindFiles)
            .Args(u"SearchMask", u"bIncludeSubdirs")
            .As(u"IFileItems")
            .Help(u"A new list of the files whose name matches the mask (* and ?), in sub-folders too when asked."),
        disp::field(u"DotNetAssembly", 21, &CFileGroup::m_dotNetAssembly),
        disp::field(u"OSFlavors", 22, &CFileGroup::m_osFlavors));
    return table;
}

// The sizes and file indexes are written 0: the builder sums the sizes and
// sets the indexes as the descriptors are added.
const CRecordLayout<CFileGroup>& CFileGroup::Layout() {
    using L = CRecordLayout<CFileGroup>;
    using R = FileGroupRecord;
    static const L layout(
        R::Size,
        {L::Name(R::Name),
         L::Custom(
             R::ExpandedSize.at, R::ExpandedSize.width + R::StoredSize.width,
             [](CFileGroup& group, CMediaDir& builder, DWORD record) {
                 // WriteFileDescriptors adds each file's size to m_size, so it starts again from 0
                 // here; without that a further save would add the same files once more.
                 // m_sizeInLib keeps its last value until Refresh.
                 group.m_size = 0;
                 builder.Set(record, R::ExpandedSize, 0);
                 builder.Set(record, R::StoredSize, 0);
             },
             [](CFileGroup& group, const CRecordView& record) {
                 group.m_size = record.Get(R::ExpandedSize);
                 group.m_sizeInLib = record.Get(R::StoredSize);
             }),
         L::Custom(R::Style.at, R::Style.width, &CFileGroup::WriteStyle, &CFileGroup::ReadStyle),
         L::Custom(
             R::FirstFile.at, R::FirstFile.width + R::LastFile.width,
             [](CFileGroup&, CMediaDir& builder, DWORD record) {
                 // Loading takes nothing here, because LoadFiles reads both indexes from the
                 // record itself.
                 builder.Set(record, R::FirstFile, 0);
                 builder.Set(record, R::LastFile, 0);
             },
             [](CFileGroup&, const CRecordView&) {}),
         L::Text(R::DataAsFilesFolder, &CFileGroup::m_dataAsFilesFolder),
         L::Text(R::OperatingSystems, &CFileGroup::m_operatingSystems),
         L::Text(R::Languages, &CFileGroup::m_languages),
         L::Text(R::CompressionEngine, &CFileGroup::m_compressionEngine), L::Text(R::HTTP, &CFileGroup::m_http),
         L::Text(R::FTP, &CFileGroup::m_ftp), L::Text(R::Misc, &CFileGroup::m_misc),
         L::Text(R::DestFolder, &CFileGroup::m_destFolder), L::Int(R::Overwrite, &CFileGroup::m_overwrite),
         L::Int(R::DotNetAssembly, &CFileGroup::m_dotNetAssembly), L::Int(R::OSFlavors, &CFileGroup::m_osFlavors),
         L::Custom(
             R::Reserved74.at, R::Reserved74.width,
             [](CFileGroup&, CMediaDir& builder, DWORD record) {
                 static const BYTE zeros[R::Reserved74.width] = {};
                 builder.Set(record, R::Reserved74, zeros);
             },
             [](CFileGroup&, const CRecordView&) {})},
        L::Order(R::Name, R::Style, R::ExpandedSize, R::FirstFile, R::Overwrite, R::DataAsFilesFolder,
                 R::OperatingSystems, R::Languages, R::Misc, R::FTP, R::HTTP, R::CompressionEngine, R::DestFolder,
                 R::DotNetAssembly, R::OSFlavors, R::Reserved74));
    return layout;
}

// Bits 0, 4, 5 and 6 follow the fields; the others are carried as they stand.
void CFileGroup::WriteStyle(CMediaDir& builder, DWORD record) {
    WORD style = static_cast<WORD>(m_style & ~kFieldStyles);
    if (m_shared)
        style |= fgShared;
    if (m_potentiallyLocked)
        style |= fgPotentiallyLocked;
    if (m_selfRegistering)
        style |= fgSelfRegistering;
    // This flag is the negative of its field: it is set when m_uninstallable is false, and
    // ReadStyle turns it round the same way.
    if (!m_uninstallable)
        style |= fgNotUninstallable;
    m_style = style;
    builder.Set(record, FileGroupRecord::Style, style);
}

void CFileGroup::ReadStyle(const CRecordView& record) {
    m_style = record.Get(FileGroupRecord::Style);
    m_shared = (m_style & fgShared) != 0;
    m_potentiallyLocked = (m_style & fgPotentiallyLocked) != 0;
    m_selfRegistering = (m_style & fgSelfRegistering) != 0;
    m_uninstallable = (m_style & fgNotUninstallable) == 0;
}

DWORD CFileGroup::WriteRecord(CMediaDir& builder) {
    // Writing the layout sets m_size to 0, and clearing m_marked makes the next
    // WriteFileDescriptors a first visit. The builder must know the record by then, because it
    // sets the sizes and indexes in it as descriptors are added.
    const DWORD record = Layout().Write(*this, builder);
    builder.AddFileGroup(GetName(), record);
    m_marked = false;
    return record;
}

void CFileGroup::Load(const CRecordView& record) {
    if (record.IsNone())
        return;
    Layout().Read(*this, record);
    LoadFiles(record);
}

// One entry per descriptor of the group's run; a key met twice keeps the later
// index, and keys that differ only in case are files of their own. A first index above the last, or a run of the placeholder alone, is
// how an empty group is stored; a run outside the descriptor table is corrupt.
void CFileGroup::LoadFiles(const CRecordView& record) {
    const DWORD first = record.Get(FileGroupRecord::FirstFile);
    const DWORD last = record.Get(FileGroupRecord::LastFile);
    if (first > last)
        return;
    CMediaLibraryRead& reader = GetCABFileOrFail().GetReader();
    // With 10 descriptors the last valid index is 9, so 10 is refused. The check comes before the
    // reserve, so that a wrong index cannot ask for room beyond what the cabinet counts.
    if (last >= reader.GetDescriptor().Get(CABDescriptor::FileCount))
        CRecordView::Corrupted();
    // The descriptors lie one after another: with the last one there, the
    // file holds them all.
    if (reader.GetFileDescriptor(static_cast<LONG>(last)).IsNone())
        CRecordView::Corrupted();
    CFileItems::Files& files = m_files->GetFiles();
    files.reserve(last - first + 1);
    CString key;
    for (DWORD index = first; index <= last; ++index) {
        const CRecordView descriptor = reader.GetFileDescriptor(static_cast<LONG>(index));
        if (descriptor.IsNone())
            CRecordView::Corrupted();
        // A run of one may be the placeholder; in a longer run the same kind of descriptor is kept
        // as an entry, under the key "\".
        if (first == last && IsPlaceholder(descriptor))
            return;
        KeyOf(descriptor, key);
        files.emplace_spelling(key).first->second.index = static_cast<LONG>(index);
    }
}

// Data-less and in the root folder: no file, only the group's hold on a descriptor.
bool CFileGroup::IsPlaceholder(const CRecordView& descriptor) {
    return (descriptor.Get(FileDescriptor::Flags) & FileDescriptor::NoData) &&
           GetCABFileOrFail().GetPathByIndex(descriptor.Get(FileDescriptor::PathIndex)).IsEmpty();
}

// Into key, whose room serves every file of a group.
void CFileGroup::KeyOf(const CRecordView& descriptor, CString& key) {
    // A file in the folder docs gives "docs\a.txt" and one in the root "a.txt". A descriptor
    // without data gives its folder and a closing backslash, "docs\", which keeps it apart from a
    // root file named docs.
    const bool noData = descriptor.Get(FileDescriptor::Flags) & FileDescriptor::NoData;
    key = GetCABFileOrFail().GetPathByIndex(descriptor.Get(FileDescriptor::PathIndex));
    if (!key.IsEmpty() || noData)
        key += '\\';
    if (!noData) {
        LPCSTR name = descriptor.String(FileDescriptor::Name);
        key += name ? name : "";
    }
}

void CFileGroup::CheckAccess() {
    // One accessible component is enough, and a group that no component lists passes too. With A
    // locked and B open the loop returns at B; with A and C locked both names are gathered and the
    // error reports "A, C".
    std::vector<CString> locked;
    for (CFileGroupRefs* referrer : m_referrers.Get()) {
        auto* component = dynamic_cast<CComponentAccess*>(referrer->GetParent());
        if (component == nullptr)
            continue;
        if (component->IsAccessible())
            return;
        locked.push_back(component->GetFullName());
    }
    if (!locked.empty())
        throw _Error(IDS_NO_SYSTEM_ERROR, Joined(locked, "\n"), errComponentAccessDenied, Joined(locked, ", "));
}

void CFileGroup::RemoveFromReferrers() { m_referrers.RemoveFromAll(GetName()); }

void CFileGroup::ApplyEncryption(bool encrypted) {
    const bool stored = encrypted && !GetCABFileOrFail().IsQuickBuild();
    m_style = static_cast<WORD>(stored ? m_style | fgEncrypted : m_style & ~fgEncrypted);
}

void CFileGroup::SetDataAsFilesFolder(LPCSTR folder) {
    // A null pointer means that the data are not stored as files; an empty folder is still a
    // folder and sets the flag. Storing as files drops compression, and going back does not turn
    // it on again.
    if (folder != nullptr) {
        m_dataAsFilesFolder = folder;
        m_style = static_cast<WORD>((m_style & ~fgCompressed) | fgDataAsFiles);
    } else {
        m_dataAsFilesFolder.Empty();
        m_style = static_cast<WORD>(m_style & ~fgDataAsFiles);
    }
}

void CFileGroup::SetCompressed(disp::Bool compressed) {
    CheckAccess();
    m_style = static_cast<WORD>(compressed ? m_style | fgCompressed : m_style & ~fgCompressed);
}

// The placeholder is made anew for each save and never joins the files.
DWORD CFileGroup::GetStoredFileCount() {
    // Must run before the steps of a save that use StoredFiles. Dropping the old placeholder first
    // matters when files were added since: they are then stored themselves. An empty group answers
    // 1, for its placeholder.
    m_placeholder = nullptr;
    if (m_files->GetCount() == 0) {
        m_placeholder = CRef<CFileItems>::Adopt(new CFileItems(*this));
        m_placeholder->EnterAdded("", AddedFile::Describe(GetCABFileOrFail(), "", "", 0));
    }
    return static_cast<DWORD>(StoredFiles().size());
}

CFileItems::Files& CFileGroup::StoredFiles() { return (m_placeholder ? *m_placeholder : *m_files).GetFiles(); }

void CFileGroup::Refresh() {
    CCABFile& cabinet = GetCABFileOrFail();
    const CRecordView record = cabinet.GetReader().FindFileGroup(GetName());
    if (record.IsNone())
        return;
    m_style = record.Get(FileGroupRecord::Style);
    m_size = record.Get(FileGroupRecord::ExpandedSize);
    m_sizeInLib = record.Get(FileGroupRecord::StoredSize);
    for (auto& [key, entry] : m_files->GetFiles()) {
        if (CFileItem* item = entry.Item())
            item->LoadAt(item->GetDescriptorIndex());
        // An entry with an index is described by the cabinet from now on. One still at -1 has no
        // descriptor there and keeps the facts taken when it was added.
        if (entry.index != -1)
            entry.added = nullptr;
    }
}

// One file as a save sees it, from whichever source DescriptorOf took it. The bytes keep the
// descriptor's stored little-endian form, so they can be handed to the builder as they are.
struct CFileGroup::StoredFile {
    CFileItem::Descriptor bytes;
    CString name;

    ULONGLONG Expanded() const { return LoadLE<ULONGLONG>(bytes.data() + FileDescriptor::ExpandedSize.at); }
    ULONGLONG Stored() const { return LoadLE<ULONGLONG>(bytes.data() + FileDescriptor::StoredSize.at); }
    bool HasData() const { return !(bytes[FileDescriptor::Flags.at] & FileDescriptor::NoData); }
    WORD PathIndex() const { return LoadLE<WORD>(bytes.data() + FileDescriptor::PathIndex.at); }
};

CFileGroup::StoredFile CFileGroup::DescriptorOf(CFileItems::Entry& entry, LONG index) {
    StoredFile file;
    // A live item comes first, as its descriptor may differ from the stored one. Next come the
    // facts of a file added since the last save, and last the cabinet's own descriptor. The index
    // is a parameter because during a transfer the entry's own index already names the new place.
    if (const CFileItem* item = entry.Item()) {
        file.bytes = item->GetDescriptor();
        file.name = item->GetFileName();
        return file;
    }
    if (index == -1 && entry.added) {
        file.bytes = entry.added->descriptor;
        file.name = entry.added->fileName;
        return file;
    }
    const CRecordView descriptor = GetCABFileOrFail().GetReader().GetFileDescriptor(index);
    if (descriptor.IsNone())
        CRecordView::Corrupted();
    const BYTE* bytes = descriptor.Bytes(0, FileDescriptor::Size);
    std::copy(bytes, bytes + FileDescriptor::Size, file.bytes.begin());
    LPCSTR name = file.HasData() ? descriptor.String(FileDescriptor::Name) : nullptr;
    file.name = name ? name : "";
    return file;
}

void CFileGroup::WriteFileDescriptors(CMediaDir& builder, bool extraCopy) {
    CCABFile& cabinet = GetCABFileOrFail();
    // The first visit enters the descriptors. A group listed by further components can come here
    // again and then adds to the byte count alone, and that just for an extra copy.
    const bool firstVisit = !m_marked;
    if (firstVisit) {
        builder.BeginFileGroup(GetName());
        m_diskSize = 0;
    }
    for (auto& [key, entry] : StoredFiles()) {
        // Kept because TransferFile overwrites the index while the data must still be read from
        // the old place; -1 marks a file the old cabinet does not have.
        entry.sourceIndex = entry.index;
        const StoredFile file = DescriptorOf(entry, entry.index);
        if (firstVisit) {
            builder.AddFileDescriptor(file.bytes, file.name);
            m_size += file.Expanded();
            m_diskSize += RoundToClusters(file.Expanded(), cabinet.GetLayoutClusterSize());
        }
        // The stored size counts when there is one: 1000 bytes stored as 300 add 300, and a file
        // with no stored size adds its full 1000.
        if (firstVisit || extraCopy)
            cabinet.m_bytesToTransfer += file.Stored() != 0 ? file.Stored() : file.Expanded();
    }
    m_marked = true;
}

void CFileGroup::TransferFiles(CMediaLibraryWrite& writer, LPCSTR folder) {
    // The mark is still set on the first visit after the descriptors, and that visit fills the
    // volumes. Later visits find it cleared and make plain copies, which need a folder to go to.
    const bool plainCopy = !m_marked;
    writer.SetPlainFileMode(plainCopy);
    if (plainCopy && folder == nullptr)
        return;
    writer.SelectFileGroup(GetName());
    GetCABFileOrFail().FireEvent(eventStartTransferFileGroup, {_variant_t(static_cast<LPCSTR>(GetName()))});
    CFileItems::Files& files = StoredFiles();
    auto announced = files.begin();
    size_t ahead = 0;
    for (auto& [key, entry] : files) {
        // Keeps up to 512 files announced and not yet transferred, the current one included. With
        // 600 files the first turn announces 512 and each later turn one more until the list ends,
        // so the counter is at least 1 when it is lowered.
        for (; announced != files.end() && ahead < kFilesAnnouncedAhead; ++announced, ++ahead)
            AnnounceReadAhead(announced->second);
        TransferFile(writer, folder, entry, plainCopy);
        --ahead;
    }
    m_marked = false;
}

// A plain copy fills no descriptor: the file stays listed at the one its
// data went to in the volumes.
void CFileGroup::TransferFile(CMediaLibraryWrite& writer, LPCSTR folder, CFileItems::Entry& entry, bool plainCopy) {
    CCABFile& cabinet = GetCABFileOrFail();
    if (!plainCopy) {
        entry.index = static_cast<LONG>(writer.GetFileIndex());
        if (CFileItem* item = entry.Item())
            item->SetDescriptorIndex(entry.index);
    }
    const StoredFile file = DescriptorOf(entry, entry.sourceIndex);
    cabinet.FireEvent(eventStartTransferFile, {_variant_t(static_cast<LPCSTR>(file.name))});
    writer.m_dataMode = static_cast<WORD>(DataModeOf(static_cast<BYTE>(m_style), cabinet.GetEngineVersionNumber()));
    // With folder loose, path docs and name a.txt the target is "loose\docs\a.txt". An empty
    // folder still gives "docs\a.txt", while a null one gives no target.
    CString target = folder ? JoinUnits({folder, cabinet.GetPathByIndex(file.PathIndex()), file.name}) : CString();
    const bool web = folder == nullptr && !m_http.IsEmpty();
    writer.SetWebFile(web);
    if (entry.sourceIndex == -1) {
        TransferNewFile(writer, entry, file, target);
    } else if (web) {
        // The old cabinet holds no data of a web file: its facts go on.
        writer.SetRelativeTargetPath("");
        CDescriptorRead facts(file.Expanded(), file.bytes.data() + FileDescriptor::Digest.at);
        cabinet.TransferData(facts, 0, writer);
    } else {
        writer.SetRelativeTargetPath(target);
        cabinet.ExtractStoredFile(entry.sourceIndex, writer);
    }
    // TransferNewFile may have set the target itself, so the test is on the text and not on the
    // folder.
    if (!target.IsEmpty())
        writer.AddDataAsFile(target);
}

void CFileGroup::TransferNewFile(CMediaLibraryWrite& writer, CFileItems::Entry& entry, const StoredFile& file,
                                 CString& target) {
    CFileItem* item = entry.Item();
    // A new file has its path and facts in an item or in the added record; with neither there is
    // nothing to transfer.
    if (item == nullptr && !entry.added)
        throw _Error("", errInternal, "FileGroup", __LINE__);
    CFileRead source;
    ULONGLONG bytes = 0;
    if (file.HasData()) {
        GetCABFileOrFail().OpenAddedFile(source, entry.SourcePath(), file.Expanded());
        bytes = source.m_size;
        if (item)
            item->SetExpandedSize(bytes);
        if (entry.added)
            Store(entry.added->descriptor.data(), FileDescriptor::ExpandedSize, bytes);
        // TransferFile has marked the file as a web file; here it is written below its own path
        // instead, so the mark is taken back before the transfer.
        if (!m_http.IsEmpty() && m_misc == kBuildHttpFiles) {
            target = JoinUnits({GetCABFileOrFail().GetPathByIndex(file.PathIndex()), file.name});
            writer.SetWebFile(false);
        }
    }
    writer.SetRelativeTargetPath(target);
    GetCABFileOrFail().TransferData(source, bytes, writer);
    // Comes after the transfer, whose reading supplies the first bytes that the version is looked
    // for in.
    if (file.HasData())
        StoreVersion(writer, entry, source);
}

// The version of a file added since the last save, from the first bytes the
// transfer read: only a program is read for one.
void CFileGroup::StoreVersion(CMediaLibraryWrite& writer, CFileItems::Entry& entry, const CFileRead& source) {
    CFileItem* item = entry.Item();
    if (!(item ? item->IsVersionUnread() : entry.added && entry.added->versionUnread))
        return;
    DWORD ms = 0, ls = 0;
    ReadSourceVersion(entry.SourcePath(), source.m_size, source.GetFirstBytes(), ms, ls);
    // The descriptor was entered before the file was read, so the version is set in it now, under
    // the new index.
    writer.SetFileVersion(static_cast<DWORD>(entry.index), ms, ls);
    if (item)
        item->SetVersion(ms, ls);
    if (entry.added)
        entry.added->SetVersion(ms, ls);
}

// A new file whose data the transfer compresses. A quick-build cabinet moves
// no data.
void CFileGroup::AnnounceReadAhead(CFileItems::Entry& entry) {
    CCABFile& cabinet = GetCABFileOrFail();
    // A file with a sourceIndex comes out of the old cabinet, so no file on disk is read ahead for
    // it.
    if (!(m_style & fgCompressed) || cabinet.IsQuickBuild() || entry.sourceIndex != -1)
        return;
    const StoredFile file = DescriptorOf(entry, entry.sourceIndex);
    if (file.HasData() && file.Expanded() > 0)
        cabinet.ReadAhead({entry.SourcePath(), file.Expanded()});
}

void CFileGroup::RestoreIndexes() {
    // Undoes what TransferFile did to the indexes. An entry new to the save returns to -1 and
    // counts as new again. WriteFileDescriptors must have noted the old indexes first.
    for (auto& [key, entry] : StoredFiles()) {
        entry.index = entry.sourceIndex;
        if (CFileItem* item = entry.Item())
            item->SetDescriptorIndex(entry.sourceIndex);
    }
}

// The count is that of the real files, so a group stored through its placeholder reports 0.
CFileGroup::Statistics CFileGroup::GetStatistics() const {
    return {static_cast<DWORD>(m_files->GetCount()), m_size, m_sizeInLib};
}

bool CFileGroup::MatchMask(LPCSTR name, LPCSTR mask) { return MaskMatch(name, mask).Run(); }

// Every entry is looked at through its item; an entry in a subfolder only
// when asked for.
IDispatch* CFileGroup::FindFiles(const CString& mask, int32_t includeSubdirs) {
    auto found = CRef<CFileItems>::Adopt(new CFileItems(*this));
    CFileItems::Files& files = m_files->GetFiles();
    for (size_t position = 0; position < files.size(); ++position) {
        const CRef<CFileItem> item = m_files->ItemOf(files.at(position));
        const CString name = item->GetRelativeName();
        // For "docs\a.txt" the slash is at 4 and the mask is tried on "a.txt"; without a slash the
        // result is -1 and Mid(0) gives the whole name.
        const int slash = name.ReverseFind('\\');
        if (slash >= 0 && includeSubdirs == 0)
            continue;
        if (MatchMask(name.Mid(slash + 1), mask))
            found->Enter(name, *item);
    }
    // The reference this method holds passes to the caller, so none is added.
    return found.Detach()->GetIDispatch(FALSE);
}

CString CFileGroup::GetReportText() {
    CString text;
    text.Format(EngineString(IDS_REPORT_COMPONENT), static_cast<LPCSTR>(GetName()));
    CString line;
    line.Format(EngineString(IDS_REPORT_FILES_SIZE), static_cast<LONGLONG>(m_size));
    text += line;
    if (m_sizeInLib != 0) {
        line.Format(EngineString(IDS_REPORT_LIBRARY_SIZE), static_cast<LONGLONG>(m_sizeInLib));
        text += line;
    }
    return text + m_files->GetReportTitle() + m_files->GetReportText();
}
