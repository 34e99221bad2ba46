// Random sequences of a client's calls on a cabinet's object model, checked
// against a model of what the engine must hold: components and their trees,
// file groups and files, references, setup types, registry sets, keys and
// values, shell folders and shortcuts, properties of every value type;
// objects held and let go, some of them after they left the cabinet. Every
// save either succeeds, and the cabinet saved and a fresh open of it equal
// the model, or fails as the model says with the disk as it was, byte for
// byte. The model-based test drives it with a seeded generator through the
// engine module, the fuzzing harness with the bytes of its input in process;
// both only through late-bound calls.
#pragma once

#include "Tessaro40.h"

#include "Tessaro/model/PersistentTestObject.h"
#include "Tessaro/model/VariantVector.h"

#include "platform/ComCall.h"
#include "platform/Files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace object_model {

// DISPIDs of the objects the calls reach.
enum : DISPID {
    engineError = Tessaro40::IXCABEngine::Error,
    engineNewCAB = Tessaro40::IXCABEngine::NewCAB,
    engineOpenCAB = Tessaro40::IXCABEngine::OpenCAB,
    errorNumber = Tessaro40::ICABError::Number,
    errorSource = Tessaro40::ICABError::Source,
    managerNewLayout = Tessaro40::ILayoutManager::NewLayout,
    cabComponents = Tessaro40::ICABFile::Components,
    cabFileGroups = Tessaro40::ICABFile::FileGroups,
    cabSetupTypes = Tessaro40::ICABFile::SetupTypes,
    cabRegistrySets = Tessaro40::ICABFile::RegistrySets,
    cabShellFolders = Tessaro40::ICABFile::ShellFolders,
    cabSaveAs = Tessaro40::ICABFile::SaveAs,
    cabSave = Tessaro40::ICABFile::Save,
    collItem = Tessaro40::IComponents::Item,
    collCount = Tessaro40::IComponents::Count,
    collRemove = Tessaro40::IComponents::Remove,
    collAdd = Tessaro40::IComponents::Add,
    refsAdd = Tessaro40::IComponentRefs::Add,
    compSubComponents = Tessaro40::IComponent::SubComponents,
    compDescription = Tessaro40::IComponent::Description,
    compFileGroups = Tessaro40::IComponent::FileGroups,
    compRequired = Tessaro40::IComponent::RequiredComponents,
    compFullName = Tessaro40::IComponent::FullName,
    compProperties = Tessaro40::IComponent::CABProperties,
    propertyValue = Tessaro40::ICABProperty::Value,
    propertyName = Tessaro40::ICABProperty::Name,
    groupFiles = Tessaro40::IFileGroup::Files,
    groupMisc = Tessaro40::IFileGroup::Misc,
    groupName = Tessaro40::IFileGroup::Name,
    filesCount = Tessaro40::IFileItems::Count,
    filesAdd = Tessaro40::IFileItems::Add,
    filesRemove = Tessaro40::IFileItems::Remove,
    filesItem = Tessaro40::IFileItems::Item,
    fileName = Tessaro40::IFileItem::Name,
    fileSize = Tessaro40::IFileItem::Size,
    fileExtractTo = Tessaro40::IFileItem::ExtractTo,
    setupComponents = Tessaro40::ISetupType::Components,
    setupDescription = Tessaro40::ISetupType::Description,
    setupName = Tessaro40::ISetupType::Name,
    setName = Tessaro40::IRegistrySet::Name,
    setFileGroups = Tessaro40::IRegistrySet::FileGroups,
    setFirstRoot = Tessaro40::IRegistrySet::HKCRKeys,
    keyDefault = Tessaro40::IRegistryKey::Default,
    keyName = Tessaro40::IRegistryKey::Name,
    keyValues = Tessaro40::IRegistryKey::Values,
    valueData = Tessaro40::IRegistryValue::Data,
    valueType = Tessaro40::IRegistryValue::Type,
    valueName = Tessaro40::IRegistryValue::Name,
    folderName = Tessaro40::ICABShellFolder::Name,
    folderDisplayName = Tessaro40::ICABShellFolder::DisplayName,
    folderSubFolders = Tessaro40::ICABShellFolder::SubFolders,
    folderShortcuts = Tessaro40::ICABShellFolder::Shortcuts,
    shortcutName = Tessaro40::IShortcut::Name,
    shortcutTarget = Tessaro40::IShortcut::Target,
    shortcutFileGroups = Tessaro40::IShortcut::FileGroups,
};
// Error numbers the model expects.
enum : LONG {
    errInvalidArgument = Tessaro40::errInvalidArgument,
    errItemNotInCollection = Tessaro40::errItemNotInCollection,
    errItemAlreadyInCollection = Tessaro40::errItemAlreadyInCollection,
    errReferenceToItemNotInCAB = Tessaro40::errReferanceToItemNotInCAB,
};
constexpr int32_t kRegString = Tessaro40::regString;
constexpr int32_t kRegNumber = Tessaro40::regNumber;
constexpr size_t kRoots = 5;
// Names are few, so that calls meet what earlier calls made.
inline const std::vector<std::string> kComponentNames = {"A", "B", "C"};
inline const std::vector<std::string> kGroupNames = {"G1", "G2", "G3"};
inline const std::vector<std::string> kFileKeys = {"a.txt", "d\\b.txt", "c.bin"};
inline const std::vector<std::string> kTypeNames = {"T1", "T2"};
inline const std::vector<std::string> kPropertyNames = {"P1", "P2"};
inline const std::vector<std::string> kSetNames = {"S1", "S2"};
inline const std::vector<std::string> kKeyNames = {"K1", "K\\2"};
inline const std::vector<std::string> kValueNames = {"V1", "V2"};
inline const std::vector<std::string> kFolderNames = {"F1", "F2"};
inline const std::vector<std::string> kShortcutNames = {"L1", "L2"};
constexpr size_t kMaxDepth = 3;

// What picks each next choice: a number below n (1 <= n <= 256).
class Chooser {
public:
    virtual ~Chooser() = default;
    virtual unsigned Pick(unsigned n) = 0;
    // No choices left: the run ends.
    virtual bool Exhausted() const { return false; }
};

// Seeded choices; each is noted as one byte when a record is given, so that
// the bytes replay the run through BytesChooser.
class RandomChooser : public Chooser {
public:
    explicit RandomChooser(unsigned seed, std::vector<uint8_t>* record = nullptr) : m_random(seed), m_record(record) {}
    unsigned Pick(unsigned n) override {
        const unsigned picked = static_cast<unsigned>(m_random() % n);
        if (m_record)
            m_record->push_back(static_cast<uint8_t>(picked));
        return picked;
    }

private:
    std::mt19937 m_random;
    std::vector<uint8_t>* m_record;
};

