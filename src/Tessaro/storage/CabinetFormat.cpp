#include "storage/CabinetFormat.h"


const char kHeaderExtension[] = "hdr";
const char kVolumeExtension[] = "cab";

DataMode DataModeOf(BYTE descriptorFlags, DWORD engineVersionNumber) {
    const bool encrypted = (descriptorFlags & FileDescriptor::Encrypted) != 0;
    if (descriptorFlags & FileDescriptor::Compressed)
        return encrypted && engineVersionNumber >= kDigestEngineVersion ? dataCompressedEncrypted : dataCompressed;
    return encrypted ? dataEncrypted : dataPlain;
}
