#include "MediaDir.h"

#include "src/Tessaro/ErrorRecord.h"

#include <cstring>

namespace {

// Descriptor head.
constexpr DWORD HEAD_PRODUCT_NAME = 0;
constexpr DWORD HEAD_FIRST_COMPONENT = 8;
constexpr DWORD HEAD_DESCRIPTOR_SIZE = 12;
constexpr DWORD HEAD_PATH_COUNT = 28;
constexpr DWORD HEAD_PATH_TABLE = 30;
constexpr DWORD HEAD_SOURCE_PATH_COUNT = 34;
constexpr DWORD HEAD_SOURCE_PATH_TABLE = 36;
constexpr DWORD HEAD_FILE_COUNT = 40;
constexpr DWORD HEAD_FILE_DESCRIPTORS = 44;
constexpr DWORD HEAD_FILE_GROUP_TABLE = 62;
constexpr DWORD HEAD_COMPONENT_TABLE = 346;

// Records the builder keeps up to date.
constexpr DWORD COMPONENT_NEXT = 129;
constexpr DWORD FILE_GROUP_EXPANDED_SIZE = 4;
constexpr DWORD FILE_GROUP_STORED_SIZE = 12;
constexpr DWORD FILE_GROUP_STYLE = 20;
constexpr DWORD FILE_GROUP_FIRST_FILE = 22;
constexpr DWORD FILE_GROUP_LAST_FILE = 26;

// File descriptors.
constexpr DWORD FILE_DESCRIPTOR_SIZE = 87;
constexpr DWORD FILE_FLAGS = 0;
constexpr DWORD FILE_EXPANDED_SIZE = 2;
constexpr DWORD FILE_NAME = 58;
constexpr BYTE FILE_STYLE_FLAGS = 0x06;  // encrypted, compressed
constexpr BYTE FILE_NO_DATA = 0x08;

constexpr DWORD MAX_TABLE_ENTRIES = 0xFFFF;

[[noreturn]] void FailInternal(int line) { throw _Error("", errInternal, "MediaDir", line); }
[[noreturn]] void FailOutOfMemory() { throw _Error(IDS_ENLARGE_PAGE_FILE, "", errOutOfMemory); }

DWORD ToImageSize(unsigned long long bytes) {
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
        m_stringBytes = ToImageSize(m_stringBytes + static_cast<unsigned long long>(length));
        return 0;
    }
    return m_strings.AddData(bytes, length) + m_recordBytes + HEAD_SIZE;
}

// The records area ends where pool 1 begins: the layout pass may not place
// more than the counting pass counted.
DWORD CMediaDir::Alloc(DWORD count, DWORD recordSize) {
    if (count == 0)
        return 0;
    const DWORD record = m_arena;
    const DWORD end = ToImageSize(m_arena + static_cast<unsigned long long>(count) * recordSize);
    if (m_counting) {
        m_recordBytes = end - HEAD_SIZE;
        m_countingImage.resize(end);
    } else if (end > HEAD_SIZE + m_recordBytes) {
        FailInternal(__LINE__);
    }
    m_arena = end;
    return record;
}

BYTE* CMediaDir::Bytes(DWORD offset, DWORD length) {
    BYTE* image = m_counting ? m_countingImage.data() : m_image;
    const DWORD size = m_counting ? static_cast<DWORD>(m_countingImage.size()) : m_imageSize;
    if (offset > size || length > size - offset)
        FailInternal(__LINE__);
    return image + offset;
}

void CMediaDir::Store8(DWORD offset, BYTE value) { *Bytes(offset, 1) = value; }
void CMediaDir::Store16(DWORD offset, WORD value) {
    BYTE* bytes = Bytes(offset, 2);
    bytes[0] = static_cast<BYTE>(value);
    bytes[1] = static_cast<BYTE>(value >> 8);
}
void CMediaDir::Store32(DWORD offset, DWORD value) {
    BYTE* bytes = Bytes(offset, 4);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
}
void CMediaDir::Store64(DWORD offset, ULONGLONG value) {
    Store32(offset, static_cast<DWORD>(value));
    Store32(offset + 4, static_cast<DWORD>(value >> 32));
}
void CMediaDir::StoreBytes(DWORD offset, const void* bytes, DWORD length) {
    if (length)
        std::memcpy(Bytes(offset, length), bytes, length);
}
BYTE CMediaDir::Load8(DWORD offset) { return *Bytes(offset, 1); }
WORD CMediaDir::Load16(DWORD offset) {
    const BYTE* bytes = Bytes(offset, 2);
    return static_cast<WORD>(bytes[0] | bytes[1] << 8);
}
DWORD CMediaDir::Load32(DWORD offset) {
    const BYTE* bytes = Bytes(offset, 4);
    DWORD value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}
ULONGLONG CMediaDir::Load64(DWORD offset) {
    return Load32(offset) | static_cast<ULONGLONG>(Load32(offset + 4)) << 32;
}

void CMediaDir::AddComponent(LPCSTR name, DWORD record) {
    Store32(record + COMPONENT_NEXT, 0);
    Store32(m_lastComponent ? m_lastComponent + COMPONENT_NEXT : HEAD_FIRST_COMPONENT, record);
    m_lastComponent = record;
    AddToHashTable(HEAD_COMPONENT_TABLE, name, record);
}

void CMediaDir::AddFileGroup(LPCSTR name, DWORD record) {
    m_fileGroups[name] = record;
    AddToHashTable(HEAD_FILE_GROUP_TABLE, name, record);
}

// A name already in the table keeps its first record.
void CMediaDir::AddToHashTable(DWORD table, LPCSTR name, DWORD record) {
    HashTable& buckets = m_hashTables.try_emplace(table).first->second;
    if (HashAdd(buckets.data(), HASH_BUCKETS, name ? name : "", record) == HASH_NO_MEMORY)
        FailOutOfMemory();
}

