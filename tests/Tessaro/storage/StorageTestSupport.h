// Helpers shared by the storage tests.
#pragma once

#include "ErrorRecord.h"

#include <functional>

// The number of the engine error that action raises, 0 when it raises none.
inline LONG ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const _Error& error) {
        return error.Number;
    }
    return 0;
}
