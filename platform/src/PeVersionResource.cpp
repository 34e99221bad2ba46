#include "PeVersionResource.h"

#include "PeImage.h"

DWORD ReadPeVersionBlock(const FileBytes& file, std::vector<BYTE>& block) {
    PeImage image(file);
    DWORD result = image.ReadHeaders();
    return result != 0 ? result : image.ReadVersionBlock(block);
}
