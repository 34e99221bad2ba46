#include "platform/Archive.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr WORD nullTag = 0;
constexpr WORD newClassTag = 0xFFFF;
constexpr WORD classTag = 0x8000;
constexpr WORD bigObjectTag = 0x7FFF;
constexpr DWORD bigClassTag = 0x80000000u;
constexpr DWORD largestIndex = 0x3FFFFFFE;
constexpr UINT noSchema = static_cast<UINT>(-1);
constexpr size_t readChunk = 0x10000;

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*)
    : m_file(file),
      m_loading((mode & load) != 0),
      m_flushOnDelete((mode & bNoFlushOnDelete) == 0),
      m_buffer(static_cast<size_t>(std::max(bufferSize, 128))) {}

CArchive::~CArchive() {
    if (m_file == nullptr || m_loading || !m_flushOnDelete) return;
    try {
        Flush();
    } catch (const CException&) {
        // A destructor cannot report it; Close does.
    }
}

void CArchive::Fail(int cause) const {
    AfxThrowArchiveException(cause, m_file != nullptr ? static_cast<LPCSTR>(m_file->GetFilePath()) : nullptr);
}

void CArchive::CheckMode(bool loading) const {
    if (m_file == nullptr) Fail(CArchiveException::genericException);
    if (loading != m_loading) Fail(loading ? CArchiveException::writeOnly : CArchiveException::readOnly);
}

void CArchive::Flush() {
    if (m_file == nullptr || m_loading || m_bufferEnd == 0) return;
    m_file->Write(m_buffer.data(), static_cast<UINT>(m_bufferEnd));
    m_bufferEnd = 0;
}

void CArchive::Close() {
    Flush();
    m_file = nullptr;
}

void CArchive::Abort() { m_file = nullptr; }

void CArchive::Write(const void* buffer, UINT count) {
    CheckMode(false);
    const auto* bytes = static_cast<const BYTE*>(buffer);
    while (count > 0) {
        if (m_bufferEnd == m_buffer.size()) Flush();
        const size_t taken = std::min<size_t>(count, m_buffer.size() - m_bufferEnd);
        std::memcpy(m_buffer.data() + m_bufferEnd, bytes, taken);
        m_bufferEnd += taken;
        bytes += taken;
        count -= static_cast<UINT>(taken);
    }
}

void CArchive::FillBuffer() {
    m_bufferStart = 0;
    m_bufferEnd = m_file->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
}

UINT CArchive::Read(void* buffer, UINT count) {
    CheckMode(true);
    auto* bytes = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_bufferStart == m_bufferEnd) {
            FillBuffer();
            if (m_bufferEnd == 0) break;
        }
        const size_t taken = std::min<size_t>(count - done, m_bufferEnd - m_bufferStart);
        std::memcpy(bytes + done, m_buffer.data() + m_bufferStart, taken);
        m_bufferStart += taken;
        done += static_cast<UINT>(taken);
    }
    return done;
}

void CArchive::ReadExactly(void* buffer, UINT count) {
    if (Read(buffer, count) != count) Fail(CArchiveException::endOfFile);
}

CArchive& CArchive::operator>>(bool& value) {
    BYTE stored;
    Get(stored);
    value = stored != 0;
    return *this;
}

void CArchive::WriteString(LPCSTR text) { Write(text, static_cast<UINT>(std::strlen(text))); }

