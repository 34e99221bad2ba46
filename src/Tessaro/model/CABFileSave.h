// CCABFileSave: what a cabinet gives the writer and the transfers of its
// save: its facts for the common headers, its rules for splitting files (the
// component being transferred is asked as files are written), and its events,
// raised on the sinks connected to the cabinet.
#pragma once

#include "CABFile.h"

#include "storage/SavedCabinet.h"

class CCABFileSave : public CCabinetEvents {
public:
    explicit CCABFileSave(CCABFile& cabinet);
    CCABFileSave(const CCABFileSave&) = delete;
    CCABFileSave& operator=(const CCABFileSave&) = delete;

    SavedCabinet& GetSavedCabinet() { return m_saved; }

    // Whether an optional truth value asks for something: a missing one does
    // not; one that is no truth value is errInvalidArgument naming member.
    static bool IsAsked(disp::Optional argument, LPCSTR member);
    // The layout member is given, and its cluster size: one of this engine's
    // layouts, or an automation object of another kind that answers the
    // layout's ClusterSize with a number. Anything else is errInvalidArgument
    // naming member and the argument; an error the layout itself raises
    // passes on.
    static IDispatchPtr LayoutOf(const VARIANT& layout, LPCSTR member, DWORD& clusterSize);
    // The header just written (headerFile) read into written as OpenCAB reads
    // the header of cabPath, and checked whole, without the objects a load
    // makes of it: a header that would not open fails the save before
    // anything is moved in. A quick-build cabinet, which nothing opens, is
    // not read.
    static void CheckWrittenHeader(CCABFile& cabinet, const CString& cabPath, const CString& headerFile,
                                   CMediaLibraryRead& written);

    void TransferProgress(DWORD kBytesToTransfer, DWORD kBytesTransferred) override;
    void StartBuildCABFile(LPCSTR name) override;
    bool AbortProc() override;

private:
    CCABFile& m_cabinet;
    SavedCabinet m_saved;
};
