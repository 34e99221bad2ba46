#include "ListCabinet.h"

#include "Messages.h"
#include "OlderEngine.h"

#include "Tessaro40.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

namespace {

// DISPIDs of the calls made here.
constexpr DISPID kCabinetComponents = Tessaro40::ICABFile::Components;
constexpr DISPID kCabinetFileGroups = Tessaro40::ICABFile::FileGroups;
constexpr DISPID kCollectionCount = Tessaro40::IComponents::Count;
constexpr DISPID kCollectionItem = Tessaro40::IComponents::Item;
constexpr DISPID kSubComponents = Tessaro40::IComponent::SubComponents;
constexpr DISPID kComponentFileGroups = Tessaro40::IComponent::FileGroups;
constexpr DISPID kComponentName = Tessaro40::IComponent::Name;
constexpr DISPID kComponentFullName = Tessaro40::IComponent::FullName;
constexpr DISPID kComponentStyle = Tessaro40::IComponent::Style;
constexpr DISPID kGroupName = Tessaro40::IFileGroup::Name;
constexpr DISPID kGroupFiles = Tessaro40::IFileGroup::Files;
constexpr DISPID kFilesCount = Tessaro40::IFileItems::Count;
constexpr DISPID kFileDirectory = Tessaro40::IFileItem::Directory;
constexpr DISPID kFileName = Tessaro40::IFileItem::FileName;

constexpr LONG kPasswordProtected = Tessaro40::cmpPasswordProtected;

// File group name to the name of the component that refers to it.
using GroupMap = std::map<CString, CString>;

// Calls visit for each item of the collection. A listing changes nothing,
// so the count is read once.
template <class Visit>
void ForEachItem(IDispatch* collection, DISPID count, DISPID item, Visit visit) {
    const LONG items = GetLong(collection, count);
    for (LONG i = 1; i <= items; ++i)
        visit(GetObjectOf(collection, item, i));
}

template <class Visit>
void ForEachComponent(IDispatch* components, Visit visit) {
    ForEachItem(components, kCollectionCount, kCollectionItem, visit);
}

bool HoldsLineEnd(const CString& text) { return text.FindOneOf("\r\n") >= 0; }

// A name that reads back as the same key: no line end, no '=', and no
// start that makes a comment or a header of the line.
bool CanBeKey(const CString& name) {
    return !name.IsEmpty() && !HoldsLineEnd(name) && name.Find('=') < 0 && name[0] != ';' && name[0] != '[';
}

void CollectComponentPasswords(IDispatch* components, CIniFile& ini) {
    ForEachComponent(components, [&](const IDispatchPtr& component) {
        if (GetLong(component, kComponentStyle) & kPasswordProtected) {
            const CString fullName = GetText(component, kComponentFullName);
            if (CanBeKey(fullName))
                ini.GetSection("ComponentPasswords").GetValue(fullName).Empty();
            else
                PrintMessage(stderr, msgPasswordLeftOut, static_cast<LPCSTR>(OnOneLine(fullName)));
        }
        CollectComponentPasswords(GetObjectOf(component, kSubComponents), ini);
    });
}

bool IsSkippedComponent(const CString& name) {
    return name.Compare("Disk<1>") == 0 || name.Left(6).Compare("<VNUS>") == 0;
}

void MapComponentFileGroups(IDispatch* components, GroupMap& groups) {
    ForEachComponent(components, [&](const IDispatchPtr& component) {
        const CString name = GetText(component, kComponentName);
        if (IsSkippedComponent(name))
            return;
        const IDispatchPtr refs = GetObjectOf(component, kComponentFileGroups);
        ForEachItem(refs, kCollectionCount, kCollectionItem,
                    [&](const IDispatchPtr& group) { groups[GetText(group, kGroupName)] = name; });
        MapComponentFileGroups(GetObjectOf(component, kSubComponents), groups);
    });
}

// The groups below every top-level "<Data>" component, not its own.
void MapDataFileGroups(IDispatch* components, GroupMap& groups) {
    ForEachComponent(components, [&](const IDispatchPtr& component) {
        if (GetText(component, kComponentName).Compare("<Data>") == 0)
            MapComponentFileGroups(GetObjectOf(component, kSubComponents), groups);
    });
}

// "File1", "File2"...: the key of the numberth file of a group.
std::array<char, 16> FileKey(int number) {
    std::array<char, 16> key{'F', 'i', 'l', 'e'};
    *std::to_chars(key.data() + 4, key.data() + key.size() - 1, number).ptr = '\0';
    return key;
}

// An ini file cannot hold such a name in a quoted value, nor name a file
// without a name: it is left out with a warning rather than written so that
// it reads back as another.
void ListGroup(IDispatch* group, const CString& groupName, CIniFileSection& section, DISPID fileItem) {
    const IDispatchPtr files = GetObjectOf(group, kGroupFiles);
    section.Reserve(static_cast<size_t>(std::max(GetLong(files, kFilesCount), LONG{0})));
    int listed = 0;
    ForEachItem(files, kFilesCount, fileItem, [&](const IDispatchPtr& file) {
        const CString relative = ListedFileName(file);
        if (relative.IsEmpty()) {
            PrintMessage(stderr, msgNamelessFileLeftOut, static_cast<LPCSTR>(OnOneLine(groupName)));
            return;
        }
        if (relative.FindOneOf("\"\r\n") >= 0) {
            PrintMessage(stderr, msgFileLeftOut, static_cast<LPCSTR>(OnOneLine(relative)),
                         static_cast<LPCSTR>(OnOneLine(groupName)));
            return;
        }
        CString& value = section.GetValue(FileKey(++listed).data());
        value = '"';
        value += relative;
        value += '"';
    });
}

// Why a group's name cannot head a section of its own; empty when it can.
CString WhyNoSection(const CString& name, const CIniFile& ini) {
    if (name.IsEmpty())
        return "its name is empty";
    if (HoldsLineEnd(name))
        return "its name holds a line end";
    if (ini.SectionExists(name))
        return "its name is that of another section without regard to case";
    return CString();
}

}  // namespace

