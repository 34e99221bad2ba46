// CReadAhead: the files a save is about to compress, read ahead and their
// blocks handed to the pool, so that its threads stay busy across files,
// small ones among them, while the writer takes one file after the other.
// A small file, one block or less, is read by a thread of the pool, whole
// and once: the transfer takes its bytes from there (WholeFile). A larger
// one is read ahead on the saving thread, and that is only a guess: its
// transfer reads it again, in order, and takes a block compressed ahead only
// when its bytes are the ones it read. A file that cannot be read ahead is
// read when its turn comes and fails there as it would.
#pragma once

#include "storage/CompressionPool.h"
#include "storage/DataSourceFile.h"

#include "platform/String.h"

#include <deque>
#include <memory>
#include <vector>

class CReadAhead {
public:
    using Blocks = CCompressionPool::Blocks;

    // A file the save compresses, and the size it was added with.
    struct Source {
        CString path;
        ULONGLONG size;
    };

    explicit CReadAhead(CCompressionPool& pool) : m_pool(pool) {}
    CReadAhead(const CReadAhead&) = delete;
    CReadAhead& operator=(const CReadAhead&) = delete;
    ~CReadAhead();

    // A file the save compresses after those announced before.
    void Announce(const Source& file);
    // Reads blocks ahead and hands them to the pool while it has room for them.
    void TopUp();
    // The small file at path, the next announced of that path, when a thread
    // has read it whole as large as it was announced; it waits for that
    // thread. Null otherwise: then nothing read ahead of it is left.
    const CCompressionPool::Block* WholeFile(LPCSTR path);
    // The blocks read ahead of the file at path, oldest first; the files
    // announced before it are passed over. Empty for a file not announced.
    Blocks Take(LPCSTR path);

private:
    struct File {
        CString path;
        ULONGLONG size;
        Blocks blocks;
    };

    // Reads the next block ahead: a small file's block goes into batch,
    // which the caller hands to the pool. False when nothing is left.
    bool ReadBlock(std::vector<CCompressionPool::Block*>& batch);
    std::deque<File>::iterator Find(LPCSTR path);
    void Withdraw(Blocks& blocks);

    CCompressionPool& m_pool;
    // Announced and not yet taken, in order.
    std::deque<File> m_files;
    // The file being read: the first of m_files that is not read to its end.
    size_t m_reading = 0;
    CDataSourceFile m_source;
    size_t m_held = 0;
};
