#include "PeImage.h"

#include "platform/Errors.h"
#include "platform/String.h"
#include "platform/Version.h"

#include "VersionBlock.h"

#include <cstring>

namespace {


constexpr size_t DOS_HEADER_SIZE = 0x40;
constexpr size_t DOS_NEW_HEADER_FIELD = 0x3C;
constexpr size_t FILE_HEADER_SIZE = 24;  // "PE\0\0" and the file header
constexpr size_t SECTION_HEADER_SIZE = 40;
constexpr WORD PE32_MAGIC = 0x10B;
constexpr WORD PE32_PLUS_MAGIC = 0x20B;
constexpr uint32_t RESOURCE_DIRECTORY_INDEX = 2;
constexpr uint32_t RT_VERSION = 16;
constexpr uint32_t SUBDIRECTORY_FLAG = 0x80000000;
constexpr size_t RESOURCE_DIRECTORY_SIZE = 16;
constexpr size_t RESOURCE_ENTRY_SIZE = 8;
constexpr size_t LARGEST_VERSION_BLOCK = 0xFFFF;  // its length is a 16-bit field

constexpr uint32_t NAMED_FLAG = 0x80000000;
constexpr size_t LARGEST_RESOURCE = 0x4000000;

}  // namespace

DWORD PeImage::ReadHeaders() {
    BYTE dos[DOS_HEADER_SIZE];
    if (!m_file.Read(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
        return ERROR_BAD_EXE_FORMAT;
    uint64_t headerOffset = LoadLe32(dos + DOS_NEW_HEADER_FIELD);
    BYTE header[FILE_HEADER_SIZE];
    if (!m_file.Read(headerOffset, header, sizeof header) || std::memcmp(header, "PE\0\0", 4) != 0)
        return ERROR_BAD_EXE_FORMAT;
    uint32_t sectionCount = LoadLe16(header + 6);
    uint32_t optionalSize = LoadLe16(header + 20);
    uint64_t optionalOffset = headerOffset + FILE_HEADER_SIZE;
    DWORD result = ReadSections(optionalOffset + optionalSize, sectionCount);
    return result != 0 ? result : ReadDataDirectory(optionalOffset, optionalSize);
}

DWORD PeImage::ReadSections(uint64_t tableOffset, uint32_t count) {
    std::vector<BYTE> table(static_cast<size_t>(count) * SECTION_HEADER_SIZE);
    if (!m_file.Read(tableOffset, table.data(), table.size()))
        return ERROR_BAD_EXE_FORMAT;
    for (size_t index = 0; index < count; ++index) {
        const BYTE* section = table.data() + index * SECTION_HEADER_SIZE;
        m_sections.push_back(PeSection{LoadLe32(section + 12), LoadLe32(section + 16), LoadLe32(section + 20)});
    }
    return 0;
}

DWORD PeImage::ReadDataDirectory(uint64_t optionalOffset, uint32_t optionalSize) {
    std::vector<BYTE> optional(optionalSize);
    if (optionalSize < 2 || !m_file.Read(optionalOffset, optional.data(), optional.size()))
        return ERROR_BAD_EXE_FORMAT;
    uint16_t magic = LoadLe16(optional.data());
    if (magic != PE32_MAGIC && magic != PE32_PLUS_MAGIC)
        return ERROR_BAD_EXE_FORMAT;
    size_t countField = magic == PE32_MAGIC ? 92 : 108;
    if (optionalSize < countField + 4)
        return ERROR_BAD_EXE_FORMAT;
    uint64_t entryCount = LoadLe32(optional.data() + countField);
    if (entryCount <= RESOURCE_DIRECTORY_INDEX)
        return ERROR_RESOURCE_TYPE_NOT_FOUND;
    size_t resourceField = countField + 4 + RESOURCE_DIRECTORY_INDEX * 8;
    if (optionalSize < resourceField + 8)
        return ERROR_BAD_EXE_FORMAT;
    m_resourceAddress = LoadLe32(optional.data() + resourceField);
    return m_resourceAddress != 0 ? 0 : ERROR_RESOURCE_TYPE_NOT_FOUND;
}

bool PeImage::ReadVirtual(uint64_t address, void* target, size_t count) const {
    for (const PeSection& section : m_sections) {
        if (address < section.virtualAddress)
            continue;
        uint64_t within = address - section.virtualAddress;
        if (within < section.rawSize && count <= section.rawSize - within)
            return m_file.Read(section.rawOffset + within, target, count);
    }
    return false;
}

bool PeImage::ReadEntry(uint32_t directory, size_t index, PeDirectoryEntry& entry) const {
    BYTE bytes[RESOURCE_ENTRY_SIZE];
    uint64_t address = uint64_t{m_resourceAddress} + directory + RESOURCE_DIRECTORY_SIZE + index * RESOURCE_ENTRY_SIZE;
    if (!ReadVirtual(address, bytes, sizeof bytes))
        return false;
    entry = PeDirectoryEntry{LoadLe32(bytes), LoadLe32(bytes + 4)};
    return true;
}

bool PeImage::FindEntry(uint32_t directory, bool anyEntry, uint32_t id, PeDirectoryEntry& entry) const {
    BYTE header[RESOURCE_DIRECTORY_SIZE];
    if (!ReadVirtual(uint64_t{m_resourceAddress} + directory, header, sizeof header))
        return false;
    size_t count = size_t{LoadLe16(header + 12)} + LoadLe16(header + 14);
    for (size_t index = 0; index < count; ++index) {
        if (!ReadEntry(directory, index, entry))
            return false;
        if (anyEntry || entry.name == id)
            return true;
    }
    return false;
}

// Type, name and language: exactly three levels, so a directory that points
// back at another can never be walked in circles.
bool PeImage::FindVersionData(uint32_t& dataAddress, uint32_t& dataSize) const {
    PeDirectoryEntry type{};
    PeDirectoryEntry name{};
    PeDirectoryEntry language{};
    if (!FindEntry(0, false, RT_VERSION, type) || !(type.target & SUBDIRECTORY_FLAG))
        return false;
    if (!FindEntry(type.target & ~SUBDIRECTORY_FLAG, true, 0, name) || !(name.target & SUBDIRECTORY_FLAG))
        return false;
    if (!FindEntry(name.target & ~SUBDIRECTORY_FLAG, true, 0, language) || (language.target & SUBDIRECTORY_FLAG))
        return false;
    BYTE data[8];
    if (!ReadVirtual(uint64_t{m_resourceAddress} + language.target, data, sizeof data))
        return false;
    dataAddress = LoadLe32(data);
    dataSize = LoadLe32(data + 4);
    return true;
}

DWORD PeImage::ReadVersionBlock(std::vector<BYTE>& block) const {
    uint32_t dataAddress = 0;
    uint32_t dataSize = 0;
    if (!FindVersionData(dataAddress, dataSize))
        return ERROR_RESOURCE_TYPE_NOT_FOUND;
    block.resize(std::min<size_t>(dataSize, LARGEST_VERSION_BLOCK));
    if (block.empty() || !ReadVirtual(dataAddress, block.data(), block.size()))
        return ERROR_RESOURCE_DATA_NOT_FOUND;
    VersionBlock reader(block.data(), block.size());
    VersionNode root;
    if (!reader.IsWide() || !reader.ReadRoot(root) || root.key != VERSION_ROOT_KEY)
        return ERROR_RESOURCE_DATA_NOT_FOUND;
    if (root.valueBytes != 0 && !HasFixedFileInfo(reader, root))
        return ERROR_RESOURCE_DATA_NOT_FOUND;
    block.resize(root.end);
    return 0;
}


bool PeImage::ReadDirectory(uint32_t directory, std::vector<PeDirectoryEntry>& entries) const {
    BYTE header[RESOURCE_DIRECTORY_SIZE];
    if (!ReadVirtual(uint64_t{m_resourceAddress} + directory, header, sizeof header))
        return false;
    const size_t count = size_t{LoadLe16(header + 12)} + LoadLe16(header + 14);
    entries.resize(count);
    for (size_t index = 0; index < count; ++index)
        if (!ReadEntry(directory, index, entries[index]))
            return false;
    return true;
}

bool PeImage::ReadName(uint32_t name, uint32_t& id, std::string& text) const {
    id = name;
    if (!(name & NAMED_FLAG))
        return true;
    const uint64_t address = uint64_t{m_resourceAddress} + (name & ~NAMED_FLAG);
    BYTE length[2];
    if (!ReadVirtual(address, length, sizeof length))
        return false;
    std::u16string units(LoadLe16(length), u'\0');
    if (!ReadVirtual(address + 2, units.data(), units.size() * 2))
        return false;
    text = static_cast<LPCSTR>(CString(units.c_str(), static_cast<int>(units.size())));
    return true;
}

// Exactly three levels, each read once, so a directory that points back at
// another is never walked in circles.
bool PeImage::ReadResources(std::vector<PeResource>& resources) const {
    std::vector<PeDirectoryEntry> types;
    if (!ReadDirectory(0, types))
        return false;
    size_t total = 0;
    for (const PeDirectoryEntry& type : types) {
        std::vector<PeDirectoryEntry> names;
        if (!(type.target & SUBDIRECTORY_FLAG) || !ReadDirectory(type.target & ~SUBDIRECTORY_FLAG, names))
            return false;
        for (const PeDirectoryEntry& name : names) {
            std::vector<PeDirectoryEntry> languages;
            if (!(name.target & SUBDIRECTORY_FLAG) || !ReadDirectory(name.target & ~SUBDIRECTORY_FLAG, languages))
                return false;
            for (const PeDirectoryEntry& language : languages) {
                PeResource resource{};
                BYTE data[8];
                if ((language.target & SUBDIRECTORY_FLAG) || !ReadName(type.name, resource.typeId, resource.typeName) ||
                    !ReadName(name.name, resource.nameId, resource.nameText) ||
                    !ReadVirtual(uint64_t{m_resourceAddress} + language.target, data, sizeof data))
                    return false;
                resource.language = static_cast<WORD>(language.name);
                const uint32_t size = LoadLe32(data + 4);
                total += size;
                if (total > LARGEST_RESOURCE)
                    return false;
                resource.data.resize(size);
                if (size != 0 && !ReadVirtual(LoadLe32(data), resource.data.data(), size))
                    return false;
                resources.push_back(std::move(resource));
            }
        }
    }
    return true;
}
