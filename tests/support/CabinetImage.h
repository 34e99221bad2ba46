// A small synthetic cabinet header file, laid out by the engine's own header
// image builder: every kind of record the reader checks, three files in two
// file groups (one a duplicate), and the common header around them. Tests and
// the fuzzing seeds start from it and change what they need.
#pragma once

#include "storage/CabinetFormat.h"
#include "storage/MediaDir.h"

#include <md5.h>

#include <cstring>
#include <string>
#include <vector>

namespace cabinet_image {

struct Options {
    DWORD version = ver95;
    DWORD engineVersionMS = 0x00070001;  // 7.01
    BYTE volumeFlags = 0;
    std::string password;                // the media password
};

// Where the records landed, as offsets from the start of the descriptor.
struct Layout {
    DWORD descriptorSize = 0;
    DWORD fileTableSize = 0;
    DWORD mainComponent = 0;
    DWORD docsComponent = 0;
    DWORD programGroup = 0;
    DWORD setupTypes = 0;
    DWORD textSubs = 0;
    DWORD shellFolders = 0;
    DWORD programs = 0;
    DWORD registrySets = 0;
    DWORD mediaInfo = 0;
    DWORD arpInfo = 0;
    // From the start of the file-table block.
    DWORD fileDescriptors = 0;
};

struct Image {
    std::vector<BYTE> bytes;
    Layout layout;