class BytesChooser : public Chooser {
public:
    BytesChooser(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    unsigned Pick(unsigned n) override {
        if (m_used == m_size) {
            m_exhausted = true;
            return 0;
        }
        return m_data[m_used++] % n;
    }
    bool Exhausted() const override { return m_exhausted; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_used = 0;
    bool m_exhausted = false;
};

inline std::string Text(const _variant_t& value) {
    return value.vt == VT_BSTR && value.bstrVal ? std::string(static_cast<const char*>(_bstr_t(value.bstrVal))) : "";
}

inline IDispatchPtr Object(const _variant_t& value) {
    return value.vt == VT_DISPATCH ? IDispatchPtr(value.pdispVal) : IDispatchPtr();
}

// A value as one line: its type, then its text; an array its bounds and each
// element. Two values that read the same are the same for the cabinet.
inline std::string ValueText(const VARIANT& value) {
    std::ostringstream text;
    text << "vt" << value.vt;
    if (value.vt & VT_ARRAY) {
        LONG lower = 0;
        LONG upper = -1;
        SafeArrayGetLBound(value.parray, 1, &lower);
        SafeArrayGetUBound(value.parray, 1, &upper);
        const auto type = static_cast<VARTYPE>(value.vt & VT_TYPEMASK);
        text << "[" << lower << ".." << upper << "]{";
        for (LONG index = lower; index <= upper; ++index) {
            VARIANT element;
            VariantInit(&element);
            if (type == VT_VARIANT) {
                SafeArrayGetElement(value.parray, &index, &element);
            } else {
                element.vt = type;
                SafeArrayGetElement(value.parray, &index, &element.llVal);
            }
            text << ValueText(element) << ";";
            VariantClear(&element);
        }
        text << "}";
        return text.str();
    }
    if (value.vt == VT_EMPTY || value.vt == VT_NULL || value.vt == VT_UNKNOWN || value.vt == VT_DISPATCH)
        return text.str();
    if (value.vt == VT_ERROR) {
        text << ":" << value.scode;
        return text.str();
    }
    _variant_t converted;
    if (SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_BSTR)))
        text << ":" << Text(converted);
    return text.str();
}

// A value a client may give a property: its VARIANT and whether the cabinet
// can store it.
struct PropertyValue {
    _variant_t value;
    bool storable = true;
};

inline PropertyValue MakePropertyValue(unsigned kind) {
    static UnpersistableTestObject unpersistable;
    VARIANT special;
    VariantInit(&special);
    switch (kind) {
    case 0: return {_variant_t(int16_t{-12})};
    case 1: return {_variant_t(LONG{70000})};
    case 2: return {_variant_t(1.5f)};
    case 3: return {_variant_t(2.25)};
    case 4: return {_variant_t(45000.5, VT_DATE)};
    case 5: return {_variant_t("text")};
    case 6: return {_variant_t("")};
    case 7: return {_variant_t(true)};
    case 8: return {_variant_t()};
    case 9: special.vt = VT_NULL; return {_variant_t(special)};
    case 10: return {_variant_t(BYTE{200})};
    case 11: return {_variant_t(LONGLONG{-5000000000})};
    case 12: special.vt = VT_CY; special.cyVal.int64 = 123456; return {_variant_t(special)};
    case 13: special.vt = VT_ERROR; special.scode = E_FAIL; return {_variant_t(special)};
    case 14: return {Vector(VT_I4, 0, {_variant_t(LONG{1}), _variant_t(LONG{-2})})};
    case 15: return {Vector(VT_BSTR, 1, {_variant_t("x"), _variant_t("")})};
    case 16: return {Vector(VT_VARIANT, -1, {_variant_t(LONG{3}), _variant_t("y"), _variant_t()})};
    case 17: return {Vector(VT_BOOL, 0, {_variant_t(true), _variant_t(false)})};
    case 18: return {Vector(VT_DATE, 0, {_variant_t(1.25, VT_DATE)})};
    case 19: return {Vector(VT_R8, 5, {})};
    case 20: return {Vector(VT_UI1, 0, {_variant_t(BYTE{1})}), false};
    case 21: special.vt = VT_NULL; return {Vector(VT_VARIANT, 0, {_variant_t(special)}), false};
    default: special.vt = VT_UNKNOWN; special.punkVal = &unpersistable; return {_variant_t(special), false};
    }
}
constexpr unsigned kPropertyValueKinds = 23;

// The model: what the cabinet must hold.
using Id = uint64_t;

struct Property {
    std::string name;
    std::string value;
    bool storable = true;
};

struct Component {
    Id id = 0;
    std::string name;
    std::string description;
    std::vector<Property> properties;
    std::vector<std::string> required;  // full names
    std::vector<std::string> groups;
    std::vector<Component> subs;
};

struct Group {
    Id id = 0;
    std::string name;
    std::string misc;
    std::map<std::string, std::string> files;  // key, content
};

struct SetupType {
    Id id = 0;
    std::string name;
    std::string description;
    std::vector<std::string> components;
};

struct RegistryValue {
    std::string name;
    int32_t type = kRegString;
    std::string data;
    // A number type whose text is no number, given by the client.
    bool Storable() const {
        return type != kRegNumber ||
               (!data.empty() && data.size() < 10 && data.find_first_not_of("0123456789") == std::string::npos);
    }
};

struct RegistryKey {
    std::string name;
    std::string defaultText;
    std::vector<RegistryValue> values;
};

struct RegistrySet {
    std::string name;
    std::vector<std::string> groups;
    std::array<std::vector<RegistryKey>, kRoots> roots;
};

struct Shortcut {
    std::string name;
    std::string target;
    std::vector<std::string> groups;
};

struct Folder {
    std::string name;
    std::string displayName;
    bool predefined = false;
    std::vector<Folder> subs;
    std::vector<Shortcut> shortcuts;
};

template <class T>
T* FindNamed(std::vector<T>& items, const std::string& name) {
    auto found = std::find_if(items.begin(), items.end(), [&](const T& item) { return item.name == name; });
    return found == items.end() ? nullptr : &*found;
}

template <class T>
bool EraseNamed(std::vector<T>& items, const std::string& name) {
    return std::erase_if(items, [&](const T& item) { return item.name == name; }) != 0;
}

