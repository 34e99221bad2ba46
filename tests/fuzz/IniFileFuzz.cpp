// libFuzzer harness: any bytes as the editor's ini file. The reader either
// refuses them, naming the line, or loads sections whose file-group entries
// split within their limits; what it loaded is written and read back
// unchanged, repeated keys included.
#include "FileEntry.h"
#include "FuzzFolder.h"
#include "IniFile.h"

#include <cstdlib>
#include <string>

namespace {

std::string Dump(const CIniFile& ini) {
    std::string dump;
    for (const auto& [name, section] : ini.Sections()) {
        dump += "[" + name.str() + "]\n";
        for (const auto& [key, value] : section.Entries())
            dump += key.str() + "\n" + value.str() + "\n";
    }
    return dump;
}

void CheckEntries(const CIniFile& ini) {
    for (const auto& [name, section] : ini.Sections()) {
        for (const auto& [key, value] : section.Entries()) {
            CString file;
            CString path;
            EntryFault(value);
            if (SplitFileEntry(value, file, path) &&
                (file.GetLength() > kMostEntryChars || path.GetLength() > kMostEntryChars))
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFolder folder("ini-fuzz");
    const CString path = folder.Write("list.ini", data, size);
    CIniFile ini;
    if (!ini.Read(CVNPath(path), "=", false)) {
        // A file that was read is refused with its line and the reason.
        if (ini.GetReadFailure().Left(5) != "line ")
            std::abort();
        return 0;
    }
    CheckEntries(ini);
    const CString written = folder.Write("written.ini", nullptr, 0);
    CIniFile again;
    if (!ini.Write(CVNPath(written), 0) || !again.Read(CVNPath(written), "=", false) || Dump(again) != Dump(ini))
        std::abort();
    return 0;
}
