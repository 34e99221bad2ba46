// The benchmarks' measure of memory: the resident size of the process.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

// Kilobytes of one line of /proc/self/status.
inline long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return -1;
}

// How far the resident size rose above where it was while run ran.
inline long PeakKilobytesAbove(const std::function<void()>& run) {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const long before = StatusKilobytes("VmRSS:");
    run();
    return StatusKilobytes("VmHWM:") - before;
}
