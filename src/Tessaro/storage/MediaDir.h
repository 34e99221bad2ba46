// Builds the header image of a cabinet: the descriptor (head, records, hash
// nodes, pool 1) and the file-table block behind it. The record writers run
// twice: a counting pass sizes the image, then a layout pass places the same
// records, in the same order, into the memory given for the image.
//
// Everything handed out is an offset from the start of the descriptor (0 for
// none); offsets into the file-table block count from that block's start. The
// counting pass lays its records out in a private image with the same offsets
// the layout pass will give them; only its strings have no place yet (offset 0).
#pragma once

#include "storage/CabinetFormat.h"
#include "storage/MediaMemory.h"
#include "storage/UtilityHash.h"
#include "IndexedMap.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

class CMediaDir {
public:
    using FileDescriptorBytes = std::array<BYTE, FileDescriptor::Size>;

    CMediaDir();
    CMediaDir(const CMediaDir&) = delete;
    CMediaDir& operator=(const CMediaDir&) = delete;
    virtual ~CMediaDir();

    // The image starts at the descriptor (header file offset 512); its size
    // bytes are zeroed here.
    void BeginLayoutPass(BYTE* image, DWORD size);
    bool IsCountingPass() const { return m_counting; }

    // The format and engine version the records are written for; the record
    // writers ask it.
    void SetContext(const RecordContext& context) { m_context = context; }
    const RecordContext& Context() const { return m_context; }

    // Pool 1: each distinct text once; an absent text is the empty text.
    DWORD AddString(LPCSTR text);
    DWORD AddData(const void* bytes, DWORD length);

    // The allocator family: count records of one size; 0 for no records.
    DWORD Alloc(DWORD count, DWORD recordSize);
    DWORD AllocFileGroups(DWORD count) { return Alloc(count, FileGroupRecord::Size); }
    DWORD AllocLanguages(DWORD count) { return Alloc(count, kLanguageSize); }
    DWORD AllocHashNodes(DWORD count) { return Alloc(count, HashNode::Size); }
    DWORD AllocMediaInfo(DWORD count) { return Alloc(count, MediaInfoRecord::Size); }
    DWORD AllocComponents(DWORD count) { return Alloc(count, ComponentRecord::Size); }
    DWORD AllocOffsets(DWORD count) { return Alloc(count, kTableEntrySize); }

    // The fields of a record at a descriptor offset (0 for the head), stored
    // little-endian; a field outside the image is errInternal.
    template <class T>
    void Set(DWORD record, IntField<T> field, std::type_identity_t<T> value) {
        StoreLE<T>(FieldBytes(record, field), value);
    }
    void Set(DWORD record, RefField field, DWORD offset) { StoreLE<DWORD>(FieldBytes(record, field), offset); }
    template <DWORD N>
    void Set(DWORD record, BytesField<N> field, const BYTE* bytes) {
        std::copy(bytes, bytes + N, FieldBytes(record, field));
    }
    template <class T>
    T Get(DWORD record, IntField<T> field) {
        return LoadLE<T>(FieldBytes(record, field));
    }
    DWORD Get(DWORD record, RefField field) { return LoadLE<DWORD>(FieldBytes(record, field)); }
    // length bytes of the image at a descriptor offset; errInternal outside it.
    BYTE* GetBytes(DWORD offset, DWORD length) { return Bytes(offset, length); }
    // Both passes are done and the writer has put the file names behind the
    // file tables: the pools are read no more.
    void ReleasePools() {
        m_strings.Release();
        m_fileNames.Release();
    }
    // The image given to the layout pass is gone: nothing reaches it any more.
    void ForgetImage() {
        m_image = nullptr;
        m_imageSize = 0;
    }

    // Names of records. A table is the descriptor offset of kHashBuckets heads;
    // its nodes are placed by StoreHashTable, the latest insertion first.
    void AddComponent(LPCSTR name, DWORD record);
    void AddFileGroup(LPCSTR name, DWORD record);
    void AddToHashTable(DWORD table, LPCSTR name, DWORD record);
    void StoreHashTable(DWORD table);

    // A name a written table refers to: by the end of the pass a record of
    // that kind must carry it, else Finish refuses the pass (errInvalidArgument,
    // the name as its source, the reference's Add at fault) rather than let a
    // header name what it lacks.
    enum class Referred { Component, FileGroup };
    void AddReference(Referred kind, LPCSTR name);

    DWORD GetLastComponent() const { return m_lastComponent; }
    DWORD FindFileGroup(LPCSTR name) const;
    void BeginFileGroup(LPCSTR name);
    LPCSTR GetFirstFileGroup();
    LPCSTR GetNextFileGroup();

    // Checks the references, stores the product name and the two name tables
    // of the head, places pool 1 and stores the descriptor size. Ends either
    // pass.
    void Finish(LPCSTR productName);

    // The file-table block: layout pass only, after Finish.
    void SetupFileTables(DWORD files, DWORD paths, DWORD sourcePaths);
    void AddPath(LPCSTR text);
    void AddSourcePath(LPCSTR text);
    // The file name is pooled unless the descriptor's flags say it has no data.
    void AddFileDescriptor(const FileDescriptorBytes& descriptor, LPCSTR fileName);
    // Descriptor offset of the descriptor array, and the descriptors added.
    DWORD GetFileDescriptors() const { return m_fileDescriptors; }
    DWORD GetFileCount() const { return m_fileCount; }

    DWORD GetRecordBytes() const { return m_recordBytes; }
    DWORD GetStringBytes() const { return m_stringBytes; }
    DWORD GetDescriptorSize() const { return CABDescriptor::Size + m_recordBytes + m_stringBytes; }
    // Pool 2, the names of the file-table block; the writer puts it behind the
    // block.
    const CMediaMemory& GetFileNames() const { return m_fileNames; }

private:
    using HashTable = std::array<HASHNODE*, kHashBuckets>;

    template <class Field>
    BYTE* FieldBytes(DWORD record, Field field) {
        return Bytes(ULONGLONG{record} + field.at, field.width);
    }
    BYTE* Bytes(ULONGLONG offset, DWORD length);
    LPCSTR CurrentFileGroupName();
    void AppendEntry(DWORD table, DWORD& added, DWORD capacity, LPCSTR text);
    DWORD AddFileName(LPCSTR text);
    void FreeHashTables();
    void CheckReferences() const;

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
    DWORD m_arena = CABDescriptor::Size;
    CIndexedMap<DWORD> m_fileGroups;
    std::set<std::string, CaseBlindLess> m_components;
    std::vector<std::pair<Referred, std::string>> m_references;
    size_t m_fileGroupWalk = 0;
    std::map<DWORD, HashTable> m_hashTables;
    RecordContext m_context;
};
