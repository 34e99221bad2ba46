#include "storage/Scrambler.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Handles.h"

#include <algorithm>

namespace {

BYTE RotateLeft(BYTE value, unsigned count) {
    return static_cast<BYTE>((value << count) | (value >> (8 - count)));
}

BYTE RotateRight(BYTE value, unsigned count) {
    return static_cast<BYTE>((value >> count) | (value << (8 - count)));
}

BYTE SwapHalves(BYTE value) { return RotateLeft(value, 4); }

BYTE PositionTerm(DWORD position) { return static_cast<BYTE>(position % SCRAMBLE_POSITION_MODULUS); }

BYTE EncodeLegacy(BYTE plain, DWORD position, BYTE byteConstant) {
    return RotateLeft(static_cast<BYTE>(plain + PositionTerm(position)), SCRAMBLE_ROTATION) ^ byteConstant;
}

BYTE DecodeLegacy(BYTE stored, DWORD position, BYTE byteConstant) {
    return static_cast<BYTE>(RotateRight(stored ^ byteConstant, SCRAMBLE_ROTATION) - PositionTerm(position));
}

BYTE EncodeKeyed(BYTE plain, BYTE key) { return SwapHalves(static_cast<BYTE>(~plain ^ key)); }

BYTE DecodeKeyed(BYTE stored, BYTE key) { return static_cast<BYTE>(~SwapHalves(stored) ^ key); }

template <typename Transform>
void TransformLegacy(DWORD* position, BYTE* buffer, DWORD length, BYTE byteConstant, Transform transform) {
    for (DWORD i = 0; i < length; ++i)
        buffer[i] = transform(buffer[i], *position + i, byteConstant);
    *position += length;
}

// The key repeated from the start position's key byte on, in whole periods,
// enough for length bytes or at least KEY_STREAM_SIZE, so that the byte loops
// below run without an index wrap and vectorise.
constexpr size_t KEY_STREAM_SIZE = 4096;

std::vector<BYTE> KeyStream(const std::vector<BYTE>& key, ULONGLONG startPosition, size_t length) {
    const size_t period = key.size();
    std::vector<BYTE> stream((std::min(length, KEY_STREAM_SIZE) + period - 1) / period * period);
    size_t keyIndex = static_cast<size_t>(startPosition % period);
    for (BYTE& byte : stream) {
        byte = key[keyIndex];
        if (++keyIndex == period)
            keyIndex = 0;
    }
    return stream;
}

template <typename Transform>
void TransformWithStream(BYTE* buffer, size_t length, const std::vector<BYTE>& stream, Transform transform) {
    for (size_t done = 0; done < length; done += stream.size()) {
        const size_t count = std::min(stream.size(), length - done);
        BYTE* bytes = buffer + done;
        for (size_t i = 0; i < count; ++i)
            bytes[i] = transform(bytes[i], stream[i]);
    }
}

void TransformKeyed(BYTE* buffer, size_t length, const std::vector<BYTE>& key, ULONGLONG startPosition,
                    ScrambleDirection direction) {
    const std::vector<BYTE> stream = KeyStream(key, startPosition, length);
    // Lambdas, so that each loop is made with its transform inlined.
    if (direction == scrambleEncode)
        TransformWithStream(buffer, length, stream, [](BYTE x, BYTE k) { return EncodeKeyed(x, k); });
    else
        TransformWithStream(buffer, length, stream, [](BYTE x, BYTE k) { return DecodeKeyed(x, k); });
}

void Report(BYTE* buffer, DWORD length, ScrambleCallbackRecord* record) {
    if (record && record->callback)
        record->result = record->callback(buffer, length, 0, record->userValue);
}

bool CopyOnWrite(const ScrambleCallbackRecord* record) { return record && record->keepFile != 0; }

// The file's bytes mapped for the transform; an empty file maps nothing.
class MappedFile {
public:
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    explicit MappedFile(LPCSTR path, bool copyOnWrite) {
        m_file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER size{};
        if (m_file == INVALID_HANDLE_VALUE || !GetFileSizeEx(m_file, &size))
            return;
        if (size.QuadPart > 0xFFFFFFFF) {
            SetLastError(ERROR_FILE_TOO_LARGE);
            return;
        }
        m_length = static_cast<DWORD>(size.QuadPart);
        if (m_length == 0) {
            m_mapped = true;
            return;
        }
        m_mapping = CreateFileMappingA(m_file, nullptr, copyOnWrite ? PAGE_WRITECOPY : PAGE_READWRITE, 0, 0, nullptr);
        if (m_mapping == nullptr)
            return;
        m_view = static_cast<BYTE*>(MapViewOfFile(m_mapping, copyOnWrite ? FILE_MAP_COPY : FILE_MAP_WRITE, 0, 0, 0));
        m_mapped = m_view != nullptr;
    }
    ~MappedFile() {
        if (m_view)
            UnmapViewOfFile(m_view);
        if (m_mapping)
            CloseHandle(m_mapping);
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }

    bool Mapped() const { return m_mapped; }
    BYTE* Bytes() const { return m_view; }
    DWORD Length() const { return m_length; }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = nullptr;
    BYTE* m_view = nullptr;
    DWORD m_length = 0;
    bool m_mapped = false;
};

}  // namespace

void ScrambleLegacy(DWORD* position, BYTE* buffer, DWORD length, BYTE byteConstant) {
    TransformLegacy(position, buffer, length, byteConstant, EncodeLegacy);
}

void UnscrambleLegacy(DWORD* position, BYTE* buffer, DWORD length, BYTE byteConstant) {
    TransformLegacy(position, buffer, length, byteConstant, DecodeLegacy);
}

std::vector<BYTE> MakeScrambleKey(LPCSTR keyText, DWORD keyLength, DWORD keyConstant) {
    std::vector<BYTE> key(keyLength);
    for (DWORD i = 0; i < keyLength; ++i)
        key[i] = static_cast<BYTE>(keyConstant >> (8 * (i % 4))) ^ static_cast<BYTE>(keyText[i]);
    return key;
}

BOOL ScrambleKeyed(BYTE* buffer, DWORD length, LPCSTR keyText, DWORD keyLength, ULONGLONG startPosition,
                   ScrambleDirection direction, ScrambleCallbackRecord* record) {
    if (keyLength == 0)
        return FALSE;
    TransformKeyed(buffer, length, MakeScrambleKey(keyText, keyLength, SCRAMBLE_KEY_CONSTANT), startPosition,
                   direction);
    Report(buffer, length, record);
    return TRUE;
}

BOOL ScrambleKeyedFile(LPCSTR path, LPCSTR keyText, DWORD keyLength, ScrambleDirection direction,
                       ScrambleCallbackRecord* record) {
    const MappedFile file(path, CopyOnWrite(record));
    return file.Mapped() && ScrambleKeyed(file.Bytes(), file.Length(), keyText, keyLength, 0, direction, record);
}
