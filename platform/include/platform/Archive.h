// The framework's archive: typed values, counts, strings and objects stored
// in a file in the framework's forms (little-endian numbers; objects behind
// class tags, and an object stored twice as a reference to the first).
#pragma once

#include "platform/ArchiveException.h"
#include "platform/File.h"
#include "platform/Object.h"
#include "platform/String.h"

#include <map>
#include <vector>

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // The archive reads or writes file from its current position.
    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    // Flushes what a storing archive holds, unless bNoFlushOnDelete.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_loading; }
    BOOL IsStoring() const { return !m_loading; }
    CFile* GetFile() const { return m_file; }
    void Flush();
    // Flushes, then detaches from the file.
    void Close();
    // Detaches without writing what is left.
    void Abort();

    // The bytes read, fewer at the end of the file.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // WriteString writes the text as it stands; ReadString reads up to a line
    // end ("\n" or "\r\n"), which it drops. FALSE at the end of the file.
    void WriteString(LPCSTR text);
    BOOL ReadString(CString& text);

    // Up to 0xFFFE a WORD, then 0xFFFF and a DWORD, then 0xFFFFFFFF and a QWORD.
    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();

    // Null is the null tag; an object already stored is its index; a new one
    // is its class (tag, or new-class tag, schema and name the first time),
    // then what its Serialize writes.
    void WriteObject(const CObject* object);
    // Throws badClass for a class that is not requested's or derived from
    // it, badIndex for a reference to nothing stored, badSchema for a schema
    // the class does not have (unless VERSIONABLE_SCHEMA).
    CObject* ReadObject(const CRuntimeClass* requested);
    void WriteClass(const CRuntimeClass* runtimeClass);
    // Null when the next tag is an object's (null or a reference) rather than a class.
    CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr);
    // The schema of the object being loaded, for versionable classes; -1 once asked.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_schema = schema; }

    CArchive& operator<<(BYTE value) { return Put(value); }
    CArchive& operator<<(WORD value) { return Put(value); }
    CArchive& operator<<(DWORD value) { return Put(value); }
    CArchive& operator<<(LONG value) { return Put(value); }
    CArchive& operator<<(SHORT value) { return Put(value); }
    CArchive& operator<<(char value) { return Put(value); }
    CArchive& operator<<(bool value) { return Put(static_cast<BYTE>(value)); }
    CArchive& operator<<(LONGLONG value) { return Put(value); }
    CArchive& operator<<(ULONGLONG value) { return Put(value); }
    CArchive& operator<<(float value) { return Put(value); }
    CArchive& operator<<(double value) { return Put(value); }
    CArchive& operator<<(const CString& text);
    CArchive& operator<<(const CObject* object);

    CArchive& operator>>(BYTE& value) { return Get(value); }
    CArchive& operator>>(WORD& value) { return Get(value); }
    CArchive& operator>>(DWORD& value) { return Get(value); }
    CArchive& operator>>(LONG& value) { return Get(value); }
    CArchive& operator>>(SHORT& value) { return Get(value); }
    CArchive& operator>>(char& value) { return Get(value); }
    CArchive& operator>>(bool& value);
    CArchive& operator>>(LONGLONG& value) { return Get(value); }
    CArchive& operator>>(ULONGLONG& value) { return Get(value); }
    CArchive& operator>>(float& value) { return Get(value); }
    CArchive& operator>>(double& value) { return Get(value); }
    // Up to 254 bytes: a length BYTE; then 0xFF and a WORD; then 0xFF 0xFFFF
    // and a DWORD. A text stored wide (0xFF 0xFFFE first) is read as UTF-8.
    CArchive& operator>>(CString& text);
    CArchive& operator>>(CObject*& object);

    // The document being stored or loaded, for the objects' own use.
    void* m_pDocument = nullptr;

private:
    template <class Value>
    CArchive& Put(Value value) {
        Write(&value, sizeof value);
        return *this;
    }
    template <class Value>
    CArchive& Get(Value& value) {
        ReadExactly(&value, sizeof value);
        return *this;
    }
    void ReadExactly(void* buffer, UINT count);
    void FillBuffer();
    [[noreturn]] void Fail(int cause) const;
    void WriteTag(DWORD tag);
    CString ReadText(size_t length, bool wide);
    DWORD Remember(const void* stored);
    void CheckMode(bool loading) const;

    CFile* m_file;
    bool m_loading;
    bool m_flushOnDelete;
    std::vector<BYTE> m_buffer;
    size_t m_bufferStart = 0;  // next byte to read
    size_t m_bufferEnd = 0;    // bytes held
    UINT m_schema = static_cast<UINT>(-1);
    // The index an object tag named, when ReadClass met one.
    DWORD m_objectIndex = 0;
    // Stored classes and objects share one count from 1 (0 is null).
    std::map<const void*, DWORD> m_storedIndex;
    struct Loaded {
        CObject* object;
        const CRuntimeClass* runtimeClass;
        UINT schema;
    };
    std::vector<Loaded> m_loaded{{nullptr, nullptr, 0}};
};
