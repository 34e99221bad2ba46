#include "storage/Scrambler.h"

#include "platform/Errors.h"
#include "platform/Files.h"

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

void TransformKeyed(BYTE* buffer, size_t length, const std::vector<BYTE>& key, ULONGLONG startPosition,
                    ScrambleDirection direction) {
    size_t keyIndex = static_cast<size_t>(startPosition % key.size());
    for (size_t i = 0; i < length; ++i) {
        buffer[i] = direction == scrambleEncode ? EncodeKeyed(buffer[i], key[keyIndex])
                                                : DecodeKeyed(buffer[i], key[keyIndex]);
        if (++keyIndex == key.size())
            keyIndex = 0;
    }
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
        std::string native;
        if (!ToNativePath(path, native))
            return;
        m_descriptor = open(native.c_str(), O_RDWR | O_CLOEXEC);
        if (m_descriptor < 0) {
            SetLastErrorForPath(native);
            return;
        }
        struct stat facts{};
        if (fstat(m_descriptor, &facts) != 0) {
            SetLastErrorFromErrno();
            return;
        }
        if (facts.st_size > 0xFFFFFFFF) {
            SetLastError(ERROR_FILE_TOO_LARGE);
            return;
        }
        m_length = static_cast<DWORD>(facts.st_size);
        if (m_length == 0) {
            m_mapped = true;
            return;
        }
        void* view = mmap(nullptr, m_length, PROT_READ | PROT_WRITE, copyOnWrite ? MAP_PRIVATE : MAP_SHARED,
                          m_descriptor, 0);
        if (view == MAP_FAILED) {
            SetLastErrorFromErrno();
            return;
        }
        m_view = static_cast<BYTE*>(view);
        m_mapped = true;
    }
    ~MappedFile() {
        if (m_view)
            munmap(m_view, m_length);
        if (m_descriptor >= 0)
            close(m_descriptor);
    }

    bool Mapped() const { return m_mapped; }
    BYTE* Bytes() const { return m_view; }
    DWORD Length() const { return m_length; }

private:
    int m_descriptor = -1;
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
