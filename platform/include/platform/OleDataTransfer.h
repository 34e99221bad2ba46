// Data transfer objects of the framework: storage media, the file over a
// stream, the data source that offers formats (to the clipboard or to a data
// object in the same process) and the data object that reads them.
#pragma once

#include "platform/Clipboard.h"
#include "platform/File.h"
#include "platform/Stream.h"

#include <map>
#include <vector>

using CLIPFORMAT = WORD;

constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD DVASPECT_CONTENT = 1;

struct FORMATETC {
    CLIPFORMAT cfFormat;
    void* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};

struct STGMEDIUM {
    DWORD tymed;
    union {
        HGLOBAL hGlobal;
        IStream* pstm;
    };
    IUnknown* pUnkForRelease;
};

// Frees the block or releases the stream; the medium becomes TYMED_NULL.
void ReleaseStgMedium(STGMEDIUM* medium);

// A framework file over a stream; failures throw CFileException.
class COleStreamFile : public CFile {
public:
    // Takes a reference to the stream when one is given.
    explicit COleStreamFile(IStream* stream = nullptr);
    ~COleStreamFile() override;

    void Attach(IStream* stream);
    // Gives the reference back to the caller.
    IStream* Detach();
    IStream* GetStream() const { return m_lpStream; }

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG length) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    // Both release the stream.
    void Close() override;
    void Abort() override;

protected:
    IStream* m_lpStream;
};

// The formats offered, each kept as its bytes: a medium given to the source
// is read at once and released.
class COleDataSource : public CObject {
public:
    COleDataSource() = default;
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    void CacheData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC* formatEtc = nullptr);
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL memory, FORMATETC* formatEtc = nullptr);
    void Empty() { m_formats.clear(); }
    // Empties the clipboard and puts every format on it. On success the
    // clipboard owns the source, which is deleted (it must have been made with
    // new); FALSE leaves it to the caller.
    BOOL SetClipboard();

    // The bytes of a format, or null.
    const std::vector<BYTE>* Find(CLIPFORMAT format) const;

private:
    std::map<CLIPFORMAT, std::vector<BYTE>> m_formats;
};

// Reads the formats of the clipboard or of a data source of this process.
class COleDataObject {
public:
    COleDataObject() = default;
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // The source stays its owner's.
    void Attach(COleDataSource* source);
    BOOL AttachClipboard();
    void Release();

    BOOL IsDataAvailable(CLIPFORMAT format, FORMATETC* formatEtc = nullptr);
    // A copy of the data: a stream (at its start) when formatEtc asks for
    // TYMED_ISTREAM, else a global block. The caller releases the medium.
    BOOL GetData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC* formatEtc = nullptr);
    // A copy the caller frees, or null.
    HGLOBAL GetGlobalData(CLIPFORMAT format, FORMATETC* formatEtc = nullptr);

private:
    bool ReadBytes(CLIPFORMAT format, std::vector<BYTE>& bytes);

    COleDataSource* m_source = nullptr;
    bool m_clipboard = false;
};
