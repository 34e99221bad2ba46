// A stand-in for the older cabinet engine that lies outside the system: a
// registered in-process server with a cabinet engine and a layout manager,
// answering the members the editor calls with the older engine's DISPIDs.
// Every object is made afresh on each get over shared data, so nothing cycles.
#include "module/TestOlderEngineModule.h"

#include "module/ModuleExports.h"

#include "platform/Dispatch.h"
#include "platform/OleDispatchException.h"
#include "platform/Text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct OlderError {
    WORD number;
    CString description;
    CString source;
    CString systemText;
};

// The system text of the last failure, for the error objects.
CString& LastSystemText() {
    static CString text;
    return text;
}

[[noreturn]] void Fail(WORD number, const CString& description, const char* source, const char* systemText = " ") {
    throw OlderError{number, description, source, systemText};
}

std::string Native(const CString& path) {
    std::string text(static_cast<LPCSTR>(path));
    if (text.size() >= 2 && text[1] == ':')
        text.erase(0, 2);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

struct File {
    std::string group;
    std::string directory;
    std::string name;
    std::string content;
};

struct Cabinet {
    std::string path;
    uint32_t version = 0;
    std::vector<std::string> groups;
    std::vector<File> files;
    std::string password;
};

struct Disk {
    std::string folder;
    int32_t reservedBytes = 0;
    std::vector<std::string> files;
    std::vector<std::string> told;  // what a new layout was asked to do
};

struct Layout {
    std::string file;
    int32_t type = 1;
    int32_t size = 0;
    std::vector<std::shared_ptr<Disk>> disks;
    bool fresh = false;
};

// Objects of the stand-in: its failures become the engine's automation errors.
class COlderObject : public CCmdTarget {
public:
    void RaiseDispatchException() override {
        try {
            throw;
        } catch (const OlderError& error) {
            LastSystemText() = error.systemText;
            COleDispatchException raised(error.description, 0, error.number);
            raised.m_strSource = error.source;
            throw raised;
        }
    }
};

class CErrorObject : public COlderObject {
public:
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CErrorObject>(CCmdTarget::Dispatch(),
                                                            disp::get(u"SystemError", 5, &CErrorObject::GetSystemError));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    CString GetSystemError() const { return LastSystemText(); }
};

// An index from 1 or a name.
template <class T, class Named>
size_t Find(const std::vector<T>& items, const VARIANT& which, Named name) {
    _variant_t index;
    if (which.vt != VT_BSTR && SUCCEEDED(VariantChangeType(&index, &which, 0, VT_I4))) {
        if (index.lVal >= 1 && static_cast<size_t>(index.lVal) <= items.size())
            return static_cast<size_t>(index.lVal) - 1;
    } else if (which.vt == VT_BSTR) {
        const std::string wanted = static_cast<const char*>(_bstr_t(which.bstrVal, true));
        for (size_t i = 0; i < items.size(); ++i) {
            if (lstrcmpiA(name(items[i]).c_str(), wanted.c_str()) == 0)
                return i;
        }
    }
    Fail(120, "Item not found", "CAB Engine");
}

class CFileItem : public COlderObject {
public:
    CFileItem(std::shared_ptr<Cabinet> cabinet, size_t index) : m_cabinet(std::move(cabinet)), m_index(index) {}
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CFileItem>(
            CCmdTarget::Dispatch(), disp::get(u"Directory", 1, &CFileItem::GetDirectory),
            disp::get(u"FileName", 2, &CFileItem::GetFileName), disp::method(u"ExtractTo", 9, &CFileItem::ExtractTo));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    const File& Item() const { return m_cabinet->files[m_index]; }
    CString GetDirectory() const { return Item().directory.c_str(); }
    CString GetFileName() const { return Item().name.c_str(); }
    void ExtractTo(const CString& path) {
        std::ofstream out(Native(path), std::ios::binary);
        out << Item().content;
        if (!out)
            Fail(140, "Could not write " + path, "CAB Engine", "Access is denied.");
    }

    std::shared_ptr<Cabinet> m_cabinet;
    size_t m_index;
};

class CFileItems : public COlderObject {
public:
    CFileItems(std::shared_ptr<Cabinet> cabinet, std::string group) : m_cabinet(std::move(cabinet)), m_group(group) {}
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CFileItems>(
            CCmdTarget::Dispatch(), disp::get(u"Count", 1, &CFileItems::GetCount), disp::method(u"Add", 2, &CFileItems::Add),
            disp::method(u"Remove", 3, &CFileItems::Remove), disp::get(u"Item", 4, &CFileItems::GetItem));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    std::vector<size_t> Members() const {
        std::vector<size_t> members;
        for (size_t i = 0; i < m_cabinet->files.size(); ++i) {
            if (m_cabinet->files[i].group == m_group)
                members.push_back(i);
        }
        return members;
    }
    int32_t GetCount() const { return static_cast<int32_t>(Members().size()); }
    IDispatch* GetItem(const VARIANT& which) {
        const std::vector<size_t> members = Members();
        const size_t at = Find(members, which, [this](size_t i) { return m_cabinet->files[i].name; });
        return (new CFileItem(m_cabinet, members[at]))->GetIDispatch(FALSE);
    }
    IDispatch* Add(const CString& name, const CString& source) {
        std::ifstream in(Native(source), std::ios::binary);
        if (!in)
            Fail(103, "Could not open " + source, "CAB Engine", "The system cannot find the file specified.");
        std::ostringstream content;
        content << in.rdbuf();
        m_cabinet->files.push_back({m_group, "", static_cast<LPCSTR>(name), content.str()});
        return (new CFileItem(m_cabinet, m_cabinet->files.size() - 1))->GetIDispatch(FALSE);
    }
    void Remove(const CString& name) {
        auto& files = m_cabinet->files;
        const auto found = std::find_if(files.begin(), files.end(), [&](const File& file) {
            return file.group == m_group && lstrcmpiA(file.name.c_str(), name) == 0;
        });
        if (found == files.end())
            Fail(120, "Item not found", "CAB Engine");
        files.erase(found);
    }

    std::shared_ptr<Cabinet> m_cabinet;
    std::string m_group;
};

class CFileGroup : public COlderObject {
public:
    CFileGroup(std::shared_ptr<Cabinet> cabinet, std::string name) : m_cabinet(std::move(cabinet)), m_name(name) {}
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CFileGroup>(CCmdTarget::Dispatch(),
                                                          disp::get(u"Files", 0, &CFileGroup::GetFiles),
                                                          disp::get(u"Name", 10, &CFileGroup::GetName));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    IDispatch* GetFiles() { return (new CFileItems(m_cabinet, m_name))->GetIDispatch(FALSE); }
    CString GetName() const { return m_name.c_str(); }

    std::shared_ptr<Cabinet> m_cabinet;
    std::string m_name;
};

// The cabinet's file groups; a component's references are the same list.
class CFileGroups : public COlderObject {
public:
    explicit CFileGroups(std::shared_ptr<Cabinet> cabinet) : m_cabinet(std::move(cabinet)) {}
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CFileGroups>(CCmdTarget::Dispatch(),
                                                           disp::get(u"Item", 0, &CFileGroups::GetItem),
                                                           disp::get(u"Count", 1003, &CFileGroups::GetCount));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    int32_t GetCount() const { return static_cast<int32_t>(m_cabinet->groups.size()); }
    IDispatch* GetItem(const VARIANT& which) {
        const size_t at = Find(m_cabinet->groups, which, [](const std::string& name) { return name; });
        return (new CFileGroup(m_cabinet, m_cabinet->groups[at]))->GetIDispatch(FALSE);
    }

    std::shared_ptr<Cabinet> m_cabinet;
};

// "<Data>" above one password-protected component "Program" that refers to
// every file group.
class CComponents : public COlderObject {
public:
    CComponents(std::shared_ptr<Cabinet> cabinet, int depth) : m_cabinet(std::move(cabinet)), m_depth(depth) {}
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CComponents>(CCmdTarget::Dispatch(),
                                                           disp::get(u"Item", 0, &CComponents::GetItem),
                                                           disp::get(u"Count", 1003, &CComponents::GetCount));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    int32_t GetCount() const { return m_depth < 2 ? 1 : 0; }
    IDispatch* GetItem(const VARIANT& which);

    std::shared_ptr<Cabinet> m_cabinet;
    int m_depth;
};

class CComponent : public COlderObject {
public:
    CComponent(std::shared_ptr<Cabinet> cabinet, int depth) : m_cabinet(std::move(cabinet)), m_depth(depth) {}
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CComponent>(
            CCmdTarget::Dispatch(), disp::get(u"SubComponents", 0, &CComponent::GetSubComponents),
            disp::get(u"FileGroups", 12, &CComponent::GetFileGroups), disp::get(u"Name", 13, &CComponent::GetName),
            disp::get(u"FullName", 15, &CComponent::GetName), disp::put(u"Password", 16, &CComponent::SetPassword),
            disp::get(u"Style", 19, &CComponent::GetStyle));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    IDispatch* GetSubComponents() { return (new CComponents(m_cabinet, m_depth + 1))->GetIDispatch(FALSE); }
    IDispatch* GetFileGroups() {
        auto refs = m_depth == 0 ? std::make_shared<Cabinet>() : m_cabinet;
        return (new CFileGroups(refs))->GetIDispatch(FALSE);
    }
    CString GetName() const { return m_depth == 0 ? "<Data>" : "Program"; }
    void SetPassword(const CString& password) { m_cabinet->password = password; }
    int32_t GetStyle() const { return m_depth == 0 ? 0 : 1; }

    std::shared_ptr<Cabinet> m_cabinet;
    int m_depth;
};

// By index the collection's own component; by full name any component below.
IDispatch* CComponents::GetItem(const VARIANT& which) {
    if (m_depth >= 2)
        Fail(120, "Item not found", "CAB Engine");
    const std::vector<std::string> names{"<Data>", "Program"};
    const size_t at = which.vt == VT_BSTR ? Find(names, which, [](const std::string& name) { return name; })
                                          : Find(std::vector<std::string>{names[m_depth]}, which,
                                                 [](const std::string& name) { return name; }) + m_depth;
    return (new CComponent(m_cabinet, static_cast<int>(at)))->GetIDispatch(FALSE);
}

void WriteCabinet(const Cabinet& cabinet) {
    std::ofstream out(Native(cabinet.path.c_str()), std::ios::binary | std::ios::trunc);
    out << OlderCabinetHeader(cabinet.version);
    for (const std::string& group : cabinet.groups)
        out << "G\t" << group << "\n";
    for (const File& file : cabinet.files)
        out << "F\t" << file.group << "\t" << file.directory << "\t" << file.name << "\t" << file.content << "\n";
    if (!cabinet.password.empty())
        out << "P\t" << cabinet.password << "\n";
}

class CCABFile : public COlderObject {
public:
    explicit CCABFile(std::shared_ptr<Cabinet> cabinet) : m_cabinet(std::move(cabinet)) {}
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CCABFile>(
            CCmdTarget::Dispatch(), disp::get(u"Components", 0, &CCABFile::GetComponents),
            disp::get(u"FileGroups", 2, &CCABFile::GetFileGroups), disp::get(u"Version", 12, &CCABFile::GetVersion),
            disp::method(u"Save", 15, &CCABFile::Save));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    IDispatch* GetComponents() { return (new CComponents(m_cabinet, 0))->GetIDispatch(FALSE); }
    IDispatch* GetFileGroups() { return (new CFileGroups(m_cabinet))->GetIDispatch(FALSE); }
    int32_t GetVersion() const { return static_cast<int32_t>(m_cabinet->version); }
    void Save(IDispatch* layout) {
        if (layout == nullptr)
            Fail(119, "Invalid argument", "CAB Engine");
        WriteCabinet(*m_cabinet);
    }

    std::shared_ptr<Cabinet> m_cabinet;
};

class COlderCABEngine : public COlderObject {
public:
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<COlderCABEngine>(
            CCmdTarget::Dispatch(), disp::get(u"Error", 3, &COlderCABEngine::GetError),
            disp::method(u"OpenCAB", 2001, &COlderCABEngine::OpenCAB));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    IDispatch* GetError() { return (new CErrorObject)->GetIDispatch(FALSE); }
    IDispatch* OpenCAB(const CString& path, const VARIANT&) {
        std::ifstream in(Native(path), std::ios::binary);
        std::string header(kOlderHeaderSize, '\0');
        if (!in.read(header.data(), static_cast<std::streamsize>(header.size())) || header.compare(0, 4, "VNc(") != 0)
            Fail(103, "Could not open " + path, "CAB Engine", "The system cannot find the file specified.");
        auto cabinet = std::make_shared<Cabinet>();
        cabinet->path = static_cast<LPCSTR>(path);
        for (int i = 0; i < 4; ++i)
            cabinet->version |= static_cast<uint32_t>(static_cast<unsigned char>(header[4 + i])) << (8 * i);
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::istringstream parts(line);
            for (std::string field; std::getline(parts, field, '\t');)
                fields.push_back(field);
            if (fields.size() == 2 && fields[0] == "G")
                cabinet->groups.push_back(fields[1]);
            else if (fields.size() >= 5 && fields[0] == "F")
                cabinet->files.push_back({fields[1], fields[2], fields[3], fields[4]});
        }
        return (new CCABFile(cabinet))->GetIDispatch(FALSE);
    }
};

