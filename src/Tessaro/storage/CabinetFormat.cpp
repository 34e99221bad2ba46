#include "storage/CabinetFormat.h"

#include <climits>
#include <cstring>

const char kHeaderExtension[] = "hdr";
const char kVolumeExtension[] = "cab";

DataMode DataModeOf(BYTE descriptorFlags, DWORD engineVersionNumber) {
    const bool encrypted = (descriptorFlags & FileDescriptor::Encrypted) != 0;
    if (descriptorFlags & FileDescriptor::Compressed)
        return encrypted && engineVersionNumber >= kDigestEngineVersion ? dataCompressedEncrypted : dataCompressed;
    return encrypted ? dataEncrypted : dataPlain;
}

CString CabinetFileName(LPCSTR basePath, int volume, LPCSTR extension) {
    CString name;
    name.Format("%s%d.%s", basePath, volume, extension);
    return name;
}

namespace {

// The number that ends the last name of the folder, 0 when it ends in none;
// -1 when it is too large for the sibling folders to be numbered after it.
LONGLONG TrailingNumber(const CString& folder) {
    int end = folder.GetLength();
    while (end > 0 && folder[end - 1] == '\\')
        --end;
    int start = end;
    while (start > 0 && folder[start - 1] >= '0' && folder[start - 1] <= '9')
        --start;
    LONGLONG number = 0;
    for (int i = start; i < end; ++i) {
        number = number * 10 + (folder[i] - '0');
        if (number > INT_MAX)
            return -1;
    }
    return number;
}

}  // namespace

std::vector<CString> VolumeCandidates(LPCSTR folder, LPCSTR baseName, int volume, const std::set<int>* disks) {
    const CString cabinetFolder = folder;
    CString inFolder;
    inFolder.Format("%s\\%s", folder, baseName);
    std::vector<CString> candidates{CabinetFileName(inFolder, volume, kVolumeExtension)};
    const LONGLONG k = TrailingNumber(cabinetFolder);
    if (k < 0 || volume < 2 || k + volume - 1 > INT_MAX)
        return candidates;
    const auto add = [&](LONGLONG j) {
        CString sibling;
        sibling.Format("%s\\..\\disk%d\\%s%d.%s", folder, static_cast<int>(j), baseName, volume, kVolumeExtension);
        candidates.push_back(sibling);
    };
    if (disks) {
        for (auto j = disks->lower_bound(static_cast<int>(k + 1)); j != disks->end() && *j <= k + volume - 1; ++j)
            add(*j);
        return candidates;
    }
    for (LONGLONG j = k + 1; j <= k + volume - 1; ++j)
        add(j);
    return candidates;
}

