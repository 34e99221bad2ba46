// Runs a test of this program in a process of its own, with environment
// variables added: for what a process reads once, at its first use.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

// The exit code of this program run for the one (disabled) test, 128 plus
// the signal that ended it, or -1 when it could not start. A variable given
// as "NAME=value" replaces one of the same name.
inline int RunTestInOwnProcess(const std::string& test, const std::vector<std::string>& variables) {
    std::vector<std::string> environment = variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        bool replaced = false;
        for (const std::string& given : variables)
            replaced = replaced || std::strncmp(*variable, given.c_str(), given.find('=') + 1) == 0;
        if (!replaced)
            environment.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
