/*
 * Hands out memory blocks through opaque handles kept in one process-wide table. Allocation fills
 * a block and enters it in the table; the other calls look the handle up again under the table's
 * mutex, so an unknown handle ends in ERROR_INVALID_HANDLE. A block must be locked to get its
 * address, and its lock count bars resizing until each lock is undone. Failures are reported
 * through the last error.
 */
#include "platform/GlobalMemory.h"

#include "platform/Errors.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

struct GlobalBlock {
    std::vector<BYTE> bytes;
    // Above zero, callers may hold pointers into bytes, so a resize that could move them is
    // refused.
    UINT locks = 0;
};

// Handles are counters of their own range, never addresses, so a stale or
// foreign handle is recognised instead of followed.
class GlobalBlocks {
public:
    HGLOBAL Add(std::unique_ptr<GlobalBlock> block) {
        std::lock_guard guard(m_mutex);
        // Steps by 4 from the start value, so the first handle is 0x47000004. The check matters
        // once the counter wraps around and meets a handle still in use.
        do {
            m_next += 4;
        } while (m_blocks.count(m_next) != 0);
        m_blocks.emplace(m_next, std::move(block));
        return reinterpret_cast<HGLOBAL>(m_next);
    }

    // Runs work on the block under the table's lock; ERROR_INVALID_HANDLE and
    // fallback when the handle is unknown.
    template <class Work, class Result>
    Result With(HGLOBAL memory, Result fallback, Work work) {
        // The mutex isn't recursive: work must not call back into the table, or it would deadlock.
        std::lock_guard guard(m_mutex);
        auto found = m_blocks.find(reinterpret_cast<uintptr_t>(memory));
        if (found == m_blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return fallback;
        }
        return work(*found->second);
    }

    // Doesn't look at the lock count, so a pointer from GlobalLock ends with the block.
    bool Remove(HGLOBAL memory) {
        std::lock_guard guard(m_mutex);
        return m_blocks.erase(reinterpret_cast<uintptr_t>(memory)) != 0;
    }

private:
    std::mutex m_mutex;
    uintptr_t m_next = 0x47000000;
    std::unordered_map<uintptr_t, std::unique_ptr<GlobalBlock>> m_blocks;
};

GlobalBlocks& Blocks() {
    static GlobalBlocks blocks;
    return blocks;
}

// Growing adds zero bytes and keeps the old content. A failed resize leaves the block as it was,
// which GlobalReAlloc relies on when it returns null.
bool Resize(GlobalBlock& block, SIZE_T bytes) {
    try {
        block.bytes.resize(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    } catch (const std::length_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

}  // namespace

// The flags are ignored and memory is always zeroed. Zero bytes give a valid handle, but
// GlobalLock refuses an empty block with ERROR_DISCARDED.
HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
    std::unique_ptr<GlobalBlock> block;
    try {
        block = std::make_unique<GlobalBlock>();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!Resize(*block, bytes))
        return nullptr;
    return Blocks().Add(std::move(block));
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT) {
    return Blocks().With(memory, HGLOBAL{}, [&](GlobalBlock& block) -> HGLOBAL {
        if (block.locks != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return Resize(block, bytes) ? memory : nullptr;
    });
}

LPVOID GlobalLock(HGLOBAL memory) {
    return Blocks().With(memory, LPVOID{}, [](GlobalBlock& block) -> LPVOID {
        if (block.bytes.empty()) {
            SetLastError(ERROR_DISCARDED);
            return nullptr;
        }
        ++block.locks;
        return block.bytes.data();
    });
}

// FALSE has two meanings, told apart by the last error. After two locks, the first unlock returns
// TRUE, the second FALSE with NO_ERROR, and a third FALSE with ERROR_NOT_LOCKED.
BOOL GlobalUnlock(HGLOBAL memory) {
    return Blocks().With(memory, BOOL{FALSE}, [](GlobalBlock& block) -> BOOL {
        if (block.locks == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        if (--block.locks != 0)
            return TRUE;
        SetLastError(NO_ERROR);
        return FALSE;
    });
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    if (Blocks().Remove(memory))
        return nullptr;
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
}

// Zero can mean an empty block or an unknown handle; only the latter sets the last error.
SIZE_T GlobalSize(HGLOBAL memory) {
    return Blocks().With(memory, SIZE_T{0}, [](GlobalBlock& block) { return block.bytes.size(); });
}
