#include "PeResourceWriter.h"

#include "platform/Errors.h"
#include "platform/FileBytes.h"

#include "Unicode.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr size_t DIRECTORY_SIZE = 16;
constexpr size_t ENTRY_SIZE = 8;
constexpr size_t DATA_ENTRY_SIZE = 16;
constexpr size_t SECTION_HEADER_SIZE = 40;
constexpr uint32_t HIGH_BIT = 0x80000000;
constexpr uint32_t RESOURCE_CHARACTERISTICS = 0x40000040;  // initialised data, readable

void Store16(std::vector<BYTE>& bytes, size_t offset, uint32_t value) {
    bytes[offset] = static_cast<BYTE>(value);
    bytes[offset + 1] = static_cast<BYTE>(value >> 8);
}

void Store32(std::vector<BYTE>& bytes, size_t offset, uint32_t value) {
    Store16(bytes, offset, value & 0xFFFF);
    Store16(bytes, offset + 2, value >> 16);
}

size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

std::u16string Utf16Of(const std::string& text) {
    std::u16string units;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t at = 0; at < text.size();) {
        const DecodedCharacter decoded = DecodeUtf8(bytes + at, text.size() - at);
        const char32_t code = decoded.valid ? decoded.code : REPLACEMENT_CHARACTER;
        if (code >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
        at += decoded.length;
    }
    return units;
}

// A name of the tree: named entries come before ids, names in case-blind order.
struct TreeName {
    bool named;
    uint32_t id;
    std::u16string text;

    static TreeName Of(uint32_t id, const std::string& text) {
        return text.empty() ? TreeName{false, id, {}} : TreeName{true, 0, Utf16Of(text)};
    }
    std::u16string Folded() const {
        std::u16string folded = text;
        for (char16_t& unit : folded)
            if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
        return folded;
    }
    bool operator<(const TreeName& other) const {
        if (named != other.named) return named;
        return named ? Folded() < other.Folded() : id < other.id;
    }
};

using LanguageLevel = std::map<WORD, const PeResource*>;
using NameLevel = std::map<TreeName, LanguageLevel>;
using TypeLevel = std::map<TreeName, NameLevel>;

// Places every part of the section, then writes it.
class SectionBuilder {
public:
    SectionBuilder(const TypeLevel& tree, uint32_t virtualAddress) : m_tree(tree), m_virtualAddress(virtualAddress) {}

    std::vector<BYTE> Build() {
        PlaceDirectories();
        PlaceNames();
        PlaceData();
        m_bytes.assign(m_size, 0);
        WriteDirectory(0, m_tree.size(), CountNamed(m_tree));
        size_t typeIndex = 0;
        for (const auto& [type, names] : m_tree) {
            const size_t typeDirectory = m_directories[1 + typeIndex++];
            WriteEntry(0, typeIndex - 1, type, HIGH_BIT | static_cast<uint32_t>(typeDirectory));
            WriteNames(typeDirectory, names);
        }
        return std::move(m_bytes);
    }

private:
    template <typename Level>
    static size_t CountNamed(const Level& level) {
        return static_cast<size_t>(std::count_if(level.begin(), level.end(), [](const auto& each) { return each.first.named; }));
    }

    static size_t DirectorySize(size_t entries) { return DIRECTORY_SIZE + entries * ENTRY_SIZE; }

    // The root, then one directory per type, then one per name.
    void PlaceDirectories() {
        m_directories.push_back(0);
        m_size = DirectorySize(m_tree.size());
        for (const auto& [type, names] : m_tree) {
            m_directories.push_back(m_size);
            m_size += DirectorySize(names.size());
        }
        for (const auto& [type, names] : m_tree)
            for (const auto& [name, languages] : names) {
                m_directories.push_back(m_size);
                m_size += DirectorySize(languages.size());
            }
    }

    void PlaceName(const TreeName& name) {
        if (!name.named || m_names.count(name.text)) return;
        m_names[name.text] = m_size;
        m_size += 2 + name.text.size() * 2;
    }

