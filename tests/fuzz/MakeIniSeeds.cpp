// Writes the seed corpus of the ini reader's fuzzing: exchange files that the
// ini classes write themselves, the same with LF or CR lines and a byte-order
// mark, blanks around names, keys and values, and a few that they refuse.
#include "SeedFolder.h"

#include "IniFile.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

void WriteText(const std::filesystem::path& file, const std::string& text) {
    WriteSeed(file, std::vector<BYTE>(text.begin(), text.end()));
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
    // The listing as Linux editors save it: LF lines, with and without a
    // byte-order mark, and with both line ends mixed.
    const std::string crlf = ReadText(folder / "listing");
    std::string lf = crlf;
    for (size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at))
        lf.erase(at, 1);
    WriteText(folder / "listing-lf", lf);
    WriteText(folder / "listing-bom-lf", "\xEF\xBB\xBF" + lf);
    WriteText(folder / "listing-bom-crlf", "\xEF\xBB\xBF" + crlf);
    WriteText(folder / "mixed-line-ends", "[S]\r\na=1\nb=2\r\n\n\r\n[T]\nc=3");
    WriteText(folder / "repeated-keys", "[S]\nFile1=\"a\"\nfile1=\"b\"\n[s]\nFILE1=\"c\"\n");
    WriteText(folder / "lone-cr", "[S]\na=b\rc\nd\r\r\n");
    std::string cr = lf;
    for (char& ch : cr) {
        if (ch == '\n') ch = '\r';
    }
    WriteText(folder / "listing-cr", cr);
    WriteText(folder / "entries-without-a-name", "[Program]\nFile1=\nFile2:\"a.txt\"\nFile3=\"\",\"out/\"\n");
    WriteText(folder / "lf-only", "[VNCAB Info]\nProduct=VNCAB\n");
    WriteText(folder / "comments", "; note\r\n\r\n[S]\r\n;k=v\r\nalone\r\nk = v\r\n[s]\r\nK=2");
    WriteText(folder / "no-section", "k=v\r\n");
    WriteText(folder / "blanks", "  [ VNCAB Info ] \r\nProduct = VNCAB\r\n\tVersion\t=2.0 \r\n[Program]\r\nFile1 = a.txt \r\n");
    WriteText(folder / "quotes-open", "[Program]\nFile1=\"a.txt\nFile2=\"b\",\"out/\nFile3=\"c\" x\n");
    WriteSeed(folder / "zero-byte", std::vector<BYTE>{'[', 'S', ']', '\n', 'a', '=', '1', '\0', '\n', 'b', '\n'});
    return 0;
}