inline void AddOnce(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// Every item of a tree with its path of names joined by backslashes, parents
// before children.
template <class T>
std::vector<std::pair<std::string, T*>> Tree(std::vector<T>& level, const std::string& prefix = "") {
    std::vector<std::pair<std::string, T*>> all;
    for (T& item : level) {
        all.emplace_back(prefix + item.name, &item);
        for (auto& below : Tree(item.subs, prefix + item.name + "\\"))
            all.push_back(below);
    }
    return all;
}

struct Model {
    std::vector<Component> components;
    std::vector<Group> groups;
    std::vector<SetupType> setupTypes;
    std::vector<RegistrySet> sets;
    std::vector<Folder> roots;
    Id nextId = 1;

    Model() {
        Folder programs{"Programs", "", true, {{"Startup", "", true, {}, {}}}, {}};
        roots = {{"Desktop", "", true, {}, {}}, {"Start Menu", "", true, {programs}, {}}};
    }

    // Every component with its full name, parents before children.
    std::vector<std::pair<std::string, Component*>> AllComponents() { return Tree(components); }
    Component* FindComponent(const std::string& fullName) {
        for (auto& [name, component] : AllComponents())
            if (name == fullName)
                return component;
        return nullptr;
    }
    // The level that holds the component of that full name.
    std::vector<Component>* LevelOf(const std::string& fullName) {
        const size_t backslash = fullName.rfind('\\');
        if (backslash == std::string::npos)
            return &components;
        Component* parent = FindComponent(fullName.substr(0, backslash));
        return parent ? &parent->subs : nullptr;
    }
    void RemoveComponent(const std::string& fullName) {
        std::vector<Component>* level = LevelOf(fullName);
        EraseNamed(*level, fullName.substr(fullName.rfind('\\') + 1));
        const auto gone = [&](const std::string& name) {
            return name == fullName || name.rfind(fullName + "\\", 0) == 0;
        };
        for (auto& [name, component] : AllComponents())
            std::erase_if(component->required, gone);
        for (SetupType& type : setupTypes)
            std::erase_if(type.components, gone);
    }
    std::vector<std::pair<std::string, Folder*>> AllFolders() { return Tree(roots); }
    void RemoveGroup(const std::string& name) {
        EraseNamed(groups, name);
        for (auto& [fullName, component] : AllComponents())
            std::erase(component->groups, name);
        for (RegistrySet& set : sets)
            std::erase(set.groups, name);
        for (auto& [path, folder] : AllFolders())
            for (Shortcut& shortcut : folder->shortcuts)
                std::erase(shortcut.groups, name);
    }
    // A save drops the groups no component lists.
    void DropUnlistedGroups() {
        std::set<std::string> listed;
        for (auto& [name, component] : AllComponents())
            listed.insert(component->groups.begin(), component->groups.end());
        std::vector<std::string> unlisted;
        for (const Group& group : groups)
            if (!listed.count(group.name))
                unlisted.push_back(group.name);
        for (const std::string& name : unlisted)
            RemoveGroup(name);
    }
    std::vector<std::string> UnstorableProperties() {
        std::vector<std::string> names;
        for (auto& [fullName, component] : AllComponents())
            for (const Property& property : component->properties)
                if (!property.storable)
                    names.push_back(property.name);
        return names;
    }
    bool UnstorableRegistryValue() {
        for (RegistrySet& set : sets)
            for (auto& keys : set.roots)
                for (RegistryKey& key : keys)
                    for (RegistryValue& value : key.values)
                        if (!value.Storable())
                            return true;
        return false;
    }
    bool IsLive(Id id) {
        if (id == 0)
            return false;
        for (auto& [name, component] : AllComponents())
            if (component->id == id)
                return true;
        return std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return g.id == id; }) ||
               std::any_of(setupTypes.begin(), setupTypes.end(), [&](const SetupType& t) { return t.id == id; });
    }
    // The objects of another cabinet object: none of the ids held before is live.
    void Renumber() {
        for (auto& [name, component] : AllComponents())
            component->id = nextId++;
        for (Group& group : groups)
            group.id = nextId++;
        for (SetupType& type : setupTypes)
            type.id = nextId++;
    }

    // The whole model in the form Reader gives a cabinet.
    std::string Text(bool contents) {
        std::ostringstream text;
        for (auto& [name, component] : AllComponents()) {
            text << "component " << name << " '" << component->description << "'\n";
            for (const Property& property : component->properties)
                text << "  property " << property.name << " " << property.value << "\n";
            text << "  requires" << Joined(component->required) << "\n  groups" << Joined(component->groups) << "\n";
        }
        std::vector<Group> sorted = groups;
        std::sort(sorted.begin(), sorted.end(), [](const Group& a, const Group& b) { return a.name < b.name; });
        for (const Group& group : sorted) {
            text << "group " << group.name << " '" << group.misc << "'\n";
            for (const auto& [key, content] : group.files)
                text << "  file " << key << " " << content.size() << (contents ? " " + content : "") << "\n";
        }
        for (const SetupType& type : setupTypes)
            text << "setup type " << type.name << " '" << type.description << "' installs" << Joined(type.components)
                 << "\n";
        for (const RegistrySet& set : sets) {
            text << "registry set " << set.name << " groups" << Joined(set.groups) << "\n";
            for (size_t root = 0; root < kRoots; ++root)
                for (const RegistryKey& key : set.roots[root]) {
                    text << "  key " << root << " " << key.name << " '" << key.defaultText << "'\n";
                    for (const RegistryValue& value : key.values)
                        text << "    value " << value.name << " " << value.type << " '" << value.data << "'\n";
                }
        }
        for (auto& [path, folder] : AllFolders()) {
            text << "folder " << path << " '" << folder->displayName << "'\n";
            for (const Shortcut& shortcut : folder->shortcuts)
                text << "  shortcut " << shortcut.name << " '" << shortcut.target << "' groups"
                     << Joined(shortcut.groups) << "\n";
        }
        return text.str();
    }

    static std::string Joined(const std::vector<std::string>& names) {
        std::string joined;
        for (const std::string& name : names)
            joined += " " + name;
        return joined;
    }
};

// The same text, read from a cabinet object through its members.
class Reader {
public:
    // contents: every file is extracted below folder and its bytes compared.
    Reader(const std::filesystem::path& folder, bool contents) : m_folder(folder), m_contents(contents) {}

    std::string Read(IDispatch* cabinet) {
        ReadComponents(Object(ComGet(cabinet, cabComponents)));
        ReadGroups(Object(ComGet(cabinet, cabFileGroups)));
        for (const IDispatchPtr& type : Items(Object(ComGet(cabinet, cabSetupTypes))))
            m_text << "setup type " << Text(ComGet(type, setupName)) << " '" << Text(ComGet(type, setupDescription))
                   << "' installs" << Names(Object(ComGet(type, setupComponents)), compFullName) << "\n";
        ReadRegistrySets(Object(ComGet(cabinet, cabRegistrySets)));
        ReadFolders(Object(ComGet(cabinet, cabShellFolders)), "");
        return m_text.str();
    }

private:
    static std::vector<IDispatchPtr> Items(IDispatch* collection, DISPID count = collCount, DISPID item = collItem) {
        std::vector<IDispatchPtr> items;
        const LONG n = ComGet(collection, count).lVal;
        for (LONG i = 1; i <= n; ++i)
            items.push_back(Object(ComGet(collection, item, i)));
        return items;
    }
    static std::string Names(IDispatch* collection, DISPID name) {
        std::vector<std::string> names;
        for (const IDispatchPtr& item : Items(collection))
            names.push_back(Text(ComGet(item, name)));
        return Model::Joined(names);
    }

    void ReadComponents(IDispatch* level) {
        for (const IDispatchPtr& component : Items(level)) {
            m_text << "component " << Text(ComGet(component, compFullName)) << " '"
                   << Text(ComGet(component, compDescription)) << "'\n";
            for (const IDispatchPtr& property : Items(Object(ComGet(component, compProperties))))
                m_text << "  property " << Text(ComGet(property, propertyName)) << " "
                       << ValueText(ComGet(property, propertyValue)) << "\n";
            m_text << "  requires" << Names(Object(ComGet(component, compRequired)), compFullName) << "\n  groups"
                   << Names(Object(ComGet(component, compFileGroups)), groupName) << "\n";
            ReadComponents(Object(ComGet(component, compSubComponents)));
        }
    }

    void ReadGroups(IDispatch* groups) {
        std::map<std::string, std::string> sorted;
        for (const IDispatchPtr& group : Items(groups)) {
            std::ostringstream text;
            const std::string name = Text(ComGet(group, groupName));
            text << "group " << name << " '" << Text(ComGet(group, groupMisc)) << "'\n";
            std::map<std::string, std::string> files;
            for (const IDispatchPtr& file : Items(Object(ComGet(group, groupFiles)), filesCount, filesItem)) {
                const std::string key = Text(ComGet(file, fileName));
                files[key] = std::to_string(ComGet(file, fileSize).lVal) + (m_contents ? " " + Extract(file) : "");
            }
            for (const auto& [key, line] : files)
                text << "  file " << key << " " << line << "\n";
            sorted[name] = text.str();
        }
        for (const auto& [name, text] : sorted)
            m_text << text;
    }