    void PlaceNames() {
        for (const auto& [type, names] : m_tree) {
            PlaceName(type);
            for (const auto& [name, languages] : names) PlaceName(name);
        }
    }

    void PlaceData() {
        m_size = AlignUp(m_size, 4);
        size_t entries = 0;
        for (const auto& [type, names] : m_tree)
            for (const auto& [name, languages] : names) entries += languages.size();
        m_dataEntries = m_size;
        m_size += entries * DATA_ENTRY_SIZE;
        for (const auto& [type, names] : m_tree)
            for (const auto& [name, languages] : names)
                for (const auto& [language, resource] : languages) {
                    m_size = AlignUp(m_size, 8);
                    m_data.push_back(m_size);
                    m_size += resource->data.size();
                }
        m_size = AlignUp(m_size, 8);
    }

    void WriteDirectory(size_t offset, size_t entries, size_t named) {
        Store16(m_bytes, offset + 12, static_cast<uint32_t>(named));
        Store16(m_bytes, offset + 14, static_cast<uint32_t>(entries - named));
    }

    void WriteEntry(size_t directory, size_t index, const TreeName& name, uint32_t target) {
        const size_t offset = directory + DIRECTORY_SIZE + index * ENTRY_SIZE;
        if (name.named) {
            const size_t text = m_names.at(name.text);
            Store32(m_bytes, offset, HIGH_BIT | static_cast<uint32_t>(text));
            Store16(m_bytes, text, static_cast<uint32_t>(name.text.size()));
            for (size_t unit = 0; unit < name.text.size(); ++unit) Store16(m_bytes, text + 2 + unit * 2, name.text[unit]);
        } else {
            Store32(m_bytes, offset, name.id);
        }
        Store32(m_bytes, offset + 4, target);
    }

    void WriteNames(size_t directory, const NameLevel& names) {
        WriteDirectory(directory, names.size(), CountNamed(names));
        size_t index = 0;
        for (const auto& [name, languages] : names) {
            const size_t languageDirectory = m_directories[1 + m_tree.size() + m_nameIndex++];
            WriteEntry(directory, index++, name, HIGH_BIT | static_cast<uint32_t>(languageDirectory));
            WriteLanguages(languageDirectory, languages);
        }
    }

    void WriteLanguages(size_t directory, const LanguageLevel& languages) {
        WriteDirectory(directory, languages.size(), 0);
        size_t index = 0;
        for (const auto& [language, resource] : languages) {
            const size_t entry = m_dataEntries + m_resourceIndex * DATA_ENTRY_SIZE;
            const size_t data = m_data[m_resourceIndex++];
            WriteEntry(directory, index++, TreeName{false, language, {}}, static_cast<uint32_t>(entry));
            Store32(m_bytes, entry, static_cast<uint32_t>(m_virtualAddress + data));
            Store32(m_bytes, entry + 4, static_cast<uint32_t>(resource->data.size()));
            if (!resource->data.empty()) std::memcpy(m_bytes.data() + data, resource->data.data(), resource->data.size());
        }
    }

    const TypeLevel& m_tree;
    uint32_t m_virtualAddress;
    size_t m_size = 0;
    std::vector<size_t> m_directories;
    std::map<std::u16string, size_t> m_names;
    size_t m_dataEntries = 0;
    std::vector<size_t> m_data;
    size_t m_nameIndex = 0;
    size_t m_resourceIndex = 0;
    std::vector<BYTE> m_bytes;
};

// The fields of the headers that a new resource section changes.
struct ImageHeaders {
    size_t optional = 0;
    size_t resourceField = 0;
    size_t sectionTable = 0;
    size_t sectionCount = 0;
    uint32_t sectionAlignment = 0;
    uint32_t fileAlignment = 0;
    uint32_t headersSize = 0;
};

bool Within(const std::vector<BYTE>& image, size_t offset, size_t count) {
    return offset <= image.size() && count <= image.size() - offset;
}

