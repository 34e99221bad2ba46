// A stand-in for a source-code-control provider: the Scc entry points over a
// table of file states. Check-out, check-in, undo, add and remove change the
// states as a real provider would; every call is recorded for the tests.
#include "module/TestSccProvider.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#define SCC_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

using HWND = void*;
using BOOL = int;
using POPLISTFUNC = BOOL (*)(void*, BOOL, long, const char*);
using TEXTOUTPROC = long (*)(const char*, unsigned);

TestSccState& State() {
    static TestSccState state;
    return state;
}

const char optionsBlock[] = "options";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

void Record(const char* call, long count = 0, char** names = nullptr) {
    State().calls.push_back(call);
    State().files.assign(names, names + count);
}

void Record(HWND window, const char* call, long count = 0, char** names = nullptr) {
    State().windows.push_back(window);
    Record(call, count, names);
}

void Write(char* buffer, const std::string& text) { std::strcpy(buffer, text.c_str()); }

long SetStatuses(long count, char** names, long status) {
    for (long index = 0; index < count; ++index) State().statuses[Lower(names[index])] = status;
    return 0;
}

long StatusOf(const std::string& name) {
    const auto found = State().statuses.find(Lower(name));
    return found == State().statuses.end() ? 0 : found->second;
}

long TakeOptions(void* options) {
    State().options = options;
    return 0;
}

}  // namespace

SCC_ENTRY TestSccState* TestSccGetState() { return &State(); }

SCC_ENTRY long SccInitialize(void** context, HWND window, char* callerName, char* sccName, long* capabilities,
                             char* auxPathLabel, long* checkoutCommentLength, long* commentLength) {
    TestSccState& state = State();
    Record(window, "SccInitialize");
    state.callerName = callerName;
    *context = &state;
    Write(sccName, state.providerName);
    Write(auxPathLabel, "Server");
    *capabilities = state.capabilities;
    *checkoutCommentLength = state.checkoutCommentLength;
    *commentLength = state.commentLength;
    state.initialized += state.initializeResult == 0 ? 1 : 0;
    return state.initializeResult;
}

SCC_ENTRY long SccUninitialize(void*) {
    Record("SccUninitialize");
    --State().initialized;
    return 0;
}

SCC_ENTRY long SccOpenProject(void*, HWND window, char* user, char* project, char* localPath, char* auxPath, const char*,
                              TEXTOUTPROC, long) {
    TestSccState& state = State();
    Record(window, "SccOpenProject");
    state.user = user;
    state.project = project;
    state.localPath = localPath;
    state.auxPath = auxPath;
    if (*user == '\0') Write(user, "provider-user");
    Write(auxPath, std::string("srv:") + project);
    return 0;
}

SCC_ENTRY long SccCloseProject(void*) {
    Record("SccCloseProject");
    return 0;
}

SCC_ENTRY long SccGetProjPath(void*, HWND window, char* user, char* project, char* localPath, char* auxPath,
                              BOOL allowChangePath, BOOL* isNew) {
    TestSccState& state = State();
    Record(window, "SccGetProjPath");
    state.project = project;
    state.allowChangePath = allowChangePath != 0;
    state.flags = *isNew;
    Write(user, "picker");
    Write(project, "$/Picked");
    Write(localPath, "C:\\work\\picked");
    Write(auxPath, "srv:picked");
    return 0;
}

SCC_ENTRY long SccGet(void*, HWND window, long count, char** names, long flags, void* options) {
    Record(window, "SccGet", count, names);
    State().flags = flags;
    for (long index = 0; index < count; ++index)
        if (std::strcmp(names[index], "throws.txt") == 0) throw std::runtime_error("provider failure");
    return TakeOptions(options);
}

SCC_ENTRY long SccCheckout(void*, HWND window, long count, char** names, const char* comment, long, void* options) {
    Record(window, "SccCheckout", count, names);
    State().comment = comment;
    TakeOptions(options);
    return SetStatuses(count, names, 0x1003);
}

SCC_ENTRY long SccCheckin(void*, HWND window, long count, char** names, const char* comment, long flags, void* options) {
    Record(window, "SccCheckin", count, names);
    State().comment = comment;
    State().flags = flags;
    TakeOptions(options);
    return SetStatuses(count, names, (flags & 0x1000) != 0 ? 0x1003 : 0x1);
}

SCC_ENTRY long SccUncheckout(void*, HWND window, long count, char** names, long, void* options) {
    Record(window, "SccUncheckout", count, names);
    TakeOptions(options);
    return SetStatuses(count, names, 0x1);
}

SCC_ENTRY long SccAdd(void*, HWND window, long count, char** names, const char* comment, long* flags, void* options) {
    Record(window, "SccAdd", count, names);
    State().comment = comment;
    State().fileFlags.assign(flags, flags + count);
    TakeOptions(options);
    for (long index = 0; index < count; ++index)
        State().statuses[Lower(names[index])] = (flags[index] & 0x1000) != 0 ? 0x1003 : 0x1;
    return State().addResult;
}

SCC_ENTRY long SccRemove(void*, HWND window, long count, char** names, const char*, long, void* options) {
    Record(window, "SccRemove", count, names);
    TakeOptions(options);
    return SetStatuses(count, names, 0x41);
}

SCC_ENTRY long SccHistory(void*, HWND window, long count, char** names, long, void* options) {
    Record(window, "SccHistory", count, names);
    return TakeOptions(options);
}

SCC_ENTRY long SccDiff(void*, HWND window, const char* name, long, void* options) {
    Record(window, "SccDiff");
    State().files = {name};
    return TakeOptions(options);
}

SCC_ENTRY long SccProperties(void*, HWND window, const char* name) {
    Record(window, "SccProperties");
    State().files = {name};
    return 0;
}

SCC_ENTRY long SccRunScc(void*, HWND window, long count, char** names) {
    Record(window, "SccRunScc", count, names);
    return 0;
}

// Without an options pointer: whether options exist (1). With one: the
// options block for the next command.
SCC_ENTRY long SccGetCommandOptions(void*, HWND window, int, void** options) {
    Record(window, "SccGetCommandOptions");
    if (options == nullptr) return 1;
    *options = const_cast<char*>(optionsBlock);
    return 0;
}

SCC_ENTRY long SccQueryInfo(void*, long count, char** names, long* statuses) {
    Record("SccQueryInfo", count, names);
    for (long index = 0; index < count; ++index) statuses[index] = StatusOf(names[index]);
    return 0;
}

// Files: the provider drops those it does not hold. Folders: it reports the
// files it holds below each folder.
SCC_ENTRY long SccPopulateList(void*, int, long count, char** names, POPLISTFUNC report, void* data, long* statuses,
                               long options) {
    Record(options == 0 ? "SccPopulateList(files)" : "SccPopulateList(folders)", count, names);
    for (long index = 0; index < count; ++index) {
        const std::string name = names[index];
        if (options == 0) {
            statuses[index] = StatusOf(name);
            if (statuses[index] == 0) report(data, 0, 0, names[index]);
            continue;
        }
        const std::string prefix = Lower(name) + "\\";
        for (const auto& [file, status] : State().statuses)
            if (file.compare(0, prefix.size(), prefix) == 0) report(data, 1, status, file.c_str());
    }
    return 0;
}
