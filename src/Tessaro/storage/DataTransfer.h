// CDataTransfer: moves one file from a CRead to a CWrite, copying,
// compressing or decompressing through the block compression layer and
// unscrambling on the way, as the data modes of the two ask. It also installs
// the layer: one set of buffers and one stream for the whole process.
//
// Where the expanded data of a stored file passes through, it is checked: it
// must come to the file's expanded size and, where the cabinet keeps one, to
// its digest; anything else is errCABCorrupted (112), raised before the
// target's EndFile, so a target that commits there never takes bad bytes.
#pragma once

#include "storage/CabinetEvents.h"
#include "storage/Read.h"
#include "storage/Write.h"

class CDataTransfer {
public:
    using Events = CCabinetEvents;

    static constexpr int DefaultLevel = 6;

    explicit CDataTransfer(Events* events = nullptr) : m_events(events) {}

    // Moves bytes (a stored file's stored size, a plain file's size) of the
    // source's current file into the target, then closes the source and ends
    // the target's file with the source's expanded size and digest.
    void TransferData(CRead& source, ULONGLONG bytes, CWrite& target);

    // Installs the layer for compressing at level; false when it cannot be.
    static bool LoadCompressionEngine(int level);
    static bool InitCompressionEngine(int mode);
    // Switches the layer to mode (compModeCompress, compModeDecompress) when
    // it has another.
    static bool ResetCompressionEngine(int mode);

    // A quick-build cabinet moves no data.
    bool m_quickBuild = false;
    // The cabinet's totals, filled and cleared by its save.
    ULONGLONG m_bytesToTransfer = 0;
    ULONGLONG m_bytesTransferred = 0;

private:
    struct Context;
    class ExpandedData;

    void Copy(CRead& source, ULONGLONG bytes, CWrite& target, ExpandedData& expanded);
    void CompressData(CRead& source, ULONGLONG bytes, CWrite& target, int kind, ExpandedData& expanded);
    static int CompressReadCallback(BYTE* buffer, DWORD* count, void* context);
    static int CompressWriteCallback(BYTE* buffer, DWORD* count, void* context);
    void Transferred(const CRead& source, DWORD count);
    void FireProgress();
    void CheckAbort();

    Events* m_events;
};
