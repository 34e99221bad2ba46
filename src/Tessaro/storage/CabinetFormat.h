// The stored form of a cabinet: the common header of every header file and data
// volume, the descriptor with its records, the file-table block and the names
// of the files. Nothing here is overlaid on memory: a structure is a list of
// fields (offset, width, kind), read through CRecordView and written with the
// little-endian stores below. Every stored reference is a u32 offset from the
// start of the block that holds it; 0 means none.
#pragma once

#include "platform/Base.h"
#include "platform/Enumeration.h"
#include "platform/String.h"
#include "tools/CabinetFiles.h"

#include <set>
#include <vector>

// Field kinds. The offset counts from the start of the structure.
template <class T>
struct IntField {
    DWORD at;
    static constexpr DWORD width = sizeof(T);
};
using U8Field = IntField<BYTE>;
using U16Field = IntField<WORD>;
using U32Field = IntField<DWORD>;
using U64Field = IntField<ULONGLONG>;

// A u32 offset from the start of the structure's own block (0: none).
struct RefField {
    DWORD at;
    static constexpr DWORD width = 4;
};

// Raw bytes: digests, GUIDs, reserved room.
template <DWORD N>
struct BytesField {
    DWORD at;
    static constexpr DWORD width = N;
};

// True when the fields follow one another without gaps and end at size: the
// compile-time check of every stored layout below.
template <class... Fields>
constexpr bool IsPacked(DWORD size, Fields... fields) {
    DWORD next = 0;
    bool inOrder = true;
    ((inOrder = inOrder && fields.at == next, next += fields.width), ...);
    return inOrder && next == size;
}

// Explicit little-endian loads and stores of stored integers.
template <class T>
constexpr T LoadLE(const BYTE* bytes) {
    T value = 0;
    for (size_t i = sizeof(T); i-- > 0;)
        value = static_cast<T>((value << 8) | bytes[i]);
    return value;
}

template <class T>
constexpr void StoreLE(BYTE* bytes, T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<BYTE>(static_cast<ULONGLONG>(value) >> (8 * i));
}

// Stores into a structure that starts at record.
template <class T>
constexpr void Store(BYTE* record, IntField<T> field, T value) {
    StoreLE<T>(record + field.at, value);
}
constexpr void Store(BYTE* record, RefField field, DWORD offset) { StoreLE<DWORD>(record + field.at, offset); }

// Format versions (type library enumeration CABVersions).
#define CABVERSIONS_CONSTANTS(X) \
    X(ver51, 0x01000004)         \
    X(ver52, 0x01005201)         \
    X(ver60, 0x0100600C)         \
    X(ver70, 0x01007000)         \
    X(ver95, 0x01009500)
VN_ENUMERATION(CABVersions, DWORD, CABVERSIONS_CONSTANTS);

// What the stored records of a cabinet depend on: its format version and its
// engine version number (EngineVersionNumber of its EngineVersionMS). A new
// cabinet is written in the newest format.
struct RecordContext {
    DWORD formatVersion = ver95;
    DWORD engineVersion = 0;
};

// Major x 100 + minor of an EngineVersionMS; the version gates compare it.
constexpr DWORD EngineVersionNumber(DWORD engineVersionMS) {
    return (engineVersionMS >> 16) * 100 + (engineVersionMS & 0xFFFF);
}
// From this engine version on: digest passwords, the keyed scrambler, data mode 3.
constexpr DWORD kDigestEngineVersion = 701;

// Data modes of a stored file.
enum DataMode : DWORD {
    dataPlain = 0,
    dataCompressed = 1,
    dataEncrypted = 2,
    dataCompressedEncrypted = 3,
};
DataMode DataModeOf(BYTE descriptorFlags, DWORD engineVersionNumber);

// The common header at the start of the header file and of every data volume.
struct CABHeader {
    static constexpr DWORD Size = 512;
    static constexpr DWORD ReadSize = 493;  // readers read or map only this much
    static constexpr BYTE SignatureBytes[4] = {0x56, 0x4E, 0x63, 0x28};  // "VNc("

