// GetFileVersionInfoSizeA, GetFileVersionInfoA, VerQueryValueA and the check
// of a driver's 8-bit block.
#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/String.h"
#include "platform/Text.h"
#include "platform/Version.h"

#include "PeVersionResource.h"
#include "VersionBlock.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The file's version block, or 0 with the last error set.
bool ReadFileVersionBlock(LPCSTR fileName, std::vector<BYTE>& block) {
    FileBytes file;
    if (!file.Open(fileName))
        return false;
    DWORD result = ReadPeVersionBlock(file, block);
    // Also runs on success, which resets the last error to 0.
    SetLastError(result);
    return result == 0;
}

// A UTF-16 text value as UTF-8 into its room behind the block.
void CopyTextAsAnsi(const VersionBlock& block, const VersionNode& node, BYTE* target) {
    std::u16string text;
    // Ends at the first zero or at the value's end, so a text without a terminator is accepted.
    for (size_t at = node.valueOffset; at + 2 <= node.valueOffset + node.valueBytes; at += 2) {
        char16_t unit = LoadLe16(block.Data() + at);
        if (unit == 0)
            break;
        text += unit;
    }
    CString ansi(text.c_str());
    // The extra byte is the terminating zero. A UTF-16 unit needs at most 3 bytes of UTF-8, so 5
    // units take at most 16 bytes with it.
    std::memcpy(target, static_cast<LPCSTR>(ansi), static_cast<size_t>(ansi.GetLength()) + 1);
}

void CopyTextsAsAnsi(BYTE* data, size_t rawLength) {
    VersionBlock block(data, rawLength);
    VersionNode root;
    VersionNode strings;
    // A block without string tables is no error; there is simply nothing to copy.
    if (!block.ReadRoot(root) || !block.FindChild(root, STRING_FILE_INFO_KEY, strings))
        return;
    // Two levels lie below StringFileInfo: the tables, then the named strings in each.
    block.ForEachChild(strings, [&](const VersionNode& table) {
        block.ForEachChild(table, [&](const VersionNode& value) {
            // The place follows from the value's offset alone, so FindTextValue can compute it
            // again. With rawLength 100 and a value at 40 it is 100 + 4 + 60 = 164.
            CopyTextAsAnsi(block, value, data + AnsiTextOffset(rawLength, value.valueOffset));
        });
    });
}

// Empty pieces are dropped, so leading, doubled and trailing backslashes do not matter.
// "\StringFileInfo\040904B0\ProductName" gives three keys, while "\" gives none and so means the
// root.
std::vector<std::string> SplitSubBlock(LPCSTR subBlock) {
    std::vector<std::string> keys;
    std::string_view rest(subBlock);
    while (!rest.empty()) {
        size_t separator = rest.find('\\');
        std::string_view key = rest.substr(0, separator);
        if (!key.empty())
            keys.emplace_back(key);
        rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    }
    return keys;
}

// Exactly three keys: StringFileInfo, a table and a string name. Other paths yield the value's raw
// bytes.
bool IsTextValuePath(const std::vector<std::string>& keys) {
    return keys.size() == 3 && lstrcmpiA(keys[0].c_str(), STRING_FILE_INFO_KEY) == 0;
}

// The value of a text node: the UTF-8 copy behind a UTF-16 block, the text
// itself in an 8-bit block, which must end within its value.
bool FindTextValue(const VersionBlock& block, size_t rawLength, const VersionNode& node, LPCSTR& text) {
    if (block.IsWide()) {
        // The marker lies behind the block's own length, so a UTF-16 buffer must extend that far,
        // as one filled by GetFileVersionInfoA does.
        const BYTE* marker = block.Data() + AnsiAreaOffset(rawLength);
        if (std::memcmp(marker, ANSI_AREA_MARKER, sizeof ANSI_AREA_MARKER) != 0)
            return false;
        text = reinterpret_cast<LPCSTR>(block.Data() + AnsiTextOffset(rawLength, node.valueOffset));
        return true;
    }
    text = reinterpret_cast<LPCSTR>(block.Data() + node.valueOffset);
    // The search stays within the value, so the strlen in FindValue cannot run past it; an empty
    // value fails.
    return std::memchr(text, 0, node.valueBytes) != nullptr;
}

