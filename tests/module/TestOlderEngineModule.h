// What the editor's tests know of the older-engine stand-in: its two classes,
// and its cabinet header file: the 493 bytes that the current engine reads
// first (signature, then the format version, little-endian, at offset 4;
// zeros after), then lines of our own:
//     G<tab><file group>
//     F<tab><file group><tab><directory><tab><file name><tab><content>
// Its layout file lists the disk's files; saving a new layout writes, beside
// the layout file, "copy <name>" and "remove <name>" lines for what the new
// layout was told.
#pragma once

#include "platform/Com.h"

#include <string>

inline constexpr size_t kOlderHeaderSize = 493;

inline std::string OlderCabinetHeader(uint32_t version) {
    std::string header(kOlderHeaderSize, '\0');
    header.replace(0, 4, "VNc(");
    for (int i = 0; i < 4; ++i)
        header[4 + i] = static_cast<char>(version >> (8 * i));
    return header;
}

inline constexpr CLSID CLSID_OlderCABEngine = {0x16F6619C, 0x28C1, 0x11D2, {0x80, 0x73, 0x00, 0x10, 0x4B, 0x1F, 0x6C, 0xEA}};
inline constexpr CLSID CLSID_OlderLayoutManager = {0x55CA5893, 0xFA1F, 0x11D1, {0x80, 0x31, 0x00, 0x10, 0x4B, 0x1F, 0x6C, 0xEA}};