    static constexpr BytesField<4> Signature{0};
    static constexpr U32Field Version{4};
    static constexpr U8Field VolumeFlags{8};
    static constexpr U8Field PasswordFlags{9};
    static constexpr BytesField<2> Reserved10{10};
    static constexpr U32Field DescriptorOffset{12};  // always 512
    static constexpr U32Field DescriptorSize{16};    // volumes: 0
    static constexpr U32Field HeaderLength{20};      // volumes: 512, the first data byte
    static constexpr U32Field Reserved24{24};
    static constexpr U32Field FirstFileIndex{28};
    static constexpr U32Field LastFileIndex{32};
    static constexpr U64Field FirstPieceOffset{36};
    static constexpr U64Field FirstPieceExpandedSize{44};
    static constexpr U64Field FirstPieceStoredSize{52};
    static constexpr U64Field LastPieceOffset{60};
    static constexpr U64Field LastPieceExpandedSize{68};
    static constexpr U64Field LastPieceStoredSize{76};
    static constexpr BytesField<257> Password{84};  // text below 701, else MD5 digest at 84-99
    static constexpr U32Field EngineVersionMS{341};
    static constexpr U32Field EngineVersionLS{345};
    static constexpr U32Field EngineOption{349};
    static constexpr BytesField<28> Reserved353{353};
    static constexpr BytesField<7 * 16> GUIDs{381};
    static constexpr BytesField<19> Reserved493{493};

    // VolumeFlags bits.
    static constexpr BYTE BeginsWithRemainder = 0x01;
    static constexpr BYTE EndsWithPiece = 0x02;
    static constexpr BYTE QuickBuild = 0x10;
    // PasswordFlags bit.
    static constexpr BYTE PasswordIsDigest = 0x01;

    static constexpr DWORD DigestSize = 16;
    static constexpr DWORD GUIDCount = 7;
    static constexpr DWORD GUIDSize = 16;
};
static_assert(IsPacked(CABHeader::Size, CABHeader::Signature, CABHeader::Version, CABHeader::VolumeFlags,
                       CABHeader::PasswordFlags, CABHeader::Reserved10, CABHeader::DescriptorOffset,
                       CABHeader::DescriptorSize, CABHeader::HeaderLength, CABHeader::Reserved24,
                       CABHeader::FirstFileIndex, CABHeader::LastFileIndex, CABHeader::FirstPieceOffset,
                       CABHeader::FirstPieceExpandedSize, CABHeader::FirstPieceStoredSize,
                       CABHeader::LastPieceOffset, CABHeader::LastPieceExpandedSize,
                       CABHeader::LastPieceStoredSize, CABHeader::Password, CABHeader::EngineVersionMS,
                       CABHeader::EngineVersionLS, CABHeader::EngineOption, CABHeader::Reserved353,
                       CABHeader::GUIDs, CABHeader::Reserved493));
static_assert(CABHeader::GUIDs.at + CABHeader::GUIDs.width == CABHeader::ReadSize);

// Name hash tables: 71 u32 bucket heads, each the offset of a chain of HashNodes.
constexpr DWORD kHashBuckets = 71;
constexpr DWORD kHashTableSize = kHashBuckets * 4;

struct HashNode {
    static constexpr DWORD Size = 12;
    static constexpr RefField Key{0};
    static constexpr RefField Value{4};
    static constexpr RefField Next{8};
};
static_assert(IsPacked(HashNode::Size, HashNode::Key, HashNode::Value, HashNode::Next));

// The descriptor head at header file offset 512. Its references count from the
// start of the descriptor, except the three table offsets marked as counting
// from the start of the file-table block.
struct CABDescriptor {
    static constexpr DWORD FileOffset = 512;
    static constexpr DWORD Size = 654;  // the head; records and pool 1 follow

