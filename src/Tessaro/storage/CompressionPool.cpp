/*
 * Compresses blocks on worker threads that share one queue of batches. TakeBlock hands out a
 * block, Submit queues it, a worker compresses its batch, and Wait or Withdraw returns once the
 * block is idle, after which GiveBack keeps it for reuse. The queue and the block states change
 * under m_mutex; the spare blocks and m_callerDeflater are used without it, so taking, submitting
 * and giving back belong on one thread.
 */
#include "storage/CompressionPool.h"

#include "storage/FileRead.h"
#include "storage/ReadAhead.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <sched.h>

namespace {

constexpr unsigned MAX_THREADS = 64;

// The processors this process may run on: a process held to some by its
// affinity gets a pool of that size.
unsigned AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1U);
}

unsigned ThreadsForMachine() {
    if (const char* setting = std::getenv("VN_COMPRESS_THREADS"); setting && *setting) {
        // A setting of 200 gives 64 threads; with 0, a negative number or plain text the
        // processors decide.
        const long threads = std::strtol(setting, nullptr, 10);
        if (threads > 0)
            return static_cast<unsigned>(std::min<long>(threads, MAX_THREADS));
    }
    return std::min(AvailableProcessors(), MAX_THREADS);
}

}  // namespace

std::unique_ptr<CCompressionPool> CCompressionPool::ForMachine(int level) {
    const unsigned threads = ThreadsForMachine();
    // Null when there would be just one thread; the caller has to test for it.
    return threads > 1 ? std::make_unique<CCompressionPool>(level, threads) : nullptr;
}

CCompressionPool::CCompressionPool(int level, unsigned threads)
    : m_level(level), m_threadCount(threads), m_callerDeflater(level),
      m_readAhead(std::make_unique<CReadAhead>(*this)) {}

CCompressionPool::~CCompressionPool() {
    // The read-ahead was built on this pool, so it has to go while the pool still works.
    m_readAhead.reset();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

// The blocks' bytes are left as they are: each is filled before it is read.
std::unique_ptr<CCompressionPool::Block> CCompressionPool::TakeBlock() {
    if (m_spare.empty())
        return std::unique_ptr<Block>(new Block);
    std::unique_ptr<Block> block = std::move(m_spare.back());
    m_spare.pop_back();
    // A path left from earlier use would make Compress read that file over the new bytes.
    block->sourcePath.clear();
    return block;
}

void CCompressionPool::GiveBack(std::unique_ptr<Block> block) { m_spare.push_back(std::move(block)); }

// A pool that gets no thread at all from the system compresses on the
// caller's thread.
void CCompressionPool::Submit(const std::vector<Block*>& batch) {
    bool queued = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_threads.empty())
            StartThreads();
        queued = !m_threads.empty();
        if (queued) {
            // Marked before a worker can see the batch; otherwise Wait could take a block still to
            // be done for a finished one.
            for (Block* block : batch)
                block->state = Block::State::queued;
            m_queue.push_back(batch);
        }
    }
    if (queued)
        m_queued.notify_one();
    else
        for (Block* block : batch)
            CompressHere(*block);
}

// Runs with m_mutex held by Submit. If the fifth of 8 threads cannot be made, the pool goes on
// with four.
void CCompressionPool::StartThreads() {
    try {
        for (unsigned i = 0; i < m_threadCount; ++i)
            m_threads.emplace_back(&CCompressionPool::Work, this);
    } catch (const std::system_error&) {
    }
}

void CCompressionPool::Wait(Block& block) {
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [&] { return block.state == Block::State::idle; });
}

void CCompressionPool::Withdraw(Block& block) {
    std::unique_lock lock(m_mutex);
    // Once out of its batch, the block is out of the workers' reach. A batch emptied this way
    // stays queued, and the worker that takes it finds nothing to do.
    if (block.state == Block::State::queued) {
        for (std::vector<Block*>& batch : m_queue) {
            if (const auto queued = std::find(batch.begin(), batch.end(), &block); queued != batch.end()) {
                batch.erase(queued);
                block.state = Block::State::idle;
                return;
            }
        }
    }
    m_finished.wait(lock, [&] { return block.state == Block::State::idle; });
}

void CCompressionPool::WithdrawAll(Blocks& blocks) {
    for (std::unique_ptr<Block>& block : blocks) {
        if (!block)
            continue;
        Withdraw(*block);
        GiveBack(std::move(block));
    }
    blocks.clear();
}

void CCompressionPool::CompressHere(Block& block) { Compress(m_callerDeflater, block); }

void CCompressionPool::Compress(CBlockDeflater& deflater, Block& block) {
    if (!block.sourcePath.empty()) {
        block.sourceRead = CFileRead::ReadWhole(block.sourcePath.c_str(), block.sourceSize, block.plain, BlockSize);
        block.length = block.sourceRead ? static_cast<DWORD>(block.sourceSize) : 0;
        // The status keeps its old value here, so sourceRead has to be looked at first.
        if (!block.sourceRead)
            return;
    }
    block.status = deflater.Compress(block.plain, block.length, block.stored, StoredCapacity, block.storedLength);
}

void CCompressionPool::Work() {
    CBlockDeflater deflater(m_level);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        // Stopping ends a thread once the queue is empty, so batches already queued are still
        // compressed.
        if (m_queue.empty())
            return;
        const std::vector<Block*> batch = std::move(m_queue.front());
        m_queue.pop_front();
        // Done under the same lock as the pop, so Withdraw finds a block either in the queue or
        // marked working.
        for (Block* block : batch)
            block->state = Block::State::working;
        lock.unlock();
        for (Block* block : batch)
            Compress(deflater, *block);
        lock.lock();
        // A batch's blocks turn idle together, so waiting for one means waiting for the whole
        // batch.
        for (Block* block : batch)
            block->state = Block::State::idle;
        m_finished.notify_all();
    }
}
