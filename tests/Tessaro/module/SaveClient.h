// A client of the engine module that builds cabinets, saves them onto layouts
// in a temporary folder and reads every file of a saved cabinet back.
#pragma once

#include "Tessaro40Client.h"

#include "support/TempFolder.h"

#include "platform/CmdTarget.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Ref.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace save_client {

// DISPIDs of the cabinet's objects.
enum CABFileMember : DISPID {
    cabComponents = Tessaro40::ICABFile::Components,
    cabStyle = Tessaro40::ICABFile::Style,
    cabFileGroups = Tessaro40::ICABFile::FileGroups,
    cabName = Tessaro40::ICABFile::Name,
    cabPath = Tessaro40::ICABFile::Path,
    cabVersion = Tessaro40::ICABFile::Version,
    cabSaveAs = Tessaro40::ICABFile::SaveAs,
    cabSave = Tessaro40::ICABFile::Save,
    cabNewPassword = Tessaro40::ICABFile::NewPassword,
    cabGUID = Tessaro40::ICABFile::GUID,
    cabEngineVersionMS = Tessaro40::ICABFile::EngineVersionMS,
    cabEngineURL = Tessaro40::ICABFile::EngineURL,
};
enum CollectionMember : DISPID {
    collItem = Tessaro40::IComponents::Item,
    collCount = Tessaro40::IComponents::Count,
    collRemove = Tessaro40::IComponents::Remove,
    collAdd = Tessaro40::IComponents::Add
};
enum ComponentMember : DISPID {
    compSubComponents = Tessaro40::IComponent::SubComponents,
    compFolderOnCDROM = Tessaro40::IComponent::FolderOnCDROM,
    compFileGroups = Tessaro40::IComponent::FileGroups,
    compDataAsFiles = Tessaro40::IComponent::DataAsFiles,
    compEncrypted = Tessaro40::IComponent::Encrypted,
    compSplitBefore = Tessaro40::IComponent::SplitBefore,
    compSplitAfter = Tessaro40::IComponent::SplitAfter,
    compSplitNotAllowed = Tessaro40::IComponent::SplitNotAllowed,
    compSplitBeforeNotAllowed = Tessaro40::IComponent::SplitBeforeNotAllowed,
};
enum FileGroupMember : DISPID {
    groupFiles = Tessaro40::IFileGroup::Files,
    groupHTTP = Tessaro40::IFileGroup::HTTP,
    groupMisc = Tessaro40::IFileGroup::Misc,
    groupCompressed = Tessaro40::IFileGroup::Compressed
};
enum FileItemsMember : DISPID {
    filesCount = Tessaro40::IFileItems::Count,
    filesAdd = Tessaro40::IFileItems::Add,
    filesRemove = Tessaro40::IFileItems::Remove,
    filesItem = Tessaro40::IFileItems::Item,
    filesAdd2 = Tessaro40::IFileItems::Add2
};
enum FileItemMember : DISPID {
    fileVersion = Tessaro40::IFileItem::Version,
    fileSize = Tessaro40::IFileItem::Size,
    fileExtractTo = Tessaro40::IFileItem::ExtractTo
};
enum LayoutManagerMember : DISPID { managerNewLayout = Tessaro40::ILayoutManager::NewLayout };
enum LayoutMember : DISPID {
    layoutDisks = Tessaro40::ILayout::Disks,
    layoutClusterSize = Tessaro40::ILayout::ClusterSize,
    layoutSave = Tessaro40::ILayout::Save
};
enum DiskMember : DISPID {
    diskFreeBytes = Tessaro40::IDiskImage::FreeBytes,
    diskPath = Tessaro40::IDiskImage::Path,
    diskFiles = Tessaro40::IDiskImage::Files
};
// LayoutTypes.
constexpr int32_t kLayoutSingle = Tessaro40::layoutSingle;
constexpr int32_t kLayoutCustom = Tessaro40::layoutCustom;

// Per file group, each file's relative name and content.
using Contents = std::map<std::string, std::map<std::string, std::string>>;

// Bytes that do not compress, the same for the same seed.
inline std::string Noise(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        seed = seed * 1103515245 + 12345;
        byte = static_cast<char>(seed >> 16);
    }
    return bytes;
}

inline IDispatchPtr Dispatch(const _variant_t& value) {
    return value.vt == VT_DISPATCH ? IDispatchPtr(value.pdispVal) : IDispatchPtr();
}

