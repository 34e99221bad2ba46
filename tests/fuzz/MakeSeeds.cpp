// Writes the seed corpus of the header reader's fuzzing: header files laid out
// by our own builder, in the formats and password forms the reader accepts.
#include "support/CabinetImage.h"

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
    struct Seed {
        const char* name;
        cabinet_image::Options options;
    } seeds[] = {
        {"ver95", {}},
        {"ver70", {ver70, 0x00070001, 0, "", ""}},
        {"ver60", {ver60, 0x00060000, 0, "", ""}},
        {"plain-password", {ver95, 0x00070000, 0, "", ""}},
        {"quick-build", {ver95, 0x00070001, CABHeader::QuickBuild, "", ""}},
        {"protected-component", {ver95, 0x00070001, 0, "", "open"}},
        {"protected-component-plain", {ver70, 0x00070000, 0, "", "open"}},
    };
    for (const Seed& seed : seeds) {
        const std::vector<BYTE> bytes = cabinet_image::Build(seed.options).bytes;
        std::ofstream(folder / seed.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