    std::string Extract(IDispatch* file) {
        const std::filesystem::path out = m_folder / ("extracted" + std::to_string(m_extracted++));
        std::string home;
        ToHomePath(out.c_str(), home);
        ComMethod(file, fileExtractTo, home.c_str());
        std::ifstream stream(out, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        std::filesystem::remove(out);
        return bytes;
    }

    void ReadRegistrySets(IDispatch* sets) {
        for (const IDispatchPtr& set : Items(sets)) {
            m_text << "registry set " << Text(ComGet(set, setName)) << " groups"
                   << Names(Object(ComGet(set, setFileGroups)), groupName) << "\n";
            for (size_t root = 0; root < kRoots; ++root)
                for (const IDispatchPtr& key : Items(Object(ComGet(set, setFirstRoot + static_cast<DISPID>(root))))) {
                    m_text << "  key " << root << " " << Text(ComGet(key, keyName)) << " '"
                           << Text(ComGet(key, keyDefault)) << "'\n";
                    for (const IDispatchPtr& value : Items(Object(ComGet(key, keyValues))))
                        m_text << "    value " << Text(ComGet(value, valueName)) << " " << ComGet(value, valueType).lVal
                               << " '" << Text(ComGet(value, valueData)) << "'\n";
                }
        }
    }

    void ReadFolders(IDispatch* level, const std::string& prefix) {
        for (const IDispatchPtr& folder : Items(level)) {
            const std::string path = prefix + Text(ComGet(folder, folderName));
            m_text << "folder " << path << " '" << Text(ComGet(folder, folderDisplayName)) << "'\n";
            for (const IDispatchPtr& shortcut : Items(Object(ComGet(folder, folderShortcuts))))
                m_text << "  shortcut " << Text(ComGet(shortcut, shortcutName)) << " '"
                       << Text(ComGet(shortcut, shortcutTarget)) << "' groups"
                       << Names(Object(ComGet(shortcut, shortcutFileGroups)), groupName) << "\n";
            ReadFolders(Object(ComGet(folder, folderSubFolders)), path + "\\");
        }
    }

    std::filesystem::path m_folder;
    bool m_contents;
    int m_extracted = 0;
    std::ostringstream m_text;
};

// A client's session: the calls, the model they must agree with, and the
// checks of every save.
class Run {
public:
    // engine and manager: the engine's and the layout manager's objects;
    // root: an empty folder for the cabinets, sources and extracted files.
    Run(IDispatch* engine, IDispatch* manager, const std::filesystem::path& root)
        : m_engine(engine), m_manager(manager), m_root(root) {
        m_cabinet = Object(ComMethod(m_engine, engineNewCAB));
        Add(m_ops, 3, &Run::AddComponent);
        Add(m_ops, 1, &Run::RemoveComponent);
        Add(m_ops, 1, &Run::SetDescription);
        Add(m_ops, 2, &Run::AddGroup);
        Add(m_ops, 1, &Run::RemoveGroup);
        Add(m_ops, 1, &Run::SetMisc);
        Add(m_ops, 3, &Run::AddFile);
        Add(m_ops, 1, &Run::RemoveFile);
        Add(m_ops, 3, &Run::ListGroup);
        Add(m_ops, 1, &Run::UnlistGroup);
        Add(m_ops, 2, &Run::Require);
        Add(m_ops, 1, &Run::Unrequire);
        Add(m_ops, 1, &Run::AddSetupType);
        Add(m_ops, 1, &Run::RemoveSetupType);
        Add(m_ops, 2, &Run::Install);
        Add(m_ops, 1, &Run::Uninstall);
        Add(m_ops, 2, &Run::AddProperty);
        Add(m_ops, 2, &Run::SetProperty);
        Add(m_ops, 1, &Run::RemoveProperty);
        Add(m_ops, 1, &Run::AddRegistrySet);
        Add(m_ops, 1, &Run::RegistrySetOp);
        Add(m_ops, 2, &Run::RegistryKeyOp);
        Add(m_ops, 2, &Run::RegistryValueOp);
        Add(m_ops, 2, &Run::FolderOp);
        Add(m_ops, 2, &Run::ShortcutOp);
        Add(m_ops, 2, &Run::Hold);
        Add(m_ops, 2, &Run::Release);
        Add(m_ops, 5, &Run::Save);
    }

    // One call and its check, or a save and its checks; false once the
    // chooser has no choices left.
    bool Step(Chooser& chooser) {
        const unsigned op = chooser.Pick(static_cast<unsigned>(m_ops.size()));
        if (chooser.Exhausted())
            return false;
        (this->*m_ops[op])(chooser);
        return !chooser.Exhausted();
    }

    // Empty while the engine agrees with the model; else what differed.
    const std::string& Failure() const { return m_failure; }
    int Saves() const { return m_saves; }
    std::string LogTail(size_t lines) const {
        std::string tail;
        for (size_t i = m_log.size() > lines ? m_log.size() - lines : 0; i < m_log.size(); ++i)
            tail += m_log[i] + "\n";
        return tail;
    }

private:
    using Op = void (Run::*)(Chooser&);
    enum class Kind { component, group, setupType };
    struct Held {
        IDispatchPtr object;
        Kind kind;
        Id id;  // 0 for an object the model does not hold
        std::string name;
    };

    static void Add(std::vector<Op>& ops, int weight, Op op) { ops.insert(ops.end(), static_cast<size_t>(weight), op); }

    // The engine's error number of the call's failure, 0 when it succeeds.
    LONG Call(const std::function<void()>& call) {
        try {
            call();
        } catch (const _com_error&) {
            const IDispatchPtr error = Object(ComGet(m_engine, engineError));
            m_source = Text(ComGet(error, errorSource));
            return ComGet(error, errorNumber).lVal;
        }
        return 0;
    }
    void Expect(bool holds, const std::string& what) {
        if (!holds && m_failure.empty())
            m_failure = "step " + std::to_string(m_log.size()) + ": " + what;
    }
    void ExpectError(LONG error, LONG expected, const std::string& what) {
        Expect(error == expected, what + ": error " + std::to_string(error) + ", expected " + std::to_string(expected));
    }
    void Note(const std::string& step) { m_log.push_back(step); }

    // An element of items; one of a temporary lives as long as the full expression.
    template <class Items>
    static auto& PickOf(Items&& items, Chooser& chooser) {
        return items[chooser.Pick(static_cast<unsigned>(items.size()))];
    }
    std::string Home(const std::filesystem::path& relative) const {
        std::string home;
        ToHomePath((m_root / relative).c_str(), home);
        return home;
    }

