// libFuzzer harness: any bytes as a cabinet header file. Open either refuses
// them with an error record or loads an image whose every record, name and
// file descriptor the loaders can then read without a further check failing;
// the cabinet's setup data is loaded into its objects.
#include "ErrorRecord.h"
#include "model/ARPInfo.h"
#include "model/CABFile.h"
#include "model/Languages.h"
#include "model/MediaInfo.h"
#include "model/PlatformInfo.h"
#include "model/TextSubs.h"
#include "storage/MediaLibraryRead.h"
#include "storage/StoredHashTable.h"

#include "platform/Files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "header-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        native = pattern;
        std::string home;
        if (!ToHomePath((native / "media1.cab").c_str(), home))
            std::abort();
        cabinet = home.c_str();
    }
    ~Folder() { std::filesystem::remove_all(native); }

    std::filesystem::path native;
    CString cabinet;
};

void WalkImage(const CMediaLibraryRead& reader) {
    const CRecordView& descriptor = reader.GetDescriptor();
    for (DWORD table : {CABDescriptor::FileGroupHash.at, CABDescriptor::ComponentHash.at}) {
        for (const auto& entry : CStoredHashTable(descriptor, table).Entries()) {
            reader.FindFileGroup(entry.key);
            reader.FindComponent(entry.key);
        }
    }
    for (LONG index = 0; !reader.GetFileDescriptor(index).IsNone(); ++index)
        reader.GetFileDescriptor(index).String(FileDescriptor::Name);
}

void LoadSetupData(const CRecordView& descriptor) {
    CRef<CCmdTarget> engine = CRef<CCmdTarget>::Adopt(new CCmdTarget());
    CRef<CError> error = CRef<CError>::Adopt(new CError("CAB Engine"));
    CRef<CCABFile> cabinet = CRef<CCABFile>::Adopt(new CCABFile(*engine, *error));
    CRef<CTextSubs>::Adopt(new CTextSubs(*cabinet))->LoadTable(descriptor, CABDescriptor::TextSubs, 0);
    CRef<CLanguages>::Adopt(new CLanguages(*cabinet))->Load(descriptor);
    CRef<CPlatformInfo>::Adopt(new CPlatformInfo(*cabinet))->Load(descriptor);
    CRef<CMediaInfo>::Adopt(new CMediaInfo(*cabinet))->LoadFromDescriptor(descriptor);
    CRef<CARPInfo>::Adopt(new CARPInfo(*cabinet))->LoadFromDescriptor(descriptor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    FILE* file = std::fopen((folder.native / "media1.hdr").c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CMediaLibraryRead reader;
    try {
        reader.Open(folder.cabinet, "");
        WalkImage(reader);
        LoadSetupData(reader.GetDescriptor());
    } catch (const _Error&) {
        // Refused: what the reader is for.
    }
    return 0;
}
