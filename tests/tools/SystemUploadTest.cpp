/*
 * Uploads a local folder tree through CSystem to an FTP server running on this machine and
 * compares what arrives byte by byte. Both sides live under m_root, the source in "local" and the
 * server's files in "server", so a test can look at either directly. Address checks and the
 * splitting of a URL into server and folder are tested without a connection. Failures to connect
 * arrive as CInternetException, while failures during the transfer come back as negative codes
 * with the details in CSystem's last error.
 */
#include "tools/System.h"

#include "platform/Internet.h"
#include "support/FtpServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "ann";
constexpr const char* kPassword = "s3cret-Pw";

// Binary mode keeps line ends as they are, so a changed byte in a transfer is not hidden by the
// reading.
std::string ReadAll(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A port of the loopback address that nothing listens on.
int ClosedPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address asks for port 0, so the system picks a free one. It has to be read back before
    // the socket closes, after which connections to it are refused.
    bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

class SystemUploadTest : public TempTreeTest {
protected:
    void SetUp() override {
        TempTreeTest::SetUp();
        // The folder has to be there before a test starts an FtpServer on it.
        fs::create_directories(Server());
    }

    fs::path Server() const { return m_root / "server"; }

    // Files of binary content (line ends, zero bytes), each different.
    void MakeLocal(const std::string& relative) {
        const fs::path path = m_root / "local" / relative;
        fs::create_directories(path.parent_path());
        // The explicit length 4 is needed because a plain literal would end at its zero byte and
        // lose the 0xFF. Starting with the relative path makes the files differ, so mixed-up
        // uploads are noticed.
        std::ofstream(path, std::ios::binary) << relative << std::string("\r\n\0\xff", 4) << std::string(3000, 'z');
    }

    // Passes the bare server address and the remote folder separately, the two parts that
    // BuildTargetURL produces from a URL.
    int Upload(const FtpServer& server, const std::string& remote, const char* patterns = "*.*",
               const char* password = kPassword) {
        return CSystem::UploadFolderTreeToURL(Home("local").c_str(), server.Address().c_str(), remote.c_str(), kUser, password,
                                              patterns);
    }

    void ExpectArrived(const std::string& relative, const fs::path& remoteFolder) {
        const fs::path remote = remoteFolder / relative;
        // Stops this helper when the file is missing, as comparing contents would add nothing; the
        // test itself goes on.
        ASSERT_TRUE(fs::exists(remote)) << relative;
        EXPECT_EQ(ReadAll(remote), ReadAll(m_root / "local" / relative)) << relative;
    }
};

TEST_F(SystemUploadTest, OnlyFtpAddressesAreForUpload) {
    struct Case {
        const char* url;
        bool valid;
        bool forUpload;
    };
    for (const Case& c : {Case{"ftp://server/pub/", true, true}, Case{"FTP://server", true, true},
                          Case{"http://www.example.com/index.htm", true, false}, Case{"no address", false, false},
                          Case{"", false, false}}) {
        EXPECT_EQ(CSystem::IsValidServiceURL(c.url, nullptr), c.valid) << c.url;
        EXPECT_EQ(CSystem::IsValidServiceURLForUpload(c.url), c.forUpload) << c.url;
    }
    // A list of services narrows what is valid: with HTTP alone in it, an FTP address that passes
    // without a list is refused.
    CDWordArray web;
    web.Add(AFX_INET_SERVICE_HTTP);
    EXPECT_TRUE(CSystem::IsValidServiceURL("http://www.example.com/", &web));
    EXPECT_FALSE(CSystem::IsValidServiceURL("ftp://server/", &web));
}

TEST_F(SystemUploadTest, TargetAddressesSplitIntoServerAndFolder) {
    struct Case {
        const char* url;
        // A folder given beforehand wins over the one in the address: "other" stays although the
        // URL names pub/setup. Only an empty folder is filled from the URL.
        const char* folderBefore;
        bool built;
        const char* server;
        const char* folder;
    };
    for (const Case& c : {Case{"ftp://server/pub/setup/", "", true, "server", "pub/setup"},
                          Case{"ftp://server/pub/setup/", "other", true, "server", "other"},
                          Case{"ftp://server", "", true, "server", ""},
                          Case{"ftp://127.0.0.1:2121/a", "", true, "127.0.0.1:2121", "a"},
                          Case{"http://server/pub/", "", false, "http://server/pub/", ""}}) {
        CPathEx url(c.url);
        CPathEx folder(c.folderBefore);
        EXPECT_EQ(CSystem::BuildTargetURL(url, folder), c.built) << c.url;
        // The URL is rewritten in place to the bare server, keeping a port such as 2121 but losing
        // scheme and slashes. When the call fails, it stays as it was.
        EXPECT_STREQ(url, c.server) << c.url;
        EXPECT_STREQ(folder, c.folder) << c.url;
    }
}

TEST_F(SystemUploadTest, UploadsEveryByteOfATreeAndAgainOverIt) {
    FtpServer server(Server().string(), kUser, kPassword);
    ASSERT_NE(server.Port(), 0) << "pyftpdlib did not start";
    const std::vector<std::string> files = {"index.htm", "logo.gif", "notes.txt", "sub/page.htm",
                                            "sub/deeper/data.bin", "with space/a b.txt"};
    for (const std::string& file : files) MakeLocal(file);
    // Folders without files have to be created on the server as well.
    fs::create_directories(m_root / "local" / "empty");

    CPathEx url(("ftp://" + server.Address() + "/pub/site/").c_str());
    CPathEx remote;
    ASSERT_TRUE(CSystem::BuildTargetURL(url, remote));
    // The second round finds the folders and files already there, which must not count as an
    // error.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(CSystem::UploadFolderTreeToURL(Home("local").c_str(), url, remote, kUser, kPassword, "*.*"), 0) << round;
        for (const std::string& file : files) ExpectArrived(file, Server() / "pub" / "site");
        EXPECT_TRUE(fs::is_directory(Server() / "pub" / "site" / "empty"));
    }
    EXPECT_EQ(CSystem::GetLastSystemError(), 0u);
}