bool ReadImageHeaders(const std::vector<BYTE>& image, ImageHeaders& headers) {
    if (!Within(image, 0, 0x40) || image[0] != 'M' || image[1] != 'Z') return false;
    const size_t header = LoadLe32(image.data() + 0x3C);
    if (!Within(image, header, 24) || std::memcmp(image.data() + header, "PE\0\0", 4) != 0) return false;
    headers.sectionCount = LoadLe16(image.data() + header + 6);
    const size_t optionalSize = LoadLe16(image.data() + header + 20);
    headers.optional = header + 24;
    headers.sectionTable = headers.optional + optionalSize;
    if (!Within(image, headers.optional, optionalSize) || optionalSize < 64 ||
        !Within(image, headers.sectionTable, headers.sectionCount * SECTION_HEADER_SIZE))
        return false;
    const BYTE* optional = image.data() + headers.optional;
    const uint16_t magic = LoadLe16(optional);
    if (magic != 0x10B && magic != 0x20B) return false;
    const size_t countField = magic == 0x10B ? 92 : 108;
    headers.resourceField = countField + 4 + 2 * 8;
    if (optionalSize < headers.resourceField + 8 || LoadLe32(optional + countField) <= 2) return false;
    headers.resourceField += headers.optional;
    headers.sectionAlignment = LoadLe32(optional + 32);
    headers.fileAlignment = LoadLe32(optional + 36);
    headers.headersSize = LoadLe32(optional + 60);
    const auto sensible = [](uint32_t alignment) { return alignment != 0 && alignment <= 0x10000 && (alignment & (alignment - 1)) == 0; };
    if (!sensible(headers.sectionAlignment) || !sensible(headers.fileAlignment)) return false;
    // Every offset derived below stays within the file, and so within the
    // 32-bit fields: headers that claim more than the file holds would place
    // the new section past its end or, wrapped, over the headers themselves.
    const size_t fileEnd = AlignUp(image.size(), headers.fileAlignment);
    return fileEnd <= 0xFFFFFFFF && headers.headersSize <= fileEnd;
}

struct SectionFacts {
    size_t header;
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
    uint64_t VirtualEnd() const { return uint64_t{virtualAddress} + std::max(virtualSize, rawSize); }
    uint64_t RawEnd() const { return uint64_t{rawOffset} + rawSize; }
};

std::vector<SectionFacts> ReadSectionFacts(const std::vector<BYTE>& image, const ImageHeaders& headers) {
    std::vector<SectionFacts> sections;
    for (size_t index = 0; index < headers.sectionCount; ++index) {
        const size_t header = headers.sectionTable + index * SECTION_HEADER_SIZE;
        const BYTE* bytes = image.data() + header;
        sections.push_back({header, LoadLe32(bytes + 12), LoadLe32(bytes + 8), LoadLe32(bytes + 16), LoadLe32(bytes + 20)});
    }
    return sections;
}

