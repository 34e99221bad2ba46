// A small synthetic cabinet header file, laid out by the engine's own header
// image builder: every kind of record the reader checks, three files in two
// file groups (one a duplicate), and the common header around them. Tests and
// the fuzzing seeds start from it and change what they need.
#pragma once

#include "storage/CabinetFormat.h"
#include "storage/MediaDir.h"

#include <md5.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace cabinet_image {

struct Options {
    DWORD version = ver95;
    DWORD engineVersionMS = 0x00070001;  // 7.01
    BYTE volumeFlags = 0;
    std::string password;                // the media password
    std::string componentPassword;       // Main's, when not empty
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
    DWORD registrySet = 0;  // "Settings", the one set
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

inline void Digest(const std::string& text, BYTE* digest) {
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    MD5Final(digest, &context);
}

// Records a test adds to the sample, written in both passes.
using MoreRecords = std::function<void(CMediaDir& dir, const Layout& layout)>;

inline DWORD Record(CMediaDir& dir, DWORD size) { return dir.Alloc(1, size); }

// A table of count entries, each the same record.
inline DWORD SharedEntries(CMediaDir& dir, DWORD count, DWORD record) {
    const DWORD table = dir.AllocOffsets(count);
    for (DWORD i = 0; i < count; ++i)
        dir.Set(table, TableEntry(i), record);
    return table;
}

inline void Strings(CMediaDir& dir, DWORD record, std::initializer_list<std::pair<RefField, LPCSTR>> texts) {
    for (const auto& [field, text] : texts)
        dir.Set(record, field, dir.AddString(text));
}

// A table of one name per entry; 0 for none.
inline DWORD NameTable(CMediaDir& dir, std::initializer_list<LPCSTR> names) {
    const DWORD table = dir.AllocOffsets(static_cast<DWORD>(names.size()));
    DWORD entry = 0;
    for (LPCSTR name : names)
        dir.Set(table, TableEntry(entry++), dir.AddString(name));
    return table;
}

inline DWORD FileGroup(CMediaDir& dir, LPCSTR name) {
    const DWORD group = dir.AllocFileGroups(1);
    Strings(dir, group, {{FileGroupRecord::Name, name}, {FileGroupRecord::DataAsFilesFolder, ""},
                         {FileGroupRecord::Misc, "misc"}, {FileGroupRecord::DestFolder, "<TARGETDIR>"}});
    dir.Set(group, FileGroupRecord::Style, 4);
    dir.AddFileGroup(name, group);
    return group;
}

inline DWORD Component(CMediaDir& dir, LPCSTR name, std::initializer_list<LPCSTR> groups,
                       std::initializer_list<LPCSTR> subComponents, bool withProperty) {
    const DWORD record = dir.AllocComponents(1);
    Strings(dir, record, {{ComponentRecord::FullName, name}, {ComponentRecord::Description, "a component"},
                          {ComponentRecord::Password, ""}, {ComponentRecord::ObjVer, "1.0"}});
    dir.Set(record, ComponentRecord::Style, 2);
    dir.Set(record, ComponentRecord::FileGroupCount, static_cast<WORD>(groups.size()));
    dir.Set(record, ComponentRecord::FileGroups, NameTable(dir, groups));
    dir.Set(record, ComponentRecord::SubComponentCount, static_cast<WORD>(subComponents.size()));
    dir.Set(record, ComponentRecord::SubComponents, NameTable(dir, subComponents));
    if (withProperty) {
        const DWORD table = dir.AllocOffsets(1);
        const DWORD property = Record(dir, PropertyRecord::Size);
        static const BYTE value[] = {2, 0, 42, 0};
        Strings(dir, property, {{PropertyRecord::Name, "Colour"}});
        dir.Set(property, PropertyRecord::ValueLength, sizeof value);
        dir.Set(property, PropertyRecord::Value, dir.AddData(value, sizeof value));
        dir.Set(table, TableEntry(0), property);
        dir.Set(record, ComponentRecord::PropertyCount, 1);
        dir.Set(record, ComponentRecord::Properties, table);
    }
    dir.AddComponent(name, record);
    return record;
}

// A password-protected component keeps its password as text before engine
// 7.01 and as the 16 bytes of its MD5 digest from then on.
inline void ProtectComponent(CMediaDir& dir, DWORD record, const Options& options) {
    const WORD style = dir.Get(record, ComponentRecord::Style);
    dir.Set(record, ComponentRecord::Style, static_cast<WORD>(style | ComponentRecord::PasswordProtected));
    if (EngineVersionNumber(options.engineVersionMS) < kDigestEngineVersion) {
        dir.Set(record, ComponentRecord::Password, dir.AddString(options.componentPassword.c_str()));
        return;
    }
    BYTE digest[MD5_DIGEST_LENGTH];
    Digest(options.componentPassword, digest);
    dir.Set(record, ComponentRecord::Password, dir.AddData(digest, sizeof digest));
}

// One pass of record writes; both passes make exactly these calls.
inline void WriteRecords(CMediaDir& dir, Layout& layout, const Options& options = {}, const MoreRecords& more = {}) {
    layout.programGroup = FileGroup(dir, "Program");
    FileGroup(dir, "Help");
    layout.mainComponent = Component(dir, "Main", {"Program"}, {"Main\\Docs"}, true);
    if (!options.componentPassword.empty())
        ProtectComponent(dir, layout.mainComponent, options);
    layout.docsComponent = Component(dir, "Main\\Docs", {"Help"}, {}, false);

    const DWORD languages = dir.AllocLanguages(2);
    dir.Set(languages, U32Field{0}, 9);
    dir.Set(languages, U32Field{4}, 1036);
    dir.Set(0, CABDescriptor::LanguageCount, 2);
    dir.Set(0, CABDescriptor::Languages, languages);

    layout.setupTypes = Record(dir, SetupTypeTable::Size);
    const DWORD setupArray = dir.AllocOffsets(1);
    const DWORD typical = Record(dir, SetupTypeRecord::Size);
    Strings(dir, typical, {{SetupTypeRecord::Name, "Typical"}, {SetupTypeRecord::Description, "most"}});
    dir.Set(typical, SetupTypeRecord::ComponentCount, 1);
    dir.Set(typical, SetupTypeRecord::Components, NameTable(dir, {"Main"}));
    dir.Set(setupArray, TableEntry(0), typical);
    dir.Set(layout.setupTypes, SetupTypeTable::Count, 1);
    dir.Set(layout.setupTypes, SetupTypeTable::Records, setupArray);
    dir.Set(0, CABDescriptor::SetupTypes, layout.setupTypes);

    layout.textSubs = Record(dir, TextSubTable::Size);
    for (LPCSTR name : {"A", "B"}) {
        const DWORD sub = Record(dir, TextSubRecord::Size);
        Strings(dir, sub, {{TextSubRecord::Name, name}, {TextSubRecord::Value, "value"}});
        dir.Set(sub, TextSubRecord::Type, 4);
        dir.AddToHashTable(layout.textSubs + TextSubTable::Hash.at, name, sub);
    }
    dir.Set(layout.textSubs, TextSubTable::Count, 2);
    dir.StoreHashTable(layout.textSubs + TextSubTable::Hash.at);
    dir.Set(0, CABDescriptor::TextSubs, layout.textSubs);

    layout.shellFolders = Record(dir, ShellFolderBlock::Size);
    DWORD folders[ShellFolderBlock::Count];
    for (DWORD& folder : folders)
        folder = Record(dir, ShellFolderRecord::Size);
    layout.programs = folders[2];
    const DWORD tools = Record(dir, ShellFolderRecord::Size);
    Strings(dir, tools, {{ShellFolderRecord::Name, "Tools"}, {ShellFolderRecord::DisplayName, "Tools"}});
    const DWORD shortcut = Record(dir, ShortcutRecord::Size);
    Strings(dir, shortcut, {{ShortcutRecord::Name, "App"}, {ShortcutRecord::Target, "<TARGETDIR>\\app.exe"}});
    dir.Set(shortcut, ShortcutRecord::FileGroupCount, 1);
    dir.Set(shortcut, ShortcutRecord::FileGroups, NameTable(dir, {"Program"}));
    const DWORD shortcutTable = dir.AllocOffsets(1);
    dir.Set(shortcutTable, TableEntry(0), shortcut);
    dir.Set(tools, ShellFolderRecord::ShortcutCount, 1);
    dir.Set(tools, ShellFolderRecord::Shortcuts, shortcutTable);
    const DWORD subFolders = dir.AllocOffsets(1);
    dir.Set(subFolders, TableEntry(0), tools);
    dir.Set(folders[2], ShellFolderRecord::SubFolderCount, 1);
    dir.Set(folders[2], ShellFolderRecord::SubFolders, subFolders);
    for (DWORD i = 0; i < ShellFolderBlock::Count; ++i)
        dir.Set(layout.shellFolders, TableEntry(i), folders[i]);
    dir.Set(0, CABDescriptor::ShellFolders, layout.shellFolders);

    layout.registrySets = Record(dir, RegistrySetTable::Size);
    const DWORD setArray = dir.AllocOffsets(1);
    const DWORD set = layout.registrySet = Record(dir, RegistrySetRecord::Size);
    Strings(dir, set, {{RegistrySetRecord::Name, "Settings"}});
    const DWORD key = Record(dir, RegistryKeyRecord::Size);
    Strings(dir, key, {{RegistryKeyRecord::Name, "Software\\Vantrel"}, {RegistryKeyRecord::Default, ""}});
    const DWORD value = Record(dir, RegistryValueRecord::Size);
    Strings(dir, value, {{RegistryValueRecord::Name, "Path"}, {RegistryValueRecord::Data, "<TARGETDIR>"}});
    const DWORD valueTable = dir.AllocOffsets(1);
    dir.Set(valueTable, TableEntry(0), value);
    dir.Set(key, RegistryKeyRecord::ValueCount, 0x8001);
    dir.Set(key, RegistryKeyRecord::Values, valueTable);
    const DWORD keyTable = dir.AllocOffsets(1);
    dir.Set(keyTable, TableEntry(0), key);
    dir.Set(set, RegistrySetRecord::KeyCount[2], 1);
    dir.Set(set, RegistrySetRecord::Keys[2], keyTable);
    dir.Set(setArray, TableEntry(0), set);
    dir.Set(layout.registrySets, RegistrySetTable::Count, 1);
    dir.Set(layout.registrySets, RegistrySetTable::Records, setArray);
    dir.Set(0, CABDescriptor::RegistrySets, layout.registrySets);

    layout.mediaInfo = dir.AllocMediaInfo(1);
    Strings(dir, layout.mediaInfo, {{MediaInfoRecord::Version, "1.0"}, {MediaInfoRecord::ProductName, "Sample"},
                                    {MediaInfoRecord::TARGETDIR, "C:\\Sample"}});
    dir.Set(layout.mediaInfo, MediaInfoRecord::OldVerCount, 1);
    dir.Set(layout.mediaInfo, MediaInfoRecord::OldVersions, NameTable(dir, {"0.9"}));
    dir.Set(0, CABDescriptor::MediaInfo, layout.mediaInfo);

    layout.arpInfo = Record(dir, ARPRecord::Size);
    Strings(dir, layout.arpInfo, {{ARPRecord::Texts[1], "Vantrel"}, {ARPRecord::Texts[7], "app.exe,0"}});
    dir.Set(0, CABDescriptor::ARPInfo, layout.arpInfo);

    if (more)
        more(dir, layout);

    dir.Finish("Sample Product");
}

inline void FileDescriptorBytes(CMediaDir::FileDescriptorBytes& descriptor, WORD pathIndex, ULONGLONG size,
                                BYTE links, DWORD sharedWith, DWORD latestDuplicate) {
    descriptor = {};
    BYTE* bytes = descriptor.data();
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
    dir.AddPath("");
    dir.AddPath("bin");
    dir.AddSourcePath("C:\\src");
    CMediaDir::FileDescriptorBytes bytes;
    dir.BeginFileGroup("Program");
    FileDescriptorBytes(bytes, 0, 100, FileDescriptor::HasDuplicates, 0, 1);
    dir.AddFileDescriptor(bytes, "app.exe");
    FileDescriptorBytes(bytes, 1, 100, FileDescriptor::IsDuplicate, 0, 0);
    dir.AddFileDescriptor(bytes, "copy.exe");
    dir.BeginFileGroup("Help");
    FileDescriptorBytes(bytes, 0, 7, 0, 0, 0);
    dir.AddFileDescriptor(bytes, "readme.txt");
}

// The file-table block of an image: its counts, and the calls that lay it out
// after the records (BeginFileGroup, AddPath, AddFileDescriptor, ...).
struct FileTables {
    DWORD files = 3;
    DWORD paths = 2;
    DWORD sourcePaths = 1;
    std::function<void(CMediaDir& dir)> write = WriteFileTables;

    DWORD Size() const {
        return (paths + sourcePaths) * kTableEntrySize + files * FileDescriptor::Size;
    }
};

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
        Digest(options.password, password);
        Store(header, CABHeader::PasswordFlags, CABHeader::PasswordIsDigest);
    }
    for (DWORD i = 0; i < CABHeader::GUIDs.width; ++i)
        header[CABHeader::GUIDs.at + i] = static_cast<BYTE>(i);
}

inline Image Build(const Options& options = {}, const MoreRecords& more = {}, const FileTables& tables = {}) {
    Image image;
    CMediaDir dir;
    WriteRecords(dir, image.layout, options, more);
    const DWORD descriptorSize = dir.GetDescriptorSize();
    const DWORD tablesSize = tables.Size();
    std::vector<BYTE> block(descriptorSize + tablesSize);
    dir.BeginLayoutPass(block.data(), static_cast<DWORD>(block.size()));
    WriteRecords(dir, image.layout, options, more);
    dir.SetupFileTables(tables.files, tables.paths, tables.sourcePaths);
    tables.write(dir);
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
