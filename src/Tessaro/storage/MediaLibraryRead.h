// CMediaLibraryRead: the reader of one cabinet. Open finds the header file,
// checks format version, quick-build flag and media password, loads the
// descriptor and the file-table block and checks them whole (CHeaderImageCheck)
// before anything can use them. The loaded blocks stay byte buffers; the record
// loaders read them through CRecordView (GetDescriptor, FindComponent, ...),
// walk a name table with CStoredHashTable(GetDescriptor(), offset).Entries()
// and the component chain from CABDescriptor::FirstComponent.
#pragma once

#include "storage/RecordView.h"

#include "tools/VNPath.h"

class CMediaLibraryRead {
public:
    CMediaLibraryRead() = default;
    CMediaLibraryRead(const CMediaLibraryRead&) = delete;
    CMediaLibraryRead& operator=(const CMediaLibraryRead&) = delete;
    virtual ~CMediaLibraryRead() = default;

    // path names the header file or volume 1 (its extension is replaced);
    // failures are thrown as _Error, leaving the image of the previous open.
    BOOL Open(LPCSTR path, LPCSTR password);
    void ReadHeader(LPCSTR password);

    // The loaded image; none until an open succeeds. The header copy is the
    // first 493 bytes of the header file.
    const CRecordView& GetHeader() const { return m_header; }
    const CRecordView& GetDescriptor() const { return m_descriptor; }
    const CRecordView& GetFileTable() const { return m_fileTable; }
    DWORD GetDescriptorSize() const { return m_descriptorSize; }

    // None when nothing is loaded or index is outside the file table.
    CRecordView GetFileDescriptor(LONG index) const;
    // The record whose name matches without regard to case, searched in the
    // bucket of the name as given; none when there is none.
    CRecordView FindFileGroup(LPCSTR name) const;
    CRecordView FindComponent(LPCSTR name) const;

    // C:\x\media1.cab gives the base path C:\x\media, the folder C:\x, the name
    // media1.cab and the base name media.
    CVNPath GetBasePath() const;
    CVNPath GetFolder() const;
    CVNPath GetName() const;
    CVNPath GetBaseName() const;
    CVNPath GetCabPath() const { return m_cabPath; }
    // The first file of VolumeCandidates that exists (volume 1: the cabinet
    // path); empty when there is none.
    CVNPath FindVolume(int volume) const;

private:
    CRecordView Find(DWORD table, LPCSTR name, DWORD recordSize) const;

    CRecordView m_header;
    CRecordView m_descriptor;
    CRecordView m_fileTable;
    DWORD m_descriptorSize = 0;
    CVNPath m_cabPath;
};
