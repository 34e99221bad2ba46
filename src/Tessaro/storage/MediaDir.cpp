#include "storage/MediaDir.h"

#include "ErrorRecord.h"

#include <cstring>

namespace {

constexpr DWORD HEAD_SIZE = CABDescriptor::Size;
constexpr DWORD FILE_GROUP_TABLE = CABDescriptor::FileGroupHash.at;
constexpr DWORD COMPONENT_TABLE = CABDescriptor::ComponentHash.at;
constexpr BYTE STYLE_FLAGS = FileDescriptor::Encrypted | FileDescriptor::Compressed;
constexpr DWORD MAX_TABLE_ENTRIES = 0xFFFF;

[[noreturn]] void FailInternal(int line) { throw _Error("", errInternal, "MediaDir", line); }
[[noreturn]] void FailOutOfMemory() { throw _Error(IDS_ENLARGE_PAGE_FILE, "", errOutOfMemory); }

DWORD ToImageSize(ULONGLONG bytes) {
    if (bytes > 0xFFFFFFFFull)
        FailOutOfMemory();
    return static_cast<DWORD>(bytes);
}

}  // namespace

CMediaDir::CMediaDir()
    : m_strings(100000, 50000, 5120000), m_fileNames(100000, 50000, 5120000), m_countingImage(HEAD_SIZE) {
    m_fileGroups.SetAppendAlways(true);
}

CMediaDir::~CMediaDir() { FreeHashTables(); }

void CMediaDir::BeginLayoutPass(BYTE* image, DWORD size) {
    if (!image || size < HEAD_SIZE)
        FailInternal(__LINE__);
    std::memset(image, 0, size);
    m_image = image;
    m_imageSize = size;
    m_arena = HEAD_SIZE;
    m_fileGroups.clear();
    m_components.clear();
    m_references.clear();
    m_strings.ClearStrings();
    FreeHashTables();
    m_counting = false;
    m_lastComponent = 0;
    m_currentFileGroup = 0;
    m_countingImage = {};
}

DWORD CMediaDir::AddString(LPCSTR text) {
    if (!text)
        text = "";
    if (m_counting) {
        if (!m_strings.Contains(text))
            m_stringBytes = ToImageSize(m_stringBytes + std::strlen(text) + 1ull);
        return 0;
    }
    return m_strings.AddString(text) + m_recordBytes + HEAD_SIZE;
}

DWORD CMediaDir::AddData(const void* bytes, DWORD length) {
    if (m_counting) {
        m_stringBytes = ToImageSize(ULONGLONG{m_stringBytes} + length);
        return 0;
    }
    return m_strings.AddData(bytes, length) + m_recordBytes + HEAD_SIZE;
}

// The records end where pool 1 begins: the layout pass may not place more than
// the counting pass counted.
DWORD CMediaDir::Alloc(DWORD count, DWORD recordSize) {
    if (count == 0)
        return 0;
    const DWORD record = m_arena;
    const DWORD end = ToImageSize(m_arena + ULONGLONG{count} * recordSize);
    if (m_counting) {
        m_recordBytes = end - HEAD_SIZE;
        m_countingImage.resize(end);
    } else if (end > HEAD_SIZE + m_recordBytes) {
        FailInternal(__LINE__);
    }
    m_arena = end;
    return record;
}

BYTE* CMediaDir::Bytes(ULONGLONG offset, DWORD length) {
    BYTE* image = m_counting ? m_countingImage.data() : m_image;
    const size_t size = m_counting ? m_countingImage.size() : m_imageSize;
    if (offset + length > size)
        FailInternal(__LINE__);
    return image + offset;
}

void CMediaDir::AddComponent(LPCSTR name, DWORD record) {
    if (!record)
        FailInternal(__LINE__);
    Set(record, ComponentRecord::Next, 0);
    if (m_lastComponent)
        Set(m_lastComponent, ComponentRecord::Next, record);
    else
        Set(0, CABDescriptor::FirstComponent, record);
    m_lastComponent = record;
    m_components.insert(name ? name : "");
    AddToHashTable(COMPONENT_TABLE, name, record);
}