TEST_F(SystemUploadTest, PatternsChooseOnlyTheTopLevel) {
    FtpServer server(Server().string(), kUser, kPassword);
    ASSERT_NE(server.Port(), 0);
    // The patterns are applied to top-level names only, folders included. The folder pages.htm
    // matches *.htm, so inner.txt goes along although it matches nothing itself, while other/x.htm
    // stays behind because "other" does not match.
    for (const char* file : {"index.htm", "logo.gif", "notes.txt", "pages.htm/inner.txt", "other/x.htm"}) MakeLocal(file);

    EXPECT_EQ(Upload(server, "", "*.htm;*.gif"), 0) << "an empty remote folder is the start folder";
    ExpectArrived("index.htm", Server());
    ExpectArrived("logo.gif", Server());
    ExpectArrived("pages.htm/inner.txt", Server());
    EXPECT_FALSE(fs::exists(Server() / "notes.txt"));
    EXPECT_FALSE(fs::exists(Server() / "other"));
}

TEST_F(SystemUploadTest, ConnectionFailuresThrowWithoutThePassword) {
    FtpServer server(Server().string(), kUser, kPassword);
    ASSERT_NE(server.Port(), 0);
    MakeLocal("a.txt");
    struct Case {
        std::string server;
        const char* password;
        DWORD error;
    };
    // One case reaches the server and is turned away at login, the other finds no server at all;
    // each has its own error code.
    for (const Case& c : {Case{server.Address(), "wrong-Pw", ERROR_INTERNET_LOGIN_FAILURE},
                          Case{"127.0.0.1:" + std::to_string(ClosedPort()), kPassword, ERROR_INTERNET_CANNOT_CONNECT}}) {
        try {
            CSystem::UploadFolderTreeToURL(Home("local").c_str(), c.server.c_str(), "pub", kUser, c.password, "*.*");
            // Reached only when no exception was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.server << " answered without an exception";
        } catch (const CInternetException& error) {
            EXPECT_EQ(error.m_dwError, c.error) << c.server;
            char text[256];
            EXPECT_TRUE(error.GetErrorMessage(text, sizeof text));
            // The message may be shown to users or logged, so the password must not appear in it.
            EXPECT_EQ(std::string(text).find(c.password), std::string::npos) << text;
        }
    }
    // Nothing may be created on the server before the login has succeeded, and the source must
    // stay.
    EXPECT_FALSE(fs::exists(Server() / "pub"));
    EXPECT_TRUE(fs::exists(m_root / "local" / "a.txt"));
}

TEST_F(SystemUploadTest, AFailureHalfWayNamesWhatFailedAndDeletesNothing) {
    fs::create_directories(Server() / "locked");
    fs::create_directories(Server() / "pub" / "locked");
    // Both locked folders exist before the server starts and are handed to it as the places where
    // it refuses changes.
    FtpServer server(Server().string(), kUser, kPassword, {(Server() / "locked").string(),
                                                           (Server() / "pub" / "locked").string()});
    ASSERT_NE(server.Port(), 0);
    MakeLocal("a.txt");
    MakeLocal("locked/b.txt");

    // -3 reports a file that could not be sent. The error path then names the local file, and
    // a.txt, sent before it, stays on the server.
    EXPECT_EQ(Upload(server, "pub"), -3);
    EXPECT_EQ(CSystem::GetLastSystemError(), ERROR_INTERNET_EXTENDED_ERROR);
    EXPECT_STREQ(CSystem::GetLastSystemErrorPath(), Home("local/locked/b.txt").c_str());
    ExpectArrived("a.txt", Server() / "pub");

    // -2 reports a remote folder that could not be made; here the error path holds only the name
    // of that folder, not its whole path.
    EXPECT_EQ(Upload(server, "locked/new"), -2) << "a folder the server will not create";
    EXPECT_STREQ(CSystem::GetLastSystemErrorPath(), "new");

    for (const char* file : {"a.txt", "locked/b.txt"}) EXPECT_TRUE(fs::exists(m_root / "local" / file)) << file;
}

}  // namespace