    // Little-endian pokes at an offset of the descriptor or of the file.
    void Put32(DWORD fileOffset, DWORD value) { StoreLE<DWORD>(&bytes.at(fileOffset + 3) - 3, value); }
    void Put16(DWORD fileOffset, WORD value) { StoreLE<WORD>(&bytes.at(fileOffset + 1) - 1, value); }
    DWORD Descriptor(DWORD offset) const { return CABDescriptor::FileOffset + offset; }
    DWORD FileTable(DWORD offset) const { return CABDescriptor::FileOffset + layout.descriptorSize + offset; }
    DWORD File(DWORD index, DWORD field) const {
        return FileTable(layout.fileDescriptors + index * FileDescriptor::Size + field);
    }
};

inline DWORD Record(CMediaDir& dir, DWORD size) { return dir.Alloc(1, size); }

inline void Strings(CMediaDir& dir, DWORD record, std::initializer_list<std::pair<RefField, LPCSTR>> texts) {
    for (const auto& [field, text] : texts)
        dir.Store32(record + field.at, dir.AddString(text));
}

// A table of one name per entry; 0 for none.
inline DWORD NameTable(CMediaDir& dir, std::initializer_list<LPCSTR> names) {
    const DWORD table = dir.AllocOffsets(static_cast<DWORD>(names.size()));
    DWORD entry = table;
    for (LPCSTR name : names) {
        dir.Store32(entry, dir.AddString(name));
        entry += kTableEntrySize;
    }
    return table;
}

inline DWORD FileGroup(CMediaDir& dir, LPCSTR name) {
    const DWORD group = dir.AllocFileGroups(1);
    Strings(dir, group, {{FileGroupRecord::Name, name}, {FileGroupRecord::DataAsFilesFolder, ""},
                         {FileGroupRecord::Misc, "misc"}, {FileGroupRecord::DestFolder, "<TARGETDIR>"}});
    dir.Store16(group + FileGroupRecord::Style.at, 4);
    dir.AddFileGroup(name, group);
    return group;
}

inline DWORD Component(CMediaDir& dir, LPCSTR name, std::initializer_list<LPCSTR> groups,
                       std::initializer_list<LPCSTR> subComponents, bool withProperty) {
    const DWORD record = dir.AllocComponents(1);
    Strings(dir, record, {{ComponentRecord::FullName, name}, {ComponentRecord::Description, "a component"},
                          {ComponentRecord::Password, ""}, {ComponentRecord::ObjVer, "1.0"}});
    dir.Store16(record + ComponentRecord::Style.at, 2);
    dir.Store16(record + ComponentRecord::FileGroupCount.at, static_cast<WORD>(groups.size()));
    dir.Store32(record + ComponentRecord::FileGroups.at, NameTable(dir, groups));
    dir.Store16(record + ComponentRecord::SubComponentCount.at, static_cast<WORD>(subComponents.size()));
    dir.Store32(record + ComponentRecord::SubComponents.at, NameTable(dir, subComponents));
    if (withProperty) {
        const DWORD table = dir.AllocOffsets(1);
        const DWORD property = Record(dir, PropertyRecord::Size);
        static const BYTE value[] = {2, 0, 42, 0};
        Strings(dir, property, {{PropertyRecord::Name, "Colour"}});
        dir.Store16(property + PropertyRecord::ValueLength.at, sizeof value);
        dir.Store32(property + PropertyRecord::Value.at, dir.AddData(value, sizeof value));
        dir.Store32(table, property);
        dir.Store16(record + ComponentRecord::PropertyCount.at, 1);
        dir.Store32(record + ComponentRecord::Properties.at, table);
    }
    dir.AddComponent(name, record);
    return record;
}

// One pass of record writes; both passes make exactly these calls.
inline void WriteRecords(CMediaDir& dir, Layout& layout) {
    layout.programGroup = FileGroup(dir, "Program");
    FileGroup(dir, "Help");
    layout.mainComponent = Component(dir, "Main", {"Program"}, {"Main\\Docs"}, true);
    layout.docsComponent = Component(dir, "Main\\Docs", {"Help"}, {}, false);

    const DWORD languages = dir.AllocLanguages(2);
    dir.Store32(languages, 9);
    dir.Store32(languages + 4, 1036);
    dir.Store16(CABDescriptor::LanguageCount.at, 2);
    dir.Store32(CABDescriptor::Languages.at, languages);

    layout.setupTypes = Record(dir, SetupTypeTable::Size);
    const DWORD setupArray = dir.AllocOffsets(1);
    const DWORD typical = Record(dir, SetupTypeRecord::Size);
    Strings(dir, typical, {{SetupTypeRecord::Name, "Typical"}, {SetupTypeRecord::Description, "most"}});
    dir.Store32(typical + SetupTypeRecord::ComponentCount.at, 1);
    dir.Store32(typical + SetupTypeRecord::Components.at, NameTable(dir, {"Main"}));
    dir.Store32(setupArray, typical);
    dir.Store32(layout.setupTypes + SetupTypeTable::Count.at, 1);
    dir.Store32(layout.setupTypes + SetupTypeTable::Records.at, setupArray);
    dir.Store32(CABDescriptor::SetupTypes.at, layout.setupTypes);

    layout.textSubs = Record(dir, TextSubTable::Size);
    for (LPCSTR name : {"A", "B"}) {
        const DWORD sub = Record(dir, TextSubRecord::Size);
        Strings(dir, sub, {{TextSubRecord::Name, name}, {TextSubRecord::Value, "value"}});
        dir.Store32(sub + TextSubRecord::Type.at, 4);
        dir.AddToHashTable(layout.textSubs + TextSubTable::Hash.at, name, sub);
    }
    dir.Store32(layout.textSubs + TextSubTable::Count.at, 2);
    dir.StoreHashTable(layout.textSubs + TextSubTable::Hash.at);
    dir.Store32(CABDescriptor::TextSubs.at, layout.textSubs);

    layout.shellFolders = Record(dir, ShellFolderBlock::Size);
    DWORD folders[ShellFolderBlock::Count];
    for (DWORD& folder : folders)
        folder = Record(dir, ShellFolderRecord::Size);
    layout.programs = folders[2];
    const DWORD tools = Record(dir, ShellFolderRecord::Size);
    Strings(dir, tools, {{ShellFolderRecord::Name, "Tools"}, {ShellFolderRecord::DisplayName, "Tools"}});
    const DWORD shortcut = Record(dir, ShortcutRecord::Size);
    Strings(dir, shortcut, {{ShortcutRecord::Name, "App"}, {ShortcutRecord::Target, "<TARGETDIR>\\app.exe"}});
    dir.Store16(shortcut + ShortcutRecord::FileGroupCount.at, 1);
    dir.Store32(shortcut + ShortcutRecord::FileGroups.at, NameTable(dir, {"Program"}));
    const DWORD shortcutTable = dir.AllocOffsets(1);
    dir.Store32(shortcutTable, shortcut);
    dir.Store16(tools + ShellFolderRecord::ShortcutCount.at, 1);
    dir.Store32(tools + ShellFolderRecord::Shortcuts.at, shortcutTable);
    const DWORD subFolders = dir.AllocOffsets(1);
    dir.Store32(subFolders, tools);
    dir.Store16(folders[2] + ShellFolderRecord::SubFolderCount.at, 1);
    dir.Store32(folders[2] + ShellFolderRecord::SubFolders.at, subFolders);
    for (DWORD i = 0; i < ShellFolderBlock::Count; ++i)
        dir.Store32(layout.shellFolders + i * kTableEntrySize, folders[i]);
    dir.Store32(CABDescriptor::ShellFolders.at, layout.shellFolders);

    layout.registrySets = Record(dir, RegistrySetTable::Size);
    const DWORD setArray = dir.AllocOffsets(1);
    const DWORD set = Record(dir, RegistrySetRecord::Size);
    Strings(dir, set, {{RegistrySetRecord::Name, "Settings"}});
    const DWORD key = Record(dir, RegistryKeyRecord::Size);
    Strings(dir, key, {{RegistryKeyRecord::Name, "Software\\Vantrel"}, {RegistryKeyRecord::Default, ""}});
    const DWORD value = Record(dir, RegistryValueRecord::Size);
    Strings(dir, value, {{RegistryValueRecord::Name, "Path"}, {RegistryValueRecord::Data, "<TARGETDIR>"}});
    const DWORD valueTable = dir.AllocOffsets(1);
    dir.Store32(valueTable, value);
    dir.Store16(key + RegistryKeyRecord::ValueCount.at, 0x8001);
    dir.Store32(key + RegistryKeyRecord::Values.at, valueTable);
    const DWORD keyTable = dir.AllocOffsets(1);
    dir.Store32(keyTable, key);
    dir.Store16(set + RegistrySetRecord::KeyCount[2].at, 1);
    dir.Store32(set + RegistrySetRecord::Keys[2].at, keyTable);
    dir.Store32(setArray, set);
    dir.Store16(layout.registrySets + RegistrySetTable::Count.at, 1);
    dir.Store32(layout.registrySets + RegistrySetTable::Records.at, setArray);
    dir.Store32(CABDescriptor::RegistrySets.at, layout.registrySets);

    layout.mediaInfo = dir.AllocMediaInfo(1);
    Strings(dir, layout.mediaInfo, {{MediaInfoRecord::Version, "1.0"}, {MediaInfoRecord::ProductName, "Sample"},
                                    {MediaInfoRecord::TARGETDIR, "C:\\Sample"}});
    dir.Store32(layout.mediaInfo + MediaInfoRecord::OldVerCount.at, 1);
    dir.Store32(layout.mediaInfo + MediaInfoRecord::OldVersions.at, NameTable(dir, {"0.9"}));
    dir.Store32(CABDescriptor::MediaInfo.at, layout.mediaInfo);

    layout.arpInfo = Record(dir, ARPRecord::Size);
    Strings(dir, layout.arpInfo, {{ARPRecord::Texts[1], "Vantrel"}, {ARPRecord::Texts[7], "app.exe,0"}});
    dir.Store32(CABDescriptor::ARPInfo.at, layout.arpInfo);

    dir.Finish("Sample Product");
}

inline void FileDescriptorBytes(BYTE (&bytes)[FileDescriptor::Size], WORD pathIndex, ULONGLONG size, BYTE links,
                                DWORD sharedWith, DWORD latestDuplicate) {
    std::memset(bytes, 0, sizeof bytes);
    Store(bytes, FileDescriptor::ExpandedSize, size);
    Store(bytes, FileDescriptor::StoredSize, size);
    Store(bytes, FileDescriptor::DataOffset, ULONGLONG{CABHeader::Size});
    Store(bytes, FileDescriptor::PathIndex, pathIndex);
    Store(bytes, FileDescriptor::StartVolume, DWORD{1});
    Store(bytes, FileDescriptor::SharedWith, sharedWith);
    Store(bytes, FileDescriptor::LatestDuplicate, latestDuplicate);
    Store(bytes, FileDescriptor::LinkFlags, links);
}

inline void WriteFileTables(CMediaDir& dir) {
    dir.SetupFileTables(3, 2, 1);
    dir.AddPath("");
    dir.AddPath("bin");
    dir.AddSourcePath("C:\\src");
    BYTE bytes[FileDescriptor::Size];
    dir.BeginFileGroup("Program");
    FileDescriptorBytes(bytes, 0, 100, FileDescriptor::HasDuplicates, 0, 1);
    dir.AddFileDescriptor(bytes, "app.exe");
    FileDescriptorBytes(bytes, 1, 100, FileDescriptor::IsDuplicate, 0, 0);
    dir.AddFileDescriptor(bytes, "copy.exe");
    dir.BeginFileGroup("Help");
    FileDescriptorBytes(bytes, 0, 7, 0, 0, 0);
    dir.AddFileDescriptor(bytes, "readme.txt");
}

inline void FillCommonHeader(BYTE* header, const Options& options, DWORD descriptorSize, DWORD length) {
    std::memcpy(header + CABHeader::Signature.at, CABHeader::SignatureBytes, sizeof CABHeader::SignatureBytes);
    Store(header, CABHeader::Version, options.version);
    Store(header, CABHeader::VolumeFlags, options.volumeFlags);
    Store(header, CABHeader::DescriptorOffset, CABHeader::Size);
    Store(header, CABHeader::DescriptorSize, descriptorSize);
    Store(header, CABHeader::HeaderLength, length);
    Store(header, CABHeader::EngineVersionMS, options.engineVersionMS);
    BYTE* password = header + CABHeader::Password.at;
    if (EngineVersionNumber(options.engineVersionMS) < kDigestEngineVersion) {
        std::memcpy(password, options.password.c_str(), options.password.size() + 1);
    } else if (!options.password.empty()) {
        MD5_CTX context;
        MD5Init(&context);
        MD5Update(&context, reinterpret_cast<const uint8_t*>(options.password.data()), options.password.size());
        MD5Final(password, &context);
        Store(header, CABHeader::PasswordFlags, CABHeader::PasswordIsDigest);
    }
    for (DWORD i = 0; i < CABHeader::GUIDs.width; ++i)
        header[CABHeader::GUIDs.at + i] = static_cast<BYTE>(i);
}

inline Image Build(const Options& options = {}) {
    Image image;
    CMediaDir dir;
    WriteRecords(dir, image.layout);
    const DWORD descriptorSize = dir.GetDescriptorSize();
    const DWORD tablesSize = 3 * kTableEntrySize + 3 * FileDescriptor::Size;
    std::vector<BYTE> block(descriptorSize + tablesSize);
    dir.BeginLayoutPass(block.data(), static_cast<DWORD>(block.size()));
    WriteRecords(dir, image.layout);
    WriteFileTables(dir);
    image.layout.descriptorSize = descriptorSize;
    image.layout.fileDescriptors = dir.GetFileDescriptors() - descriptorSize;
    const DWORD namesSize = dir.GetFileNames().GetSize();
    image.layout.fileTableSize = tablesSize + namesSize;
    StoreLE<DWORD>(&block[CABDescriptor::FileTableSize.at], image.layout.fileTableSize);
    StoreLE<DWORD>(&block[CABDescriptor::FileTableReadSize.at], image.layout.fileTableSize);

    const DWORD length = CABHeader::Size + descriptorSize + image.layout.fileTableSize;
    image.bytes.assign(length, 0);
    FillCommonHeader(image.bytes.data(), options, descriptorSize, length);
    std::memcpy(&image.bytes[CABHeader::Size], block.data(), block.size());
    dir.GetFileNames().CopyTo(&image.bytes[CABHeader::Size + block.size()]);
    return image;
}

}  // namespace cabinet_image
