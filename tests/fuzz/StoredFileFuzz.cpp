// libFuzzer harness: any bytes as a whole cabinet (CabinetParts.h). Open
// either refuses the header or loads it; then every stored file is read to its
// end into a target that keeps nothing, with a layer of its own and through
// one kept layer. Each file either reads or is refused
// with an error record: never a crash, a hang or a read outside a file.
#include "CabinetParts.h"

#include "ErrorRecord.h"
#include "storage/DataTransfer.h"
#include "storage/MediaLibraryRead.h"

#include "platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The seeds' media password: keyed seeds need it, the others open with any.
constexpr char kPassword[] = "secret";

class NullTarget : public CWrite {
public:
    void Write(const BYTE*, DWORD length, ULONGLONG, DWORD& written, bool) override { written = length; }
    void BeginFile() override {}
    void EndFile(ULONGLONG, const BYTE*) override {}
    void NextVolume(ULONGLONG) override {}
    LONGLONG GetFreeSpace() override { return 0x7FFFFFFFFFFFFFFF; }
};

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "stored-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        native = pattern;
        std::string home;
        if (!ToHomePath((native / cabinet_parts::Places()[0]).c_str(), home))
            std::abort();
        header = home.c_str();
    }
    ~Folder() { fs::remove_all(native); }

    void Write(const std::vector<std::vector<BYTE>>& parts) const {
        for (size_t i = 0; i < cabinet_parts::Places().size(); ++i) {
            const fs::path place = native / cabinet_parts::Places()[i];
            fs::remove(place);
            if (i >= parts.size())
                continue;
            fs::create_directories(place.parent_path());
            std::ofstream(place, std::ios::binary)
                .write(reinterpret_cast<const char*>(parts[i].data()), static_cast<std::streamsize>(parts[i].size()));
        }
    }

    fs::path native;
    CString header;
};

// Once with a layer of its own for each file, once through one kept layer as
// an open cabinet's extractions read them, so that a file refused half way
// leaves nothing behind for the next.
void ReadEveryFile(CMediaLibraryRead& reader, CDataTransfer::KeptLayer* kept) {
    CDataTransfer transfer(nullptr, nullptr, kept);
    NullTarget target;
    for (LONG index = 0; !reader.GetFileDescriptor(index).IsNone(); ++index) {
        try {
            const ULONGLONG stored = reader.OpenFile(index);
            transfer.TransferData(reader, stored, target);
        } catch (const _Error&) {
            // Refused: what the reader is for.
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    folder.Write(cabinet_parts::Split(data, size));
    CMediaLibraryRead reader;
    try {
        reader.Open(folder.header, kPassword);
    } catch (const _Error&) {
        return 0;
    }
    ReadEveryFile(reader, nullptr);
    CDataTransfer::KeptLayer kept;
    ReadEveryFile(reader, &kept);
    return 0;
}
