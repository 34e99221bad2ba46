#include "TypeLibrary.h"

#include "TessaroApp.h"

#include "EngineStrings.h"
#include "Error.h"
#include "ErrorNumbers.h"
#include "layout/DiskImage.h"
#include "layout/DiskImageFiles.h"
#include "layout/DiskImages.h"
#include "layout/Layout.h"
#include "layout/LayoutManager.h"
#include "model/CABEngine.h"
#include "model/CABFile.h"
#include "model/CABProperties.h"
#include "model/ComponentRefs.h"
#include "model/Components.h"
#include "model/FileGroupRefs.h"
#include "model/RegistryKeys.h"
#include "model/RegistryValues.h"
#include "model/Report.h"
#include "model/SetupTypes.h"
#include "model/Shortcuts.h"

namespace {

struct EngineClass {
    const char* name;
    CLSID clsid;
    disp::TableSource table;
    WORD flags = 0;
    // The interface of the events the class raises, when it raises any.
    disp::TableSource events = nullptr;
};

// Every class of the engine, in the order the reference lists them.
const EngineClass kClasses[] = {
    {"XCABEngine", CLSID_XCABEngine, &CCABEngine::Dispatch, TYPEFLAG_FCANCREATE},
    {"CABError", CLSID_CABError, &CError::Dispatch},
    {"CABFile", CLSID_CABFile, &CCABFile::Dispatch, 0, &CCABFile::Events},
    {"Components", CLSID_Components, &CComponents::Dispatch},
    {"Component", CLSID_Component, &CComponent::Dispatch},
    {"ComponentRefs", CLSID_ComponentRefs, &CComponentRefs::Dispatch},
    {"CABProperties", CLSID_CABProperties, &CCABProperties::Dispatch},
    {"CABProperty", CLSID_CABProperty, &CCABProperty::Dispatch},
    {"FileGroups", CLSID_FileGroups, &CFileGroups::Dispatch},
    {"FileGroup", CLSID_FileGroup, &CFileGroup::Dispatch},
    {"FileGroupRefs", CLSID_FileGroupRefs, &CFileGroupRefs::Dispatch},
    {"FileItems", CLSID_FileItems, &CFileItems::Dispatch},
    {"FileItem", CLSID_FileItem, &CFileItem::Dispatch},
    {"Languages", CLSID_Languages, &CLanguages::Dispatch},
    {"SetupTypes", CLSID_SetupTypes, &CSetupTypes::Dispatch},
    {"SetupType", CLSID_SetupType, &CSetupType::Dispatch},
    {"RegistrySets", CLSID_RegistrySets, &CRegistrySets::Dispatch},
    {"RegistrySet", CLSID_RegistrySet, &CRegistrySet::Dispatch},
    {"RegistryKeys", CLSID_RegistryKeys, &CRegistryKeys::Dispatch},
    {"RegistryKey", CLSID_RegistryKey, &CRegistryKey::Dispatch},
    {"RegistryValues", CLSID_RegistryValues, &CRegistryValues::Dispatch},
    {"RegistryValue", CLSID_RegistryValue, &CRegistryValue::Dispatch},
    {"CABShellFolders", CLSID_CABShellFolders, &CShellFolders::Dispatch},
    {"CABShellFolder", CLSID_CABShellFolder, &CShellFolder::Dispatch},
    {"Shortcuts", CLSID_Shortcuts, &CShortcuts::Dispatch},
    {"Shortcut", CLSID_Shortcut, &CShortcut::Dispatch},
    {"TextSubs", CLSID_TextSubs, &CTextSubs::Dispatch},
    {"TextSub", CLSID_TextSub, &CTextSub::Dispatch},
    {"ARPInfo", CLSID_ARPInfo, &CARPInfo::Dispatch},
    {"MediaInfo", CLSID_MediaInfo, &CMediaInfo::Dispatch},
    {"PlatformInfo", CLSID_PlatformInfo, &CPlatformInfo::Dispatch},
    {"Report", CLSID_Report, &CReport::Dispatch},
    {"LayoutManager", CLSID_LayoutManager, &CLayoutManager::Dispatch, TYPEFLAG_FCANCREATE},
    {"Layout", CLSID_Layout, &CLayout::Dispatch},
    {"DiskImages", CLSID_DiskImages, &CDiskImages::Dispatch},
    {"DiskImage", CLSID_DiskImage, &CDiskImage::Dispatch},
    {"DiskImageFiles", CLSID_DiskImageFiles, &CDiskImageFiles::Dispatch},
};

struct EngineEnumeration {
    const EnumerationInfo& enumeration;
    GUID guid;
    // What the enumeration is for and what each constant means, where the
    // library says.
    const char* help = nullptr;
    std::string (*meaning)(LONG value) = nullptr;
};

// An error's meaning is its message, as the error object's Description gives it.
std::string ErrorMessage(LONG number) { return static_cast<LPCSTR>(EngineString(static_cast<UINT>(number))); }

// The identifiers are the library's own; they never change.
const EngineEnumeration kEnumerations[] = {
    {ErrorNumbersEnumeration, {0x76A4567A, 0xE5C8, 0x4F96, {0x9C, 0xEA, 0xA5, 0xFD, 0x8C, 0x62, 0xF4, 0x83}},
     "The numbers of the engine's errors (the error object's Number) and their messages; %s and %d stand for the "
     "names and numbers each failure fills in, and a description may say more than its message.",
     &ErrorMessage},
    {CABVersionsEnumeration, {0x7D0A0D9A, 0xD33C, 0x4E2B, {0x9E, 0x07, 0xD2, 0x67, 0x9B, 0x4D, 0x0F, 0xDC}}},
    {GUIDsEnumeration, {0x332D765A, 0xA5D4, 0x4415, {0xA2, 0xDE, 0x86, 0x60, 0x6B, 0xC9, 0xB5, 0x74}}},
    {CABFileStylesEnumeration, {0x6331B923, 0x883B, 0x4F4F, {0xA9, 0xDD, 0x34, 0xAA, 0x13, 0xE1, 0x5E, 0xA6}}},
    {LayoutTypesEnumeration, {0xBB66D306, 0xAE8E, 0x4531, {0x8E, 0xBA, 0xA3, 0x4C, 0xC2, 0xCC, 0x11, 0x00}},
     "The medium a layout's disks stand for: the size of a disk when NewLayout is given no Size, and the cluster "
     "size in which every file on a disk is counted.",
     &CLayout::TypeMeaning},
    {FileOperationsEnumeration, {0x6D30755F, 0x2A9E, 0x466A, {0x9E, 0x50, 0xDE, 0x1E, 0x33, 0x4E, 0x66, 0x05}}},
    {ComponentNeedTypesEnumeration, {0x7BE66D21, 0xAD24, 0x48F2, {0x82, 0x5B, 0x44, 0xEB, 0xF7, 0xA8, 0xB6, 0x6A}}},
    {ComponentStylesEnumeration, {0xFE534E22, 0x14B7, 0x4201, {0xB7, 0x86, 0x26, 0x5A, 0xCD, 0xAE, 0x18, 0x9B}}},
    {ObjectStylesEnumeration, {0x25F0B8B7, 0x10D0, 0x4DBB, {0x86, 0x7C, 0x1B, 0x6A, 0x98, 0x5C, 0x4D, 0xCE}}},
    {FileGroupStylesEnumeration, {0x4AEB430E, 0x2E80, 0x4E13, {0xAC, 0x51, 0x94, 0xAE, 0x7A, 0x39, 0x44, 0xD9}}},
    {OverwriteTypesEnumeration, {0xB2512FC7, 0x286E, 0x4E82, {0xA2, 0x84, 0x25, 0x61, 0x63, 0xA9, 0x62, 0x91}}},
    {FileAttributesEnumeration, {0x5640CFA2, 0x15CF, 0x440C, {0xB5, 0x91, 0x6E, 0xE2, 0xF7, 0xF8, 0x93, 0x51}}},
    {LanguageEnumeration, {0x0E6936D7, 0x480A, 0x417A, {0x88, 0x68, 0xC3, 0x23, 0xDB, 0x07, 0xB6, 0xCC}}},
    {RegistryValueTypesEnumeration, {0x27AE07C5, 0x6802, 0x44EC, {0x84, 0x48, 0x1C, 0x8D, 0x49, 0xF6, 0xDB, 0xA2}}},
    {ShortcutTypesEnumeration, {0x66275882, 0x0040, 0x4348, {0xA2, 0xB9, 0x91, 0xB0, 0x80, 0xC8, 0x09, 0x0A}}},
    {ShortcutStylesEnumeration, {0x22B84B82, 0xBEB7, 0x47D5, {0x9D, 0x44, 0xC3, 0x30, 0x03, 0x46, 0x52, 0x12}}},
    {WindowTypesEnumeration, {0xFE2F4A45, 0xC8D5, 0x4129, {0x8D, 0x93, 0xC5, 0xBD, 0x95, 0xDE, 0x65, 0xFC}}},
    {TextSubTypesEnumeration, {0xAFFF97E7, 0x50C6, 0x4062, {0x85, 0xA0, 0x0A, 0x4E, 0xA8, 0xBD, 0xE6, 0xE4}}},
    {PlatformEnumeration, {0x61E89409, 0x445F, 0x4DB0, {0xB8, 0xAF, 0x71, 0x35, 0x49, 0x94, 0x5C, 0x11}}},
};

TypeDescription DescribedEnumeration(const EngineEnumeration& enumeration) {
    TypeDescription described = DescribeEnumeration(enumeration.enumeration, enumeration.guid);
    if (enumeration.help != nullptr)
        described.help = enumeration.help;
    if (enumeration.meaning != nullptr)
        for (ConstantDescription& constant : described.constants)
            constant.help = enumeration.meaning(constant.value);
    return described;
}

// A class answers its interface and, when it raises events, is their source.
TypeDescription Class(const EngineClass& engineClass, const TypeDescription& face, const TypeDescription* events) {
    TypeDescription described{
        TKIND_COCLASS, engineClass.clsid, engineClass.name, {{face.guid, IMPLTYPEFLAG_FDEFAULT}}, engineClass.flags};
    if (events != nullptr)
        described.implemented.emplace_back(events->guid, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    return described;
}

TypeLibraryDescription Describe() {
    TypeLibraryDescription library{LIBID_Tessaro40,
                                   "Tessaro40",
                                   kTessaroLibraryMajor,
                                   kTessaroLibraryMinor,
                                   kTypeLibraryLanguage,
                                   {},
                                   "The cabinet engine: cabinets, their setup data, and the layouts they are saved "
                                   "onto."};
    std::vector<TypeDescription> classes;
    for (const EngineClass& engineClass : kClasses) {
        const TypeDescription face = disp::DescribeInterface(engineClass.table());
        library.types.push_back(face);
        if (engineClass.events == nullptr) {
            classes.push_back(Class(engineClass, face, nullptr));
            continue;
        }
        const TypeDescription events = disp::DescribeInterface(engineClass.events());
        library.types.push_back(events);
        classes.push_back(Class(engineClass, face, &events));
    }
    library.types.insert(library.types.end(), classes.begin(), classes.end());
    for (const EngineEnumeration& enumeration : kEnumerations)
        library.types.push_back(DescribedEnumeration(enumeration));
    CheckTypeLibrary(library);
    return library;
}

}  // namespace

const TypeLibraryDescription& EngineTypeLibrary() {
    static const TypeLibraryDescription library = Describe();
    return library;
}
