// Runs the built vncab as a process in a folder, with what it printed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct VNCabRun {
    int exitCode = -1;
    std::string errors;  // standard error
    std::string output;  // standard output
};

// A program found in the folders of PATH; empty when there is none.
inline std::string ProgramOnPath(const char* name) {
    std::istringstream folders(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Starts vncab with the arguments in folder, its standard error and output
// going to the files given; answers its process id, 0 when it cannot start.
inline pid_t StartVNCab(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                        const std::string& errors, const std::string& output,
                        const std::string& program = VNCAB_PROGRAM) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        child = 0;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Runs vncab with the arguments in folder; its output goes through files in scratch.
inline VNCabRun RunVNCab(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                         const std::filesystem::path& scratch, const std::string& program = VNCAB_PROGRAM) {
    const std::string errors = (scratch / "vncab.err").string();
    const std::string output = (scratch / "vncab.out").string();
    VNCabRun run;
    if (const pid_t child = StartVNCab(arguments, folder, errors, output, program)) {
        int status = 0;
        waitpid(child, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.errors = ReadWhole(errors);
    run.output = ReadWhole(output);
    std::filesystem::remove(errors);
    std::filesystem::remove(output);
    return run;
}
