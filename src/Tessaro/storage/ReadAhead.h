// CReadAhead: the files a save is about to compress, read ahead on the saving
// thread and their blocks handed to the pool, so that its threads stay busy
// across files, small ones among them, while the writer takes one file after
// the other. What is read ahead is only a guess: the transfer of each file
// reads it again, in order, and takes a block compressed ahead only when its
// bytes are the ones it read. A file that cannot be read ahead is read when
// its turn comes and fails there as it would.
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

    // Files smaller than this are not read ahead: opening them twice would
    // cost more than compressing them on the saving thread.
    static constexpr ULONGLONG SmallestFile = 4096;

    explicit CReadAhead(CCompressionPool& pool) : m_pool(pool) {}
    CReadAhead(const CReadAhead&) = delete;
    CReadAhead& operator=(const CReadAhead&) = delete;
    ~CReadAhead();

    // Files the save compresses next, in the order it will.
    void Announce(const std::vector<CString>& paths);
    // Reads blocks ahead and hands them to the pool while it has room for them.
    void TopUp();
    // The blocks read ahead of the file at path, oldest first; the files
    // announced before it are passed over. Empty for a file not announced.
    Blocks Take(LPCSTR path);

private:
    struct File {
        CString path;
        Blocks blocks;
    };

    bool ReadBlock();
    void Withdraw(Blocks& blocks);

    CCompressionPool& m_pool;
    // Announced and not yet taken, in order.
    std::deque<File> m_files;
    // The file being read: the first of m_files that is not read to its end.
    size_t m_reading = 0;
    CDataSourceFile m_source;
    size_t m_held = 0;
};
