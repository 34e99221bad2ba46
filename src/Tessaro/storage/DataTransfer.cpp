#include "storage/DataTransfer.h"

#include "ErrorRecord.h"
#include "storage/CompressionPipeline.h"
#include "storage/RecordView.h"
#include "storage/Scrambler.h"

#include <md5.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <utility>

namespace {

constexpr DWORD kPlainBufferSize = CCompressionPool::BlockSize;
constexpr DWORD kCompressedBufferSize = CCompressionPool::StoredCapacity;

std::atomic<int> g_level{CDataTransfer::DefaultLevel};

bool IsCompressed(DWORD dataMode) { return dataMode == dataCompressed || dataMode == dataCompressedEncrypted; }
bool IsEncrypted(DWORD dataMode) { return dataMode == dataEncrypted || dataMode == dataCompressedEncrypted; }

// position: the bytes of the file before these.
void Unscramble(CRead& source, BYTE* bytes, DWORD count, ULONGLONG position) {
    if (source.m_scrambleKey.empty())
        UnscrambleLegacy(&source.m_scramblePosition, bytes, count, SCRAMBLE_BYTE_CONSTANT);
    else
        ScrambleKeyed(bytes, count, source.m_scrambleKey.data(), static_cast<DWORD>(source.m_scrambleKey.size()),
                      position, scrambleDecode, nullptr);
}

// A source that delivers fewer bytes than its file should hold.
[[noreturn]] void SourceEnded(const CRead& source) {
    if (source.m_isStored)
        CRecordView::Corrupted();
    throw _Error("", errInternal, "DataSourceFile", 65);
}

}  // namespace

// The expanded bytes of a stored file as they pass, against its size and
// digest. Inactive for a plain source file, or where only stored bytes pass.
class CDataTransfer::ExpandedData {
public:
    explicit ExpandedData(const CRead& source) : m_active(source.m_isStored), m_expected(source.m_size) {
        MD5Init(&m_digest);
    }

    void Stop() { m_active = false; }
    bool IsActive() const { return m_active; }

    // False when the bytes would run past the file's expanded size.
    bool Add(const BYTE* bytes, DWORD count) {
        if (!m_active)
            return true;
        if (count > m_expected - m_produced)
            return false;
        m_produced += count;
        MD5Update(&m_digest, bytes, count);
        return true;
    }

    void Check(CRead& source) {
        if (!m_active)
            return;
        if (m_produced != m_expected)
            CRecordView::Corrupted();
        BYTE produced[CRead::DigestSize], stored[CRead::DigestSize];
        MD5Final(produced, &m_digest);
        source.GetMD5(stored);
        if (source.m_hasDigest && std::memcmp(produced, stored, sizeof produced) != 0)
            CRecordView::Corrupted();
    }

private:
    bool m_active;
    ULONGLONG m_expected;
    ULONGLONG m_produced = 0;
    MD5_CTX m_digest;
};

// One compression run. An error inside a callback is kept here and raised
// once the layer has ended its stream.
struct CDataTransfer::Context {
    CDataTransfer* transfer;
    CRead* source;
    CWrite* target;
    int kind;
    ExpandedData* expanded;
    ULONGLONG total;
    ULONGLONG read = 0;
    ULONGLONG written = 0;
    ULONGLONG readAtLastWrite = 0;
    std::exception_ptr error{};
    // The layer's buffers, when the run has a layer; filled before they are read.
    std::unique_ptr<BYTE[]> plain{};
    std::unique_ptr<BYTE[]> compressed{};

    // Up to count bytes of the source, unscrambled and counted; 0 at its end.
    DWORD ReadSource(BYTE* buffer, DWORD count);
    void WriteTarget(const BYTE* buffer, DWORD count);
};

