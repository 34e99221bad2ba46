#include "platform/FileBytes.h"

#include "platform/Errors.h"
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

template <typename Value, Value (*Load)(const BYTE*)>
bool ReadField(const FileBytes& file, uint64_t offset, Value& value) {
    BYTE bytes[sizeof(Value)];
    if (!file.Read(offset, bytes, sizeof bytes))
        return false;
    value = Load(bytes);
    return true;
}

} // namespace

FileBytes::~FileBytes() {
    if (m_descriptor >= 0)
        close(m_descriptor);
}

bool FileBytes::Open(LPCSTR path) {
    std::string native;
    if (!ToNativePath(path, native))
        return false;
    int descriptor = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        SetLastErrorForPath(native);
        return false;
    }
    struct stat facts;
    if (fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        close(descriptor);
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = descriptor;
    m_size = static_cast<uint64_t>(facts.st_size);
    return true;
}

bool FileBytes::Read(uint64_t offset, void* target, size_t count) const {
    if (offset > m_size || count > m_size - offset)
        return false;
    auto* bytes = static_cast<unsigned char*>(target);
    while (count > 0) {
        ssize_t got = pread(m_descriptor, bytes, count, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        bytes += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

bool FileBytes::ReadLe16(uint64_t offset, uint16_t& value) const { return ReadField<uint16_t, LoadLe16>(*this, offset, value); }

bool FileBytes::ReadLe32(uint64_t offset, uint32_t& value) const { return ReadField<uint32_t, LoadLe32>(*this, offset, value); }
