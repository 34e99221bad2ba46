#include "tools/SystemVXD.h"

#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/Version.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint64_t NEW_HEADER_FIELD = 0x3C;
constexpr uint32_t LE_SIGNATURE = 0x0000454C;  // 'L' 'E', little-endian byte and word order
constexpr uint64_t RESOURCE_OFFSET_FIELD = 0xB8;
constexpr uint64_t RESOURCE_LENGTH_FIELD = 0xBC;
constexpr uint64_t RESOURCE_TYPE_SIZE = 3;
constexpr uint64_t RESOURCE_FLAGS_SIZE = 2;
constexpr size_t NAME_CHUNK = 256;

BOOL Fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

// The offset just past the first zero byte from offset on; false when the
// file ends first.
bool SkipPastZero(const FileBytes& file, uint64_t offset, uint64_t& next)
{
    BYTE chunk[NAME_CHUNK];
    while (offset < file.Size()) {
        size_t count = static_cast<size_t>(std::min<uint64_t>(NAME_CHUNK, file.Size() - offset));
        if (!file.Read(offset, chunk, count))
            return false;
        const BYTE* zero = std::find(chunk, chunk + count, 0);
        if (zero != chunk + count) {
            next = offset + static_cast<uint64_t>(zero - chunk) + 1;
            return true;
        }
        offset += count;
    }
    return false;
}

// The file offset of the resource; false with the last error set.
bool FindResource(const FileBytes& file, uint64_t& resource)
{
    uint16_t mz = 0;
    uint32_t header = 0;
    uint32_t signature = 0;
    if (!file.ReadLe16(0, mz) || mz != 0x5A4D || !file.ReadLe32(NEW_HEADER_FIELD, header) ||
        !file.ReadLe32(header, signature) || signature != LE_SIGNATURE)
        return Fail(ERROR_BAD_FORMAT);
    uint32_t offset = 0;
    uint32_t length = 0;
    if (!file.ReadLe32(uint64_t{header} + RESOURCE_OFFSET_FIELD, offset) ||
        !file.ReadLe32(uint64_t{header} + RESOURCE_LENGTH_FIELD, length))
        return Fail(ERROR_BAD_FORMAT);
    if (length == 0)
        return Fail(ERROR_RESOURCE_DATA_NOT_FOUND);
    resource = offset;
    return true;
}

// Walks the resource header (type, name, flags) to the data length and the data.
bool FindVersionData(const FileBytes& file, uint64_t resource, uint64_t& data, DWORD& length)
{
    uint64_t flags = 0;
    uint32_t declared = 0;
    if (!SkipPastZero(file, resource + RESOURCE_TYPE_SIZE, flags) ||
        !file.ReadLe32(flags + RESOURCE_FLAGS_SIZE, declared))
        return Fail(ERROR_BAD_FORMAT);
    data = flags + RESOURCE_FLAGS_SIZE + 4;
    length = declared & 0xFFFF;
    // The data must lie in the file, whatever its header claims.
    if (length > file.Size() - std::min(data, file.Size()))
        return Fail(ERROR_BAD_FORMAT);
    return true;
}

} // namespace

CSystemVXD::CSystemVXD() = default;

CSystemVXD::~CSystemVXD() = default;

BOOL CSystemVXD::ReadVxdVersionResource(LPCSTR path, DWORD* size, void* buffer)
{
    FileBytes file;
    uint64_t resource = 0;
    uint64_t data = 0;
    DWORD length = 0;
    if (!file.Open(path))
        return FALSE;
    if (!FindResource(file, resource)) {
        if (GetLastError() == ERROR_RESOURCE_DATA_NOT_FOUND)
            *size = 0;
        return FALSE;
    }
    if (!FindVersionData(file, resource, data, length))
        return FALSE;
    std::vector<BYTE> block(length);
    if (!file.Read(data, block.data(), length))
        return Fail(ERROR_READ_FAULT);
    // The version query trusts the block's own lengths, so they must stay within the data.
    if (!IsDriverVersionBlock(block.data(), block.size())) {
        *size = 0;
        return Fail(ERROR_RESOURCE_DATA_NOT_FOUND);
    }
    if (buffer == nullptr || *size < length) {
        *size = length;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memset(buffer, 0, *size);
    std::memcpy(buffer, block.data(), length);
    *size = length;
    SetLastError(0);
    return TRUE;
}

DWORD CSystemVXD::GetVxdVersionInfoSize(LPCSTR path)
{
    DWORD size = 0;
    if (ReadVxdVersionResource(path, &size, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return 0;
    SetLastError(0);
    return size;
}

BOOL CSystemVXD::GetVxdVersionInfo(LPCSTR path, DWORD length, void* buffer)
{
    return ReadVxdVersionResource(path, &length, buffer);
}
