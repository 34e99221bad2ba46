// Writes the seed corpus of the stored-file fuzzing: small whole cabinets made
// by the test volume writer, in every data mode, both scrambling schemes,
// split over three volumes, with a duplicate and a data-as-files file.
#include "CabinetParts.h"
#include "SeedFolder.h"

#include "support/CabinetVolumes.h"

#include <random>
#include <string>

namespace {

using cabinet_volumes::Bytes;
using cabinet_volumes::Spec;

Bytes Sample(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = i % 3 ? static_cast<BYTE>('a' + random() % 6) : static_cast<BYTE>(random());
    return bytes;
}

Spec EveryMode(DWORD engine, const char* password) {
    Spec spec;
    spec.options = {ver95, engine, 0, password, ""};
    spec.diskFolders = true;
    spec.groups = {{"Plain", 0, ""},
                   {"Packed", FileGroupRecord::Compressed, ""},
                   {"Both", FileGroupRecord::Compressed | FileGroupRecord::Encrypted, ""},
                   {"Scrambled", FileGroupRecord::Encrypted, ""},
                   {"Loose", FileGroupRecord::DataAsFiles, "loose"}};
    spec.files = {{"Plain", "a.txt", Sample(300, 1)},   {"Plain", "empty.txt", {}},
                  {"Packed", "b.txt", Sample(2000, 2)}, {"Packed", "copy.txt", {}, 0, 2},
                  {"Both", "c.bin", Sample(1500, 3)},   {"Scrambled", "d.bin", Sample(200, 4)},
                  {"Loose", "loose.txt", Sample(100, 5)}};
    spec.files[3].content = spec.files[2].content;
    return spec;
}

Spec Split(WORD style) {
    Spec spec;
    spec.options = {ver95, 0x00070001, 0, "secret", ""};
    spec.diskFolders = true;
    spec.volumeData = 1500;
    spec.groups = {{"Split", style, ""}};
    spec.files = {{"Split", "small.txt", Sample(100, 6)}, {"Split", "big.bin", Sample(3500, 7)}};
    return spec;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = SeedFolder(argc, argv);
    if (folder.empty())
        return 2;
    const std::filesystem::path sources = folder / "sources";
    struct Seed {
        const char* name;
        Spec spec;
    } seeds[] = {
        {"keyed", EveryMode(0x00070001, "secret")},
        {"legacy-no-password", EveryMode(0x00070001, "")},
        {"legacy-before-701", EveryMode(0x00070000, "secret")},
        {"split-plain", Split(0)},
        {"split-compressed-keyed", Split(FileGroupRecord::Compressed | FileGroupRecord::Encrypted)},
    };
    for (const Seed& seed : seeds) {
        const cabinet_volumes::Cabinet cabinet = cabinet_volumes::Make(seed.spec, sources);
        std::vector<Bytes> parts = {cabinet.header.bytes};
        parts.insert(parts.end(), cabinet.volumes.begin(), cabinet.volumes.end());
        parts.resize(cabinet_parts::Places().size() - 1);
        parts.push_back(cabinet.looseFiles.empty() ? Bytes() : cabinet.looseFiles.front().second);
        WriteSeed(folder / seed.name, cabinet_parts::Join(parts));
    }
    std::filesystem::remove_all(sources);
    return 0;
}
