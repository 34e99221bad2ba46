// A real FTP server on the loopback address for the upload tests: Debian's
// pyftpdlib under /usr/bin/python3, on a free port, serving a root folder to
// one user. Started by the constructor, stopped by the destructor.
#pragma once

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class FtpServer {
public:
    // Folders in readOnly (native paths below root) refuse writes.
    FtpServer(const std::string& root, const std::string& user, const std::string& password,
              const std::vector<std::string>& readOnly = {}) {
        int output[2];
        if (pipe(output) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<std::string> arguments = {"/usr/bin/python3", "-c", kScript, root, user, password};
        arguments.insert(arguments.end(), readOnly.begin(), readOnly.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        FILE* stream = fdopen(output[0], "r");
        if (stream == nullptr || std::fscanf(stream, "%d", &m_port) != 1) m_port = 0;
        if (stream != nullptr) std::fclose(stream);
    }
    ~FtpServer() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // 0 when the server did not start.
    int Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    static constexpr const char* kScript = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.disable(logging.CRITICAL)
root, user, password = sys.argv[1:4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
for folder in sys.argv[4:]:
    authorizer.override_perm(user, folder, "elr", recursive=True)
FTPHandler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";

    pid_t m_pid = -1;
    int m_port = 0;
};