void CMediaDir::AddReference(Referred kind, LPCSTR name) { m_references.emplace_back(kind, name ? name : ""); }

void CMediaDir::CheckReferences() const {
    for (const auto& [kind, name] : m_references) {
        const bool held = kind == Referred::Component ? m_components.count(name) != 0
                                                      : FindFileGroup(name.c_str()) != 0;
        if (held)
            continue;
        CString wrong;
        wrong.Format("a reference names the %s '%s', which the cabinet does not hold",
                     kind == Referred::Component ? "component" : "file group", name.c_str());
        throw _Error::InvalidArgument(name.c_str(), "Add", wrong);
    }
}

void CMediaDir::AddFileGroup(LPCSTR name, DWORD record) {
    if (!record)
        FailInternal(__LINE__);
    m_fileGroups[name ? name : ""] = record;
    AddToHashTable(FILE_GROUP_TABLE, name, record);
}

// A name already in the table keeps its first record.
void CMediaDir::AddToHashTable(DWORD table, LPCSTR name, DWORD record) {
    HashTable& buckets = m_hashTables.try_emplace(table).first->second;
    if (HashAdd(buckets.data(), name ? name : "", record) == HASH_NO_MEMORY)
        FailOutOfMemory();
}

// Both passes place the nodes, so that the counting pass counts exactly the
// nodes and key texts that the layout pass will place.
void CMediaDir::StoreHashTable(DWORD table) {
    auto found = m_hashTables.find(table);
    if (found == m_hashTables.end())
        return;
    HashTable& buckets = found->second;
    for (DWORD bucket = 0; bucket < kHashBuckets; ++bucket) {
        if (!buckets[bucket])
            continue;
        DWORD node = AllocHashNodes(1);
        Set(table, TableEntry(bucket), node);
        while (HASHNODE* heapNode = buckets[bucket]) {
            Set(node, HashNode::Key, AddString(heapNode->key));
            Set(node, HashNode::Value, heapNode->value);
            buckets[bucket] = heapNode->next;
            delete[] heapNode->key;
            delete heapNode;
            if (buckets[bucket]) {
                const DWORD next = AllocHashNodes(1);
                Set(node, HashNode::Next, next);
                node = next;
            }
        }
    }
    m_hashTables.erase(found);
}

void CMediaDir::FreeHashTables() {
    for (auto& [table, buckets] : m_hashTables)
        HashFree(buckets.data());
    m_hashTables.clear();
}

DWORD CMediaDir::FindFileGroup(LPCSTR name) const {
    auto found = m_fileGroups.find(name ? name : "");
    return found == m_fileGroups.end() ? 0 : found->second;
}

void CMediaDir::BeginFileGroup(LPCSTR name) {
    const DWORD record = FindFileGroup(name);
    if (!record)
        FailInternal(__LINE__);
    m_currentFileGroup = record;
    Set(record, FileGroupRecord::FirstFile, m_fileCount);
    Set(record, FileGroupRecord::ExpandedSize, 0);
    Set(record, FileGroupRecord::StoredSize, 0);
}

LPCSTR CMediaDir::GetFirstFileGroup() {
    m_fileGroupWalk = 0;
    return CurrentFileGroupName();
}

LPCSTR CMediaDir::GetNextFileGroup() {
    if (m_fileGroupWalk < m_fileGroups.size())
        ++m_fileGroupWalk;
    return CurrentFileGroupName();
}

LPCSTR CMediaDir::CurrentFileGroupName() {
    if (m_fileGroupWalk >= m_fileGroups.size())
        return nullptr;
    const auto& [name, record] = m_fileGroups.at(m_fileGroupWalk);
    m_currentFileGroup = record;
    return name.c_str();
}