CString ListedFileName(IDispatch* file) {
    const CString name = GetText(file, kFileName);
    if (name.IsEmpty())
        return name;
    const CString directory = GetText(file, kFileDirectory);
    return directory.IsEmpty() ? name : directory + "\\" + name;
}

void ListFileGroups(IDispatch* cabinet, CIniFile& ini, bool listAll, DISPID fileItem) {
    const IDispatchPtr components = GetObjectOf(cabinet, kCabinetComponents);
    CollectComponentPasswords(components, ini);
    GroupMap dataGroups;
    MapDataFileGroups(components, dataGroups);
    const IDispatchPtr groups = GetObjectOf(cabinet, kCabinetFileGroups);
    ForEachItem(groups, kCollectionCount, kCollectionItem, [&](const IDispatchPtr& group) {
        const CString name = GetText(group, kGroupName);
        if (!listAll && dataGroups.count(name) == 0)
            return;
        const CString reason = WhyNoSection(name, ini);
        if (reason.IsEmpty())
            ListGroup(group, name, ini.GetSection(name), fileItem);
        else
            PrintMessage(stderr, msgGroupLeftOut, static_cast<LPCSTR>(OnOneLine(name)), static_cast<LPCSTR>(reason));
    });
}

int ListCabinet(LPCSTR cabinetPath, LPCSTR password, CIniFile& ini, bool listAll) {
    const EngineSet engine = CurrentEngine();
    return RunOnCabinet(
        engine, cabinetPath, password,
        [&](IDispatch* cabinet) { ListFileGroups(cabinet, ini, listAll, engine.fileItem); },
        [&] { return ListCabinetOldEngine(cabinetPath, password, ini); });
}
