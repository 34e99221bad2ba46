// CChainGuard: follows a stored chain (hash nodes, component records, duplicate
// links) and refuses one that comes back to itself as corrupt, in constant
// memory (Brent's cycle detection: a marker that jumps ahead at powers of two).
#pragma once

#include "storage/RecordView.h"

class CChainGuard {
public:
    explicit CChainGuard(ULONGLONG start) : m_marker(start) {}

    // Call with each link followed.
    void Step(ULONGLONG next) {
        if (next == m_marker)
            CRecordView::Corrupted();
        if (++m_steps == m_power) {
            m_marker = next;
            m_power *= 2;
            m_steps = 0;
        }
    }

private:
    ULONGLONG m_marker;
    ULONGLONG m_power = 1;
    ULONGLONG m_steps = 0;
};