void CMediaDir::Finish(LPCSTR productName) {
    CheckReferences();
    Set(0, CABDescriptor::ProductName, AddString(productName));
    StoreHashTable(FILE_GROUP_TABLE);
    StoreHashTable(COMPONENT_TABLE);
    ToImageSize(ULONGLONG{HEAD_SIZE} + m_recordBytes + m_stringBytes);
    if (!m_counting) {
        if (m_strings.GetSize() > m_stringBytes)
            FailInternal(__LINE__);
        m_strings.CopyTo(Bytes(HEAD_SIZE + m_recordBytes, m_strings.GetSize()));
    }
    Set(0, CABDescriptor::DescriptorSize, GetDescriptorSize());
}

void CMediaDir::SetupFileTables(DWORD files, DWORD paths, DWORD sourcePaths) {
    if (m_counting)
        FailInternal(__LINE__);
    if (paths > MAX_TABLE_ENTRIES || sourcePaths > MAX_TABLE_ENTRIES)
        throw _Error(IDS_NO_SYSTEM_ERROR, "", errPathIndexLimit);
    const DWORD block = GetDescriptorSize();
    m_tableSize = ToImageSize(kTableEntrySize * (ULONGLONG{paths} + sourcePaths) + ULONGLONG{files} * FileDescriptor::Size);
    Bytes(block, m_tableSize);
    m_pathTable = block;
    m_sourcePathTable = m_pathTable + kTableEntrySize * paths;
    m_fileDescriptors = m_sourcePathTable + kTableEntrySize * sourcePaths;
    m_fileCount = m_pathCount = m_sourcePathCount = 0;
    m_fileCapacity = files;
    m_pathCapacity = paths;
    m_sourcePathCapacity = sourcePaths;
    Set(0, CABDescriptor::PathCount, static_cast<WORD>(paths));
    Set(0, CABDescriptor::PathTable, m_pathTable - block);
    Set(0, CABDescriptor::SourcePathCount, static_cast<WORD>(sourcePaths));
    Set(0, CABDescriptor::SourcePathTable, m_sourcePathTable - block);
    Set(0, CABDescriptor::FileCount, files);
    Set(0, CABDescriptor::FileDescriptors, m_fileDescriptors - block);
}

void CMediaDir::AddPath(LPCSTR text) { AppendEntry(m_pathTable, m_pathCount, m_pathCapacity, text); }

void CMediaDir::AddSourcePath(LPCSTR text) {
    AppendEntry(m_sourcePathTable, m_sourcePathCount, m_sourcePathCapacity, text);
}

void CMediaDir::AppendEntry(DWORD table, DWORD& added, DWORD capacity, LPCSTR text) {
    if (m_counting || added >= capacity)
        FailInternal(__LINE__);
    Set(table, TableEntry(added), AddFileName(text));
    ++added;
}

DWORD CMediaDir::AddFileName(LPCSTR text) { return m_fileNames.AddString(text) + m_tableSize; }

void CMediaDir::AddFileDescriptor(const FileDescriptorBytes& descriptor, LPCSTR fileName) {
    const DWORD group = m_currentFileGroup;
    if (m_counting || m_fileCount >= m_fileCapacity || !group)
        FailInternal(__LINE__);
    const DWORD slot = m_fileDescriptors + FileDescriptor::Size * m_fileCount;
    std::memcpy(Bytes(slot, FileDescriptor::Size), descriptor.data(), FileDescriptor::Size);
    const BYTE style = static_cast<BYTE>(Get(group, FileGroupRecord::Style));
    const BYTE flags = static_cast<BYTE>((Get(slot, FileDescriptor::Flags) & ~STYLE_FLAGS) | (style & STYLE_FLAGS));
    Set(slot, FileDescriptor::Flags, flags);
    Set(slot, FileDescriptor::Name, flags & FileDescriptor::NoData ? 0 : AddFileName(fileName));
    Set(group, FileGroupRecord::LastFile, m_fileCount);
    Set(group, FileGroupRecord::ExpandedSize,
        Get(group, FileGroupRecord::ExpandedSize) + Get(slot, FileDescriptor::ExpandedSize));
    ++m_fileCount;
}
