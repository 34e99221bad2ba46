// A file item: the automation face of one data file of a file group, its file
// descriptor, its name and, for a file added since the last save, the source
// file its data will come from.
#pragma once

#include "CABFileObject.h"

#include "storage/MediaDir.h"

#include "platform/Enumeration.h"
#include "platform/Files.h"

#include <string>

inline constexpr CLSID CLSID_FileItem = {0x8D783183, 0xA0AF, 0x48DE, {0x97, 0x1C, 0x1A, 0x72, 0xE1, 0xBA, 0xD4, 0x52}};
inline constexpr IID IID_IFileItem = {0x89C9B3C4, 0xEC14, 0x4A5F, {0xA1, 0xD2, 0xE4, 0xA3, 0x44, 0x49, 0xF4, 0x2D}};

class CCABFile;
class CFileGroup;
class CFileItems;

// FileAttributes.
#define FILE_ATTRIBUTES_CONSTANTS(X) \
    X(attrReadonly, 0x0001)          \
    X(attrHidden, 0x0002)            \
    X(attrSystem, 0x0004)            \
    X(attrArchive, 0x0020)           \
    X(attrCompressed, 0x0800)
VN_ENUMERATION(FileAttributes, DWORD, FILE_ATTRIBUTES_CONSTANTS);

// The version of a source file of size bytes that begins with firstBytes (two
// of them, or null when they are not known): only a file that may be a
// program is read for one. 0 and 0 when it has none.
void ReadSourceVersion(LPCSTR path, ULONGLONG size, const BYTE* firstBytes, DWORD& ms, DWORD& ls);

// What an item of a file added since the last save holds. The file's entry
// keeps it, so that no item need stay made for the file.
struct AddedFile {
    CMediaDir::FileDescriptorBytes descriptor{};
    CString fileName;
    CString sourcePath;
    // The version is read when the save reads the file, or when it is asked for.
    bool versionUnread = false;

    // A file added under its relative name to the cabinet: with a source its
    // facts, without one an entry without data.
    static AddedFile Describe(CCABFile& cabinet, const CString& file, const CString& sourceFile, LONG data,
                              const WIN32_FILE_ATTRIBUTE_DATA& facts = {});
    void SetVersion(DWORD ms, DWORD ls);
};

class CFileItem : public CCABFileObject {
public:
    using Descriptor = CMediaDir::FileDescriptorBytes;

    // Made by the collection that lists it.
    explicit CFileItem(CFileItems& creator);

    // The item behind an Identification, or nullptr when no live item has it.
    static CFileItem* FromIdentification(DWORD identification);

    // Copies a stored descriptor; the file name too unless it has no data.
    void Load(const CRecordView& descriptor);
    // Loads the cabinet's descriptor at index when the cabinet has one there.
    void LoadAt(LONG index);
    // Stands for a file added since the last save.
    void LoadAdded(const AddedFile& added);
    // The key of the entry the item was made for in its collection.
    void SetEntryKey(const std::string& key) { m_entryKey = key; }
    const std::string& GetEntryKey() const { return m_entryKey; }

    LONG GetDescriptorIndex() const { return m_index; }
    void SetDescriptorIndex(LONG index) { m_index = index; }
    const Descriptor& GetDescriptor() const { return m_descriptor; }
    const CString& GetFileName() const { return m_fileName; }
    // The file the data of a file added since the last save come from.
    const CString& GetSourcePath() const { return m_sourcePath; }
    ULONGLONG GetExpandedSize() const { return Get(FileDescriptor::ExpandedSize); }
    void SetExpandedSize(ULONGLONG size) { Set(FileDescriptor::ExpandedSize, size); }
    void SetVersion(DWORD ms, DWORD ls);
    bool IsVersionUnread() const { return m_versionUnread; }
    bool HasData() const { return !(Get(FileDescriptor::Flags) & FileDescriptor::NoData); }
    // Folder, a backslash when the folder is not empty or the file has no
    // data, then the file name.
    CString GetRelativeName();
    CString GetDirectory();
    // The key a collection lists the item under: folder joined with file name.
    CString GetKey();

    CString GetReportText() override;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CFileItem() override;
    void OnFinalRelease() override;

private:
    template <class T>
    T Get(IntField<T> field) const {
        return LoadLE<T>(m_descriptor.data() + field.at);
    }
    template <class T>
    void Set(IntField<T> field, T value) {
        StoreLE<T>(m_descriptor.data() + field.at, value);
    }
    CFileGroup* GetFileGroup() const;
    // A change of the client's own: the collection keeps the item from now on.
    void KeepChanges();

    CString GetVersion();
    int32_t GetAttributes() const { return static_cast<int32_t>(Get(FileDescriptor::Attributes)); }
    void SetAttributes(int32_t attributes);
    int32_t GetSize() const { return static_cast<int32_t>(Get(FileDescriptor::ExpandedSize)); }
    int32_t GetSizeHigh() const { return static_cast<int32_t>(Get(FileDescriptor::ExpandedSize) >> 32); }
    int32_t GetSizeInLib() const { return static_cast<int32_t>(Get(FileDescriptor::StoredSize)); }
    int32_t GetSizeInLibHigh() const { return static_cast<int32_t>(Get(FileDescriptor::StoredSize) >> 32); }
    disp::Date GetDateTime() const;
    void SetDateTime(disp::Date date);
    CString GetMD5();
    void ExtractTo(const disp::Path& destination);
    CString StoredDirectoryOf(const CString& destination);
    int32_t GetLangID() const { return 1024; }
    int32_t GetIdentification();
    CString GetShortDateFormat() const { return FormatDate("MM'-'dd'-'yy"); }
    CString GetLongDateFormat() const { return FormatDate("MM'-'dd'-'yyyy"); }
    CString FormatDate(LPCSTR picture) const;
    int32_t GetData() const { return static_cast<int32_t>(Get(FileDescriptor::StartVolume)); }
    CString GetAttributeLetters() const;

    Descriptor m_descriptor{};
    LONG m_index = -1;
    CString m_fileName;
    CString m_sourcePath;
    bool m_versionUnread = false;
    std::string m_entryKey;
    // Handed out when first asked for; 0 until then.
    DWORD m_identification = 0;
};
