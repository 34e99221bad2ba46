// Cabinets of file groups, components and setup types for the tests: a
// cabinet object whose items are made through automation, written as a header
// file the way a save lays them out (the components' records with the groups
// they list, the other groups' records, the setup types, then each group's
// descriptors in order), and loaded again into a fresh cabinet object.
#pragma once

#include "ModelFixture.h"

#include "model/CABFile.h"
#include "model/Components.h"
#include "model/SetupTypes.h"
#include "model/ComponentAccess.h"
#include "model/FileGroup.h"
#include "model/FileGroupRefs.h"
#include "support/CabinetImage.h"
#include "support/FileFixture.h"

#include <functional>

// A component as the file groups see one: a name, a lock, and the reference
// collection of its file groups.
class CTestComponent : public CCABFileObject, public CComponentAccess {
public:
    CTestComponent(CCABFile& cabinet, LPCSTR name, bool accessible)
        : CCABFileObject(cabinet), m_accessible(accessible),
          m_groups(CRef<CFileGroupRefs>::Adopt(new CFileGroupRefs(*this))) {
        SetName(name);
    }
    bool IsAccessible() override { return m_accessible; }
    void SetAccessible(bool accessible) { m_accessible = accessible; }
    CString GetFullName() override { return GetName(); }
    CFileGroupRefs& FileGroups() { return *m_groups; }
    IDispatch* FileGroupsDispatch() { return m_groups->GetIDispatch(FALSE); }

protected:
    void OnFinalRelease() override {
        m_groups = nullptr;
        CCABFileObject::OnFinalRelease();
    }

private:
    bool m_accessible;
    CRef<CFileGroupRefs> m_groups;
};

class FileModelTest : public FileFixtureTest, protected LateBound {
protected:
    // What a test changes in the descriptor of file index before it is stored.
    using DescriptorEdit = std::function<void(DWORD index, CMediaDir::FileDescriptorBytes& descriptor)>;

    CRef<CCmdTarget> engine = CRef<CCmdTarget>::Adopt(new CCmdTarget());
    CRef<CError> error = CRef<CError>::Adopt(new CError("CAB Engine"));
    CRef<CCABFile> cabinet = NewCabinet();

    CRef<CCABFile> NewCabinet() { return CRef<CCABFile>::Adopt(new CCABFile(*engine, *error)); }
    // A component that lists the groups named, through Add by name.
    CRef<CTestComponent> NewComponent(LPCSTR name, std::initializer_list<LPCSTR> groups = {}) {
        auto component = CRef<CTestComponent>::Adopt(new CTestComponent(*cabinet, name, true));
        for (LPCSTR group : groups)
            ComMethod(component->FileGroupsDispatch(), 1005, group);
        return component;
    }

    IDispatch* Groups(CCABFile& of) { return of.GetFileGroups().GetIDispatch(FALSE); }
    IDispatch* Groups() { return Groups(*cabinet); }
    // A new group of the cabinet, through FileGroups.Add.
    IDispatch* AddGroup(LPCSTR name) { return Keep(Call(Groups(), u"Add", name)); }
    IDispatch* Group(CCABFile& of, LPCSTR name) { return Keep(ComGet(Groups(of), DISPID_VALUE, name)); }
    IDispatch* Files(IDispatch* group) { return Keep(ComGet(group, 0)); }
    // Files.Add2 of a source file made in the folder with that content.
    IDispatch* AddFile(IDispatch* group, LPCSTR file, const std::string& source, const std::string& content,
                       LONG data = 0) {
        Write(source, content);
        return Keep(ComMethod(Files(group), 6, file, Home(source).c_str(), I4(data)));
    }

    // Keeps a result alive for the test's length.
    IDispatch* Keep(const _variant_t& value) {
        m_kept.push_back(value);
        return Object(value);
    }