    IDispatchPtr Child(IDispatch* object, DISPID member) { return Object(ComGet(object, member)); }
    IDispatchPtr ItemOf(IDispatch* collection, const std::string& name) {
        return Object(ComGet(collection, collItem, name.c_str()));
    }
    IDispatchPtr ComponentObject(const std::string& fullName) {
        return ItemOf(Child(m_cabinet, cabComponents), fullName);
    }
    IDispatchPtr GroupObject(const std::string& name) { return ItemOf(Child(m_cabinet, cabFileGroups), name); }
    IDispatchPtr SetupTypeObject(const std::string& name) { return ItemOf(Child(m_cabinet, cabSetupTypes), name); }
    IDispatchPtr FolderObject(const std::string& path) {
        IDispatchPtr level = Child(m_cabinet, cabShellFolders);
        IDispatchPtr folder;
        std::istringstream parts(path);
        for (std::string part; std::getline(parts, part, '\\');) {
            folder = ItemOf(level, part);
            level = Child(folder, folderSubFolders);
        }
        return folder;
    }

    // A component of the model, or nullptr when it has none.
    std::pair<std::string, Component*> PickComponent(Chooser& chooser) {
        auto all = m_model.AllComponents();
        return all.empty() ? std::pair<std::string, Component*>{"", nullptr} : PickOf(all, chooser);
    }
    std::vector<Held*> HeldOf(Kind kind) {
        std::vector<Held*> held;
        for (Held& each : m_held)
            if (each.kind == kind)
                held.push_back(&each);
        return held;
    }
    Held* PickHeld(Kind kind, Chooser& chooser) {
        const std::vector<Held*> held = HeldOf(kind);
        return held.empty() ? nullptr : PickOf(held, chooser);
    }
    void MaybeHold(Chooser& chooser, const _variant_t& made, Kind kind, Id id, const std::string& name) {
        if (chooser.Pick(2) == 0 && made.vt == VT_DISPATCH)
            m_held.push_back({Object(made), kind, id, name});
    }
    std::pair<std::string, Component*> ComponentById(Id id) {
        for (auto& [name, component] : m_model.AllComponents())
            if (component->id == id)
                return {name, component};
        return {"", nullptr};
    }
    Group* GroupById(Id id) {
        for (Group& group : m_model.groups)
            if (group.id == id)
                return &group;
        return nullptr;
    }

    void AddComponent(Chooser& chooser) {
        const std::string name = PickOf(kComponentNames, chooser);
        IDispatchPtr level = Child(m_cabinet, cabComponents);
        std::vector<Component>* modelled = &m_model.components;
        std::string prefix;
        const unsigned where = chooser.Pick(3);
        Held* held = where == 2 ? PickHeld(Kind::component, chooser) : nullptr;
        std::pair<std::string, Component*> parent;
        if (held) {
            parent = ComponentById(held->id);
            level = Child(held->object, compSubComponents);
            modelled = parent.second ? &parent.second->subs : nullptr;
            prefix = held->name + "\\";
        } else if (where == 1 && (parent = PickComponent(chooser)).second) {
            level = Child(ComponentObject(parent.first), compSubComponents);
            modelled = &parent.second->subs;
            prefix = parent.first + "\\";
        }
        if (std::count(prefix.begin(), prefix.end(), '\\') >= static_cast<long>(kMaxDepth))
            return;
        Note("add component " + prefix + name + (held ? " below a held one" : ""));
        _variant_t made;
        ExpectError(Call([&] { made = ComMethod(level, collAdd, name.c_str()); }), 0, "add component");
        Id id = 0;
        if (modelled) {
            Component* existing = FindNamed(*modelled, name);
            if (!existing) {
                modelled->push_back({m_model.nextId++, name, "", {}, {}, {}, {}});
                existing = &modelled->back();
            }
            id = existing->id;
        }
        MaybeHold(chooser, made, Kind::component, id, prefix + name);
    }

    void RemoveComponent(Chooser& chooser) {
        const auto& picked = PickComponent(chooser);
        const auto& name = picked.first;
        const auto component = picked.second;
        if (!component) {
            Note("remove a missing component");
            ExpectError(Call([&] { ComMethod(Child(m_cabinet, cabComponents), collRemove, "Z"); }),
                        errItemNotInCollection, "remove a missing component");
            return;
        }
        Note("remove component " + name);
        ExpectError(Call([&] { ComMethod(Child(m_cabinet, cabComponents), collRemove, name.c_str()); }), 0,
                    "remove component");
        m_model.RemoveComponent(name);
    }

    // Puts one of the texts into member of object; the model's field, when
    // the model holds the object, follows.
    void PutText(Chooser& chooser, IDispatch* object, DISPID member, std::vector<std::string> texts,
                 std::string* field, const std::string& what) {
        const std::string text = PickOf(texts, chooser);
        Note(what + " '" + text + "'" + (field ? "" : " (held, gone)"));
        ExpectError(Call([&] { ComPut(object, member, text.c_str()); }), 0, what);
        if (field)
            *field = text;
    }

    void SetDescription(Chooser& chooser) {
        Held* held = chooser.Pick(2) == 0 ? PickHeld(Kind::component, chooser) : nullptr;
        const auto& picked = held ? ComponentById(held->id) : PickComponent(chooser);
        const auto& name = picked.first;
        const auto component = picked.second;
        const IDispatchPtr object = held ? held->object : component ? ComponentObject(name) : IDispatchPtr();
        if (object)
            PutText(chooser, object, compDescription, {"", "first", "second"},
                    component ? &component->description : nullptr,
                    "describe component " + (held ? held->name + " (held)" : name));
    }

    // Adds name to the collection, refused when the model's items hold it;
    // answers the item made, and the model has a new one (a new id).
    template <class T>
    _variant_t AddTo(IDispatch* collection, std::vector<T>& items, const std::string& name, const std::string& what) {
        const bool exists = FindNamed(items, name) != nullptr;
        Note("add " + what);
        _variant_t made;
        ExpectError(Call([&] { made = ComMethod(collection, collAdd, name.c_str()); }),
                    exists ? errItemAlreadyInCollection : 0, "add " + what);
        if (exists)
            return _variant_t();
        T item{};
        item.name = name;
        if constexpr (requires { item.id; })
            item.id = m_model.nextId++;
        items.push_back(item);
        return made;
    }
    // Removes name from the collection, refused when the model's items do not hold it.
    template <class T>
    void RemoveFrom(IDispatch* collection, std::vector<T>& items, const std::string& name, const std::string& what) {
        const bool exists = FindNamed(items, name) != nullptr;
        Note("remove " + what);
        ExpectError(Call([&] { ComMethod(collection, collRemove, name.c_str()); }),
                    exists ? 0 : errItemNotInCollection, "remove " + what);
        EraseNamed(items, name);
    }

    // Adds an item of one of the names to the cabinet's collection at member;
    // a new one may be held.
    template <class T>
    void AddNamedItem(Chooser& chooser, std::vector<T>& items, const std::vector<std::string>& names, DISPID member,
                      const std::string& what, std::optional<Kind> kind) {
        const std::string name = PickOf(names, chooser);
        const _variant_t made = AddTo(Child(m_cabinet, member), items, name, what + " " + name);
        if (kind && made.vt == VT_DISPATCH)
            MaybeHold(chooser, made, *kind, m_model.nextId - 1, name);
    }
    // Removes an item of the model from the cabinet's collection at member;
    // forget takes it out of the model.
    template <class T>
    void RemoveNamedItem(Chooser& chooser, const std::vector<T>& items, DISPID member, const std::string& what,
                         const std::function<void(const std::string&)>& forget) {
        if (items.empty())
            return;
        const std::string name = PickOf(items, chooser).name;
        Note("remove " + what + " " + name);
        ExpectError(Call([&] { ComMethod(Child(m_cabinet, member), collRemove, name.c_str()); }), 0, "remove " + what);
        forget(name);
    }