    static constexpr RefField ProductName{0};
    static constexpr U32Field Reserved4{4};
    static constexpr RefField FirstComponent{8};
    static constexpr U32Field DescriptorSize{12};  // = offset of the file-table block
    static constexpr U32Field FileTableSlot{16};   // 0 in the file
    static constexpr U32Field FileTableSize{20};
    static constexpr U32Field FileTableReadSize{24};
    static constexpr U16Field PathCount{28};
    static constexpr U32Field PathTable{30};  // in the file-table block
    static constexpr U16Field SourcePathCount{34};
    static constexpr U32Field SourcePathTable{36};  // in the file-table block
    static constexpr U32Field FileCount{40};
    static constexpr U32Field FileDescriptors{44};  // in the file-table block
    static constexpr U16Field LanguageCount{48};
    static constexpr RefField Languages{50};  // u32 identifiers
    static constexpr U32Field PlatformHigh{54};
    static constexpr U32Field PlatformLow{58};
    static constexpr BytesField<kHashTableSize> FileGroupHash{62};
    static constexpr BytesField<kHashTableSize> ComponentHash{346};
    static constexpr RefField SetupTypes{630};
    static constexpr RefField TextSubs{634};
    static constexpr RefField ShellFolders{638};
    static constexpr RefField RegistrySets{642};
    static constexpr RefField MediaInfo{646};  // read only above ver60
    static constexpr RefField ARPInfo{650};    // read only from ver95
};
static_assert(IsPacked(CABDescriptor::Size, CABDescriptor::ProductName, CABDescriptor::Reserved4,
                       CABDescriptor::FirstComponent, CABDescriptor::DescriptorSize, CABDescriptor::FileTableSlot,
                       CABDescriptor::FileTableSize, CABDescriptor::FileTableReadSize, CABDescriptor::PathCount,
                       CABDescriptor::PathTable, CABDescriptor::SourcePathCount, CABDescriptor::SourcePathTable,
                       CABDescriptor::FileCount, CABDescriptor::FileDescriptors, CABDescriptor::LanguageCount,
                       CABDescriptor::Languages, CABDescriptor::PlatformHigh, CABDescriptor::PlatformLow,
                       CABDescriptor::FileGroupHash, CABDescriptor::ComponentHash, CABDescriptor::SetupTypes,
                       CABDescriptor::TextSubs, CABDescriptor::ShellFolders, CABDescriptor::RegistrySets,
                       CABDescriptor::MediaInfo, CABDescriptor::ARPInfo));

// One stored file in the file-table block; its references count from the start
// of that block.
struct FileDescriptor {
    static constexpr DWORD Size = 87;
    static constexpr DWORD SharedPrefix = 58;  // what a duplicate copies of the one it shares

    static constexpr U8Field Flags{0};
    static constexpr U8Field Reserved1{1};
    static constexpr U64Field ExpandedSize{2};
    static constexpr U64Field StoredSize{10};
    static constexpr U64Field DataOffset{18};
    static constexpr BytesField<16> Digest{26};
    static constexpr U32Field VersionMS{42};
    static constexpr U32Field VersionLS{46};
    static constexpr BytesField<8> Reserved50{50};
    static constexpr RefField Name{58};
    static constexpr U16Field PathIndex{62};
    static constexpr U32Field Attributes{64};
    static constexpr U16Field DosDate{68};
    static constexpr U16Field DosTime{70};
    static constexpr U32Field StartVolume{72};  // low 16 bits; 0: see DiskNumber
    static constexpr U32Field SharedWith{76};
    static constexpr U32Field LatestDuplicate{80};
    static constexpr U8Field LinkFlags{84};
    static constexpr U16Field DiskNumber{85};

