// The files of one file group, or the result of FindFiles: one light entry per
// file (its relative name and descriptor indexes), and the file's item object
// only once somebody asks for it.
#pragma once

#include "CABFileObject.h"
#include "FileItem.h"

#include "IndexedMap.h"

inline constexpr CLSID CLSID_FileItems = {0x8FC98E59, 0xB826, 0x49C5, {0xA6, 0x9E, 0x9B, 0x84, 0x08, 0x41, 0x9C, 0xE3}};
inline constexpr IID IID_IFileItems = {0x06205369, 0xC49C, 0x47E5, {0xA4, 0x70, 0x74, 0x54, 0x80, 0xAD, 0xA4, 0x87}};

class CFileGroup;

class CFileItems : public CCABFileObject {
public:
    struct Entry {
        LONG sourceIndex = 0;  // working value of a save
        LONG index = -1;       // descriptor index in the open cabinet; -1 for a file added since
        CRef<CFileItem> item;  // the collection's reference, once the item is made
    };
    using Files = CIndexedMap<Entry>;

    // The parent is the file group.
    explicit CFileItems(CCABFileObject& creator) : CCABFileObject(creator) {}

    // The entry's item, made now: the entry is appended when the key has
    // none, and the item loads the open cabinet's descriptor at its index.
    CFileItem* CreateItemObject(LPCSTR key) { return CreateItemObject(m_files[key]); }
    // The item of an entry already found.
    CFileItem* CreateItemObject(Entry& entry);
    int32_t GetCount() { return static_cast<int32_t>(m_files.size()); }
    Files& GetFiles() { return m_files; }
    // Lists item under key, without a descriptor index; a key that differs
    // from another only in case is an entry of its own.
    void Enter(LPCSTR key, CFileItem& item);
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
