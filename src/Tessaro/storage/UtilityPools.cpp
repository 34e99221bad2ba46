#include "storage/Utility.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Every block starts with this header; the 4 bytes right in front of the
// address handed out hold the sequence number of the block's heap (global
// blocks hold POOL_GLOBAL there). 16 bytes keep the address aligned.
constexpr size_t kHeader = 16;
constexpr int kLastPool = 99;
constexpr size_t kGlobalBytesPerUnit = 32;

// A heap that refuses to grow past its maximum size, as a private heap made
// with a maximum does. Destroying it frees every block it still holds.
class BoundedHeap {
public:
    explicit BoundedHeap(size_t maximum) : m_maximum(maximum) {}
    BoundedHeap(const BoundedHeap&) = delete;
    BoundedHeap& operator=(const BoundedHeap&) = delete;
    ~BoundedHeap() {
        for (const auto& [block, size] : m_blocks)
            std::free(block);
    }

    // The address behind the header, or null when the heap cannot give size bytes.
    unsigned char* Allocate(size_t bytes, bool zeroFill, DWORD mark) {
        const size_t size = kHeader + bytes;
        if (bytes > m_maximum || size > m_maximum - m_used)
            return nullptr;
        void* block = zeroFill ? std::calloc(1, size) : std::malloc(size);
        if (!block)
            return nullptr;
        m_blocks.emplace(block, size);
        m_used += size;
        unsigned char* address = static_cast<unsigned char*>(block) + kHeader;
        std::memcpy(address - sizeof(DWORD), &mark, sizeof(DWORD));
        return address;
    }

    // False when the address is not one of this heap's blocks.
    bool Free(void* address) {
        if (reinterpret_cast<uintptr_t>(address) < kHeader)
            return false;
        auto found = m_blocks.find(static_cast<unsigned char*>(address) - kHeader);
        if (found == m_blocks.end())
            return false;
        m_used -= found->second;
        std::free(found->first);
        m_blocks.erase(found);
        return true;
    }

private:
    size_t m_maximum;
    size_t m_used = 0;
    std::unordered_map<void*, size_t> m_blocks;
};

struct PoolRecord {
    DWORD flags;
    DWORD unitSize;
    DWORD sequence;
    DWORD maximum;
    DWORD allocations = 0;
    BoundedHeap heap;
    std::unique_ptr<PoolRecord> next;

    PoolRecord(DWORD poolFlags, DWORD unit, DWORD number, DWORD maximumSize)
        : flags(poolFlags), unitSize(unit), sequence(number), maximum(maximumSize), heap(maximumSize) {}
    bool Growable() const { return flags & POOL_GROWABLE; }
    bool ZeroFill() const { return flags & POOL_ZERO_FILL; }
};

struct PoolLibrary {
    bool initialised = false;
    std::array<std::unique_ptr<PoolRecord>, kLastPool + 1> pools;  // slot 0 unused
    BoundedHeap global{SIZE_MAX};
    POOLSTATUS status{};
};

PoolLibrary& Library() {
    static PoolLibrary library;
    return library;
}

std::unique_ptr<PoolRecord> NewHeapRecord(DWORD unitSize, DWORD flags, DWORD sequence) {
    const uint64_t maximum = (flags & POOL_GROWABLE) ? uint64_t{unitSize} * 5 + 1000 : uint64_t{unitSize} + 200;
    if (maximum > UINT32_MAX)
        return nullptr;
    PoolLibrary& library = Library();
    ++library.status.heapsCreated;
    library.status.bytesReserved += static_cast<DWORD>(maximum);
    return std::make_unique<PoolRecord>(flags, unitSize, sequence, static_cast<DWORD>(maximum));
}

PoolRecord* PoolOf(int identifier) {
    PoolLibrary& library = Library();
    if (!library.initialised || identifier < 1 || identifier > kLastPool)
        return nullptr;
    return library.pools[static_cast<size_t>(identifier)].get();
}

void* AllocateIn(PoolRecord& record, DWORD bytes) {
    unsigned char* address = record.heap.Allocate(bytes, record.ZeroFill(), record.sequence);
    if (address)
        ++record.allocations;
    return address;
}

// The first heap of the chain that has room; a growable pool chains a new one.
void* AllocateInChain(PoolRecord& first, DWORD bytes) {
    PoolRecord* last = &first;
    for (PoolRecord* record = &first; record; record = record->next.get()) {
        if (void* address = AllocateIn(*record, bytes))
            return address;
        last = record;
    }
    if (!first.Growable())
        return nullptr;
    last->next = NewHeapRecord(first.unitSize, first.flags, last->sequence + 1);
    return last->next ? AllocateIn(*last->next, bytes) : nullptr;
}

BOOL FreeFailed(DWORD reason) {
    Library().status.status = reason;
    return FALSE;
}

}  // namespace

BOOL PoolInit() {
    PoolLibrary& library = Library();
    for (auto& pool : library.pools)
        pool.reset();
    library.initialised = true;
    return TRUE;
}

int PoolCreate(DWORD unitSize, DWORD flags) {
    PoolLibrary& library = Library();
    if (!library.initialised)
        return -1;
    for (int identifier = 1; identifier <= kLastPool; ++identifier) {
        auto& slot = library.pools[static_cast<size_t>(identifier)];
        if (!slot) {
            slot = NewHeapRecord(unitSize, flags, 1);
            return slot ? identifier : -1;
        }
    }
    return -1;
}

void* PoolAlloc(int identifier, DWORD bytes) {
    if (identifier == POOL_GLOBAL)
        return Library().global.Allocate(size_t{bytes} * kGlobalBytesPerUnit, true, POOL_GLOBAL);
    PoolRecord* pool = PoolOf(identifier);
    if (!pool || bytes > pool->unitSize)
        return nullptr;
    return AllocateInChain(*pool, bytes);
}

BOOL PoolFree(int identifier, void* address) {
    if (!address)
        return FreeFailed(POOL_STATUS_NULL_ADDRESS);
    if (identifier == POOL_GLOBAL)
        return Library().global.Free(address) ? TRUE : FreeFailed(POOL_STATUS_NO_RECORD);
    for (PoolRecord* record = PoolOf(identifier); record; record = record->next.get()) {
        if (record->heap.Free(address)) {
            --record->allocations;
            return TRUE;
        }
    }
    return FreeFailed(POOL_STATUS_NO_RECORD);
}

void PoolDestroy(int identifier) {
    if (PoolOf(identifier))
        Library().pools[static_cast<size_t>(identifier)].reset();
}

void PoolGetStatus(POOLSTATUS* status) {
    if (status)
        *status = Library().status;
}
