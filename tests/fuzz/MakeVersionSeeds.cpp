// Writes the seed corpus of the version services' fuzzing: program files
// (PE32 and PE32+) with UTF-16 blocks and driver files with 8-bit blocks.
#include "SeedFolder.h"

#include "support/VersionImages.h"

int main(int argc, char** argv) {
    const std::filesystem::path folder = SeedFolder(argc, argv);
    if (folder.empty())
        return 2;
    WriteSeed(folder / "pe32", PeImage(false, VersionBlockBytes(0x50000, 0x8930001, true)));
    WriteSeed(folder / "pe32plus", PeImage(true, VersionBlockBytes(1, 2, true, u"")));
    WriteSeed(folder / "driver-ordinal", LeImage(VersionBlockBytes(0x40000, 0x3E8, false)));
    WriteSeed(folder / "driver-named",
              LeImage(VersionBlockBytes(1, 2, false), {'V', 'S', '_', 'V', 'E', 'R', 0x00}, 0xABCD0000));
    return 0;
}
