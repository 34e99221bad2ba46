// Runs of vncab as a user who owns none of the test's files and may not write
// what the test keeps for itself. As root the tests hand such a run to the
// user nobody (setpriv); as anyone else they run it as themselves, for whom
// root's files and folders without write permission are another's already.
#pragma once

#include "VNCabProcess.h"

#include <sys/stat.h>
#include <unistd.h>

namespace other_user {

constexpr uid_t kNobody = 65534;

inline bool TestsRunAsRoot() { return geteuid() == 0; }

// Empty when such runs can be made, else why not (the test then skips).
inline std::string WhyNot() {
    if (TestsRunAsRoot() && ProgramOnPath("setpriv").empty())
        return "the tests run as root, and without setpriv no run can be handed to another user";
    return {};
}

// The program to start, and its arguments, for vncab with arguments.
inline std::pair<std::string, std::vector<std::string>> Command(const std::vector<std::string>& arguments) {
    if (!TestsRunAsRoot())
        return {VNCAB_PROGRAM, arguments};
    std::vector<std::string> wrapped{"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                                     "--clear-groups", VNCAB_PROGRAM};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return {ProgramOnPath("setpriv"), wrapped};
}

inline pid_t Start(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                   const std::string& errors, const std::string& output) {
    const auto [program, wrapped] = Command(arguments);
    return StartVNCab(wrapped, folder, errors, output, program);
}

inline VNCabRun Run(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                    const std::filesystem::path& scratch) {
    const auto [program, wrapped] = Command(arguments);
    return RunVNCab(wrapped, folder, scratch, program);
}

// The folder, and everything below it, the other user's own: it may write
// there. Root gives it away; anyone else owns it already.
inline void Give(const std::filesystem::path& folder) {
    if (!TestsRunAsRoot())
        return;
    lchown(folder.c_str(), kNobody, kNobody);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        lchown(entry.path().c_str(), kNobody, kNobody);
}

// Folders the other user may enter and read, but not write: root keeps its
// own as they are (only root writes them), anyone else takes away its own
// write permission. Each folder named, not what lies below.
inline void MakeReadOnly(const std::vector<std::filesystem::path>& folders) {
    for (const std::filesystem::path& folder : folders)
        chmod(folder.c_str(), TestsRunAsRoot() ? 0755 : 0555);
}

// Back to what the test's own runs may write.
inline void MakeWritable(const std::vector<std::filesystem::path>& folders) {
    for (const std::filesystem::path& folder : folders)
        chmod(folder.c_str(), 0755);
}

// The other user may reach what lies below the test's folder.
inline void LetIn(const std::filesystem::path& root) { chmod(root.c_str(), 0755); }

}  // namespace other_user
