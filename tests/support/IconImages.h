// Icons built byte by byte: single-colour 32-bit pictures, icon files of
// them, and icon groups written into program files.
#pragma once

#include <fstream>

#include "support/ProgramImages.h"

#include "platform/ui/Gdi.h"

#include <string>
#include <vector>

struct IconSpec {
    int size;
    COLORREF colour;
};

// A picture as an icon resource holds it: the bitmap header (twice the height),
// the colour rows bottom-up, then an all-opaque mask.
inline Bytes IconPicture(const IconSpec& spec) {
    Bytes bytes;
    for (uint32_t field : {40u, static_cast<uint32_t>(spec.size), static_cast<uint32_t>(spec.size * 2)})
        Append32(bytes, field);
    Append16(bytes, 1);
    Append16(bytes, 32);
    for (int field = 0; field < 6; ++field) Append32(bytes, 0);
    for (int pixel = 0; pixel < spec.size * spec.size; ++pixel)
        Append32(bytes, GetBValue(spec.colour) | (GetGValue(spec.colour) << 8) | (GetRValue(spec.colour) << 16));
    bytes.resize(bytes.size() + static_cast<size_t>((spec.size + 31) / 32 * 4 * spec.size), 0);
    return bytes;
}

// The twelve bytes a directory entry of either form starts with.
inline void AppendEntryFacts(Bytes& bytes, const IconSpec& spec, size_t pictureSize) {
    bytes.push_back(static_cast<BYTE>(spec.size));
    bytes.push_back(static_cast<BYTE>(spec.size));
    bytes.push_back(0);
    bytes.push_back(0);
    Append16(bytes, 1);
    Append16(bytes, 32);
    Append32(bytes, static_cast<uint32_t>(pictureSize));
}

inline Bytes IconFile(const std::vector<IconSpec>& specs) {
    Bytes bytes;
    Append16(bytes, 0);
    Append16(bytes, 1);
    Append16(bytes, static_cast<uint32_t>(specs.size()));
    size_t offset = 6 + 16 * specs.size();
    for (const IconSpec& spec : specs) {
        const size_t size = IconPicture(spec).size();
        AppendEntryFacts(bytes, spec, size);
        Append32(bytes, static_cast<uint32_t>(offset));
        offset += size;
    }
    for (const IconSpec& spec : specs) {
        const Bytes picture = IconPicture(spec);
        bytes.insert(bytes.end(), picture.begin(), picture.end());
    }
    return bytes;
}

inline Bytes GroupDirectory(const std::vector<IconSpec>& specs, const std::vector<WORD>& ids) {
    Bytes bytes;
    Append16(bytes, 0);
    Append16(bytes, 1);
    Append16(bytes, static_cast<uint32_t>(specs.size()));
    for (size_t index = 0; index < specs.size(); ++index) {
        AppendEntryFacts(bytes, specs[index], IconPicture(specs[index]).size());
        Append16(bytes, ids[index]);
    }
    return bytes;
}

// An icon group of the pictures given, under image ids from firstImage on.
inline bool PutIconGroup(const std::string& file, int groupId, const std::vector<IconSpec>& specs, WORD firstImage) {
    std::vector<WORD> ids;
    HANDLE update = BeginUpdateResourceA(file.c_str(), FALSE);
    bool ok = update != nullptr;
    for (size_t index = 0; ok && index < specs.size(); ++index) {
        ids.push_back(static_cast<WORD>(firstImage + index));
        Bytes picture = IconPicture(specs[index]);
        ok = UpdateResourceA(update, RT_ICON, MAKEINTRESOURCEA(ids.back()), 0, picture.data(),
                             static_cast<DWORD>(picture.size()));
    }
    Bytes group = GroupDirectory(specs, ids);
    return ok && UpdateResourceA(update, RT_GROUP_ICON, MAKEINTRESOURCEA(groupId), 0, group.data(),
                                 static_cast<DWORD>(group.size())) &&
           EndUpdateResourceA(update, FALSE);
}

// A program at path with one 32 x 32 icon group per colour, groups and images numbered from 1.
inline bool WriteProgramWithIcons(const std::string& path, const std::vector<COLORREF>& colours) {
    const Bytes bytes = BareProgram();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    bool ok = true;
    for (size_t index = 0; ok && index < colours.size(); ++index) {
        const int id = static_cast<int>(index) + 1;
        ok = PutIconGroup(path, id, {{32, colours[index]}}, static_cast<WORD>(id));
    }
    return ok;
}