    void AddGroup(Chooser& chooser) {
        AddNamedItem(chooser, m_model.groups, kGroupNames, cabFileGroups, "group", Kind::group);
    }
    void RemoveGroup(Chooser& chooser) {
        RemoveNamedItem(chooser, m_model.groups, cabFileGroups, "group",
                        [&](const std::string& name) { m_model.RemoveGroup(name); });
    }

    // A group of the model, or a held one: its object, its name and its model
    // (nullptr for one the model does not hold); no object when there is none.
    struct PickedGroup {
        IDispatchPtr object;
        Group* group = nullptr;
        std::string name;
    };
    PickedGroup PickGroup(Chooser& chooser) {
        if (chooser.Pick(3) == 0) {
            if (Held* held = PickHeld(Kind::group, chooser))
                return {held->object, GroupById(held->id), held->name};
        }
        if (m_model.groups.empty())
            return {};
        Group& group = PickOf(m_model.groups, chooser);
        return {GroupObject(group.name), &group, group.name};
    }

    void SetMisc(Chooser& chooser) {
        const PickedGroup picked = PickGroup(chooser);
        if (picked.object)
            PutText(chooser, picked.object, groupMisc, {"", "misc"}, picked.group ? &picked.group->misc : nullptr,
                    "set misc of group " + picked.name);
    }

    void AddFile(Chooser& chooser) {
        const PickedGroup picked = PickGroup(chooser);
        if (!picked.object)
            return;
        const std::string key = PickOf(kFileKeys, chooser);
        std::string content(chooser.Pick(40), 'x');
        for (char& byte : content)
            byte = static_cast<char>('a' + chooser.Pick(4));
        const std::filesystem::path source = std::filesystem::path("sources") / std::to_string(m_sources++);
        std::filesystem::create_directories(m_root / "sources");
        std::ofstream(m_root / source, std::ios::binary) << content;
        Note("add file " + key + " (" + std::to_string(content.size()) + " bytes) to group " + picked.name +
             (picked.group ? "" : " (held, gone)"));
        const LONG error = Call([&] {
            ComMethod(Child(picked.object, groupFiles), filesAdd, key.c_str(), Home(source).c_str());
        });
        if (picked.group) {
            ExpectError(error, 0, "add file");
            picked.group->files[key] = content;
        }
    }

    void RemoveFile(Chooser& chooser) {
        const PickedGroup picked = PickGroup(chooser);
        if (!picked.group)
            return;
        const std::string key = PickOf(kFileKeys, chooser);
        const bool exists = picked.group->files.count(key) != 0;
        Note("remove file " + key + " of group " + picked.name);
        ExpectError(Call([&] { ComMethod(Child(picked.object, groupFiles), filesRemove, key.c_str()); }),
                    exists ? 0 : errItemNotInCollection, "remove file");
        picked.group->files.erase(key);
    }

    // A reference by object: the engine takes the object's name, so the
    // reference is made exactly when the cabinet holds an item of that name.
    template <class Names>
    void Refer(IDispatch* references, IDispatch* object, const std::string& name, bool held, const Names& names,
               std::vector<std::string>* list, const std::string& what) {
        const bool known = std::find(names.begin(), names.end(), name) != names.end();
        Note(what + " " + name + (held ? " (held)" : ""));
        ExpectError(Call([&] { ComMethod(references, refsAdd, object); }),
                    known && list ? 0 : errReferenceToItemNotInCAB, what);
        if (known && list)
            AddOnce(*list, name);
    }
    std::vector<std::string> GroupNames() {
        std::vector<std::string> names;
        for (const Group& group : m_model.groups)
            names.push_back(group.name);
        return names;
    }
    std::vector<std::string> ComponentNames() {
        std::vector<std::string> names;
        for (auto& [name, component] : m_model.AllComponents())
            names.push_back(name);
        return names;
    }

    void ListGroup(Chooser& chooser) {
        const auto& picked = PickComponent(chooser);
        const auto& name = picked.first;
        const auto component = picked.second;
        const PickedGroup group = component ? PickGroup(chooser) : PickedGroup{};
        if (group.object)
            Refer(Child(ComponentObject(name), compFileGroups), group.object, group.name, false, GroupNames(),
                  &component->groups, "component " + name + " lists group");
    }

    // Takes one of the names the model's list holds out of the references.
    void Unrefer(Chooser& chooser, IDispatch* references, std::vector<std::string>& list, const std::string& what) {
        if (list.empty())
            return;
        const std::string name = PickOf(list, chooser);
        Note(what + " " + name);
        ExpectError(Call([&] { ComMethod(references, collRemove, name.c_str()); }), 0, what);
        std::erase(list, name);
    }

    void UnlistGroup(Chooser& chooser) {
        const auto& picked = PickComponent(chooser);
        if (picked.second)
            Unrefer(chooser, Child(ComponentObject(picked.first), compFileGroups), picked.second->groups,
                    "component " + picked.first + " unlists group");
    }

    // A component's object and full name to refer to, or none.
    bool PickComponentToRefer(Chooser& chooser, IDispatchPtr& object, std::string& name, bool& held) {
        held = chooser.Pick(3) == 0;
        if (held) {
            if (Held* chosen = PickHeld(Kind::component, chooser)) {
                object = chosen->object;
                name = chosen->name;
                return true;
            }
        }
        held = false;
        const auto& picked = PickComponent(chooser);
        const auto& fullName = picked.first;
        const auto component = picked.second;
        if (!component)
            return false;
        object = ComponentObject(fullName);
        name = fullName;
        return true;
    }

    void Require(Chooser& chooser) {
        const auto& picked = PickComponent(chooser);
        const auto& name = picked.first;
        const auto component = picked.second;
        IDispatchPtr required;
        std::string requiredName;
        bool held = false;
        if (!component || !PickComponentToRefer(chooser, required, requiredName, held))
            return;
        Refer(Child(ComponentObject(name), compRequired), required, requiredName, held, ComponentNames(),
              &component->required, "component " + name + " requires");
    }

    void Unrequire(Chooser& chooser) {
        const auto& picked = PickComponent(chooser);
        if (picked.second)
            Unrefer(chooser, Child(ComponentObject(picked.first), compRequired), picked.second->required,
                    "component " + picked.first + " no longer requires");
    }

    void AddSetupType(Chooser& chooser) {
        AddNamedItem(chooser, m_model.setupTypes, kTypeNames, cabSetupTypes, "setup type", Kind::setupType);
    }
    void RemoveSetupType(Chooser& chooser) {
        RemoveNamedItem(chooser, m_model.setupTypes, cabSetupTypes, "setup type",
                        [&](const std::string& name) { EraseNamed(m_model.setupTypes, name); });
    }