class CDiskImageFiles : public COlderObject {
public:
    explicit CDiskImageFiles(std::shared_ptr<Disk> disk) : m_disk(std::move(disk)) {}
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CDiskImageFiles>(CCmdTarget::Dispatch(),
                                                               disp::get(u"Count", 1, &CDiskImageFiles::GetCount),
                                                               disp::get(u"Item", 2, &CDiskImageFiles::GetItem));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    int32_t GetCount() const { return static_cast<int32_t>(m_disk->files.size()); }
    CString GetItem(int32_t index) const {
        if (index < 1 || static_cast<size_t>(index) > m_disk->files.size())
            Fail(120, "Item not found", "Layout Manager");
        return m_disk->files[static_cast<size_t>(index) - 1].c_str();
    }

    std::shared_ptr<Disk> m_disk;
};

class CDiskImage : public COlderObject {
public:
    explicit CDiskImage(std::shared_ptr<Disk> disk) : m_disk(std::move(disk)) {}
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CDiskImage>(
            CCmdTarget::Dispatch(),
            disp::getput(u"ReservedBytes", 1, &CDiskImage::GetReservedBytes, &CDiskImage::SetReservedBytes),
            disp::get(u"Path", 3, &CDiskImage::GetPath), disp::get(u"Files", 4, &CDiskImage::GetFiles),
            disp::method(u"AddFile", 5, &CDiskImage::AddFile), disp::method(u"RemoveFile", 6, &CDiskImage::RemoveFile));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    int32_t GetReservedBytes() const { return m_disk->reservedBytes; }
    void SetReservedBytes(int32_t bytes) { m_disk->reservedBytes = bytes; }
    CString GetPath() const { return m_disk->folder.c_str(); }
    IDispatch* GetFiles() { return (new CDiskImageFiles(m_disk))->GetIDispatch(FALSE); }
    void AddFile(const CString&, const CString& destination, int32_t) {
        m_disk->told.push_back("copy " + std::string(destination));
    }
    void RemoveFile(const CString& name) { m_disk->told.push_back("remove " + std::string(name)); }

