// Child processes, started with posix_spawn from an argument list.
#include "platform/Process.h"

#include "platform/Errors.h"
#include "platform/Files.h"

#include "HandleTable.h"
#include "SignalObject.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

// Handed to the child when the caller gives no environment block, so that it inherits this
// process's variables.
extern char** environ;

// State of one started child: its id and, once collected, the status that waitpid gave. waitpid
// reports an ending just once, so ended and status keep the answer for later callers.
struct ProcessObject {
    explicit ProcessObject(pid_t child) : pid(child) {}
    ~ProcessObject() {
        std::lock_guard guard(lock);
        // For a child that is still running a detached thread takes over the wait. It works on a
        // copy of pid, since this object is gone by the time the child ends.
        if (ended || waitpid(pid, &status, WNOHANG) == pid) return;
        // Nobody waits for it any more; the child must not stay a zombie.
        std::thread([child = pid] {
            int ignored = 0;
            waitpid(child, &ignored, 0);
        }).detach();
    }
    ProcessObject(const ProcessObject&) = delete;
    ProcessObject& operator=(const ProcessObject&) = delete;

    // True once the child has ended; blocks until then when block is set.
    bool Reap(bool block) {
        // The lock lets one thread at a time collect the child. Once ended is set, waitpid is not
        // called again, because the system may have given the number to a new process.
        std::lock_guard guard(lock);
        if (!ended) {
            pid_t answer;
            do
                answer = waitpid(pid, &status, block ? 0 : WNOHANG);
            while (answer < 0 && errno == EINTR);
            // With WNOHANG a running child answers 0, and an error answers -1; both leave ended
            // false.
            ended = answer == pid;
        }
        return ended;
    }
    // Meaningful once Reap has returned true. An exit with 3 gives 3; an end by signal 9 gives 128
    // + 9 = 137, as shells report it.
    DWORD ExitCode() const {
        if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
        return WIFSIGNALED(status) ? 128u + static_cast<DWORD>(WTERMSIG(status)) : 0u;
    }

    pid_t pid;
    std::mutex lock;
    bool ended = false;
    int status = 0;
};

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The program unit: up to the closing quote, or up to the first blank.
const char* ReadProgramUnit(const char* p, std::string& unit) {
    // Backslashes are plain characters here, so a quoted C:\a b\x comes out unchanged. Without a
    // closing quote the unit takes the rest of the line and p stops on the final zero.
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) unit += *p;
        return *p ? p + 1 : p;
    }
    for (; *p && !IsBlank(*p); ++p) unit += *p;
    return p;
}

// An argument unit: 2n backslashes before a quote give n and the quote groups,
// 2n + 1 give n and a literal quote; "" inside a group is a literal quote.
const char* ReadArgumentUnit(const char* p, std::string& unit) {
    // Blanks inside quotes belong to the unit. For a\\\"b the three backslashes give one, the odd
    // one out makes the quote literal, and the unit becomes a\"b.
    bool quoted = false;
    while (*p && (quoted || !IsBlank(*p))) {
        size_t backslashes = 0;
        while (*p == '\\') {
            ++backslashes;
            ++p;
        }
        if (*p != '"') {
            unit.append(backslashes, '\\');
            // The backslashes may have run up to the final zero or to a blank outside quotes;
            // copying that character would overrun the text or the unit.
            if (*p && (quoted || !IsBlank(*p))) unit += *p++;
            continue;
        }
        unit.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
            unit += '"';
        } else if (quoted && p[1] == '"') {
            // Both quotes are used up and the group stays open: "a""b" becomes a"b.
            unit += '"';
            ++p;
        } else {
            quoted = !quoted;
        }
        ++p;
    }
    return p;
}

DWORD StartError(int error) {
    if (error == ENOEXEC) return ERROR_BAD_EXE_FORMAT;
    return ErrorFromErrno(error);
}

// The native program to start: a program named with a folder goes through the
// path translation; a bare name is left to the PATH search.
bool ProgramPath(const std::string& program, std::string& native, bool& searchPath) {
    // So tool is searched for, while bin\tool, bin/tool and C:tool are translated.
    searchPath = program.find_first_of("\\/") == std::string::npos && program.find(':') == std::string::npos;
    if (searchPath) {
        native = program;
        return true;
    }
    return ToNativePath(program.c_str(), native);
}

