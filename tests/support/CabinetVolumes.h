// A small writer of whole cabinets for the reading tests: the header file laid
// out by the engine's header image builder (CabinetImage.h), the data volumes
// written through the engine's transfer, so with its compression layer, and
// scrambled with its scrambler. It places files as the cabinet writer does:
// one after another from offset 512, split over volumes when a volume is full,
// duplicates sharing the data of an earlier file, and the files of a
// data-as-files group as plain files beside the volume.
#pragma once

#include "CabinetImage.h"

#include "storage/DataTransfer.h"
#include "storage/FileRead.h"
#include "storage/Scrambler.h"
#include "storage/Write.h"

#include "platform/Files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cabinet_volumes {

using Bytes = std::vector<BYTE>;

struct Group {
    std::string name;
    WORD style = 0;      // FileGroupRecord style bits
    std::string folder;  // the data-as-files folder
};

struct File {
    std::string group;
    std::string name;
    Bytes content;
    WORD path = 0;          // entry of Spec::paths
    LONG duplicateOf = -1;  // an earlier file whose data this one shares
};

struct Spec {
    cabinet_image::Options options;
    std::vector<Group> groups;
    std::vector<std::string> paths = {""};
    // The files of a group one after another.
    std::vector<File> files;
    // Data bytes a volume holds before the next begins; 0 for no limit.
    ULONGLONG volumeData = 0;
    // Volume n in the folder "disk<n>", the header file beside volume 1.
    bool diskFolders = false;
    // Records added to the sample's, or changes to them.
    cabinet_image::MoreRecords more;
};

struct Cabinet {
    cabinet_image::Image header;
    std::vector<Bytes> volumes;  // volume n at n - 1
    // Plain files of data-as-files groups, relative to the cabinet's root.
    std::vector<std::pair<std::string, Bytes>> looseFiles;
    bool diskFolders = false;

    std::string Folder(size_t volume) const { return diskFolders ? "disk" + std::to_string(volume) + "/" : ""; }
    std::string HeaderFile() const { return Folder(1) + "media1.hdr"; }
    std::string VolumeFile(size_t volume) const { return Folder(volume) + "media" + std::to_string(volume) + ".cab"; }
};

inline std::string HomePath(const std::filesystem::path& native) {
    std::string home;
    return ToHomePath(native.c_str(), home) ? home : std::string();
}

// The writer's side of a transfer: file data into the volumes (or, for a
// plain file, into a buffer of its own), scrambled as the cabinet asks.
class VolumeWriter : public CWrite {
public:
    VolumeWriter(const cabinet_image::Options& options, ULONGLONG volumeData, std::vector<Bytes>& volumes)
        : m_options(options), m_volumeData(volumeData), m_volumes(volumes) {
        if (!options.password.empty() && EngineVersionNumber(options.engineVersionMS) >= kDigestEngineVersion)
            m_key = options.password;
        NewVolume();
    }

    void StartFile(bool loose) {
        m_loose = loose;
        m_looseData.clear();
    }

    void BeginFile() override {
        m_scramblePosition = 0;
        m_keyedPosition = 0;
        m_written = 0;
        m_inVolume = 0;
        m_split = false;
        m_startVolume = static_cast<WORD>(m_volumes.size());
        m_pieceOffset = m_startOffset = m_loose ? 0 : Volume().size();
    }

    void Write(const BYTE* buffer, DWORD length, ULONGLONG expandedSize, DWORD& written, bool noScramble) override {
        Bytes bytes(buffer, buffer + length);
        if (!noScramble && (m_dataMode & dataEncrypted)) {
            if (m_key.empty())
                ScrambleLegacy(&m_scramblePosition, bytes.data(), length, SCRAMBLE_BYTE_CONSTANT);
            else
                ScrambleKeyed(bytes.data(), length, m_key.data(), static_cast<DWORD>(m_key.size()), m_keyedPosition,
                              scrambleEncode, nullptr);
        }
        m_keyedPosition += length;
        m_written += length;
        written = length;
        if (m_loose) {
            m_looseData.insert(m_looseData.end(), bytes.begin(), bytes.end());
            return;
        }
        for (size_t at = 0; at < length;) {
            if (Room() == 0)
                NextVolume(expandedSize);
            const size_t chunk = std::min<ULONGLONG>(Room(), length - at);
            Volume().insert(Volume().end(), bytes.begin() + at, bytes.begin() + at + chunk);
            m_inVolume += chunk;
            at += chunk;
        }
    }

