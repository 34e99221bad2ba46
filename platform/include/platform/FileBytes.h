// Read-only access to byte ranges of a file, for the layer's and the tools'
// readers of file formats. Every read is checked against the file's size, so
// an offset taken from the file itself can never reach past its end.
#pragma once

#include "platform/Base.h"

#include <cstdint>

// Little-endian fields of stored structures.
inline uint16_t LoadLe16(const BYTE* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
inline uint32_t LoadLe32(const BYTE* bytes) {
    return static_cast<uint32_t>(LoadLe16(bytes)) | (static_cast<uint32_t>(LoadLe16(bytes + 2)) << 16);
}

class FileBytes {
public:
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    // A home-form or native path. False with the last error set when the file
    // cannot be opened or is a folder (ERROR_ACCESS_DENIED).
    bool Open(LPCSTR path);
    uint64_t Size() const { return m_size; }
    // False when any byte of the range lies outside the file or cannot be read.
    bool Read(uint64_t offset, void* target, size_t count) const;
    bool ReadLe16(uint64_t offset, uint16_t& value) const;
    bool ReadLe32(uint64_t offset, uint32_t& value) const;

private:
    int m_descriptor = -1;
    uint64_t m_size = 0;
};