DWORD CDataTransfer::Context::ReadSource(BYTE* buffer, DWORD count) {
    const DWORD wanted = static_cast<DWORD>(std::min<ULONGLONG>(count, total - read));
    DWORD delivered = 0;
    if (wanted)
        source->Read(buffer, wanted, delivered);
    if (delivered < wanted)
        SourceEnded(*source);
    if (IsEncrypted(source->m_dataMode))
        Unscramble(*source, buffer, delivered, read);
    if (kind == compModeCompress && !expanded->Add(buffer, delivered))
        CRecordView::Corrupted();
    read += delivered;
    transfer->Transferred(*source, delivered);
    transfer->CheckAbort();
    return delivered;
}

void CDataTransfer::Context::WriteTarget(const BYTE* buffer, DWORD count) {
    if (kind == compModeDecompress && !expanded->Add(buffer, count))
        CRecordView::Corrupted();
    DWORD done = 0;
    target->Write(buffer, count, source->m_size, done, false);
    readAtLastWrite = read;
    written += count;
}

bool CDataTransfer::InitCompressionEngine(CCompressionLayer& layer, int mode, Context& context) {
    context.plain = std::make_unique_for_overwrite<BYTE[]>(kPlainBufferSize);
    context.compressed = std::make_unique_for_overwrite<BYTE[]>(kCompressedBufferSize);
    const std::pair<int, DWORD_PTR> params[] = {
        {compParamReadCallback, reinterpret_cast<DWORD_PTR>(CompressReadCallback)},
        {compParamWriteCallback, reinterpret_cast<DWORD_PTR>(CompressWriteCallback)},
        {compParamPlainBuffer, reinterpret_cast<DWORD_PTR>(context.plain.get())},
        {compParamBlockSize, kPlainBufferSize},
        {compParamCompressedBuffer, reinterpret_cast<DWORD_PTR>(context.compressed.get())},
        {compParamSecondBufferSize, kCompressedBufferSize},
        {compParamContext, reinterpret_cast<DWORD_PTR>(&context)},
    };
    if (layer.Init(mode, COMP_INTERFACE_GUARD) != compOK)
        return false;
    for (const auto& [number, value] : params)
        if (layer.SetParam(number, value) != compOK)
            return false;
    return true;
}

bool CDataTransfer::LoadCompressionEngine(int level) {
    CCompressionLayer layer;
    Context probe{};
    if (!InitCompressionEngine(layer, compModeCompress, probe))
        return false;
    g_level = level;
    return true;
}

int CDataTransfer::GetCompressionLevel() { return g_level; }

void CDataTransfer::TransferData(CRead& source, ULONGLONG bytes, CWrite& target) {
    target.BeginFile();
    ExpandedData expanded(source);
    if (bytes != 0) {
        if (m_quickBuild) {
            expanded.Stop();
            m_bytesTransferred += bytes;
            FireProgress();
        } else if (!IsCompressed(source.m_dataMode) && IsCompressed(target.m_dataMode)) {
            CompressData(source, bytes, target, compModeCompress, expanded);
        } else if (IsCompressed(source.m_dataMode) && !IsCompressed(target.m_dataMode)) {
            CompressData(source, bytes, target, compModeDecompress, expanded);
        } else {
            Copy(source, bytes, target, expanded);
        }
    }
    expanded.Check(source);
    source.Close();
    BYTE digest[CRead::DigestSize] = {};
    if (!m_quickBuild)
        source.GetMD5(digest);
    target.EndFile(source.m_size, digest);
    CheckAbort();
}

// Whole blocks of the source. Scrambled ones pass unchanged only into a
// target that scrambles with the same scheme and key; otherwise they are
// unscrambled in place, and a scrambling target scrambles them its own way.
void CDataTransfer::Copy(CRead& source, ULONGLONG bytes, CWrite& target, ExpandedData& expanded) {
    const bool sourceEncrypted = IsEncrypted(source.m_dataMode);
    const bool passScrambled =
        sourceEncrypted && IsEncrypted(target.m_dataMode) && source.m_scrambleKey == target.m_scrambleKey;
    const bool unscramble = sourceEncrypted && !passScrambled;
    if (IsCompressed(source.m_dataMode) || (sourceEncrypted && !unscramble))
        expanded.Stop();
    ULONGLONG position = 0;
    while (position < bytes) {
        BYTE* block = source.GetBlock();
        const DWORD length = static_cast<DWORD>(std::min<ULONGLONG>(source.GetBlockSize(), bytes - position));
        if (length == 0)
            SourceEnded(source);
        if (unscramble)
            Unscramble(source, block, length, position);
        if (!expanded.Add(block, length))
            CRecordView::Corrupted();
        DWORD written = 0;
        target.Write(block, length, source.m_size, written, passScrambled);
        Transferred(source, length);
        position += length;
        if (position < bytes)
            source.NextBlock();
        CheckAbort();
    }
}

