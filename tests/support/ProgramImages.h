// A bare program file (one code section, no resources, room for more
// sections) that tests give resources through the resource update functions.
#pragma once

#include "support/VersionImages.h"

#include "platform/Module.h"
#include "platform/ResourceUpdate.h"

#include <string>

// Headers of 0x200 bytes with one code section and no resource tree.
inline Bytes BareProgram() {
    Bytes image(0x400);
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, PeLayout::HEADER);
    std::memcpy(image.data() + PeLayout::HEADER, "PE\0\0", 4);
    Put16(image, PeLayout::HEADER + 4, 0x14C);
    Put16(image, PeLayout::HEADER + 6, 1);
    Put16(image, PeLayout::HEADER + 20, 224);
    Put16(image, PeLayout::OPTIONAL, 0x10B);
    Put32(image, PeLayout::OPTIONAL + 32, 0x1000);  // section alignment
    Put32(image, PeLayout::OPTIONAL + 36, 0x200);   // file alignment
    Put32(image, PeLayout::OPTIONAL + 56, 0x2000);  // image size
    Put32(image, PeLayout::OPTIONAL + 60, 0x200);   // header size
    Put32(image, PeLayout{false}.EntryCountField(), 16);
    const size_t section = PeLayout{false}.SectionTable();
    std::memcpy(image.data() + section, ".text", 5);
    Put32(image, section + 8, 0x200);
    Put32(image, section + 12, 0x1000);
    Put32(image, section + 16, 0x200);
    Put32(image, section + 20, 0x200);
    image[0x200] = 0xC3;
    return image;
}

// One resource written into a program file at once.
inline bool PutResource(const std::string& file, LPCSTR type, LPCSTR name, const Bytes& data) {
    HANDLE update = BeginUpdateResourceA(file.c_str(), FALSE);
    return update != nullptr &&
           UpdateResourceA(update, type, name, 0, const_cast<BYTE*>(data.data()), static_cast<DWORD>(data.size())) &&
           EndUpdateResourceA(update, FALSE);
}

