// How a benchmark stops when what it measures went wrong.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace bench {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

}  // namespace bench