    // Flags bits.
    static constexpr BYTE Split = 0x01;
    static constexpr BYTE Encrypted = 0x02;
    static constexpr BYTE Compressed = 0x04;
    static constexpr BYTE NoData = 0x08;
    static constexpr BYTE WebFolder = 0x10;
    // LinkFlags bits.
    static constexpr BYTE IsDuplicate = 0x01;
    static constexpr BYTE HasDuplicates = 0x02;
};
static_assert(IsPacked(FileDescriptor::Size, FileDescriptor::Flags, FileDescriptor::Reserved1,
                       FileDescriptor::ExpandedSize, FileDescriptor::StoredSize, FileDescriptor::DataOffset,
                       FileDescriptor::Digest, FileDescriptor::VersionMS, FileDescriptor::VersionLS,
                       FileDescriptor::Reserved50, FileDescriptor::Name, FileDescriptor::PathIndex,
                       FileDescriptor::Attributes, FileDescriptor::DosDate, FileDescriptor::DosTime,
                       FileDescriptor::StartVolume, FileDescriptor::SharedWith, FileDescriptor::LatestDuplicate,
                       FileDescriptor::LinkFlags, FileDescriptor::DiskNumber));
static_assert(FileDescriptor::Name.at == FileDescriptor::SharedPrefix);

// The records of setup data in the descriptor.

struct ComponentRecord {
    static constexpr DWORD Size = 149;
    static constexpr RefField FullName{0};
    static constexpr RefField Description{4};
    static constexpr RefField StatusText{8};
    static constexpr U16Field Need{12};
    static constexpr RefField Password{14};  // text, or 16 digest bytes in digest form
    static constexpr RefField Misc{18};
    static constexpr U16Field ChainPosition{22};
    static constexpr RefField DisplayName{24};
    static constexpr RefField FolderOnCDROM{28};
    static constexpr RefField HTTP{32};
    static constexpr RefField FTP{36};
    static constexpr BytesField<16> GUID{40};
    static constexpr BytesField<16> BuildGUID{56};
    static constexpr RefField Object{72};
    static constexpr U16Field Reserved76{76};
    static constexpr U8Field ObjectStyle{78};
    static constexpr U16Field Style{79};
    static constexpr BytesField<20> Reserved81{81};
    static constexpr RefField ObjVer{101};
    static constexpr U16Field PropertyCount{105};
    static constexpr RefField Properties{107};  // property record offsets
    static constexpr U16Field FileGroupCount{111};
    static constexpr RefField FileGroups{113};  // name offsets
    static constexpr U16Field RequiredCount{117};
    static constexpr RefField Required{119};  // full-name offsets
    static constexpr U16Field SubComponentCount{123};
    static constexpr RefField SubComponents{125};  // full-name offsets
    static constexpr RefField Next{129};
    static constexpr RefField HandlerOnInstalling{133};
    static constexpr RefField HandlerOnInstalled{137};
    static constexpr RefField HandlerOnUninstalling{141};
    static constexpr RefField HandlerOnUninstalled{145};

    static constexpr WORD PasswordProtected = 0x0001;  // Style bit
};
// Levels of a component tree deeper than any real one: a loaded tree below
// this many is refused as damaged.
constexpr DWORD kMaxComponentDepth = 64;
static_assert(IsPacked(ComponentRecord::Size, ComponentRecord::FullName, ComponentRecord::Description,
                       ComponentRecord::StatusText, ComponentRecord::Need, ComponentRecord::Password,
                       ComponentRecord::Misc, ComponentRecord::ChainPosition, ComponentRecord::DisplayName,
                       ComponentRecord::FolderOnCDROM, ComponentRecord::HTTP, ComponentRecord::FTP,
                       ComponentRecord::GUID, ComponentRecord::BuildGUID, ComponentRecord::Object,
                       ComponentRecord::Reserved76, ComponentRecord::ObjectStyle, ComponentRecord::Style,
                       ComponentRecord::Reserved81, ComponentRecord::ObjVer, ComponentRecord::PropertyCount,
                       ComponentRecord::Properties, ComponentRecord::FileGroupCount, ComponentRecord::FileGroups,
                       ComponentRecord::RequiredCount, ComponentRecord::Required,
                       ComponentRecord::SubComponentCount, ComponentRecord::SubComponents, ComponentRecord::Next,
                       ComponentRecord::HandlerOnInstalling, ComponentRecord::HandlerOnInstalled,
                       ComponentRecord::HandlerOnUninstalling, ComponentRecord::HandlerOnUninstalled));

