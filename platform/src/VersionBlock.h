// The nodes of a version block. Each node is a length, a value length, in the
// UTF-16 form a type, then a zero-ended key, its value and its children, each
// part starting at a multiple of 4 bytes from the start of the block. The
// older 8-bit form of driver files has no type and 8-bit keys.
#pragma once

#include "platform/Base.h"

#include <cstddef>
#include <string>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

struct VersionNode {
    size_t end = 0;
    std::string key;  // UTF-8
    size_t valueOffset = 0;
    size_t valueBytes = 0;
    size_t childrenOffset = 0;
};

// Reads nodes of a block without trusting its lengths: a node never reaches
// past its parent, and every child starts after the one before it.
class VersionBlock {
public:
    VersionBlock(const BYTE* data, size_t size);

    bool IsWide() const { return m_wide; }
    const BYTE* Data() const { return m_data; }
    bool ReadRoot(VersionNode& root) const { return ReadNode(0, m_size, root); }
    // The first child whose key equals key without case.
    bool FindChild(const VersionNode& parent, const char* key, VersionNode& child) const;

    template <typename Visit>
    void ForEachChild(const VersionNode& parent, Visit visit) const {
        VersionNode child;
        for (size_t offset = parent.childrenOffset; ReadNode(offset, parent.end, child); offset = AlignUp(child.end))
            visit(child);
    }

    static size_t AlignUp(size_t offset) { return (offset + 3) & ~static_cast<size_t>(3); }

private:
    bool ReadNode(size_t offset, size_t limit, VersionNode& node) const;
    bool ReadKey(size_t offset, size_t end, VersionNode& node, size_t& keyEnd) const;

    const BYTE* m_data;
    size_t m_size;
    bool m_wide;
};

// The root's value is a VS_FIXEDFILEINFO with its signature.
bool HasFixedFileInfo(const VersionBlock& block, const VersionNode& root);

// The key of the root node and of the text tables.
constexpr const char* VERSION_ROOT_KEY = "VS_VERSION_INFO";
constexpr const char* STRING_FILE_INFO_KEY = "StringFileInfo";

// A block of GetFileVersionInfoA: the file's block (rawLength bytes), a
// marker, then room for the UTF-8 copy of each text value, 3 bytes for each
// UTF-16 unit of the block, so the copies of different values never overlap.
constexpr BYTE ANSI_AREA_MARKER[4] = {'V', 'N', 'A', '8'};
inline size_t AnsiAreaOffset(size_t rawLength) { return VersionBlock::AlignUp(rawLength); }
inline size_t AnsiTextOffset(size_t rawLength, size_t valueOffset) {
    return AnsiAreaOffset(rawLength) + sizeof ANSI_AREA_MARKER + valueOffset / 2 * 3;
}
inline size_t AnsiBlockSize(size_t rawLength) { return AnsiTextOffset(rawLength, AnsiAreaOffset(rawLength)) + 4; }
// Room for a value's copy with its zero.
inline size_t AnsiTextCapacity(const VersionNode& node) { return node.valueBytes / 2 * 3 + 1; }

#pragma GCC visibility pop