    // A file of which nothing is in this volume yet starts whole in the next.
    void NextVolume(ULONGLONG expandedSize) override {
        if (m_inVolume != 0) {
            m_split = true;
            BYTE* header = Volume().data();
            Store(header, CABHeader::LastPieceOffset, m_pieceOffset);
            Store(header, CABHeader::LastPieceExpandedSize, expandedSize);
            Store(header, CABHeader::LastPieceStoredSize, m_inVolume);
            header[CABHeader::VolumeFlags.at] |= CABHeader::EndsWithPiece;
        }
        NewVolume();
        if (m_inVolume == 0)
            m_startVolume = static_cast<WORD>(m_volumes.size());
        m_pieceOffset = CABHeader::Size;
        if (!m_split)
            m_startOffset = m_pieceOffset;
        m_inVolume = 0;
    }

    void EndFile(ULONGLONG expandedSize, const BYTE* digest) override {
        std::copy(digest, digest + CRead::DigestSize, m_digest);
        if (!m_split)
            return;
        BYTE* header = Volume().data();
        Store(header, CABHeader::FirstPieceOffset, m_pieceOffset);
        Store(header, CABHeader::FirstPieceExpandedSize, expandedSize);
        Store(header, CABHeader::FirstPieceStoredSize, m_inVolume);
        header[CABHeader::VolumeFlags.at] |= CABHeader::BeginsWithRemainder;
    }

    LONGLONG GetFreeSpace() override { return 0x7FFFFFFFFFFFFFFF; }

    // What the file just written left for its descriptor.
    ULONGLONG m_written = 0;
    ULONGLONG m_startOffset = 0;
    WORD m_startVolume = 0;
    bool m_split = false;
    BYTE m_digest[CRead::DigestSize] = {};
    Bytes m_looseData;

private:
    Bytes& Volume() { return m_volumes.back(); }
    ULONGLONG Room() {
        const ULONGLONG used = Volume().size() - CABHeader::Size;
        return m_volumeData == 0 ? ~ULONGLONG{0} : m_volumeData - std::min(used, m_volumeData);
    }
    void NewVolume() {
        m_volumes.emplace_back(CABHeader::Size, 0);
        cabinet_image::FillCommonHeader(m_volumes.back().data(), m_options, 0, CABHeader::Size);
    }

    cabinet_image::Options m_options;
    ULONGLONG m_volumeData;
    std::vector<Bytes>& m_volumes;
    std::string m_key;
    bool m_loose = false;
    ULONGLONG m_keyedPosition = 0;
    ULONGLONG m_inVolume = 0;
    ULONGLONG m_pieceOffset = 0;
};

inline void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline const Group& GroupOf(const Spec& spec, const std::string& name) {
    return *std::find_if(spec.groups.begin(), spec.groups.end(), [&](const Group& g) { return g.name == name; });
}

// The groups the description lists, and the sample's own two groups emptied.
inline void AddGroups(const Spec& spec, CMediaDir& dir) {
    for (LPCSTR sampleGroup : {"Program", "Help"})
        dir.Set(dir.FindFileGroup(sampleGroup), FileGroupRecord::FirstFile, 1);
    for (const Group& group : spec.groups) {
        const DWORD record = dir.AllocFileGroups(1);
        cabinet_image::Strings(dir, record, {{FileGroupRecord::Name, group.name.c_str()},
                                             {FileGroupRecord::DataAsFilesFolder, group.folder.c_str()}});
        dir.Set(record, FileGroupRecord::Style, group.style);
        dir.Set(record, FileGroupRecord::FirstFile, 1);
        dir.AddFileGroup(group.name.c_str(), record);
    }
}