struct PropertyRecord {
    static constexpr DWORD Size = 10;
    static constexpr RefField Name{0};
    static constexpr U16Field ValueLength{4};
    static constexpr RefField Value{6};  // ValueLength bytes of variant stream
};
static_assert(IsPacked(PropertyRecord::Size, PropertyRecord::Name, PropertyRecord::ValueLength,
                       PropertyRecord::Value));

struct FileGroupRecord {
    static constexpr DWORD Size = 82;
    static constexpr RefField Name{0};
    static constexpr U64Field ExpandedSize{4};
    static constexpr U64Field StoredSize{12};
    static constexpr U16Field Style{20};
    static constexpr U32Field FirstFile{22};
    static constexpr U32Field LastFile{26};  // none when FirstFile > LastFile
    static constexpr RefField DataAsFilesFolder{30};
    static constexpr RefField OperatingSystems{34};
    static constexpr RefField Languages{38};
    static constexpr RefField CompressionEngine{42};
    static constexpr RefField HTTP{46};
    static constexpr RefField FTP{50};
    static constexpr RefField Misc{54};
    static constexpr RefField DestFolder{58};
    static constexpr U32Field Overwrite{62};
    static constexpr U32Field DotNetAssembly{66};
    static constexpr U32Field OSFlavors{70};
    static constexpr BytesField<8> Reserved74{74};

    // Style bits of how the group's files are stored.
    static constexpr WORD Encrypted = 0x02;
    static constexpr WORD Compressed = 0x04;
    static constexpr WORD DataAsFiles = 0x08;
};
static_assert(IsPacked(FileGroupRecord::Size, FileGroupRecord::Name, FileGroupRecord::ExpandedSize,
                       FileGroupRecord::StoredSize, FileGroupRecord::Style, FileGroupRecord::FirstFile,
                       FileGroupRecord::LastFile, FileGroupRecord::DataAsFilesFolder,
                       FileGroupRecord::OperatingSystems, FileGroupRecord::Languages,
                       FileGroupRecord::CompressionEngine, FileGroupRecord::HTTP, FileGroupRecord::FTP,
                       FileGroupRecord::Misc, FileGroupRecord::DestFolder, FileGroupRecord::Overwrite,
                       FileGroupRecord::DotNetAssembly, FileGroupRecord::OSFlavors, FileGroupRecord::Reserved74));

// Language identifiers: the array at CABDescriptor::Languages, u32 each.
constexpr DWORD kLanguageSize = 4;
// Every table of references (names, records) holds u32 offsets.
constexpr DWORD kTableEntrySize = 4;
// The reference in entry index of such a table.
constexpr RefField TableEntry(DWORD index) { return RefField{index * kTableEntrySize}; }

struct SetupTypeTable {
    static constexpr DWORD Size = 8;
    static constexpr U32Field Count{0};
    static constexpr RefField Records{4};
};
static_assert(IsPacked(SetupTypeTable::Size, SetupTypeTable::Count, SetupTypeTable::Records));

struct SetupTypeRecord {
    static constexpr DWORD Size = 20;
    static constexpr RefField Name{0};
    static constexpr RefField Description{4};
    static constexpr RefField DisplayName{8};
    static constexpr U32Field ComponentCount{12};
    static constexpr RefField Components{16};  // name offsets
};
static_assert(IsPacked(SetupTypeRecord::Size, SetupTypeRecord::Name, SetupTypeRecord::Description,
                       SetupTypeRecord::DisplayName, SetupTypeRecord::ComponentCount, SetupTypeRecord::Components));

struct TextSubTable {
    static constexpr DWORD Size = 4 + kHashTableSize;
    static constexpr U32Field Count{0};
    static constexpr BytesField<kHashTableSize> Hash{4};
};
static_assert(IsPacked(TextSubTable::Size, TextSubTable::Count, TextSubTable::Hash));