    void Install(Chooser& chooser) {
        IDispatchPtr type;
        SetupType* modelled = nullptr;
        std::string typeName;
        if (Held* held = chooser.Pick(2) == 0 ? PickHeld(Kind::setupType, chooser) : nullptr) {
            type = held->object;
            typeName = held->name + " (held)";
            for (SetupType& each : m_model.setupTypes)
                modelled = each.id == held->id ? &each : modelled;
        } else if (!m_model.setupTypes.empty()) {
            modelled = &PickOf(m_model.setupTypes, chooser);
            type = SetupTypeObject(modelled->name);
            typeName = modelled->name;
        }
        IDispatchPtr component;
        std::string componentName;
        bool held = false;
        if (!type || !PickComponentToRefer(chooser, component, componentName, held))
            return;
        Refer(Child(type, setupComponents), component, componentName, held, ComponentNames(),
              modelled ? &modelled->components : nullptr, "setup type " + typeName + " installs");
    }

    void Uninstall(Chooser& chooser) {
        if (m_model.setupTypes.empty())
            return;
        SetupType& type = PickOf(m_model.setupTypes, chooser);
        Unrefer(chooser, Child(SetupTypeObject(type.name), setupComponents), type.components,
                "setup type " + type.name + " no longer installs");
    }

    void AddProperty(Chooser& chooser) {
        const auto& picked = PickComponent(chooser);
        const auto& name = picked.first;
        const auto component = picked.second;
        if (!component)
            return;
        const std::string property = PickOf(kPropertyNames, chooser);
        const bool exists = FindNamed(component->properties, property) != nullptr;
        Note("component " + name + " adds property " + property);
        ExpectError(Call([&] { ComMethod(Child(ComponentObject(name), compProperties), collAdd, property.c_str()); }),
                    exists ? errItemAlreadyInCollection : 0, "add property");
        if (!exists)
            component->properties.push_back({property, ValueText(_variant_t()), true});
    }

    void SetProperty(Chooser& chooser) {
        const auto& picked = PickComponent(chooser);
        const auto& name = picked.first;
        const auto component = picked.second;
        if (!component || component->properties.empty())
            return;
        Property& property = PickOf(component->properties, chooser);
        const PropertyValue value = MakePropertyValue(chooser.Pick(kPropertyValueKinds));
        Note("component " + name + " sets property " + property.name + " to " + ValueText(value.value));
        ExpectError(Call([&] {
            ComPut(ItemOf(Child(ComponentObject(name), compProperties), property.name), propertyValue, value.value);
        }), 0, "set property");
        property.value = ValueText(value.value);
        property.storable = value.storable;
    }

    void RemoveProperty(Chooser& chooser) {
        const auto& picked = PickComponent(chooser);
        const auto& name = picked.first;
        const auto component = picked.second;
        if (!component || component->properties.empty())
            return;
        const std::string property = PickOf(component->properties, chooser).name;
        Note("component " + name + " removes property " + property);
        ExpectError(
            Call([&] { ComMethod(Child(ComponentObject(name), compProperties), collRemove, property.c_str()); }), 0,
            "remove property");
        EraseNamed(component->properties, property);
    }

    void AddRegistrySet(Chooser& chooser) {
        AddNamedItem(chooser, m_model.sets, kSetNames, cabRegistrySets, "registry set", std::nullopt);
    }

    IDispatchPtr SetObject(const std::string& name) { return ItemOf(Child(m_cabinet, cabRegistrySets), name); }

    // Removes the set, lists a group in it or unlists one.
    void RegistrySetOp(Chooser& chooser) {
        if (m_model.sets.empty())
            return;
        RegistrySet& set = PickOf(m_model.sets, chooser);
        const std::string name = set.name;
        switch (chooser.Pick(3)) {
        case 0:
            RemoveNamedItem(chooser, m_model.sets, cabRegistrySets, "registry set",
                            [&](const std::string& removed) { EraseNamed(m_model.sets, removed); });
            break;
        case 1: {
            const PickedGroup group = PickGroup(chooser);
            if (group.object)
                Refer(Child(SetObject(name), setFileGroups), group.object, group.name, false, GroupNames(),
                      &set.groups, "registry set " + name + " lists group");
            break;
        }
        default:
            Unrefer(chooser, Child(SetObject(name), setFileGroups), set.groups, "registry set " + name + " unlists group");
        }
    }

    // Adds or removes a key under a root of a set, or sets its default text.
    void RegistryKeyOp(Chooser& chooser) {
        if (m_model.sets.empty())
            return;
        RegistrySet& set = PickOf(m_model.sets, chooser);
        const unsigned root = chooser.Pick(kRoots);
        const std::string name = PickOf(kKeyNames, chooser);
        const IDispatchPtr keys = Child(SetObject(set.name), setFirstRoot + static_cast<DISPID>(root));
        RegistryKey* key = FindNamed(set.roots[root], name);
        const std::string where = "key " + name + " under root " + std::to_string(root) + " of set " + set.name;
        switch (chooser.Pick(3)) {
        case 0:
            AddTo(keys, set.roots[root], name, where);
            break;
        case 1:
            RemoveFrom(keys, set.roots[root], name, where);
            break;
        default:
            if (key)
                PutText(chooser, ItemOf(keys, name), keyDefault, {"", "default"}, &key->defaultText,
                        "set the default of " + where);
        }
    }

    // Adds, removes or sets a value of a key.
    void RegistryValueOp(Chooser& chooser) {
        std::vector<std::pair<std::string, std::pair<unsigned, RegistryKey*>>> keys;
        for (RegistrySet& set : m_model.sets)
            for (unsigned root = 0; root < kRoots; ++root)
                for (RegistryKey& key : set.roots[root])
                    keys.push_back({set.name, {root, &key}});
        if (keys.empty())
            return;
        const auto& picked = PickOf(keys, chooser);
        const std::string& setName = picked.first;
        const unsigned root = picked.second.first;
        RegistryKey* key = picked.second.second;
        const IDispatchPtr values =
            Child(ItemOf(Child(SetObject(setName), setFirstRoot + static_cast<DISPID>(root)), key->name), keyValues);
        const std::string name = PickOf(kValueNames, chooser);
        RegistryValue* value = FindNamed(key->values, name);
        const std::string where = "value " + name + " of key " + key->name + " in set " + setName;
        switch (chooser.Pick(3)) {
        case 0:
            AddTo(values, key->values, name, where);
            break;
        case 1:
            RemoveFrom(values, key->values, name, where);
            break;
        default: {
            if (!value)
                return;
            const int32_t type = chooser.Pick(2) == 0 ? kRegString : kRegNumber;
            const std::string data = PickOf(std::vector<std::string>{"42", "text", "0"}, chooser);
            Note("set " + where + " to " + std::to_string(type) + " '" + data + "'");
            const IDispatchPtr object = ItemOf(values, name);
            ExpectError(Call([&] {
                ComPut(object, valueType, type);
                ComPut(object, valueData, data.c_str());
            }), 0, "set value");
            value->type = type;
            value->data = data;
        }
        }
    }

    // A folder of the model with its path.
    std::pair<std::string, Folder*> PickFolder(Chooser& chooser) { return PickOf(m_model.AllFolders(), chooser); }