void CDataTransfer::CompressData(CRead& source, ULONGLONG bytes, CWrite& target, int kind, ExpandedData& expanded) {
    Context context{this, &source, &target, kind, &expanded, bytes};
    const int status = m_pool && kind == compModeCompress ? RunPipeline(context) : RunLayer(context);
    if (context.error)
        std::rethrow_exception(context.error);
    if (status == compDamagedBlock && source.m_isStored)
        CRecordView::Corrupted();
    if (status != compOK)
        throw _Error("", errCompression, status);
}

int CDataTransfer::RunLayer(Context& context) {
    if (context.kind == compModeDecompress && m_inflater && !m_inflater->lent)
        return RunKeptInflater(context);
    CCompressionLayer layer;
    if (!InitCompressionEngine(layer, context.kind, context) || layer.Begin(0) != compOK)
        return layer.GetStatus();
    return context.kind == compModeCompress ? layer.Compress(g_level, nullptr) : layer.Decompress(0);
}

int CDataTransfer::RunKeptInflater(Context& context) {
    KeptLayer& kept = *m_inflater;
    kept.lent = true;
    const struct GiveBack {
        KeptLayer& kept;
        ~GiveBack() { kept.lent = false; }
    } giveBack{kept};
    if (!kept.ready) {
        if (!InitCompressionEngine(kept.layer, compModeDecompress, context) || kept.layer.Begin(0) != compOK)
            return kept.layer.GetStatus();
        kept.plain = std::move(context.plain);
        kept.compressed = std::move(context.compressed);
        kept.ready = true;
    }
    if (kept.layer.SetParam(compParamContext, reinterpret_cast<DWORD_PTR>(&context)) != compOK)
        return kept.layer.GetStatus();
    return kept.layer.Decompress(0);
}

int CDataTransfer::RunPipeline(Context& context) {
    CCompressionPipeline pipeline(*m_pool);
    return pipeline.Run(
        context.source->GetPlainFilePath(), context.total, [&](BYTE* buffer, DWORD count) { return context.ReadSource(buffer, count); },
        [&](const BYTE* stored, DWORD length) { context.WriteTarget(stored, length); });
}

int CDataTransfer::CompressReadCallback(BYTE* buffer, DWORD* count, void* opaque) {
    Context& context = *static_cast<Context*>(opaque);
    try {
        *count = context.ReadSource(buffer, *count);
        return 0;
    } catch (...) {
        context.error = std::current_exception();
        return 1;
    }
}

int CDataTransfer::CompressWriteCallback(BYTE* buffer, DWORD* count, void* opaque) {
    Context& context = *static_cast<Context*>(opaque);
    try {
        context.WriteTarget(buffer, *count);
        return 0;
    } catch (...) {
        context.error = std::current_exception();
        return 1;
    }
}

void CDataTransfer::Transferred(const CRead& source, DWORD count) {
    if (source.m_notCounted)
        return;
    m_bytesTransferred += count;
    FireProgress();
}

void CDataTransfer::FireProgress() {
    if (m_events)
        m_events->TransferProgress(static_cast<DWORD>(std::max(m_bytesToTransfer, m_bytesTransferred) / 1024),
                                   static_cast<DWORD>(m_bytesTransferred / 1024));
}

void CDataTransfer::CheckAbort() {
    if (m_events && m_events->AbortProc())
        throw _Error("", errAbort);
}
