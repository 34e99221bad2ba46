// A small but complete header file made by the header image builder: one
// component with one file group holding one file, one language, one text
// substitution, media and Add/Remove-Programs information, the four
// predefined shell folders, empty setup-type and registry-set tables, and a
// path table that ends with the engine web address. Seeds and round trips of
// the readers start from it.
#pragma once

#include "storage/CabinetFormat.h"
#include "storage/MediaDir.h"
#include "storage/Utility.h"

#include <cstring>
#include <string>
#include <vector>

namespace header_fixture {

constexpr char PRODUCT[] = "Sample Product";
constexpr char COMPONENT[] = "Program Files";
constexpr char FILE_GROUP[] = "Program";
constexpr char FILE_NAME[] = "readme.txt";
constexpr char FOLDER[] = "docs";
constexpr char ENGINE_URL[] = "http://www.example.com/";
constexpr char TEXT_SUB[] = "Company";
constexpr char TEXT_SUB_VALUE[] = "Example Ltd";
constexpr DWORD LANGUAGE = 0x0409;
constexpr BYTE FILE_GROUP_STYLE = FileDescriptor::Compressed;
constexpr ULONGLONG FILE_SIZE = 5;
constexpr DWORD ENGINE_VERSION_MS = 0x00090005;

// Writes one string field of a record.
inline void SetText(CMediaDir& dir, DWORD record, RefField field, LPCSTR text) {
    dir.Set(record, field, dir.AddString(text));
}

// The records, in the order a save writes them; every offset the builder hands
// out is appended to handedOut.
inline void WriteRecords(CMediaDir& dir, std::vector<DWORD>& handedOut) {
    auto keep = [&](DWORD offset) {
        handedOut.push_back(offset);
        return offset;
    };

    const DWORD component = keep(dir.AllocComponents(1));
    SetText(dir, component, ComponentRecord::FullName, COMPONENT);
    for (RefField text : {ComponentRecord::Description, ComponentRecord::StatusText, ComponentRecord::Misc,
                          ComponentRecord::DisplayName, ComponentRecord::FTP, ComponentRecord::HTTP,
                          ComponentRecord::FolderOnCDROM, ComponentRecord::Object,
                          ComponentRecord::HandlerOnInstalling, ComponentRecord::HandlerOnInstalled,
                          ComponentRecord::HandlerOnUninstalling, ComponentRecord::HandlerOnUninstalled,
                          ComponentRecord::ObjVer, ComponentRecord::Password}) {
        SetText(dir, component, text, "");
    }
    dir.Set(component, ComponentRecord::FileGroupCount, 1);
    const DWORD groupNames = keep(dir.AllocOffsets(1));
    dir.Set(groupNames, TableEntry(0), keep(dir.AddString(FILE_GROUP)));
    dir.Set(component, ComponentRecord::FileGroups, groupNames);

    const DWORD group = keep(dir.AllocFileGroups(1));
    SetText(dir, group, FileGroupRecord::Name, FILE_GROUP);
    dir.Set(group, FileGroupRecord::Style, FILE_GROUP_STYLE);
    for (RefField text : {FileGroupRecord::DataAsFilesFolder, FileGroupRecord::OperatingSystems,
                          FileGroupRecord::Languages, FileGroupRecord::Misc, FileGroupRecord::FTP,
                          FileGroupRecord::HTTP, FileGroupRecord::CompressionEngine, FileGroupRecord::DestFolder}) {
        SetText(dir, group, text, "");
    }
    dir.AddFileGroup(FILE_GROUP, group);
    dir.AddComponent(COMPONENT, component);

    dir.Set(0, CABDescriptor::LanguageCount, 1);
    const DWORD languages = keep(dir.AllocLanguages(1));
    dir.Set(languages, U32Field{0}, LANGUAGE);
    dir.Set(0, CABDescriptor::Languages, languages);
    dir.Set(0, CABDescriptor::PlatformLow, 1);

    const DWORD setupTypes = keep(dir.Alloc(1, SetupTypeTable::Size));
    dir.Set(0, CABDescriptor::SetupTypes, setupTypes);

    const DWORD textSubs = keep(dir.Alloc(1, TextSubTable::Size));
    dir.Set(textSubs, TextSubTable::Count, 1);
    const DWORD textSub = keep(dir.Alloc(1, TextSubRecord::Size));
    SetText(dir, textSub, TextSubRecord::Name, TEXT_SUB);
    dir.Set(textSub, TextSubRecord::Type, 4);
    SetText(dir, textSub, TextSubRecord::Value, TEXT_SUB_VALUE);
    dir.AddToHashTable(textSubs + TextSubTable::Hash.at, TEXT_SUB, textSub);
    dir.StoreHashTable(textSubs + TextSubTable::Hash.at);
    dir.Set(0, CABDescriptor::TextSubs, textSubs);

    const DWORD registrySets = keep(dir.Alloc(1, RegistrySetTable::Size));
    dir.Set(0, CABDescriptor::RegistrySets, registrySets);

    const DWORD mediaInfo = keep(dir.AllocMediaInfo(1));
    for (RefField text : {MediaInfoRecord::Version, MediaInfoRecord::DisplayVersion, MediaInfoRecord::ProductName,
                          MediaInfoRecord::CompanyName, MediaInfoRecord::AppExe, MediaInfoRecord::TARGETDIR}) {
        SetText(dir, mediaInfo, text, "");
    }
    dir.Set(0, CABDescriptor::MediaInfo, mediaInfo);

    const DWORD arp = keep(dir.Alloc(1, ARPRecord::Size));
    for (RefField text : ARPRecord::Texts)
        SetText(dir, arp, text, "");
    dir.Set(0, CABDescriptor::ARPInfo, arp);

    const DWORD shellFolders = keep(dir.AllocOffsets(ShellFolderBlock::Count));
    dir.Set(0, CABDescriptor::ShellFolders, shellFolders);
    for (DWORD folder = 0; folder < ShellFolderBlock::Count; ++folder)
        dir.Set(shellFolders, TableEntry(folder), keep(dir.Alloc(1, ShellFolderRecord::Size)));

    dir.Finish(PRODUCT);
}

inline CMediaDir::FileDescriptorBytes SampleFileDescriptor() {
    CMediaDir::FileDescriptorBytes descriptor{};
    StoreLE<ULONGLONG>(&descriptor[FileDescriptor::ExpandedSize.at], FILE_SIZE);
    StoreLE<WORD>(&descriptor[FileDescriptor::PathIndex.at], 0);
    StoreLE<WORD>(&descriptor[FileDescriptor::DiskNumber.at], 1);
    return descriptor;
}

// The bytes of the header file: common header, descriptor, file-table block
// and the names of the files behind it.
inline std::vector<BYTE> BuildHeaderFile() {
    CMediaDir dir;
    std::vector<DWORD> handedOut;
    WriteRecords(dir, handedOut);

    constexpr DWORD files = 1, paths = 2, sourcePaths = 0;
    const DWORD reserve = CABHeader::Size + dir.GetDescriptorSize() + kTableEntrySize * (paths + sourcePaths) +
                          FileDescriptor::Size * files;
    std::vector<BYTE> header(reserve);
    dir.BeginLayoutPass(header.data() + CABHeader::Size, reserve - CABHeader::Size);
    handedOut.clear();
    WriteRecords(dir, handedOut);
    dir.SetupFileTables(files, paths, sourcePaths);
    dir.BeginFileGroup(FILE_GROUP);
    dir.AddFileDescriptor(SampleFileDescriptor(), FILE_NAME);
    dir.AddPath(FOLDER);
    dir.AddPath(ENGINE_URL);

    const CMediaMemory& names = dir.GetFileNames();
    header.resize(reserve + names.GetSize());
    names.CopyTo(header.data() + reserve);

    BYTE* common = header.data();
    std::memcpy(common + CABHeader::Signature.at, CABHeader::SignatureBytes, sizeof CABHeader::SignatureBytes);
    Store(common, CABHeader::Version, DWORD{ver95});
    Store(common, CABHeader::DescriptorOffset, CABDescriptor::FileOffset);
    Store(common, CABHeader::DescriptorSize, dir.GetDescriptorSize());
    Store(common, CABHeader::HeaderLength, static_cast<DWORD>(header.size()));
    Store(common, CABHeader::EngineVersionMS, ENGINE_VERSION_MS);
    const DWORD fileTableSize = static_cast<DWORD>(header.size()) - CABHeader::Size - dir.GetDescriptorSize();
    Store(common + CABDescriptor::FileOffset, CABDescriptor::FileTableSize, fileTableSize);
    Store(common + CABDescriptor::FileOffset, CABDescriptor::FileTableReadSize, fileTableSize);
    return header;
}

// Writes BuildHeaderFile to path; false when the file cannot be written.
inline bool WriteHeaderFile(const std::string& path) {
    const std::vector<BYTE> header = BuildHeaderFile();
    HANDLE file = FileOpenMode(path.c_str(), 4129);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD count = static_cast<DWORD>(header.size());
    const bool written = FileWriteBlock(file, header.data(), &count) == static_cast<LONG>(header.size());
    return FileClose(file) == 0 && written;
}

}  // namespace header_fixture
