// Writes the seed corpus of the ANSI text harness: names as writers in other
// code pages stored them (1252, 932), UTF-8 names, and cut and invalid
// sequences.
#include "SeedFolder.h"

#include <string>

int main(int argc, char** argv) {
    const std::filesystem::path folder = SeedFolder(argc, argv);
    if (folder.empty())
        return 2;
    const std::string names[] = {
        "setup.exe",
        "caf\xE9 \x80\x81\x8D\x9F.txt",
        "\x93\xFA\x96\x7B\\\x83\x65\x83\x58\x95\x5C.txt",
        "\xC3\xA9t\xC3\xA9\\\xE2\x82\xAC\xF0\x9F\x98\x80",
        "\xE2\x82z\xED\xA0\x80\xC0\xAF\xF4\x90\x80\x80\xFF",
        std::string("\xDC\x80\x00\xD8\x41\x00", 6),
    };
    int number = 0;
    for (const std::string& name : names)
        WriteSeed(folder / ("name" + std::to_string(++number)), std::vector<BYTE>(name.begin(), name.end()));
    return 0;
}