// The value the keys name, from the root down.
bool FindValue(const VersionBlock& block, size_t rawLength, const std::vector<std::string>& keys, const void*& value,
               size_t& size) {
    VersionNode node;
    if (!block.ReadRoot(node))
        return false;
    for (const std::string& key : keys) {
        // A copy is needed because FindChild assigns to node while its walk still reads the
        // parent's end.
        VersionNode parent = node;
        if (!block.FindChild(parent, key.c_str(), node))
            return false;
    }
    // The root's value is returned only if it is a signed fixed info structure.
    if (keys.empty() && !HasFixedFileInfo(block, node))
        return false;
    if (IsTextValuePath(keys)) {
        LPCSTR text = nullptr;
        if (!FindTextValue(block, rawLength, node, text))
            return false;
        value = text;
        // Counts bytes of the 8-bit text with its zero: "1.0" gives 4.
        size = std::strlen(text) + 1;
        return true;
    }
    value = block.Data() + node.valueOffset;
    size = node.valueBytes;
    return true;
}

} // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
    if (handle != nullptr)
        *handle = 0;
    std::vector<BYTE> block;
    if (!ReadFileVersionBlock(fileName, block))
        return 0;
    // Larger than the file's block because of the UTF-8 area: 100 raw bytes need 100 + 4 + 150 + 4
    // = 258.
    return static_cast<DWORD>(AnsiBlockSize(block.size()));
}

// Reads the file again, so the size is checked against the block as it is now, not as it was when
// the caller asked for the size. The handle is ignored.
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
    std::vector<BYTE> block;
    if (!ReadFileVersionBlock(fileName, block))
        return FALSE;
    size_t blockSize = AnsiBlockSize(block.size());
    if (data == nullptr || size < blockSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* bytes = static_cast<BYTE*>(data);
    // Zeroing first makes any text room that is not filled later read as an empty string.
    std::memset(bytes, 0, blockSize);
    std::memcpy(bytes, block.data(), block.size());
    std::memcpy(bytes + AnsiAreaOffset(block.size()), ANSI_AREA_MARKER, sizeof ANSI_AREA_MARKER);
    // Must follow the copy of the block, since it parses the nodes from bytes itself.
    CopyTextsAsAnsi(bytes, block.size());
    return TRUE;
}

// The result points into data, so it stays valid only as long as that buffer and must not be freed
// separately. On failure buffer and length are left untouched.
BOOL VerQueryValueA(LPCVOID data, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
    // No size is passed in, so the root's length word sets the bounds. It also locates the UTF-8
    // area, and must therefore equal the block length used when the buffer was filled.
    size_t rawLength = LoadLe16(static_cast<const BYTE*>(data));
    VersionBlock block(static_cast<const BYTE*>(data), rawLength);
    const void* value = nullptr;
    size_t size = 0;
    if (!FindValue(block, rawLength, SplitSubBlock(subBlock), value, size)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    *buffer = const_cast<void*>(value);
    *length = static_cast<UINT>(size);
    return TRUE;
}

BOOL IsDriverVersionBlock(LPCVOID data, size_t size) {
    // The length word itself takes two bytes.
    if (size < 2)
        return FALSE;
    // The root's length is what VerQueryValueA trusts; no node reaches past it.
    size_t rawLength = LoadLe16(static_cast<const BYTE*>(data));
    // A block may be shorter than the memory given, but not longer.
    if (rawLength > size)
        return FALSE;
    VersionBlock block(static_cast<const BYTE*>(data), rawLength);
    VersionNode root;
    // A UTF-16 block would send VerQueryValueA to the UTF-8 area only GetFileVersionInfoA writes.
    return !block.IsWide() && block.ReadRoot(root);
}
