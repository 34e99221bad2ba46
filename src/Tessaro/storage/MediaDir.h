// Builds the header image of a cabinet: the descriptor (head, records, hash
// nodes, string pool) and the file-table block behind it. The record writers
// run twice: a counting pass sizes the image, then a layout pass places the
// same records, in the same order, into the memory given for the image.
//
// Everything handed out is an offset from the start of the descriptor (0 for
// none); offsets into the file-table block count from that block's start. The
// counting pass lays its records out in a private image with the same offsets
// the layout pass will give them; only its strings have no place yet (offset 0).
#pragma once

#include "MediaMemory.h"
#include "UtilityHash.h"
#include "src/Tessaro/IndexedMap.h"

#include <array>
#include <map>
#include <vector>

class CMediaDir {
public:
    static constexpr DWORD HEAD_SIZE = 654;

    static constexpr DWORD FILE_GROUP_RECORD_SIZE = 82;
    static constexpr DWORD LANGUAGE_SIZE = 4;
    static constexpr DWORD MEDIA_INFO_RECORD_SIZE = 56;
    static constexpr DWORD COMPONENT_RECORD_SIZE = 149;
    static constexpr DWORD OFFSET_SIZE = 4;

    CMediaDir();
    CMediaDir(const CMediaDir&) = delete;
    CMediaDir& operator=(const CMediaDir&) = delete;
    virtual ~CMediaDir();

    // The image is the descriptor's place (header file offset 512) and the
    // bytes behind it; they are zeroed here.
    void BeginLayoutPass(BYTE* image, DWORD size);
    bool IsCountingPass() const { return m_counting; }

    // Pool 1: each distinct text once; an absent text is the empty text.
    DWORD AddString(LPCSTR text);
    DWORD AddData(const void* bytes, DWORD length);

    // The allocator family: count records of one size, 0 for no records.
    DWORD Alloc(DWORD count, DWORD recordSize);
    DWORD AllocFileGroups(DWORD count) { return Alloc(count, FILE_GROUP_RECORD_SIZE); }
    DWORD AllocLanguages(DWORD count) { return Alloc(count, LANGUAGE_SIZE); }
    DWORD AllocHashNodes(DWORD count) { return Alloc(count, HASH_NODE_SIZE); }
    DWORD AllocMediaInfo(DWORD count) { return Alloc(count, MEDIA_INFO_RECORD_SIZE); }
    DWORD AllocComponents(DWORD count) { return Alloc(count, COMPONENT_RECORD_SIZE); }
    DWORD AllocOffsets(DWORD count) { return Alloc(count, OFFSET_SIZE); }

    // Bounds-checked little-endian access to the image, by descriptor offset.
    void Store8(DWORD offset, BYTE value);
    void Store16(DWORD offset, WORD value);
    void Store32(DWORD offset, DWORD value);
    void Store64(DWORD offset, ULONGLONG value);
    void StoreBytes(DWORD offset, const void* bytes, DWORD length);
    BYTE Load8(DWORD offset);
    WORD Load16(DWORD offset);
    DWORD Load32(DWORD offset);
    ULONGLONG Load64(DWORD offset);

    // Names of records. A table is the descriptor offset of 71 bucket heads;
    // its nodes are stored by StoreHashTable, the latest insertion first.
    void AddComponent(LPCSTR name, DWORD record);
    void AddFileGroup(LPCSTR name, DWORD record);
    void AddToHashTable(DWORD table, LPCSTR name, DWORD record);
    void StoreHashTable(DWORD table);

    DWORD GetLastComponent() const { return m_lastComponent; }
    DWORD FindFileGroup(LPCSTR name) const;
    void BeginFileGroup(LPCSTR name);
    LPCSTR GetFirstFileGroup();
    LPCSTR GetNextFileGroup();

    // Stores the product name and the name tables, places pool 1 and the
    // descriptor size. Ends either pass.
    void Finish(LPCSTR productName);

    // The file-table block, layout pass only, after Finish.
    void SetupFileTables(DWORD files, DWORD paths, DWORD sourcePaths);
    void AddPath(LPCSTR text);
    void AddSourcePath(LPCSTR text);
    // descriptor: the 87 bytes of a file descriptor; fileName is pooled unless
    // the descriptor says the file has no data.
    void AddFileDescriptor(const BYTE* descriptor, LPCSTR fileName);
    // Offset of the descriptor array from the start of the descriptor.
    DWORD GetFileDescriptors() const { return m_fileDescriptors; }
    DWORD GetFileCount() const { return m_fileCount; }

    DWORD GetRecordBytes() const { return m_recordBytes; }
    DWORD GetStringBytes() const { return m_stringBytes; }
    DWORD GetDescriptorSize() const { return HEAD_SIZE + m_recordBytes + m_stringBytes; }
    // Pool 2, the names of the file-table block, which follows the descriptors.
    const CMediaMemory& GetFileNames() const { return m_fileNames; }

private:
    using HashTable = std::array<HASHNODE*, HASH_BUCKETS>;

    BYTE* Bytes(DWORD offset, DWORD length);
    LPCSTR CurrentFileGroupName();
    void AppendEntry(DWORD table, DWORD& added, DWORD capacity, LPCSTR text);
    DWORD AddFileName(LPCSTR text);
    void FreeHashTables();

    DWORD m_lastComponent = 0;
    DWORD m_currentFileGroup = 0;
    DWORD m_fileDescriptors = 0;
    DWORD m_tableSize = 0;
    CMediaMemory m_strings;
    CMediaMemory m_fileNames;
    DWORD m_recordBytes = 0;
    DWORD m_stringBytes = 0;
    std::vector<BYTE> m_countingImage;
    BYTE* m_image = nullptr;
    DWORD m_imageSize = 0;
    bool m_counting = true;
    DWORD m_fileCount = 0;
    DWORD m_pathCount = 0;
    DWORD m_sourcePathCount = 0;
    DWORD m_fileCapacity = 0;
    DWORD m_pathCapacity = 0;
    DWORD m_sourcePathCapacity = 0;
    DWORD m_pathTable = 0;
    DWORD m_sourcePathTable = 0;
    DWORD m_arena = HEAD_SIZE;
    CIndexedMap<DWORD> m_fileGroups;
    size_t m_fileGroupWalk = 0;
    std::map<DWORD, HashTable> m_hashTables;
};