// The place of the new section: the resource section's own when nothing
// follows it in the file or in memory, else after every section, with a new
// header. False when the image has no room for that header or its sections
// do not fit the file.
bool ChooseSection(std::vector<BYTE>& image, const ImageHeaders& headers, SectionFacts& chosen) {
    const std::vector<SectionFacts> sections = ReadSectionFacts(image, headers);
    const uint32_t resourceAddress = LoadLe32(image.data() + headers.resourceField);
    uint64_t virtualEnd = 0;
    uint64_t rawEnd = 0;
    for (const SectionFacts& section : sections) {
        virtualEnd = std::max(virtualEnd, section.VirtualEnd());
        if (section.rawSize != 0) rawEnd = std::max(rawEnd, section.RawEnd());
    }
    // Sections that claim more than the file holds, or an image that would
    // outgrow 32-bit addresses, are not rewritten.
    if (rawEnd > AlignUp(image.size(), headers.fileAlignment) || virtualEnd > 0x7FFFFFFF) return false;
    for (const SectionFacts& section : sections)
        if (resourceAddress != 0 && section.virtualAddress == resourceAddress && section.VirtualEnd() == virtualEnd &&
            (section.rawSize == 0 || section.RawEnd() == rawEnd)) {
            chosen = section;
            chosen.rawOffset = static_cast<uint32_t>(AlignUp(section.rawSize == 0 ? rawEnd : section.rawOffset,
                                                             headers.fileAlignment));
            return true;
        }
    const size_t header = headers.sectionTable + sections.size() * SECTION_HEADER_SIZE;
    uint64_t firstData = headers.headersSize;
    for (const SectionFacts& section : sections)
        if (section.rawSize != 0) firstData = std::min<uint64_t>(firstData, section.rawOffset);
    if (header + SECTION_HEADER_SIZE > firstData || header + SECTION_HEADER_SIZE > image.size()) return false;
    std::memcpy(image.data() + header, ".rsrc\0\0\0", 8);
    Store16(image, headers.optional - 24 + 6, static_cast<uint32_t>(sections.size() + 1));
    Store32(image, header + 36, RESOURCE_CHARACTERISTICS);
    // In memory as in the file, the headers come before every section.
    chosen = SectionFacts{header,
                          static_cast<uint32_t>(AlignUp(std::max<uint64_t>(virtualEnd, headers.headersSize),
                                                        headers.sectionAlignment)),
                          0, 0,
                          static_cast<uint32_t>(AlignUp(std::max<uint64_t>(rawEnd, headers.headersSize),
                                                        headers.fileAlignment))};
    return chosen.virtualAddress >= virtualEnd;
}

}  // namespace

std::vector<BYTE> BuildResourceSection(const std::vector<PeResource>& resources, uint32_t virtualAddress) {
    TypeLevel tree;
    for (const PeResource& resource : resources)
        tree[TreeName::Of(resource.typeId, resource.typeName)][TreeName::Of(resource.nameId, resource.nameText)]
            [resource.language] = &resource;
    return SectionBuilder(tree, virtualAddress).Build();
}

DWORD ReplaceResourceSection(std::vector<BYTE>& image, const std::vector<PeResource>& resources) {
    ImageHeaders headers;
    if (!ReadImageHeaders(image, headers)) return ERROR_BAD_EXE_FORMAT;
    SectionFacts section{};
    if (!ChooseSection(image, headers, section)) return ERROR_NOT_SUPPORTED;
    std::vector<BYTE> bytes = BuildResourceSection(resources, section.virtualAddress);
    const size_t rawSize = AlignUp(bytes.size(), headers.fileAlignment);
    // Section offsets and sizes are 32-bit fields.
    if (uint64_t{section.virtualAddress} + rawSize > 0x7FFFFFFF || uint64_t{section.rawOffset} + rawSize > 0xFFFFFFFF)
        return ERROR_NOT_SUPPORTED;
    // What lay after the old section in the file (appended data) stays after the new one.
    const size_t oldEnd = section.rawSize == 0 ? section.rawOffset : section.RawEnd();
    std::vector<BYTE> trailer;
    if (oldEnd < image.size()) trailer.assign(image.begin() + static_cast<std::ptrdiff_t>(oldEnd), image.end());
    image.resize(section.rawOffset, 0);
    bytes.resize(rawSize, 0);
    image.insert(image.end(), bytes.begin(), bytes.end());
    image.insert(image.end(), trailer.begin(), trailer.end());
    Store32(image, section.header + 8, static_cast<uint32_t>(rawSize));
    Store32(image, section.header + 12, section.virtualAddress);
    Store32(image, section.header + 16, static_cast<uint32_t>(rawSize));
    Store32(image, section.header + 20, section.rawOffset);
    Store32(image, headers.resourceField, section.virtualAddress);
    Store32(image, headers.resourceField + 4, static_cast<uint32_t>(rawSize));
    Store32(image, headers.optional + 56,
            static_cast<uint32_t>(AlignUp(uint64_t{section.virtualAddress} + rawSize, headers.sectionAlignment)));
    return 0;
}
