// A whole cabinet in one fuzzing input: the header file, up to three volumes
// and one plain file of a data-as-files group, joined by a separator. Part n
// lands at Places()[n] below the cabinet's root.
#pragma once

#include "platform/Base.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace cabinet_parts {

constexpr char kSeparator[] = "#VNPART#";
constexpr size_t kSeparatorSize = sizeof kSeparator - 1;

inline const std::array<std::string, 5>& Places() {
    static const std::array<std::string, 5> places = {"disk1/media1.hdr", "disk1/media1.cab", "disk2/media2.cab",
                                                      "disk3/media3.cab", "disk1/loose/loose.txt"};
    return places;
}

inline std::vector<BYTE> Join(const std::vector<std::vector<BYTE>>& parts) {
    std::vector<BYTE> joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined.insert(joined.end(), kSeparator, kSeparator + kSeparatorSize);
        joined.insert(joined.end(), parts[i].begin(), parts[i].end());
    }
    return joined;
}

// At most Places().size() parts; the last takes the rest of the input.
inline std::vector<std::vector<BYTE>> Split(const BYTE* data, size_t size) {
    std::vector<std::vector<BYTE>> parts;
    const BYTE* end = data + size;
    while (parts.size() + 1 < Places().size()) {
        const BYTE* at = std::search(data, end, kSeparator, kSeparator + kSeparatorSize);
        if (at == end)
            break;
        parts.emplace_back(data, at);
        data = at + kSeparatorSize;
    }
    parts.emplace_back(data, end);
    return parts;
}

}  // namespace cabinet_parts
