// Program files (PE32, PE32+): their headers, sections and resource tree,
// every read checked against the file.
#pragma once

#include "platform/Base.h"
#include "platform/FileBytes.h"

#include <string>
#include <vector>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// One resource: type and name are ids, or texts when named.
struct PeResource {
    uint32_t typeId;
    std::string typeName;
    uint32_t nameId;
    std::string nameText;
    WORD language;
    std::vector<BYTE> data;
};

struct PeSection {
    uint64_t virtualAddress;
    uint64_t rawSize;
    uint64_t rawOffset;
};

struct PeDirectoryEntry {
    uint32_t name;
    uint32_t target;
};

class PeImage {
public:
    explicit PeImage(const FileBytes& file) : m_file(file) {}

    DWORD ReadHeaders();
    DWORD ReadVersionBlock(std::vector<BYTE>& block) const;
    // Every resource of the tree (three levels: type, name, language); false
    // for a tree that points outside the file's sections.
    bool ReadResources(std::vector<PeResource>& resources) const;

private:
    DWORD ReadDataDirectory(uint64_t optionalOffset, uint32_t optionalSize);
    DWORD ReadSections(uint64_t tableOffset, uint32_t count);
    // Reads bytes at a relative virtual address; the range must lie in the
    // file data of one section.
    bool ReadVirtual(uint64_t address, void* target, size_t count) const;
    bool ReadEntry(uint32_t directory, size_t index, PeDirectoryEntry& entry) const;
    // The first entry of a directory, or the one with the id given.
    bool FindEntry(uint32_t directory, bool anyEntry, uint32_t id, PeDirectoryEntry& entry) const;
    bool FindVersionData(uint32_t& dataAddress, uint32_t& dataSize) const;
    bool ReadDirectory(uint32_t directory, std::vector<PeDirectoryEntry>& entries) const;
    // A name of the tree: an id, or its text (UTF-8) for a named entry.
    bool ReadName(uint32_t name, uint32_t& id, std::string& text) const;

    const FileBytes& m_file;
    uint32_t m_resourceAddress = 0;
    std::vector<PeSection> m_sections;
};

#pragma GCC visibility pop
