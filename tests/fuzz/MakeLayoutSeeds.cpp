// Writes the seed corpus of the layout reader's fuzzing: layout.bin files laid
// out by our own writer.
#include "layout/LayoutFileWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    CLayoutFileWriter empty("C:\\x", 1, 1457664, 0, 0, 512);
    empty.AddDisk(1, 0, 0, 0);
    CLayoutFileWriter disks("C:\\x", 6, 681984000, 0, 36526.5, 2048);
    disks.AddDisk(1, 4096, 0, 0);
    disks.AddFile("setup1.hdr", 1);
    disks.AddFile("data\\readme.txt", 1);
    disks.AddDisk(3, 2048, 0, 512);
    disks.AddFile("setup2.cab", 3);
    for (const auto& [name, writer] : {std::pair{"empty", &empty}, std::pair{"disks", &disks}}) {
        const std::vector<BYTE> bytes = writer->GetImage();
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