struct TextSubRecord {
    static constexpr DWORD Size = 12;
    static constexpr RefField Name{0};
    static constexpr U32Field Type{4};
    static constexpr RefField Value{8};
};
static_assert(IsPacked(TextSubRecord::Size, TextSubRecord::Name, TextSubRecord::Type, TextSubRecord::Value));

// The four predefined folders: Desktop, Start Menu, Programs, Startup.
struct ShellFolderBlock {
    static constexpr DWORD Count = 4;
    static constexpr DWORD Size = Count * kTableEntrySize;
};

// Counts with a flag in bit 15.
constexpr WORD kCountMask = 0x7FFF;
constexpr WORD kCountFlag = 0x8000;

struct ShellFolderRecord {
    static constexpr DWORD Size = 20;
    static constexpr RefField Name{0};         // 0 in a predefined folder
    static constexpr RefField DisplayName{4};  // 0 in a predefined folder
    static constexpr U16Field SubFolderCount{8};  // low 15 bits; bit 15 Shared
    static constexpr RefField SubFolders{10};
    static constexpr U16Field ShortcutCount{14};
    static constexpr RefField Shortcuts{16};
};
static_assert(IsPacked(ShellFolderRecord::Size, ShellFolderRecord::Name, ShellFolderRecord::DisplayName,
                       ShellFolderRecord::SubFolderCount, ShellFolderRecord::SubFolders,
                       ShellFolderRecord::ShortcutCount, ShellFolderRecord::Shortcuts));

struct ShortcutRecord {
    static constexpr DWORD Size = 50;
    static constexpr RefField Name{0};
    static constexpr RefField DisplayName{4};
    static constexpr U16Field Style{8};
    static constexpr RefField Target{10};
    static constexpr U8Field SeparateMemSpace{14};
    static constexpr RefField Parameters{15};
    static constexpr RefField StartIn{19};
    static constexpr RefField ShortcutKey{23};
    static constexpr U32Field Window{27};
    static constexpr RefField IconFile{31};
    static constexpr U32Field IconIndex{35};
    static constexpr U32Field Type{39};
    static constexpr U8Field Replace{43};
    static constexpr U16Field FileGroupCount{44};
    static constexpr RefField FileGroups{46};  // name offsets
};
static_assert(IsPacked(ShortcutRecord::Size, ShortcutRecord::Name, ShortcutRecord::DisplayName,
                       ShortcutRecord::Style, ShortcutRecord::Target, ShortcutRecord::SeparateMemSpace,
                       ShortcutRecord::Parameters, ShortcutRecord::StartIn, ShortcutRecord::ShortcutKey,
                       ShortcutRecord::Window, ShortcutRecord::IconFile, ShortcutRecord::IconIndex,
                       ShortcutRecord::Type, ShortcutRecord::Replace, ShortcutRecord::FileGroupCount,
                       ShortcutRecord::FileGroups));

struct RegistrySetTable {
    static constexpr DWORD Size = 6;
    static constexpr U16Field Count{0};
    static constexpr RefField Records{2};
};
static_assert(IsPacked(RegistrySetTable::Size, RegistrySetTable::Count, RegistrySetTable::Records));

struct RegistrySetRecord {
    static constexpr DWORD Size = 40;
    static constexpr RefField Name{0};
    static constexpr U16Field FileGroupCount{4};
    static constexpr RefField FileGroups{6};  // name offsets
    // The key tables of the roots HKCR, HKCU, HKLM, HKUS and HKUSEL; the last
    // is read only above ver60.
    static constexpr DWORD RootCount = 5;
    static constexpr U16Field KeyCount[RootCount] = {{10}, {16}, {22}, {28}, {34}};
    static constexpr RefField Keys[RootCount] = {{12}, {18}, {24}, {30}, {36}};
};
static_assert(IsPacked(RegistrySetRecord::Size, RegistrySetRecord::Name, RegistrySetRecord::FileGroupCount,
                       RegistrySetRecord::FileGroups, RegistrySetRecord::KeyCount[0], RegistrySetRecord::Keys[0],
                       RegistrySetRecord::KeyCount[1], RegistrySetRecord::Keys[1], RegistrySetRecord::KeyCount[2],
                       RegistrySetRecord::Keys[2], RegistrySetRecord::KeyCount[3], RegistrySetRecord::Keys[3],
                       RegistrySetRecord::KeyCount[4], RegistrySetRecord::Keys[4]));

