// CDataTransfer: moves one file from a CRead to a CWrite, copying,
// compressing or decompressing through the block compression layer and
// unscrambling on the way, as the data modes of the two ask. Each compression
// run has a layer of its own, but for decompressing runs given a kept layer
// (an open cabinet's extractions), whose buffers and inflate state serve one
// file after another; a transfer given a pool compresses the blocks of a file
// on the pool's threads (a save's transfers do).
//
// Where the expanded data of a stored file passes through, it is checked: it
// must come to the file's expanded size and, where the cabinet keeps one, to
// its digest; anything else is errCABCorrupted (112), raised before the
// target's EndFile, so a target that commits there never takes bad bytes.
#pragma once

#include "storage/CabinetEvents.h"
#include "storage/CompressionLayer.h"
#include "storage/CompressionPool.h"
#include "storage/Read.h"
#include "storage/Write.h"

#include <memory>

class CDataTransfer {
public:
    using Events = CCabinetEvents;

    static constexpr int DefaultLevel = 6;

    // A decompressing layer with its buffers, kept by its owner from one
    // transfer to the next and lent to one run at a time: a run that starts
    // while another has it (an extraction from an event handler) makes its own.
    class KeptLayer {
    private:
        friend class CDataTransfer;
        CCompressionLayer layer;
        std::unique_ptr<BYTE[]> plain;
        std::unique_ptr<BYTE[]> compressed;
        bool ready = false;
        bool lent = false;
    };

    explicit CDataTransfer(Events* events = nullptr, CCompressionPool* pool = nullptr, KeptLayer* inflater = nullptr)
        : m_events(events), m_pool(pool), m_inflater(inflater) {}

    // Moves bytes (a stored file's stored size, a plain file's size) of the
    // source's current file into the target, then closes the source and ends
    // the target's file with the source's expanded size and digest.
    void TransferData(CRead& source, ULONGLONG bytes, CWrite& target);

    // Sets the level every compression uses from now on, once a layer has
    // been set up for compressing; false when that cannot be.
    static bool LoadCompressionEngine(int level);
    static int GetCompressionLevel();

    // A quick-build cabinet moves no data.
    bool m_quickBuild = false;
    // The cabinet's totals, filled and cleared by its save.
    ULONGLONG m_bytesToTransfer = 0;
    ULONGLONG m_bytesTransferred = 0;

private:
    struct Context;
    class ExpandedData;

    // Sets up a run's layer for mode with the context's buffers and the
    // transfer's callbacks.
    static bool InitCompressionEngine(CCompressionLayer& layer, int mode, Context& context);

    void Copy(CRead& source, ULONGLONG bytes, CWrite& target, ExpandedData& expanded);
    void CompressData(CRead& source, ULONGLONG bytes, CWrite& target, int kind, ExpandedData& expanded);
    int RunLayer(Context& context);
    int RunKeptInflater(Context& context);
    int RunPipeline(Context& context);
    static int CompressReadCallback(BYTE* buffer, DWORD* count, void* context);
    static int CompressWriteCallback(BYTE* buffer, DWORD* count, void* context);
    void Transferred(const CRead& source, DWORD count);
    void FireProgress();
    void CheckAbort();

    Events* m_events;
    CCompressionPool* m_pool;
    KeptLayer* m_inflater;
};