// Both passes store the nodes, so that the counting pass counts exactly the
// nodes and key texts the layout pass will place.
void CMediaDir::StoreHashTable(DWORD table) {
    auto found = m_hashTables.find(table);
    if (found == m_hashTables.end())
        return;
    HashTable& buckets = found->second;
    for (int bucket = 0; bucket < HASH_BUCKETS; ++bucket) {
        if (!buckets[bucket])
            continue;
        DWORD node = AllocHashNodes(1);
        Store32(table + bucket * OFFSET_SIZE, node);
        while (HASHNODE* heapNode = buckets[bucket]) {
            Store32(node + HASH_NODE_KEY, AddString(heapNode->key));
            Store32(node + HASH_NODE_VALUE, heapNode->value);
            buckets[bucket] = heapNode->next;
            delete[] heapNode->key;
            delete heapNode;
            if (buckets[bucket]) {
                const DWORD next = AllocHashNodes(1);
                Store32(node + HASH_NODE_NEXT, next);
                node = next;
            }
        }
    }
    m_hashTables.erase(found);
}

void CMediaDir::FreeHashTables() {
    for (auto& [table, buckets] : m_hashTables)
        HashFree(buckets.data(), HASH_BUCKETS);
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
    Store32(record + FILE_GROUP_FIRST_FILE, m_fileCount);
    Store64(record + FILE_GROUP_EXPANDED_SIZE, 0);
    Store64(record + FILE_GROUP_STORED_SIZE, 0);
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
    Store32(HEAD_PRODUCT_NAME, AddString(productName));
    StoreHashTable(HEAD_FILE_GROUP_TABLE);
    StoreHashTable(HEAD_COMPONENT_TABLE);
    if (!m_counting) {
        if (m_strings.GetSize() > m_stringBytes)
            FailInternal(__LINE__);
        m_strings.CopyTo(Bytes(HEAD_SIZE + m_recordBytes, m_strings.GetSize()));
    }
    Store32(HEAD_DESCRIPTOR_SIZE, GetDescriptorSize());
}

void CMediaDir::SetupFileTables(DWORD files, DWORD paths, DWORD sourcePaths) {
    if (m_counting)
        FailInternal(__LINE__);
    if (paths > MAX_TABLE_ENTRIES || sourcePaths > MAX_TABLE_ENTRIES)
        throw _Error(IDS_NO_SYSTEM_ERROR, "", errPathIndexLimit);
    const DWORD block = GetDescriptorSize();
    m_tableSize = ToImageSize(OFFSET_SIZE * (paths + static_cast<unsigned long long>(sourcePaths)) +
                              FILE_DESCRIPTOR_SIZE * static_cast<unsigned long long>(files));
    Bytes(block, m_tableSize);
    m_pathTable = block;
    m_sourcePathTable = block + OFFSET_SIZE * paths;
    m_fileDescriptors = m_sourcePathTable + OFFSET_SIZE * sourcePaths;
    m_fileCount = m_pathCount = m_sourcePathCount = 0;
    m_fileCapacity = files;
    m_pathCapacity = paths;
    m_sourcePathCapacity = sourcePaths;
    Store16(HEAD_PATH_COUNT, static_cast<WORD>(paths));
    Store32(HEAD_PATH_TABLE, m_pathTable - block);
    Store16(HEAD_SOURCE_PATH_COUNT, static_cast<WORD>(sourcePaths));
    Store32(HEAD_SOURCE_PATH_TABLE, m_sourcePathTable - block);
    Store32(HEAD_FILE_COUNT, files);
    Store32(HEAD_FILE_DESCRIPTORS, m_fileDescriptors - block);
}

void CMediaDir::AddPath(LPCSTR text) { AppendEntry(m_pathTable, m_pathCount, m_pathCapacity, text); }

void CMediaDir::AddSourcePath(LPCSTR text) {
    AppendEntry(m_sourcePathTable, m_sourcePathCount, m_sourcePathCapacity, text);
}

void CMediaDir::AppendEntry(DWORD table, DWORD& added, DWORD capacity, LPCSTR text) {
    if (m_counting || added >= capacity)
        FailInternal(__LINE__);
    Store32(table + OFFSET_SIZE * added, AddFileName(text));
    ++added;
}

DWORD CMediaDir::AddFileName(LPCSTR text) { return m_fileNames.AddString(text) + m_tableSize; }

void CMediaDir::AddFileDescriptor(const BYTE* descriptor, LPCSTR fileName) {
    const DWORD group = m_currentFileGroup;
    if (m_counting || m_fileCount >= m_fileCapacity || !group)
        FailInternal(__LINE__);
    const DWORD slot = m_fileDescriptors + FILE_DESCRIPTOR_SIZE * m_fileCount;
    StoreBytes(slot, descriptor, FILE_DESCRIPTOR_SIZE);
    const BYTE flags = static_cast<BYTE>((descriptor[FILE_FLAGS] & ~FILE_STYLE_FLAGS) |
                                         (Load8(group + FILE_GROUP_STYLE) & FILE_STYLE_FLAGS));
    Store8(slot + FILE_FLAGS, flags);
    Store32(slot + FILE_NAME, flags & FILE_NO_DATA ? 0 : AddFileName(fileName));
    Store32(group + FILE_GROUP_LAST_FILE, m_fileCount);
    Store64(group + FILE_GROUP_EXPANDED_SIZE,
            Load64(group + FILE_GROUP_EXPANDED_SIZE) + Load64(slot + FILE_EXPANDED_SIZE));
    ++m_fileCount;
}