BOOL CArchive::ReadString(CString& text) {
    std::string line;
    char character;
    bool any = false;
    while (Read(&character, 1) == 1) {
        any = true;
        if (character == '\n') break;
        line += character;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text = CString(line.data(), static_cast<int>(line.size()));
    return any;
}

void CArchive::WriteCount(DWORD_PTR count) {
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (count < 0xFFFFFFFFu) {
        *this << static_cast<DWORD>(count);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFFu) << static_cast<ULONGLONG>(count);
}

DWORD_PTR CArchive::ReadCount() {
    WORD small;
    *this >> small;
    if (small != 0xFFFF) return small;
    DWORD middle;
    *this >> middle;
    if (middle != 0xFFFFFFFFu) return middle;
    ULONGLONG large;
    *this >> large;
    return static_cast<DWORD_PTR>(large);
}

CArchive& CArchive::operator<<(const CString& text) {
    const size_t length = static_cast<size_t>(text.GetLength());
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else {
        *this << static_cast<BYTE>(0xFF);
        if (length < 0xFFFE) {
            *this << static_cast<WORD>(length);
        } else {
            *this << static_cast<WORD>(0xFFFF);
            *this << static_cast<DWORD>(length);
        }
    }
    Write(static_cast<LPCSTR>(text), static_cast<UINT>(length));
    return *this;
}

// Read in pieces, so that a length that lies about the file fails at its
// end rather than asking for all that memory first.
CString CArchive::ReadText(size_t length, bool wide) {
    std::string bytes;
    const size_t total = wide ? length * 2 : length;
    while (bytes.size() < total) {
        const size_t piece = std::min(readChunk, total - bytes.size());
        const size_t start = bytes.size();
        bytes.resize(start + piece);
        ReadExactly(bytes.data() + start, static_cast<UINT>(piece));
    }
    if (!wide) return CString(bytes.data(), static_cast<int>(bytes.size()));
    std::u16string units(length, u'\0');
    std::memcpy(units.data(), bytes.data(), total);
    return CString(units.c_str(), static_cast<int>(length));
}

CArchive& CArchive::operator>>(CString& text) {
    bool wide = false;
    BYTE shortLength;
    *this >> shortLength;
    size_t length = shortLength;
    if (shortLength == 0xFF) {
        WORD wordLength;
        *this >> wordLength;
        if (wordLength == 0xFFFE) {
            wide = true;
            *this >> shortLength;
            length = shortLength;
            if (shortLength == 0xFF) *this >> wordLength;
        }
        if (!wide || shortLength == 0xFF) {
            length = wordLength;
            if (wordLength == 0xFFFF) {
                DWORD longLength;
                *this >> longLength;
                length = longLength;
            }
        }
    }
    text = ReadText(length, wide);
    return *this;
}

DWORD CArchive::Remember(const void* stored) {
    const auto index = static_cast<DWORD>(m_loading ? m_loaded.size() : m_storedIndex.size() + 1);
    if (index > largestIndex) Fail(CArchiveException::badIndex);
    if (!m_loading) m_storedIndex.emplace(stored, index);
    return index;
}

void CArchive::WriteTag(DWORD tag) {
    const bool isClass = (tag & bigClassTag) != 0;
    const DWORD index = tag & ~bigClassTag;
    if (index < bigObjectTag) {
        *this << static_cast<WORD>(index | (isClass ? classTag : 0));
        return;
    }
    *this << bigObjectTag << tag;
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass) {
    CheckMode(false);
    if (runtimeClass->m_wSchema == 0xFFFF) Fail(CArchiveException::badClass);
    auto stored = m_storedIndex.find(runtimeClass);
    if (stored != m_storedIndex.end()) {
        WriteTag(bigClassTag | stored->second);
        return;
    }
    const auto nameLength = static_cast<WORD>(std::strlen(runtimeClass->m_lpszClassName));
    *this << newClassTag << static_cast<WORD>(runtimeClass->m_wSchema) << nameLength;
    Write(runtimeClass->m_lpszClassName, nameLength);
    Remember(runtimeClass);
}

void CArchive::WriteObject(const CObject* object) {
    CheckMode(false);
    if (object == nullptr) {
        *this << nullTag;
        return;
    }
    auto stored = m_storedIndex.find(object);
    if (stored != m_storedIndex.end()) {
        WriteTag(stored->second);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    Remember(object);
    const_cast<CObject*>(object)->Serialize(*this);
}

CArchive& CArchive::operator<<(const CObject* object) {
    WriteObject(object);
    return *this;
}

CArchive& CArchive::operator>>(CObject*& object) {
    object = ReadObject(nullptr);
    return *this;
}

UINT CArchive::GetObjectSchema() {
    const UINT schema = m_schema;
    m_schema = noSchema;
    return schema;
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema) {
    CheckMode(true);
    WORD tag;
    *this >> tag;
    DWORD index = tag;
    if (tag == bigObjectTag) {
        *this >> index;
    } else if (tag != newClassTag) {
        index = (tag & classTag) != 0 ? bigClassTag | (tag & ~classTag) : tag;
    }
    const CRuntimeClass* runtimeClass = nullptr;
    UINT storedSchema = 0;
    if (tag == newClassTag) {
        WORD schemaWord;
        WORD nameLength;
        *this >> schemaWord >> nameLength;
        const CString name = ReadText(nameLength, false);
        runtimeClass = CRuntimeClass::FromName(name);
        storedSchema = schemaWord;
        if (runtimeClass == nullptr) Fail(CArchiveException::badClass);
        if ((runtimeClass->m_wSchema & VERSIONABLE_SCHEMA) == 0 && runtimeClass->m_wSchema != storedSchema)
            Fail(CArchiveException::badSchema);
        Remember(runtimeClass);
        m_loaded.push_back({nullptr, runtimeClass, storedSchema});
    } else if ((index & bigClassTag) != 0) {
        const DWORD classIndex = index & ~bigClassTag;
        if (classIndex >= m_loaded.size() || m_loaded[classIndex].runtimeClass == nullptr ||
            m_loaded[classIndex].object != nullptr)
            Fail(CArchiveException::badIndex);
        runtimeClass = m_loaded[classIndex].runtimeClass;
        storedSchema = m_loaded[classIndex].schema;
    } else {
        m_objectIndex = index;
        return nullptr;
    }
    if (requested != nullptr && !runtimeClass->IsDerivedFrom(requested)) Fail(CArchiveException::badClass);
    if (schema != nullptr) *schema = storedSchema;
    return const_cast<CRuntimeClass*>(runtimeClass);
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) {
    UINT schema = 0;
    const CRuntimeClass* runtimeClass = ReadClass(requested, &schema);
    if (runtimeClass == nullptr) {
        const DWORD index = m_objectIndex;
        if (index == nullTag) return nullptr;
        if (index >= m_loaded.size() || m_loaded[index].object == nullptr) Fail(CArchiveException::badIndex);
        CObject* object = m_loaded[index].object;
        if (requested != nullptr && !object->IsKindOf(requested)) Fail(CArchiveException::badClass);
        return object;
    }
    CObject* object = runtimeClass->CreateObject();
    if (object == nullptr) Fail(CArchiveException::badClass);
    Remember(object);
    const size_t index = m_loaded.size();
    m_loaded.push_back({object, runtimeClass, schema});
    const UINT outerSchema = m_schema;
    m_schema = schema;
    try {
        object->Serialize(*this);
    } catch (...) {
        // Nobody else can reach a half-loaded object.
        m_loaded[index].object = nullptr;
        delete object;
        throw;
    }
    m_schema = outerSchema;
    return object;
}