    std::shared_ptr<Disk> m_disk;
};

class CDiskImages : public COlderObject {
public:
    explicit CDiskImages(std::shared_ptr<Layout> layout) : m_layout(std::move(layout)) {}
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CDiskImages>(CCmdTarget::Dispatch(),
                                                           disp::get(u"Item", 0, &CDiskImages::GetItem),
                                                           disp::get(u"Count", 1, &CDiskImages::GetCount));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    int16_t GetCount() const { return static_cast<int16_t>(m_layout->disks.size()); }
    IDispatch* GetItem(int16_t number) {
        if (number < 1)
            Fail(120, "Item not found", "Layout Manager");
        while (m_layout->fresh && m_layout->disks.size() < static_cast<size_t>(number))
            m_layout->disks.push_back(std::make_shared<Disk>());
        if (static_cast<size_t>(number) > m_layout->disks.size())
            Fail(120, "Item not found", "Layout Manager");
        return (new CDiskImage(m_layout->disks[static_cast<size_t>(number) - 1]))->GetIDispatch(FALSE);
    }

    std::shared_ptr<Layout> m_layout;
};

class CLayout : public COlderObject {
public:
    explicit CLayout(std::shared_ptr<Layout> layout) : m_layout(std::move(layout)) {}
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CLayout>(
            CCmdTarget::Dispatch(), disp::get(u"Disks", 0, &CLayout::GetDisks), disp::get(u"Type", 1, &CLayout::GetType),
            disp::get(u"Size", 2, &CLayout::GetSize), disp::method(u"Save", 4, &CLayout::Save));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    IDispatch* GetDisks() { return (new CDiskImages(m_layout))->GetIDispatch(FALSE); }
    int32_t GetType() const { return m_layout->type; }
    int32_t GetSize() const { return m_layout->size; }
    void Save() {
        std::ofstream out(m_layout->file + ".saved", std::ios::binary | std::ios::trunc);
        for (const auto& disk : m_layout->disks) {
            for (const std::string& line : disk->told)
                out << line << "\n";
        }
    }