// Writes every file's data; sources is a folder for the source files.
inline Cabinet Make(const Spec& spec, const std::filesystem::path& sources) {
    Cabinet cabinet;
    cabinet.diskFolders = spec.diskFolders;
    VolumeWriter writer(spec.options, spec.volumeData, cabinet.volumes);
    CDataTransfer transfer;
    std::vector<CMediaDir::FileDescriptorBytes> descriptors(spec.files.size());
    for (size_t i = 0; i < spec.files.size(); ++i) {
        const File& file = spec.files[i];
        const Group& group = GroupOf(spec, file.group);
        BYTE* bytes = descriptors[i].data();
        descriptors[i] = {};
        if (file.duplicateOf >= 0) {
            BYTE* shared = descriptors[file.duplicateOf].data();
            std::copy(shared, shared + FileDescriptor::SharedPrefix, bytes);
            Store(bytes, FileDescriptor::LinkFlags, FileDescriptor::IsDuplicate);
            Store(bytes, FileDescriptor::SharedWith, static_cast<DWORD>(file.duplicateOf));
            Store(bytes, FileDescriptor::StartVolume, LoadLE<DWORD>(shared + FileDescriptor::StartVolume.at));
            Store(bytes, FileDescriptor::DiskNumber, LoadLE<WORD>(shared + FileDescriptor::DiskNumber.at));
            Store(shared, FileDescriptor::LatestDuplicate, static_cast<DWORD>(i));
            shared[FileDescriptor::LinkFlags.at] |= FileDescriptor::HasDuplicates;
        } else {
            const std::filesystem::path source = sources / ("file" + std::to_string(i));
            WriteBytes(source, file.content);
            CFileRead read;
            read.Open(HomePath(source).c_str(), 0);
            const bool loose = (group.style & FileGroupRecord::DataAsFiles) != 0;
            const BYTE flags = group.style & (FileDescriptor::Encrypted | FileDescriptor::Compressed);
            writer.m_dataMode = static_cast<WORD>(DataModeOf(flags, EngineVersionNumber(spec.options.engineVersionMS)));
            writer.StartFile(loose);
            transfer.TransferData(read, read.m_size, writer);
            Store(bytes, FileDescriptor::Flags, static_cast<BYTE>(writer.m_split ? FileDescriptor::Split : 0));
            Store(bytes, FileDescriptor::ExpandedSize, ULONGLONG{file.content.size()});
            Store(bytes, FileDescriptor::StoredSize, writer.m_written);
            Store(bytes, FileDescriptor::DataOffset, writer.m_startOffset);
            std::copy(writer.m_digest, writer.m_digest + CRead::DigestSize, bytes + FileDescriptor::Digest.at);
            if (loose) {
                std::string place = cabinet.Folder(writer.m_startVolume);
                for (const std::string& unit : {group.folder, spec.paths[file.path]})
                    place += unit.empty() ? "" : unit + "/";
                cabinet.looseFiles.emplace_back(place + file.name, writer.m_looseData);
            }
            Store(bytes, FileDescriptor::StartVolume, DWORD{writer.m_startVolume});
            Store(bytes, FileDescriptor::DiskNumber, writer.m_startVolume);
        }
        Store(bytes, FileDescriptor::PathIndex, file.path);
    }

    cabinet_image::FileTables tables;
    tables.files = static_cast<DWORD>(spec.files.size());
    tables.paths = static_cast<DWORD>(spec.paths.size());
    tables.sourcePaths = 0;
    tables.write = [&](CMediaDir& dir) {
        for (const std::string& path : spec.paths)
            dir.AddPath(path.c_str());
        for (size_t i = 0; i < spec.files.size(); ++i) {
            if (i == 0 || spec.files[i].group != spec.files[i - 1].group)
                dir.BeginFileGroup(spec.files[i].group.c_str());
            dir.AddFileDescriptor(descriptors[i], spec.files[i].name.c_str());
        }
    };
    const auto groups = [&](CMediaDir& dir, const cabinet_image::Layout& layout) {
        AddGroups(spec, dir);
        if (spec.more)
            spec.more(dir, layout);
    };
    cabinet.header = cabinet_image::Build(spec.options, groups, tables);
    return cabinet;
}

inline void Write(const Cabinet& cabinet, const std::filesystem::path& root) {
    WriteBytes(root / cabinet.HeaderFile(), cabinet.header.bytes);
    for (size_t volume = 1; volume <= cabinet.volumes.size(); ++volume)
        WriteBytes(root / cabinet.VolumeFile(volume), cabinet.volumes[volume - 1]);
    // A hostile place still lands below the root's parent.
    for (const auto& [place, bytes] : cabinet.looseFiles)
        WriteBytes(root / std::filesystem::path(place).relative_path(), bytes);
}

}  // namespace cabinet_volumes
