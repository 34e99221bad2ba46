// Writes the seed corpus of the save journal's fuzzing: journals of our own
// format, "@" standing for the harness's folder, before and after the commit,
// and the planted ones that once reached outside: '.', '..' and NUL units, and
// names through the links the harness keeps in the disk folders.
#include "SeedFolder.h"

#include "storage/SaveJournal.h"

#include <string>

namespace {

using Entry = CSaveCommit::Entry;

Entry Replace(const char* target, const char* temporary) {
    return {Entry::replace, target, temporary, CSaveCommit::BackupPath(target), false};
}

Entry Remove(const char* target) { return {Entry::remove, target, {}, CSaveCommit::BackupPath(target), false}; }

// The first byte: bit 0 the journal of a committed save, bit 1 a folder that
// may not be written.
void Journal(const std::filesystem::path& file, char flags, const std::string& lines) {
    const std::string text = std::string(1, flags) + lines;
    WriteSeed(file, std::vector<BYTE>(text.begin(), text.end()));
}

std::string Lines(const std::vector<Entry>& entries, bool planned) {
    std::string text;
    for (const Entry& entry : entries)
        text += std::string(static_cast<LPCSTR>(CSaveJournal::Line(entry))) + "\n";
    return planned ? text + CSaveJournal::kPlanLine + "\n" : text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = SeedFolder(argc, argv);
    if (folder.empty())
        return 2;
    const std::vector<Entry> moves = {
        {Entry::madeFolder, "@\\lay\\Disk2\\data", {}, {}, false},
        {Entry::madeFile, "@\\lay\\disk1\\CAB1.tmp", {}, {}, false},
        {Entry::madeFile, "@\\lay\\Disk2\\data\\DAT1.tmp", {}, {}, false},
        Replace("@\\lay\\disk1\\media1.hdr", "@\\lay\\disk1\\CAB1.tmp"),
        {Entry::create, "@\\lay\\Disk2\\data\\table.dat", "@\\lay\\Disk2\\data\\DAT1.tmp", {}, false},
        {Entry::remove, "@\\lay\\Disk2\\media2.cab", {}, CSaveCommit::BackupPath("@\\lay\\Disk2\\media2.cab"), true}};
    Journal(folder / "planned", 0, Lines(moves, true));
    Journal(folder / "unplanned", 0, Lines(moves, false));
    Journal(folder / "committed", 1, Lines(moves, true));
    Journal(folder / "planned-read-only", 2, Lines(moves, true));
    Journal(folder / "outside", 0, Lines({Replace("@\\lay\\keep.txt", "@\\lay\\disk1\\CAB1.tmp")}, true));
    Journal(folder / "dot-units-and-nul", 1,
            "remove\t@\\lay\\disk1\\sub\\./../keep.txt%00\t@\\lay\\disk1\\sub\\../../keep.txt%00.cab-old\t0\n");
    Journal(folder / "through-sub-folder-link", 0,
            Lines({{Entry::madeFile, "@\\lay\\disk1\\sub\\DAT1.tmp", {}, {}, false},
                   Replace("@\\lay\\disk1\\sub\\readonly.txt", "@\\lay\\disk1\\sub\\DAT1.tmp"),
                   Remove("@\\lay\\disk1\\sub\\keep.txt")},
                  true));
    Journal(folder / "through-disk-folder-link", 1,
            Lines({{Entry::madeFolder, "@\\lay\\Disk3", {}, {}, false},
                   {Entry::madeFile, "@\\lay\\Disk3\\CAB1.tmp", {}, {}, false},
                   Remove("@\\lay\\Disk3\\media1.hdr")},
                  true));
    Journal(folder / "own-names-that-are-links", 0,
            Lines({{Entry::madeFile, "@\\lay\\disk1\\CAB2.tmp", {}, {}, false},
                   Remove("@\\lay\\disk1\\media1.cab"),
                   {Entry::create, "@\\lay\\Disk2\\media3.cab", "@\\lay\\Disk2\\CAB3.tmp", {}, false}},
                  true));
    Journal(folder / "create-own-volume", 0,
            Lines({{Entry::create, "@\\lay\\disk1\\media1.hdr", "@\\lay\\disk1\\CAB9.tmp", {}, false}}, true));
    return 0;
}