    // Below any folder: adds or removes a sub-folder; or names the folder, predefined ones too.
    void FolderOp(Chooser& chooser) {
        const auto [path, folder] = PickFolder(chooser);
        const std::string name = PickOf(kFolderNames, chooser);
        if (std::count(path.begin(), path.end(), '\\') >= 4)
            return;
        const IDispatchPtr subFolders = Child(FolderObject(path), folderSubFolders);
        Folder* sub = FindNamed(folder->subs, name);
        switch (chooser.Pick(3)) {
        case 0:
            AddTo(subFolders, folder->subs, name, "folder " + path + "\\" + name);
            break;
        case 1:
            if (sub && sub->predefined)
                return;
            RemoveFrom(subFolders, folder->subs, name, "folder " + path + "\\" + name);
            break;
        default:
            PutText(chooser, FolderObject(path), folderDisplayName, {"", "Shown"}, &folder->displayName,
                    "name folder " + path);
        }
    }

    // In any folder: adds or removes a shortcut, sets its target or lists a group in it.
    void ShortcutOp(Chooser& chooser) {
        const auto [path, folder] = PickFolder(chooser);
        const std::string name = PickOf(kShortcutNames, chooser);
        const IDispatchPtr shortcuts = Child(FolderObject(path), folderShortcuts);
        Shortcut* shortcut = FindNamed(folder->shortcuts, name);
        const std::string where = "shortcut " + name + " in " + path;
        switch (chooser.Pick(4)) {
        case 0:
            AddTo(shortcuts, folder->shortcuts, name, where);
            break;
        case 1:
            RemoveFrom(shortcuts, folder->shortcuts, name, where);
            break;
        case 2:
            if (shortcut)
                PutText(chooser, ItemOf(shortcuts, name), shortcutTarget, {"", "<TARGETDIR>\\app.exe"},
                        &shortcut->target, "target " + where);
            break;
        default: {
            const PickedGroup group = shortcut ? PickGroup(chooser) : PickedGroup{};
            if (group.object)
                Refer(Child(ItemOf(shortcuts, name), shortcutFileGroups), group.object, group.name, false,
                      GroupNames(), &shortcut->groups, where + " lists group");
        }
        }
    }

    void Hold(Chooser& chooser) {
        switch (chooser.Pick(3)) {
        case 0: {
            const auto& picked = PickComponent(chooser);
            const auto& name = picked.first;
            const auto component = picked.second;
            if (component)
                m_held.push_back({ComponentObject(name), Kind::component, component->id, name});
            break;
        }
        case 1:
            if (!m_model.groups.empty()) {
                const Group& group = PickOf(m_model.groups, chooser);
                m_held.push_back({GroupObject(group.name), Kind::group, group.id, group.name});
            }
            break;
        default:
            if (!m_model.setupTypes.empty()) {
                const SetupType& type = PickOf(m_model.setupTypes, chooser);
                m_held.push_back({SetupTypeObject(type.name), Kind::setupType, type.id, type.name});
            }
        }
        Note("hold an object");
    }

    void Release(Chooser& chooser) {
        if (m_held.empty())
            return;
        Note("let a held object go");
        m_held.erase(m_held.begin() + chooser.Pick(static_cast<unsigned>(m_held.size())));
    }

    // Every file below a folder of the root with its bytes.
    std::map<std::string, std::string> Files(const std::string& folder) const {
        std::map<std::string, std::string> files;
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(m_root / folder, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_regular_file())
                continue;
            std::ifstream stream(it->path(), std::ios::binary);
            files[std::filesystem::relative(it->path(), m_root).string()] =
                std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        }
        return files;
    }

    void Compare(const std::string& actual, const std::string& expected, const std::string& what) {
        if (actual == expected)
            return;
        Expect(false, what + " differs from the model\n--- model\n" + expected + "--- engine\n" + actual);
    }

    // Save in place or SaveAs into a new folder. A value the cabinet cannot
    // store fails the save before the disk changes (the components' records,
    // which hold the properties, are written before the groups no component
    // lists leave; the registry sets after); the client then replaces it.
    void Save(Chooser& chooser) {
        const bool inPlace = !m_folder.empty() && chooser.Pick(2) == 0;
        const std::string folder = inPlace ? m_folder : "cab" + std::to_string(++m_cabinets);
        const std::map<std::string, std::string> before = Files(folder);
        const std::vector<std::string> unstorable = m_model.UnstorableProperties();
        const bool fails = !unstorable.empty() || m_model.UnstorableRegistryValue();
        Note(std::string(inPlace ? "save in place" : "save as ") + (inPlace ? "" : folder) +
             (fails ? ", which must fail" : ""));
        const LONG error = Call([&] {
            const IDispatchPtr layout = Object(ComMethod(m_manager, managerNewLayout, Home(folder).c_str(), 0));
            if (inPlace)
                ComMethod(m_cabinet, cabSave, layout.GetInterfacePtr());
            else
                ComMethod(m_cabinet, cabSaveAs, Home(std::filesystem::path(folder) / "media").c_str(),
                          layout.GetInterfacePtr());
        });
        if (fails) {
            ExpectError(error, errInvalidArgument, "a save of what cannot be stored");
            const bool named = m_source == "CRegistryValue::WriteRecord" ||
                               std::find(unstorable.begin(), unstorable.end(), m_source) != unstorable.end();
            Expect(named, "the refused save names '" + m_source + "'");
            Expect(Files(folder) == before, "a refused save changed the disk");
            if (unstorable.empty())
                m_model.DropUnlistedGroups();
            ReplaceUnstorable();
            return;
        }
        ExpectError(error, 0, "save");
        if (error != 0)
            return;
        ++m_saves;
        m_folder = folder;
        m_model.DropUnlistedGroups();
        Compare(Reader(m_root, false).Read(m_cabinet), m_model.Text(false), "the cabinet saved");
        IDispatchPtr fresh;
        ExpectError(Call([&] {
            fresh = Object(ComMethod(m_engine, engineOpenCAB, Home(std::filesystem::path(folder) / "media1.hdr").c_str()));
        }), 0, "a fresh open");
        if (!fresh)
            return;
        Compare(Reader(m_root, true).Read(fresh), m_model.Text(true), "a fresh open");
        if (chooser.Pick(3) == 0) {
            Note("go on with the fresh open");
            m_cabinet = fresh;
            m_model.Renumber();
        }
    }

    void ReplaceUnstorable() {
        for (auto& [name, component] : m_model.AllComponents())
            for (Property& property : component->properties)
                if (!property.storable) {
                    ComPut(ItemOf(Child(ComponentObject(name), compProperties), property.name), propertyValue, LONG{0});
                    property = {property.name, ValueText(_variant_t(LONG{0})), true};
                }
        for (RegistrySet& set : m_model.sets)
            for (unsigned root = 0; root < kRoots; ++root)
                for (RegistryKey& key : set.roots[root])
                    for (RegistryValue& value : key.values)
                        if (!value.Storable()) {
                            const IDispatchPtr keys = Child(SetObject(set.name), setFirstRoot + static_cast<DISPID>(root));
                            ComPut(ItemOf(Child(ItemOf(keys, key.name), keyValues), value.name), valueData, "0");
                            value.data = "0";
                        }
    }

    IDispatchPtr m_engine;
    IDispatchPtr m_manager;
    std::filesystem::path m_root;
    IDispatchPtr m_cabinet;
    Model m_model;
    std::vector<Op> m_ops;
    std::vector<Held> m_held;
    std::vector<std::string> m_log;
    std::string m_failure;
    std::string m_source;
    std::string m_folder;
    int m_cabinets = 0;
    int m_sources = 0;
    int m_saves = 0;
};

}  // namespace object_model