std::vector<std::string> EnvironmentOf(LPVOID block) {
    std::vector<std::string> entries;
    // The block is a run of zero-terminated texts closed by an empty one: A=1, zero, B=2, zero,
    // zero gives two entries.
    for (const char* p = static_cast<const char*>(block); *p; p += std::strlen(p) + 1) entries.emplace_back(p);
    return entries;
}

// The pointers lead into texts, which must stay alive and unchanged until the spawn call returns.
// The null at the end is how argv and envp mark their end.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine) {
    std::vector<std::string> units;
    if (commandLine == nullptr) return units;
    const char* p = commandLine;
    while (IsBlank(*p)) ++p;
    if (!*p) return units;
    units.emplace_back();
    p = ReadProgramUnit(p, units.back());
    for (;;) {
        while (IsBlank(*p)) ++p;
        if (!*p) break;
        // Added before it is read, so that an empty pair of quotes still counts as an argument.
        units.emplace_back();
        p = ReadArgumentUnit(p, units.back());
    }
    return units;
}

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION processInformation) {
    if (processInformation == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    std::vector<std::string> arguments = SplitCommandLine(commandLine != nullptr ? commandLine : applicationName);
    // A blank command line yields no units; the application name then becomes argv[0].
    if (arguments.empty() && applicationName != nullptr) arguments.emplace_back(applicationName);
    if (arguments.empty()) return Fail(ERROR_INVALID_PARAMETER);

    std::string program;
    bool searchPath = false;
    if (!ProgramPath(applicationName != nullptr ? applicationName : arguments.front(), program, searchPath))
        return FALSE;
    std::string folder;
    struct stat folderStatus;
    // Checked before the spawn, whose single error number could not tell a bad folder from a
    // missing program.
    if (currentDirectory != nullptr && *currentDirectory &&
        (!ToNativePath(currentDirectory, folder) || stat(folder.c_str(), &folderStatus) != 0 ||
         !S_ISDIR(folderStatus.st_mode)))
        return Fail(ERROR_DIRECTORY);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The change of folder happens in the child; this process keeps its own current folder.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv = PointersTo(arguments);
    std::vector<std::string> variables = environment != nullptr ? EnvironmentOf(environment) : std::vector<std::string>();
    std::vector<char*> envp = PointersTo(variables);
    pid_t child = 0;
    // Both spawn calls return the error number instead of setting errno. argv and envp point into
    // arguments and variables, which live until this function returns.
    const int error = searchPath ? posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(),
                                                environment != nullptr ? envp.data() : environ)
                                 : posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(),
                                               environment != nullptr ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return Fail(StartError(error));

    // Both handles get the same object, so an ending collected through one is known to the other.
    auto process = std::make_shared<ProcessObject>(child);
    processInformation->hProcess = AddProcessHandle(process);
    processInformation->hThread = AddProcessHandle(process);
    processInformation->dwProcessId = static_cast<DWORD>(child);
    processInformation->dwThreadId = static_cast<DWORD>(child);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    // Signals are looked up first; a handle that is not one is then tried as a process. The shared
    // pointer keeps the object alive during the wait.
    if (std::shared_ptr<SignalObject> signal = FindSignalHandle(handle)) {
        std::optional<std::chrono::steady_clock::time_point> deadline;
        if (milliseconds != INFINITE)
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        return signal->Wait(deadline) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }
    std::shared_ptr<ProcessObject> process = FindProcessHandle(handle);
    if (!process) return WAIT_FAILED;
    if (milliseconds == INFINITE) return process->Reap(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
    // waitpid has no time limit, so a limited wait polls every millisecond. With 0 milliseconds
    // the child is checked once and a running one answers WAIT_TIMEOUT.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!process->Reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WAIT_OBJECT_0;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
    std::shared_ptr<ProcessObject> process = FindProcessHandle(handle);
    // The Reap below collects an ended child by itself, so the caller need not have waited first.
    if (!process || exitCode == nullptr) return Fail(ERROR_INVALID_HANDLE);
    *exitCode = process->Reap(false) ? process->ExitCode() : STILL_ACTIVE;
    return TRUE;
}