struct RegistryKeyRecord {
    static constexpr DWORD Size = 14;
    static constexpr RefField Name{0};
    static constexpr RefField Default{4};
    static constexpr U16Field ValueCount{8};  // low 15 bits; bit 15 Shared
    static constexpr RefField Values{10};
};
static_assert(IsPacked(RegistryKeyRecord::Size, RegistryKeyRecord::Name, RegistryKeyRecord::Default,
                       RegistryKeyRecord::ValueCount, RegistryKeyRecord::Values));

struct RegistryValueRecord {
    static constexpr DWORD Size = 10;
    static constexpr RefField Name{0};
    static constexpr U16Field Type{4};  // low 15 bits; bit 15 not Uninstallable
    static constexpr RefField Data{6};
};
static_assert(IsPacked(RegistryValueRecord::Size, RegistryValueRecord::Name, RegistryValueRecord::Type,
                       RegistryValueRecord::Data));

struct MediaInfoRecord {
    static constexpr DWORD Size = 56;
    static constexpr U32Field MediaFormat{0};
    static constexpr U32Field LogFileMode{4};
    static constexpr RefField Version{8};
    static constexpr RefField DisplayVersion{12};
    static constexpr RefField ProductName{16};
    static constexpr RefField CompanyName{20};
    static constexpr RefField AppExe{24};
    static constexpr U32Field OldVerCount{28};
    static constexpr RefField OldVersions{32};  // text offsets
    static constexpr U32Field EnabledIServices{36};
    static constexpr RefField TARGETDIR{40};  // read only from ver95
    static constexpr BytesField<12> Reserved44{44};
};
static_assert(IsPacked(MediaInfoRecord::Size, MediaInfoRecord::MediaFormat, MediaInfoRecord::LogFileMode,
                       MediaInfoRecord::Version, MediaInfoRecord::DisplayVersion, MediaInfoRecord::ProductName,
                       MediaInfoRecord::CompanyName, MediaInfoRecord::AppExe, MediaInfoRecord::OldVerCount,
                       MediaInfoRecord::OldVersions, MediaInfoRecord::EnabledIServices, MediaInfoRecord::TARGETDIR,
                       MediaInfoRecord::Reserved44));

struct ARPRecord {
    static constexpr DWORD Size = 34;
    static constexpr DWORD TextCount = 8;
    // URLInfoAbout, Contact, HelpLink, HelpTelephone, Readme, URLUpdateInfo,
    // Comments, DisplayIcon.
    static constexpr RefField Texts[TextCount] = {{0}, {4}, {8}, {12}, {16}, {20}, {24}, {28}};
    static constexpr U16Field Flags{32};
};
static_assert(IsPacked(ARPRecord::Size, ARPRecord::Texts[0], ARPRecord::Texts[1], ARPRecord::Texts[2],
                       ARPRecord::Texts[3], ARPRecord::Texts[4], ARPRecord::Texts[5], ARPRecord::Texts[6],
                       ARPRecord::Texts[7], ARPRecord::Flags));

// File names. A cabinet's files are CabinetFileName of its base path (folder
// and base name), a volume number and an extension: the header file is volume
// 1 "hdr", the data volumes are "cab" from 1; where the volumes are looked
// for is VolumeCandidates (tools/CabinetFiles.h).
extern const char kHeaderExtension[];
extern const char kVolumeExtension[];