    // The header file "name1.hdr" of the cabinet's groups; its home path.
    std::string SaveHeader(CCABFile& of, const std::string& name, const DescriptorEdit& edit = {},
                           DWORD version = ver95) {
        CFileGroups& groups = of.GetFileGroups();
        DWORD files = 0;
        for (auto& [key, group] : groups.GetItems())
            files += group->GetStoredFileCount();
        CMediaDir dir;
        dir.SetContext(RecordContext{version, EngineVersionNumber(m_engineVersionMS)});
        const auto records = [&] {
            of.GetComponents().WriteTable(dir);
            for (auto& [key, group] : groups.GetItems()) {
                if (dir.FindFileGroup(group->GetName()) == 0)
                    group->WriteRecord(dir);
            }
            WriteRequiredSections(of, dir);
            dir.Finish("Product");
        };
        records();
        const DWORD descriptorSize = dir.GetDescriptorSize();
        const DWORD paths = static_cast<DWORD>(of.GetPathCount());
        const DWORD tablesSize = paths * kTableEntrySize + files * FileDescriptor::Size;
        std::vector<BYTE> block(descriptorSize + tablesSize);
        dir.BeginLayoutPass(block.data(), static_cast<DWORD>(block.size()));
        records();
        dir.SetupFileTables(files, paths, 0);
        for (DWORD i = 0; i < paths; ++i)
            dir.AddPath(of.GetPathByIndex(static_cast<WORD>(i)));
        DWORD index = 0;
        for (auto& [key, group] : groups.GetItems()) {
            dir.BeginFileGroup(group->GetName());
            // An added file and the placeholder are what their entries hold;
            // the entries of a loaded group get their items here.
            CFileItems& items = group->GetFiles();
            CFileItems::Files& stored = group->StoredFiles();
            for (size_t position = 0; position < stored.size(); ++position) {
                CFileItems::File& file = stored.at(position);
                const AddedFile* added = file.second.Item() ? nullptr : file.second.added.get();
                const CRef<CFileItem> item = added ? CRef<CFileItem>() : items.ItemOf(file);
                CMediaDir::FileDescriptorBytes descriptor = added ? added->descriptor : item->GetDescriptor();
                if (edit)
                    edit(index, descriptor);
                dir.AddFileDescriptor(descriptor, added ? added->fileName : item->GetFileName());
                ++index;
            }
        }
        const DWORD fileTableSize = tablesSize + dir.GetFileNames().GetSize();
        StoreLE<DWORD>(&block[CABDescriptor::FileTableSize.at], fileTableSize);
        StoreLE<DWORD>(&block[CABDescriptor::FileTableReadSize.at], fileTableSize);
        const DWORD length = CABHeader::Size + descriptorSize + fileTableSize;
        std::vector<BYTE> bytes(length, 0);
        cabinet_image::Options options;
        options.version = version;
        options.engineVersionMS = m_engineVersionMS;
        cabinet_image::FillCommonHeader(bytes.data(), options, descriptorSize, length);
        std::copy(block.begin(), block.end(), bytes.begin() + CABHeader::Size);
        dir.GetFileNames().CopyTo(&bytes[CABHeader::Size + block.size()]);
        Write(name + "1.hdr", std::string(bytes.begin(), bytes.end()));
        return Home(name + "1.hdr");
    }

    // A fresh cabinet object loaded from a header file.
    CRef<CCABFile> Load(const std::string& path) {
        CRef<CCABFile> loaded = NewCabinet();
        loaded->Load(path.c_str(), "");
        return loaded;
    }
    CRef<CCABFile> SaveAndLoad(const DescriptorEdit& edit = {}, DWORD version = ver95) {
        return Load(SaveHeader(*cabinet, "media", edit, version));
    }

    std::vector<_variant_t> m_kept;
    // EngineVersionMS of the headers written: from 7.01 on component
    // passwords are stored as digests.
    DWORD m_engineVersionMS = 0x00070001;

private:
    // The setup types, and the other sections every header has, empty.
    static void WriteRequiredSections(CCABFile& of, CMediaDir& dir) {
        dir.Set(0, CABDescriptor::SetupTypes, of.GetSetupTypes().WriteTable(dir));
        const DWORD textSubs = dir.Alloc(1, TextSubTable::Size);
        dir.StoreHashTable(textSubs + TextSubTable::Hash.at);
        dir.Set(0, CABDescriptor::TextSubs, textSubs);
        dir.Set(0, CABDescriptor::ShellFolders, dir.Alloc(1, ShellFolderBlock::Size));
        dir.Set(0, CABDescriptor::RegistrySets, dir.Alloc(1, RegistrySetTable::Size));
    }

};