inline std::string Text(const _variant_t& value) {
    return value.vt == VT_BSTR ? std::string(static_cast<const char*>(_bstr_t(value.bstrVal))) : std::string();
}

inline constexpr IID kDIID_ICABFileEvents = Tessaro40::IID_ICABFileEvents;

// A client's sink of the cabinet's events: notes each start event as
// "<DISPID>:<name>", lets a test act when a file starts, and answers AbortProc
// true once asked more than abortAfter times.
class CEventSink : public CCmdTarget {
public:
    static const disp::DispTable& Dispatch() {
        using C = CEventSink;
        static const auto table = disp::table<C>(
            CCmdTarget::Dispatch(),
            disp::method(u"TransferProgress", Tessaro40::ICABFileEvents::TransferProgress, &C::TransferProgress),
            disp::method(u"StartTransferComponent", Tessaro40::ICABFileEvents::StartTransferComponent,
                         &C::StartTransferComponent),
            disp::method(u"StartTransferFileGroup", Tessaro40::ICABFileEvents::StartTransferFileGroup,
                         &C::StartTransferFileGroup),
            disp::method(u"StartTransferFile", Tessaro40::ICABFileEvents::StartTransferFile, &C::StartTransferFile),
            disp::method(u"StartBuildCABFile", Tessaro40::ICABFileEvents::StartBuildCABFile, &C::StartBuildCABFile),
            disp::method(u"AbortProc", Tessaro40::ICABFileEvents::AbortProc, &C::AbortProc));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    // Connects the sink to the cabinet's events.
    void Advise(IDispatch* cabinet) {
        IConnectionPointContainer* container = nullptr;
        ASSERT_EQ(cabinet->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
        IConnectionPoint* point = nullptr;
        ASSERT_EQ(container->FindConnectionPoint(kDIID_ICABFileEvents, &point), S_OK);
        DWORD cookie = 0;
        EXPECT_EQ(point->Advise(GetIDispatch(FALSE), &cookie), S_OK);
        point->Release();
        container->Release();
    }

    std::vector<std::string> m_events;
    int32_t m_kBytesTransferred = 0;
    // Each progress report's kilobytes transferred, in order.
    std::vector<int32_t> m_progress;
    int m_abortAfter = 1 << 30;
    // AbortProc questions asked so far.
    int m_asked = 0;
    // Called at each progress report with the file started last.
    std::function<void(const std::string&)> m_onProgress;

protected:
    ~CEventSink() override = default;

private:
    void Note(int event, const CString& name) { m_events.push_back(std::to_string(event) + ":" + std::string(static_cast<LPCSTR>(name))); }
    void TransferProgress(int32_t, int32_t transferred) {
        m_kBytesTransferred = transferred;
        m_progress.push_back(transferred);
        if (m_onProgress)
            m_onProgress(m_file);
    }
    void StartTransferComponent(const CString& name) { Note(2, name); }
    void StartTransferFileGroup(const CString& name) { Note(3, name); }
    void StartTransferFile(const CString& name) {
        Note(4, name);
        m_file = static_cast<LPCSTR>(name);
    }
    void StartBuildCABFile(const CString& name) { Note(5, name); }
    bool AbortProc() { return m_asked++ >= m_abortAfter; }

    std::string m_file;
};

// How a client names the places on disk it hands the engine.
enum class PathForm { home, native, relative };

inline std::string NameOf(PathForm form) {
    return form == PathForm::home ? "Home" : form == PathForm::native ? "Native" : "RelativeNative";
}

class SaveTest : public TempTreeTest {
protected:
    void TearDown() override {
        if (!m_previousFolder.empty())
            std::filesystem::current_path(m_previousFolder);
        TempTreeTest::TearDown();
    }

    // From now on, places are named in that form; relative ones from the
    // folder, which becomes the current one.
    void UsePaths(PathForm form) {
        m_form = form;
        if (form == PathForm::relative) {
            m_previousFolder = std::filesystem::current_path();
            std::filesystem::current_path(m_root);
        }
    }

    // The place relative (with '\\' separators) in the folder, in the form in use.
    std::string Place(const std::string& relative) const {
        if (m_form == PathForm::home)
            return Home(relative);
        std::string native = relative;
        for (char& ch : native) {
            if (ch == '\\') ch = '/';
        }
        return m_form == PathForm::native ? Native(native) : native;
    }

    // The engine's error number of the call's failure; 0 when it succeeds.
    LONG ErrorNumber(const std::function<void()>& call) {
        try {
            call();
        } catch (const _com_error&) {
            return ComGet(Dispatch(ComGet(m_engine, engineError)), errorNumber).lVal;
        }
        return 0;
    }
    // What the engine's last error names.
    std::string ErrorSource() { return Text(ComGet(Dispatch(ComGet(m_engine, engineError)), errorSource)); }

    IDispatchPtr NewCabinet(bool quickBuild = false) {
        if (quickBuild)
            return Dispatch(ComMethod(m_engine, engineNewCAB, true));
        return Dispatch(ComMethod(m_engine, engineNewCAB));
    }

    IDispatchPtr Open(const std::string& relative, const char* password = nullptr) {
        if (password)
            return Dispatch(ComMethod(m_engine, engineOpenCAB, Place(relative).c_str(), password));
        return Dispatch(ComMethod(m_engine, engineOpenCAB, Place(relative).c_str()));
    }

    // A layout whose first disk is the folder relative; custom disks of size
    // bytes when size is given.
    IDispatchPtr NewLayout(const std::string& relative, LONG size = 0) {
        if (size == 0)
            return Dispatch(ComMethod(m_manager, managerNewLayout, Place(relative).c_str(), kLayoutSingle));
        return Dispatch(ComMethod(m_manager, managerNewLayout, Place(relative).c_str(), kLayoutCustom, size));
    }

    // The component made at the top level, listing groups (made as needed).
    IDispatchPtr AddComponent(IDispatch* cabinet, const char* name, std::initializer_list<const char*> groups) {
        const IDispatchPtr component = Dispatch(ComMethod(Dispatch(ComGet(cabinet, cabComponents)), collAdd, name));
        for (const char* group : groups)
            ListGroup(cabinet, component, group);
        return component;
    }

    // The component lists the cabinet's group (made as needed).
    void ListGroup(IDispatch* cabinet, IDispatch* component, const char* group) {
        Group(cabinet, group);
        ComMethod(Dispatch(ComGet(component, compFileGroups)), collAdd, group);
    }

    // The cabinet's file group, made when it has none of the name.
    IDispatchPtr Group(IDispatch* cabinet, const char* name) {
        const IDispatchPtr groups = Dispatch(ComGet(cabinet, cabFileGroups));
        try {
            return Dispatch(ComGet(groups, collItem, name));
        } catch (const _com_error&) {
            return Dispatch(ComMethod(groups, collAdd, name));
        }
    }

    // The group's files stored as they are: not compressed, and not scrambled
    // by component, the first to list the group.
    void StoredPlain(IDispatch* cabinet, IDispatch* component, const char* group) {
        ComPut(component, compEncrypted, false);
        ComPut(Group(cabinet, group), groupCompressed, false);
    }

    IDispatchPtr Files(IDispatch* cabinet, const char* group) { return Dispatch(ComGet(Group(cabinet, group), groupFiles)); }

    // Each file added from a source file of its content.
    void AddFiles(IDispatch* cabinet, const Contents& contents) {
        for (const auto& [group, files] : contents)
            for (const auto& [name, content] : files)
                ComMethod(Files(cabinet, group.c_str()), filesAdd, name.c_str(), Source(content).c_str());
    }

    // A new source file of content; its path.
    std::string Source(const std::string& content) {
        const std::string relative = "sources/" + std::to_string(++m_sources);
        WriteNative(m_root / relative, content);
        return Place(relative);
    }

    static void WriteNative(const std::filesystem::path& path, const std::string& content) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    static std::string ReadNative(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Replaces the one place of from in the file relative by to, of the same
    // length: a header as another writer made it.
    void PatchFile(const std::string& relative, const std::string& from, const std::string& to) {
        ASSERT_EQ(from.size(), to.size());
        std::string bytes = ReadNative(m_root / relative);
        const size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        ASSERT_EQ(bytes.find(from, at + 1), std::string::npos) << from;
        bytes.replace(at, from.size(), to);
        WriteNative(m_root / relative, bytes);
    }

    // SaveAs under the base path relative; answers the new cabinet GUID.
    std::string SaveAs(IDispatch* cabinet, const std::string& relative, IDispatch* layout) {
        ComMethod(cabinet, cabSaveAs, Place(relative).c_str(), layout);
        return Text(ComGet(cabinet, cabGUID, int16_t{4}));
    }

    // SaveAs under "work\media" onto a new layout whose first disk is the
    // folder relative, and that layout's Save: the cabinet there with its
    // layout.bin.
    void SaveWithLayout(IDispatch* cabinet, const std::string& relative) {
        const IDispatchPtr layout = NewLayout(relative);
        SaveAs(cabinet, "work\\media", layout);
        ComMethod(layout, layoutSave);
    }

    // A cabinet of contents spread over disks of size bytes from the folder
    // disk on, with its layout.bin: the component "<Data>" lists the group
    // "Program", the data-as-files component "Loose" keeps the group "Data"
    // as plain files in a folder "data" of a disk. Its base name is "media".
    void SaveSpreadCabinet(const Contents& contents, const std::string& disk, LONG size) {
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "<Data>", {"Program"});
        const IDispatchPtr loose = AddComponent(cabinet, "Loose", {"Data"});
        ComPut(loose, compDataAsFiles, true);
        ComPut(loose, compFolderOnCDROM, "data");
        AddFiles(cabinet, contents);
        const IDispatchPtr layout = NewLayout(disk, size);
        std::string base = disk + "/media";
        std::replace(base.begin(), base.end(), '/', '\\');
        SaveAs(cabinet, base, layout);
        ComMethod(layout, layoutSave);
    }

    // A new cabinet of contents, whose groups the component "Main" lists,
    // saved with its layout.bin in the folder disk (SaveWithLayout) and
    // opened from there.
    IDispatchPtr SavedAndOpened(const Contents& contents, const std::string& disk) {
        IDispatchPtr cabinet = NewCabinet();
        const IDispatchPtr main = AddComponent(cabinet, "Main", {});
        for (const auto& [group, files] : contents)
            ListGroup(cabinet, main, group.c_str());
        AddFiles(cabinet, contents);
        SaveWithLayout(cabinet, disk);
        return Open(disk + "\\media1.hdr");
    }

    // Every group of contents holds exactly its files, each extracting to its content.
    void ExpectContents(IDispatch* cabinet, const Contents& contents) {
        ASSERT_NE(cabinet, nullptr);
        for (const auto& [group, files] : contents) {
            SCOPED_TRACE(group);
            const IDispatchPtr items = Files(cabinet, group.c_str());
            EXPECT_EQ(ComGet(items, filesCount).lVal, static_cast<LONG>(files.size()));
            for (const auto& [name, content] : files) {
                SCOPED_TRACE(name);
                const std::string out = "extracted/" + std::to_string(++m_extracted);
                std::filesystem::create_directories(m_root / "extracted");
                ComMethod(Dispatch(ComGet(items, filesItem, name.c_str())), fileExtractTo, Place(out).c_str());
                const std::string extracted = ReadNative(m_root / out);
                EXPECT_EQ(extracted.size(), content.size());
                EXPECT_TRUE(extracted == content);
            }
        }
    }

    // Each file below folder relative, with its size and a hash of its bytes.
    std::map<std::string, std::string> Tree(const std::string& relative) const {
        std::map<std::string, std::string> tree;
        const std::filesystem::path folder = m_root / relative;
        if (!std::filesystem::exists(folder))
            return tree;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                tree[std::filesystem::relative(entry.path(), folder).string()] =
                    std::to_string(entry.file_size()) + ":" + std::to_string(std::hash<std::string>()(ReadNative(entry.path())));
        return tree;
    }

    // The names in a folder, sorted.
    std::set<std::string> NamesIn(const std::string& relative) const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_root / relative))
            names.insert(entry.path().filename().string());
        return names;
    }

    CRef<CEventSink> Sink(IDispatch* cabinet) {
        auto sink = CRef<CEventSink>::Adopt(new CEventSink);
        sink->Advise(cabinet);
        return sink;
    }

    PathForm m_form = PathForm::home;
    std::filesystem::path m_previousFolder;
    IDispatchPtr m_engine = CreateFromModule(kXCABEngine);
    IDispatchPtr m_manager = CreateFromModule(kLayoutManager);
    int m_sources = 0;
    int m_extracted = 0;
};

}  // namespace save_client
