// Version blocks built byte by byte, in the UTF-16 form of program files and
// the 8-bit form of driver files, the program and driver files that hold them,
// and a temporary folder to write images into.
#pragma once

#include "platform/Base.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;

inline void Put16(Bytes& bytes, size_t offset, uint32_t value) {
    bytes[offset] = static_cast<BYTE>(value);
    bytes[offset + 1] = static_cast<BYTE>(value >> 8);
}

inline void Put32(Bytes& bytes, size_t offset, uint32_t value) {
    Put16(bytes, offset, value & 0xFFFF);
    Put16(bytes, offset + 2, value >> 16);
}

inline void Append16(Bytes& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 2);
    Put16(bytes, bytes.size() - 2, value);
}

inline void Append32(Bytes& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 4);
    Put32(bytes, bytes.size() - 4, value);
}

inline void PadTo4(Bytes& bytes) { bytes.resize((bytes.size() + 3) & ~size_t{3}); }

// One node of a version block; value holds its bytes as stored.
struct VersionNodeSpec {
    std::u16string key;
    WORD type = 0;
    WORD valueLength = 0;
    Bytes value;
    std::vector<VersionNodeSpec> children;
};

// Nodes start at multiples of 4, so alignment inside a node is alignment in the block.
inline Bytes EncodeNode(const VersionNodeSpec& node, bool wide) {
    Bytes bytes;
    Append16(bytes, 0);
    Append16(bytes, node.valueLength);
    if (wide)
        Append16(bytes, node.type);
    for (char16_t unit : node.key)
        wide ? Append16(bytes, unit) : bytes.push_back(static_cast<BYTE>(unit));
    wide ? Append16(bytes, 0) : bytes.push_back(0);
    PadTo4(bytes);
    bytes.insert(bytes.end(), node.value.begin(), node.value.end());
    for (const VersionNodeSpec& child : node.children) {
        PadTo4(bytes);
        Bytes encoded = EncodeNode(child, wide);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    Put16(bytes, 0, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

inline Bytes FixedFileInfo(DWORD versionMS, DWORD versionLS) {
    Bytes info;
    for (DWORD field : {0xFEEF04BDu, 0x00010000u, versionMS, versionLS, versionMS, versionLS, 0x3Fu, 0u, 0x40004u,
                        1u, 0u, 0u, 0u})
        Append32(info, field);
    return info;
}

inline VersionNodeSpec TextValue(const std::u16string& key, const std::u16string& text, bool wide) {
    VersionNodeSpec node{key, 1, 0, {}, {}};
    for (char16_t unit : text)
        wide ? Append16(node.value, unit) : node.value.push_back(static_cast<BYTE>(unit));
    wide ? Append16(node.value, 0) : node.value.push_back(0);
    node.valueLength = static_cast<WORD>(wide ? text.size() + 1 : node.value.size());
    return node;
}

// A block with the fixed part, one text table 040904B0 and one translation.
inline Bytes VersionBlockBytes(DWORD versionMS, DWORD versionLS, bool wide,
                               const std::u16string& description = u"Cabinet tools") {
    Bytes translation;
    Append32(translation, 0x04B00409);
    VersionNodeSpec table{u"040904B0", 1, 0, {}, {}};
    table.children = {TextValue(u"CompanyName", u"Vantrel", wide), TextValue(u"FileVersion", u"5.0.2195.1", wide),
                      TextValue(u"FileDescription", description, wide)};
    VersionNodeSpec root{u"VS_VERSION_INFO", 0, 52, FixedFileInfo(versionMS, versionLS), {}};
    root.children = {VersionNodeSpec{u"StringFileInfo", 1, 0, {}, {table}},
                     VersionNodeSpec{u"VarFileInfo", 1, 0, {},
                                     {VersionNodeSpec{u"Translation", 0, 4, translation, {}}}}};
    return EncodeNode(root, wide);
}

constexpr size_t LE_HEADER = 0x80;
constexpr size_t RESOURCE = 0x150;

// A driver file whose version resource, named by name (an ordinal or a text
// with its zero), lies last in the file.
inline Bytes LeImage(const Bytes& block, const Bytes& name = {0xFF, 0x01, 0x00}, uint32_t lengthHighBits = 0) {
    Bytes image(RESOURCE);
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, LE_HEADER);
    std::memcpy(image.data() + LE_HEADER, "LE\0\0", 4);
    Put32(image, LE_HEADER + 0xB8, RESOURCE);
    Bytes resource = {0xFF, 0x10, 0x00};
    resource.insert(resource.end(), name.begin(), name.end());
    Append16(resource, 0x0030);
    Append32(resource, lengthHighBits | static_cast<uint32_t>(block.size()));
    resource.insert(resource.end(), block.begin(), block.end());
    Put32(image, LE_HEADER + 0xBC, static_cast<uint32_t>(resource.size()));
    image.insert(image.end(), resource.begin(), resource.end());
    return image;
}

// Where the parts of a built program file lie, so that a case can break one of them.
struct PeLayout {
    static constexpr size_t HEADER = 0x40;  // "PE\0\0"
    static constexpr size_t OPTIONAL = HEADER + 24;
    static constexpr size_t RESOURCES = 0x200;
    static constexpr uint32_t RESOURCE_ADDRESS = 0x1000;
    static constexpr size_t TYPE_DIRECTORY = RESOURCES;
    static constexpr size_t NAME_DIRECTORY = RESOURCES + 0x18;
    static constexpr size_t LANGUAGE_DIRECTORY = RESOURCES + 0x30;
    static constexpr size_t DATA_ENTRY = RESOURCES + 0x48;
    static constexpr size_t BLOCK = RESOURCES + 0x58;
    bool plus;
    size_t SectionTable() const { return OPTIONAL + (plus ? 240 : 224); }
    size_t EntryCountField() const { return OPTIONAL + (plus ? 108 : 92); }
    size_t ResourceDirectoryField() const { return EntryCountField() + 4 + 2 * 8; }
};

inline void AppendDirectory(Bytes& bytes, uint32_t id, uint32_t target) {
    bytes.resize(bytes.size() + 12);
    Append16(bytes, 0);  // named entries
    Append16(bytes, 1);  // id entries
    Append32(bytes, id);
    Append32(bytes, target);
}

// A program file with one section that holds the resource tree and, last in
// the file, the version block.
inline Bytes PeImage(bool plus, const Bytes& block) {
    PeLayout layout{plus};
    Bytes image(PeLayout::RESOURCES);
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, PeLayout::HEADER);
    std::memcpy(image.data() + PeLayout::HEADER, "PE\0\0", 4);
    Put16(image, PeLayout::HEADER + 4, plus ? 0x8664 : 0x14C);
    Put16(image, PeLayout::HEADER + 6, 1);
    Put16(image, PeLayout::HEADER + 20, plus ? 240 : 224);
    Put16(image, PeLayout::OPTIONAL, plus ? 0x20B : 0x10B);
    Put32(image, layout.EntryCountField(), 16);
    size_t sectionSize = PeLayout::BLOCK - PeLayout::RESOURCES + block.size();
    Put32(image, layout.ResourceDirectoryField(), PeLayout::RESOURCE_ADDRESS);
    Put32(image, layout.ResourceDirectoryField() + 4, static_cast<uint32_t>(sectionSize));
    size_t section = layout.SectionTable();
    std::memcpy(image.data() + section, ".rsrc", 5);
    Put32(image, section + 8, static_cast<uint32_t>(sectionSize));
    Put32(image, section + 12, PeLayout::RESOURCE_ADDRESS);
    Put32(image, section + 16, static_cast<uint32_t>(sectionSize));
    Put32(image, section + 20, PeLayout::RESOURCES);

    AppendDirectory(image, 16, 0x80000000 | 0x18);
    AppendDirectory(image, 1, 0x80000000 | 0x30);
    AppendDirectory(image, 0x409, 0x48);
    Append32(image, PeLayout::RESOURCE_ADDRESS + 0x58);
    Append32(image, static_cast<uint32_t>(block.size()));
    Append32(image, 0);
    Append32(image, 0);
    image.insert(image.end(), block.begin(), block.end());
    return image;
}

// A real temporary folder for the files of one test.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vnversion-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string WriteFile(const std::string& name, const Bytes& bytes) const {
        std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::filesystem::path m_folder;
};
