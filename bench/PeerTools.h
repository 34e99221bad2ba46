// Processes the benchmarks time: vncab and the peer tools (tar, zip, unzip,
// pigz) over the same files in the same run, taken in turn so that a drift
// in the shared machine's speed falls on all of them alike.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

struct ProcessTimes {
    double wall = 0;
    double processor = 0;  // user and system time of the process and those it waited for
    long peakKilobytes = 0;
};

struct Command {
    std::vector<std::string> arguments;  // the program first, found on the PATH
    fs::path folder = ".";               // where it runs
};

// A command line that needs a pipe or a redirection.
inline Command Shell(const std::string& text, const fs::path& folder = ".") {
    return {{"/bin/sh", "-c", text}, folder};
}

inline bool HasProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        if (access((folders.substr(start, end - start) + "/" + name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the command, its output to `output` and its messages to `output`.err;
// ends the benchmark when it does not succeed.
inline ProcessTimes RunProcess(const Command& command, const fs::path& output) {
    std::vector<std::string> arguments = command.arguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string out = fs::absolute(output).string();
    const std::string errors = out + ".err";
    const std::string folder = command.folder.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The child starts in this process's memory and inherits its peak:
    // start that peak again from the size now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        std::fprintf(stderr, "%s does not start\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed:\n%s", command.arguments.back().c_str(), ReadText(errors).c_str());
        std::exit(1);
    }
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; };
    return {wall.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

// One of the commands compared: `prepare` runs untimed before each run (to
// remove what the last run left, say).
struct Contender {
    std::string name;
    Command command;
    std::function<void()> prepare = [] {};
};

struct Timing {
    std::string name;
    std::vector<ProcessTimes> runs;

    ProcessTimes Median() const {
        const auto middle = [this](auto field) {
            std::vector<double> values;
            for (const ProcessTimes& run : runs)
                values.push_back(static_cast<double>(run.*field));
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            return values[values.size() / 2];
        };
        return {middle(&ProcessTimes::wall), middle(&ProcessTimes::processor),
                static_cast<long>(middle(&ProcessTimes::peakKilobytes))};
    }
};

// The median over the runs of this run's wall time over the other's in the
// same round.
inline double WallRatio(const Timing& timing, const Timing& peer) {
    std::vector<double> ratios;
    for (size_t run = 0; run < timing.runs.size() && run < peer.runs.size(); ++run)
        ratios.push_back(timing.runs[run].wall / peer.runs[run].wall);
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

// Each round runs every contender once, in turn; the output goes to
// scratch/<name>.out. Answers a timing for each contender, in their order.
inline std::vector<Timing> RunInTurn(const std::vector<Contender>& contenders, int rounds, const fs::path& scratch) {
    std::vector<Timing> timings;
    for (const Contender& contender : contenders)
        timings.push_back({contender.name, {}});
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < contenders.size(); ++i) {
            contenders[i].prepare();
            timings[i].runs.push_back(RunProcess(contenders[i].command, scratch / (contenders[i].name + ".out")));
        }
    }
    return timings;
}

// "label: vncab 1.234 s (1.100 s processor, 12 MiB), tar 0.900 s, ... ;
// vncab/tar 1.37" with the median of each.
inline void PrintComparison(const char* label, const std::vector<Timing>& timings) {
    std::printf("%s:", label);
    for (const Timing& timing : timings) {
        const ProcessTimes median = timing.Median();
        std::printf(" %s %.3f s (%.3f s processor, %ld MiB)%s", timing.name.c_str(), median.wall, median.processor,
                    median.peakKilobytes / 1024, &timing == &timings.back() ? ";" : ",");
    }
    for (size_t i = 1; i < timings.size(); ++i)
        std::printf(" %s/%s %.2f", timings[0].name.c_str(), timings[i].name.c_str(), WallRatio(timings[0], timings[i]));
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace bench
