// CCompressionPool: the threads that compress the blocks of a save's files.
// Stored blocks are independent, so each is compressed on its own by any
// thread, with that thread's deflater; the caller hands blocks in and takes
// them back in the order it needs them. A save owns one pool: its threads
// start with the first block handed in and end with the pool. The pool also
// holds what the save reads ahead (CReadAhead).
//
// The pool's size is the number of processors the process may run on, or
// VN_COMPRESS_THREADS when that is set; a size of 1 means no pool: the
// saving thread compresses alone.
#pragma once

#include "storage/BlockDeflater.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CReadAhead;

class CCompressionPool {
public:
    static constexpr DWORD BlockSize = 0x8000;
    static constexpr DWORD StoredCapacity = 0xC000;

    // One block of a file: its plain bytes in, its stored form out. A
    // block may instead name a small file that its thread reads whole
    // before, so that the reading of many small files is shared out too.
    struct Block {
        BYTE plain[BlockSize];
        DWORD length = 0;
        BYTE stored[StoredCapacity];
        DWORD storedLength = 0;
        int status = 0;
        // The file to read, and the size it must have; empty for a block filled by the caller.
        std::string sourcePath;
        ULONGLONG sourceSize = 0;
        // The file was read whole, as large as it must be; nothing else is compressed.
        bool sourceRead = false;

    private:
        friend class CCompressionPool;
        enum class State { idle, queued, working } state = State::idle;
    };

    // Blocks in order; a vector, so that an empty one costs no allocation.
    using Blocks = std::vector<std::unique_ptr<Block>>;

    // Null when one thread is all the machine or the setting gives.
    static std::unique_ptr<CCompressionPool> ForMachine(int level);

    CCompressionPool(int level, unsigned threads);
    CCompressionPool(const CCompressionPool&) = delete;
    CCompressionPool& operator=(const CCompressionPool&) = delete;
    // Every block handed in, but for those read ahead, has been taken back.
    ~CCompressionPool();

    CReadAhead& ReadAhead() { return *m_readAhead; }

    // Blocks one file may have in the pool at once, and as many read ahead:
    // queued work for the threads while the saving thread waits for a
    // processor on a busy machine, 20 MiB at most.
    size_t Window() const { return std::min<size_t>(16 * m_threadCount, 256); }
    // A block to fill, or to name a file in: one given back before, or a new one.
    std::unique_ptr<Block> TakeBlock();
    void GiveBack(std::unique_ptr<Block> block);

    // The block is compressed by one of the threads; its memory stays the
    // caller's, untouched by the caller, until Wait or Withdraw returns.
    void Submit(Block& block) { Submit(std::vector<Block*>{&block}); }
    // The blocks are compressed one after the other by one thread, which
    // takes them and gives them back at once: many small files cost the
    // handing over of few.
    void Submit(const std::vector<Block*>& batch);
    // Until the block is compressed.
    void Wait(Block& block);
    // Takes a block back that is no longer wanted: one no thread has started
    // is not compressed at all.
    void Withdraw(Block& block);
    // Withdraws the blocks and keeps them for reuse; blocks is left empty.
    // Entries already taken out (null) are passed over.
    void WithdrawAll(Blocks& blocks);
    // Compresses the block on the caller's thread, where handing it over
    // would cost more than the work.
    void CompressHere(Block& block);

private:
    // As many as the system gives, up to the pool's size.
    void StartThreads();
    void Work();
    void Compress(CBlockDeflater& deflater, Block& block);

    const int m_level;
    const unsigned m_threadCount;
    CBlockDeflater m_callerDeflater;
    std::vector<std::unique_ptr<Block>> m_spare;
    std::unique_ptr<CReadAhead> m_readAhead;

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_finished;
    std::deque<std::vector<Block*>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
