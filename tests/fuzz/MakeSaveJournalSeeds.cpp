// Writes the seed corpus of the save journal's fuzzing: journals of our own
// format, "@" standing for the harness's folder, before and after the commit.
#include "SeedFolder.h"

#include "storage/SaveCommit.h"

#include <string>

namespace {

using Entry = CSaveCommit::Entry;

Entry Replace(const char* target, const char* temporary) {
    return {Entry::replace, target, temporary, CSaveCommit::BackupPath(target), false};
}

void Journal(const std::filesystem::path& file, char done, const std::vector<Entry>& entries, bool planned) {
    std::string text(1, done);
    for (const Entry& entry : entries)
        text += std::string(static_cast<LPCSTR>(CSaveCommit::JournalLine(entry))) + "\n";
    if (planned)
        text += std::string(CSaveCommit::kPlanLine) + "\n";
    WriteSeed(file, std::vector<BYTE>(text.begin(), text.end()));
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
    Journal(folder / "planned", 0, moves, true);
    Journal(folder / "unplanned", 0, moves, false);
    Journal(folder / "committed", 1, moves, true);
    Journal(folder / "outside", 0, {Replace("@\\lay\\keep.txt", "@\\lay\\disk1\\CAB1.tmp")}, true);
    return 0;
}
