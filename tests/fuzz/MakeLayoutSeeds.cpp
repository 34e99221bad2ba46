// Writes the seed corpus of the layout reader's fuzzing: layout.bin files laid
// out by our own writer.
#include "SeedFolder.h"

#include "layout/LayoutFileWriter.h"

int main(int argc, char** argv) {
    const std::filesystem::path folder = SeedFolder(argc, argv);
    if (folder.empty())
        return 2;
    CLayoutFileWriter empty("C:\\x", 1, 1457664, 0, 0, 512);
    empty.AddDisk(1, 0, 0, 0);
    CLayoutFileWriter disks("C:\\x", 6, 681984000, 0, 36526.5, 2048);
    disks.AddDisk(1, 4096, 0, 0);
    disks.AddFile("setup1.hdr", 1);
    disks.AddFile("data\\readme.txt", 1);
    disks.AddDisk(3, 2048, 0, 512);
    disks.AddFile("setup2.cab", 3);
    WriteSeed(folder / "empty", empty.GetImage());
    WriteSeed(folder / "disks", disks.GetImage());
    return 0;
}
