// vncab run under strace with one system call failed or the process killed at
// it: the nth call of that name (counting from 1) fails with EIO or kills.
#pragma once

#include "VNCabProcess.h"

struct InjectedRun {
    int status = 0;         // the wait status, as strace passes it on
    bool injected = false;  // the run came to the nth call
    std::string errors;
};

// strace from PATH; empty when there is none (the tests that need it fail).
inline std::string StraceProgram() { return ProgramOnPath("strace"); }

// A process traced by strace cannot be traced for leaks as well.
inline void LetTracedChildrenSkipLeakChecks() {
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string joined = std::string(options ? options : "") + (options && *options ? ":" : "") + "detect_leaks=0";
    setenv("ASAN_OPTIONS", joined.c_str(), 1);
}

// action: "signal=KILL" or "error=EIO". With onPath, only the calls that
// name that path, or a descriptor open on it, are counted.
inline InjectedRun RunVNCabInjected(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                                    const std::string& call, const std::string& action, int nth,
                                    const std::string& onPath = "") {
    const std::string log = (folder / "strace.log").string();
    std::vector<std::string> traced{"-f", "-qq", "-o", log, "-e", "trace=" + call, "-e",
                                    "inject=" + call + ":" + action + ":when=" + std::to_string(nth)};
    if (!onPath.empty())
        traced.insert(traced.end(), {"-P", onPath});
    traced.push_back(VNCAB_PROGRAM);
    traced.insert(traced.end(), arguments.begin(), arguments.end());
    InjectedRun run;
    const std::string errors = (folder / "vncab.err").string();
    const pid_t child = StartVNCab(traced, folder, errors, (folder / "vncab.out").string(), StraceProgram());
    if (child != 0)
        waitpid(child, &run.status, 0);
    // A kill shows in the status; a failed call is marked in the log.
    run.injected = WIFSIGNALED(run.status) || ReadWhole(log).find("INJECTED") != std::string::npos;
    run.errors = ReadWhole(errors);
    return run;
}
