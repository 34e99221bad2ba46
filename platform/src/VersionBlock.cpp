/*
 * Parses version blocks in both the UTF-16 and the 8-bit form, using offsets from the block's
 * start. The constructor picks the form once, and ReadNode and ReadKey follow it. ReadNode checks
 * a node against its parent's end and clamps the value and children to the node, so callers may
 * use those offsets directly. FindChild descends one level at a time by key.
 */
#include "VersionBlock.h"

#include "platform/FileBytes.h"
#include "platform/String.h"
#include "platform/Text.h"
#include "platform/Version.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t WIDE_HEADER = 6;
constexpr size_t NARROW_HEADER = 4;
constexpr WORD TEXT_TYPE = 1;

} // namespace

// Keeps only the pointer, so data must outlive the object. A block too short to hold the deciding
// byte counts as UTF-16.
VersionBlock::VersionBlock(const BYTE* data, size_t size)
    // The 8-bit form has its key where the UTF-16 form has its type (0 or 1).
    : m_data(data), m_size(size), m_wide(size < NARROW_HEADER + 1 || data[NARROW_HEADER] <= TEXT_TYPE) {}

// Sets keyEnd just past the terminating zero, and fails if no zero comes before end.
bool VersionBlock::ReadKey(size_t offset, size_t end, VersionNode& node, size_t& keyEnd) const {
    if (!m_wide) {
        const BYTE* key = m_data + offset;
        const BYTE* zero = std::find(key, m_data + end, 0);
        if (zero == m_data + end)
            return false;
        node.key.assign(reinterpret_cast<const char*>(key), static_cast<size_t>(zero - key));
        keyEnd = static_cast<size_t>(zero - m_data) + 1;
        return true;
    }
    std::u16string key;
    for (size_t at = offset; at + 2 <= end; at += 2) {
        char16_t unit = LoadLe16(m_data + at);
        if (unit == 0) {
            node.key = key.empty() ? std::string() : std::string(CString(key.c_str()));
            keyEnd = at + 2;
            return true;
        }
        key += unit;
    }
    return false;
}

bool VersionBlock::ReadNode(size_t offset, size_t limit, VersionNode& node) const {
    size_t header = m_wide ? WIDE_HEADER : NARROW_HEADER;
    // Testing offset first keeps the unsigned subtraction from wrapping.
    if (offset >= limit || limit - offset < header)
        return false;
    size_t length = LoadLe16(m_data + offset);
    // A length below the header, such as zero padding, ends a walk over children; accepting it
    // could leave the walk stuck at one offset.
    if (length < header || length > limit - offset)
        return false;
    node.end = offset + length;
    size_t keyEnd = 0;
    if (!ReadKey(offset + header, node.end, node, keyEnd))
        return false;
    size_t declared = LoadLe16(m_data + offset + 2);
    bool text = m_wide && LoadLe16(m_data + offset + 4) == TEXT_TYPE;
    // For a UTF-16 root keyed VS_VERSION_INFO the key ends at 6 + 32 = 38, so the value starts at
    // 40; with 52 value bytes the children start at 92.
    node.valueOffset = std::min(AlignUp(keyEnd), node.end);
    // Text values in the UTF-16 form declare their length in 16-bit units, others in bytes.
    node.valueBytes = std::min(text ? declared * 2 : declared, node.end - node.valueOffset);
    node.childrenOffset = std::min(AlignUp(node.valueOffset + node.valueBytes), node.end);
    return true;
}

bool VersionBlock::FindChild(const VersionNode& parent, const char* key, VersionNode& child) const {
    bool found = false;
    ForEachChild(parent, [&](const VersionNode& candidate) {
        // The walk has no early exit, so found keeps a later duplicate from replacing the first
        // match.
        if (!found && lstrcmpiA(candidate.key.c_str(), key) == 0) {
            child = candidate;
            found = true;
        }
    });
    return found;
}

bool HasFixedFileInfo(const VersionBlock& block, const VersionNode& root) {
    // The size test must come first, as it guarantees the four signature bytes exist.
    return root.valueBytes >= sizeof(VS_FIXEDFILEINFO) &&
           LoadLe32(block.Data() + root.valueOffset) == VS_FFI_SIGNATURE;
}
