// Cabinets written by the engine's own writer, as a save drives it: the header
// image builder's two passes over the sample records (CabinetImage.h) and the
// file tables, Open, WriteTables, each file moved through the transfer from a
// source file, Finish onto the disks of a layout reached through automation.
// What it wrote is read back by the engine's reader.
#pragma once

#include "CabinetVolumes.h"

#include "storage/DataTransfer.h"
#include "storage/FileRead.h"
#include "storage/FileWrite.h"
#include "storage/MediaLibraryRead.h"
#include "storage/MediaLibraryWrite.h"

#include "src/Tessaro/layout/LayoutManager.h"

#include "platform/ComCall.h"
#include "platform/Ref.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cabinet_writing {

using cabinet_volumes::Bytes;
using cabinet_volumes::Group;

struct File {
    std::string group;
    std::string name;
    Bytes content;
    WORD path = 0;  // entry of Spec::paths
    // The word at descriptor offset 72 before the save: the item's Data value
    // in the high word, a start volume of an earlier save in the low word.
    DWORD startVolumeWord = 0;
};

struct Spec {
    DWORD engineVersionMS = 0x00070001;
    std::string password;
    std::vector<Group> groups;
    std::vector<std::string> paths = {""};
    std::vector<File> files;
    // The layout: its type and, for layoutCustom, the size of a disk.
    LayoutTypes type = layoutSingle;
    LONG diskSize = 0;
    bool neverSplit = false;
    bool quickBuild = false;
    // Where the cabinet's base path lies below the root; "disk1" saves it
    // over a cabinet on disk 1, as an editor does.
    std::string baseFolder = "work";
};

// Records the events of a save; an abort is answered after so many questions.
struct Events : CCabinetEvents {
    void TransferProgress(DWORD, DWORD transferred) override { kBytes = transferred; }
    void StartBuildCABFile(LPCSTR name) override { built.push_back(name); }
    bool AbortProc() override { return ++asked > abortAfter; }

    std::vector<std::string> built;
    DWORD kBytes = 0;
    int asked = 0;
    int abortAfter = 1 << 30;
};

inline IDispatchPtr Dispatch(const _variant_t& value) { return IDispatchPtr(value.pdispVal); }

// A fresh layout whose disk 1 is the folder root/disk1.
inline IDispatchPtr NewLayout(CLayoutManager& manager, const std::filesystem::path& root, const Spec& spec) {
    const std::string folder = cabinet_volumes::HomePath(root / "disk1");
    if (spec.type == layoutCustom)
        return Dispatch(ComMethod(manager.GetIDispatch(FALSE), 2, folder.c_str(), int32_t{spec.type}, spec.diskSize));
    return Dispatch(ComMethod(manager.GetIDispatch(FALSE), 2, folder.c_str(), int32_t{spec.type}));
}

inline BYTE StyleFlags(const Group& group) {
    return static_cast<BYTE>(group.style & (FileDescriptor::Encrypted | FileDescriptor::Compressed));
}

// The writer and what it needs, for one save.
class Save {
public:
    Save(const Spec& spec, const std::filesystem::path& root, CCabinetEvents* events = nullptr)
        : Save(spec, root, nullptr, events) {}

    // A save for the facts and events a cabinet gives; the layout's cluster
    // size is set there.
    Save(const Spec& spec, const std::filesystem::path& root, SavedCabinet& cabinet)
        : Save(spec, root, &cabinet, cabinet.events) {}

