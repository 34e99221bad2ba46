// The clock of the benchmarks.
#pragma once

#include <functional>

#include <time.h>

// Processor time of this thread: on a shared, loaded machine it varies far
// less than the wall clock.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor time of the whole process, every thread of it: the work of a
// pool of threads counts too.
inline double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double ProcessSeconds(const std::function<void()>& run) {
    const double start = ProcessSeconds();
    run();
    return ProcessSeconds() - start;
}

inline double Seconds(const std::function<void()>& run) {
    const double start = ThreadSeconds();
    run();
    return ThreadSeconds() - start;
}
