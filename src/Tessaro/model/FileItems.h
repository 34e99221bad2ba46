// The files of one file group, or the result of FindFiles: one light entry per
// file (its relative name and descriptor indexes), and the file's item object
// only once somebody asks for it.
#pragma once

#include "CABFileObject.h"
#include "FileItem.h"

#include "IndexedMap.h"

#include <memory>

inline constexpr CLSID CLSID_FileItems = {0x8FC98E59, 0xB826, 0x49C5, {0xA6, 0x9E, 0x9B, 0x84, 0x08, 0x41, 0x9C, 0xE3}};
inline constexpr IID IID_IFileItems = {0x06205369, 0xC49C, 0x47E5, {0xA4, 0x70, 0x74, 0x54, 0x80, 0xAD, 0xA4, 0x87}};

class CFileGroup;

class CFileItems : public CCABFileObject {
public:
    struct Entry {
        LONG sourceIndex = 0;  // working value of a save
        LONG index = -1;       // descriptor index in the open cabinet; -1 for a file added since
        // The collection's reference: on an item a client changed, or one
        // entered from elsewhere.
        CRef<CFileItem> item;
        // An item made for clients from what the entry holds: it lives while
        // one of them holds it, so a listing leaves no item per file behind,
        // and forgets itself here when it goes.
        CFileItem* shown = nullptr;
        // What a file added since the last save is, until the save stores it.
        std::unique_ptr<AddedFile> added;

        // The item that stands for the entry now; none when no client holds one.
        CFileItem* Item() const { return item ? item.Get() : shown; }
        // The file the data of a file added since the last save come from.
        const CString& SourcePath() const;
    };
    using Files = CIndexedMap<Entry>;
    using File = Files::Entry;

    // The parent is the file group.
    explicit CFileItems(CCABFileObject& creator) : CCABFileObject(creator) {}

    // The item that stands for the file, or one made now: from what a file
    // added since the last save is, else from the open cabinet's descriptor
    // at the entry's index. A new item lives while the caller holds it.
    CRef<CFileItem> ItemOf(File& file);
    int32_t GetCount() { return static_cast<int32_t>(m_files.size()); }
    Files& GetFiles() { return m_files; }
    // Lists item under key, without a descriptor index; a key that differs
    // from another only in case is an entry of its own.
    void Enter(LPCSTR key, CFileItem& item);
    // Lists a file added since the last save under key, in place of any
    // entry of that key.
    File& EnterAdded(LPCSTR key, AddedFile added);
    // The collection holds item, one of its own that a client changed, from now on.
    void Keep(CFileItem& item);
    // An item made for clients is going.
    void Forget(CFileItem& item);
    CFileGroup* GetFileGroup() const;

    CString GetReportText() override;
    UINT GetReportTitleID() override;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CFileItems() override = default;
    void OnFinalRelease() override;

private:
    IDispatch* Add(const CString& file, const disp::Path& sourceFile) { return AddFile("Add", file, sourceFile, 0); }
    IDispatch* Add2(const CString& file, const disp::Path& sourceFile, int32_t data) {
        return AddFile("Add2", file, sourceFile, data);
    }
    IDispatch* AddFile(LPCSTR member, const CString& file, const CString& sourceFile, int32_t data);
    void Remove(const CString& file);
    void Clone(IDispatch* item);
    IDispatch* GetItem(const VARIANT& index);
    IUnknown* GetNewEnum();

    Files m_files;
};