    std::shared_ptr<Layout> m_layout;
};

class COlderLayoutManager : public COlderObject {
public:
    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<COlderLayoutManager>(
            CCmdTarget::Dispatch(), disp::get(u"Error", 1, &COlderLayoutManager::GetError),
            disp::method(u"NewLayout", 2, &COlderLayoutManager::NewLayout),
            disp::method(u"OpenLayout", 3, &COlderLayoutManager::OpenLayout));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

private:
    IDispatch* GetError() { return (new CErrorObject)->GetIDispatch(FALSE); }
    // The disk's files are the other files of the layout file's folder, by
    // name, but for the lock file of the editor's run.
    IDispatch* OpenLayout(const CString& path) {
        const fs::path file = Native(path);
        if (!fs::is_regular_file(file))
            Fail(147, "Could not load " + path, "Layout Manager", "The system cannot find the file specified.");
        auto layout = std::make_shared<Layout>();
        layout->file = file.string();
        auto disk = std::make_shared<Disk>();
        disk->folder = static_cast<LPCSTR>(path.Left(path.ReverseFind('\\')));
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            if (entry.is_regular_file() && entry.path() != file && !entry.path().string().ends_with(".cab-lock"))
                disk->files.push_back(entry.path().filename().string());
        }
        std::sort(disk->files.begin(), disk->files.end());
        layout->disks.push_back(disk);
        return (new CLayout(layout))->GetIDispatch(FALSE);
    }
    IDispatch* NewLayout(const CString& folder, int32_t type, const VARIANT&, disp::Optional) {
        auto layout = std::make_shared<Layout>();
        layout->file = (fs::path(Native(folder)) / "layout.bin").string();
        layout->type = type;
        layout->fresh = true;
        return (new CLayout(layout))->GetIDispatch(FALSE);
    }
};

COleObjectFactory engineFactory(CLSID_OlderCABEngine, &COleObjectFactory::CreateObject<COlderCABEngine>);
COleObjectFactory layoutFactory(CLSID_OlderLayoutManager, &COleObjectFactory::CreateObject<COlderLayoutManager>);
const BOOL factoriesRegistered = COleObjectFactory::RegisterAll();

}  // namespace
