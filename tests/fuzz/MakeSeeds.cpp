// Writes the seed corpus of the header reader's fuzzing: header files laid out
// by our own builder, in the formats and password forms the reader accepts.
#include "SeedFolder.h"

#include "support/CabinetImage.h"

int main(int argc, char** argv) {
    const std::filesystem::path folder = SeedFolder(argc, argv);
    if (folder.empty())
        return 2;
    struct Seed {
        const char* name;
        cabinet_image::Options options;
    } seeds[] = {
        {"ver95", {}},
        {"ver70", {ver70, 0x00070001, 0, "", ""}},
        {"ver60", {ver60, 0x00060000, 0, "", ""}},
        {"plain-form", {ver95, 0x00070000, 0, "", ""}},
        {"plain-password", {ver95, 0x00070000, 0, kSeedPassword, ""}},
        {"digest-password", {ver95, 0x00070001, 0, kSeedPassword, ""}},
        {"quick-build", {ver95, 0x00070001, CABHeader::QuickBuild, "", ""}},
        {"protected-component", {ver95, 0x00070001, 0, "", kSeedPassword}},
        {"protected-component-plain", {ver70, 0x00070000, 0, "", kSeedPassword}},
    };
    for (const Seed& seed : seeds)
        WriteSeed(folder / seed.name, cabinet_image::Build(seed.options).bytes);
    return 0;
}
