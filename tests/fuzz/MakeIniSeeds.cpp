// Writes the seed corpus of the ini reader's fuzzing: exchange files that the
// ini classes write themselves, and a few that they refuse.
#include "SeedFolder.h"

#include "IniFile.h"

#include <string>

namespace {

void WriteText(const std::filesystem::path& file, const std::string& text) {
    WriteSeed(file, std::vector<BYTE>(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = SeedFolder(argc, argv);
    if (folder.empty())
        return 2;
    CIniFile listing;
    listing.SetString("VNCAB Info", "Product", "VNCAB");
    listing.SetString("VNCAB Info", "Version", "2.0");
    listing.SetString("ComponentPasswords", "<Data>\\Program", "secret");
    listing.SetString("Program", "File1", "\"a.txt\"");
    listing.SetString("Program", "File2", "\" sub\\b.bin \" , \" out\\ \"");
    listing.GetSection("Empty");
    if (!listing.Write(CVNPath((folder / "listing").c_str()), 0))
        return 1;
    WriteText(folder / "lf-only", "[VNCAB Info]\nProduct=VNCAB\n");
    WriteText(folder / "comments", "; note\r\n\r\n[S]\r\n;k=v\r\nalone\r\nk = v\r\n[s]\r\nK=2");
    WriteText(folder / "no-section", "k=v\r\n");
    return 0;
}
