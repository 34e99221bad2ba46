// Runs part of a test in a forked child process: another process of the
// same user, for what processes share (the clipboard).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

// The exit code of a child process that ran body, -1 when it did not exit.
template <class Body>
int InChild(Body body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