    CMediaLibraryWrite& Writer() { return m_writer; }
    SavedCabinet& Cabinet() { return *m_saved; }
    IDispatch* Layout() { return m_layout; }

private:
    Save(const Spec& spec, const std::filesystem::path& root, SavedCabinet* given, CCabinetEvents* events)
        : m_spec(spec), m_root(root), m_manager(CRef<CLayoutManager>::Adopt(new CLayoutManager)),
          m_layout(NewLayout(*m_manager, root, spec)), m_saved(given ? given : &m_cabinet), m_writer(*m_saved) {
        m_cabinet.engineVersionMS = spec.engineVersionMS;
        m_cabinet.engineVersionLS = 0x00020003;
        m_cabinet.engineOption = 5;
        for (DWORD i = 0; i < CABHeader::GUIDs.width; ++i)
            m_cabinet.guids[i] = static_cast<BYTE>(i + 1);
        m_cabinet.mediaPassword = spec.password.c_str();
        m_cabinet.quickBuild = spec.quickBuild;
        m_cabinet.neverSplit = spec.neverSplit;
        m_cabinet.events = events;
        m_saved->clusterSize = static_cast<DWORD>(ComGet(m_layout, 3).lVal);
        m_transfer = CDataTransfer(events);
        m_transfer.m_quickBuild = m_saved->quickBuild;
    }

public:
    // The header: both builder passes and the file tables; volume 1 open.
    void Begin() {
        CMediaDir& dir = m_writer.GetMediaDir();
        cabinet_image::Layout records;
        const cabinet_image::Options options{ver95, m_spec.engineVersionMS, 0, m_spec.password, ""};
        const auto groups = [&](CMediaDir& d, const cabinet_image::Layout&) { cabinet_volumes::AddGroups(m_described, d); };
        dir.SetContext({ver95, EngineVersionNumber(m_spec.engineVersionMS)});
        cabinet_image::WriteRecords(dir, records, options, groups);
        const auto files = static_cast<DWORD>(m_spec.files.size());
        const auto paths = static_cast<DWORD>(m_spec.paths.size()) + 1;
        const DWORD reserve = dir.GetRecordBytes() + dir.GetStringBytes() + FileDescriptor::Size * files +
                              kTableEntrySize * paths + CABHeader::Size + CABDescriptor::Size;
        m_writer.Open(cabinet_volumes::HomePath(m_root / m_spec.baseFolder / "media").c_str(), reserve, m_layout);
        cabinet_image::WriteRecords(dir, records, options, groups);
        dir.SetupFileTables(files, paths, 0);
        for (size_t i = 0; i < m_spec.files.size(); ++i) {
            if (i == 0 || m_spec.files[i].group != m_spec.files[i - 1].group)
                dir.BeginFileGroup(m_spec.files[i].group.c_str());
            CMediaDir::FileDescriptorBytes descriptor{};
            Store(descriptor.data(), FileDescriptor::PathIndex, m_spec.files[i].path);
            Store(descriptor.data(), FileDescriptor::StartVolume, m_spec.files[i].startVolumeWord);
            dir.AddFileDescriptor(descriptor, m_spec.files[i].name.c_str());
        }
        for (const std::string& path : m_spec.paths)
            dir.AddPath(path.c_str());
        dir.AddPath("http://www.vantrel.example/engine/");
        m_writer.WriteTables();
    }

    // One file through the transfer, stored as its group asks; before says
    // what else the file group build would set.
    void Transfer(size_t index, const std::function<void(CMediaLibraryWrite&)>& before = {}) {
        const std::filesystem::path source = m_root / "sources" / ("file" + std::to_string(index));
        cabinet_volumes::WriteBytes(source, m_spec.files[index].content);
        TransferFrom(index, cabinet_volumes::HomePath(source), before);
    }

    // The data of file index taken from the source file at path instead.
    void TransferFrom(size_t index, const std::string& path,
                      const std::function<void(CMediaLibraryWrite&)>& before = {}) {
        const File& file = m_spec.files[index];
        const Group& group = cabinet_volumes::GroupOf(m_described, file.group);
        if (index == 0 || m_spec.files[index - 1].group != file.group)
            m_writer.SelectFileGroup(file.group.c_str());
        m_writer.m_dataMode =
            static_cast<WORD>(DataModeOf(StyleFlags(group), EngineVersionNumber(m_spec.engineVersionMS)));
        if (before)
            before(m_writer);
        CFileRead read;
        read.Open(path.c_str(), 0);
        m_transfer.TransferData(read, read.m_size, m_writer);
    }

    void TransferAll() {
        for (size_t i = 0; i < m_spec.files.size(); ++i)
            Transfer(i);
    }

    // Begin, every file, Finish.
    void Run() {
        Begin();
        TransferAll();
        m_writer.Finish();
    }

    std::string CabinetPath() const { return static_cast<LPCSTR>(m_writer.GetWrittenCabinetPath()); }

private:
    static cabinet_volumes::Spec Described(const Spec& spec) {
        cabinet_volumes::Spec described;
        described.groups = spec.groups;
        return described;
    }

    Spec m_spec;
    cabinet_volumes::Spec m_described = Described(m_spec);
    std::filesystem::path m_root;
    CRef<CLayoutManager> m_manager;
    IDispatchPtr m_layout;
    SavedCabinet m_cabinet;
    SavedCabinet* m_saved;
    CMediaLibraryWrite m_writer;
    CDataTransfer m_transfer;
};

// The expanded bytes of stored file index, through the reader and the transfer.
inline Bytes Extract(CMediaLibraryRead& reader, LONG index, const std::filesystem::path& scratch) {
    const ULONGLONG stored = reader.OpenFile(index);
    CDestinationFolders folders;
    CFileWrite target;
    const std::string path = cabinet_volumes::HomePath(scratch);
    target.Create(path.c_str(), "", folders);
    CDataTransfer().TransferData(reader, stored, target);
    target.Close();
    std::ifstream file(scratch, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace cabinet_writing
