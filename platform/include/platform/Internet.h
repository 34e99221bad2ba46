// The framework's Internet classes for FTP, over libcurl: parsing an address,
// a session, and an FTP connection with a current remote folder.
//
// The connection logs in when it is made (as the platform does) and keeps its
// control connection for the calls that follow. The password is kept only for
// the connection's life and never goes into an error text. Plain FTP sends it
// unencrypted.
#pragma once

#include "platform/Exception.h"
#include "platform/String.h"

#include <memory>

using INTERNET_PORT = WORD;
constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;
constexpr INTERNET_PORT INTERNET_DEFAULT_FTP_PORT = 21;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

// Service types of AfxParseURL.
constexpr DWORD AFX_INET_SERVICE_FTP = 1;
constexpr DWORD AFX_INET_SERVICE_GOPHER = 2;
constexpr DWORD AFX_INET_SERVICE_HTTP = 3;
constexpr DWORD AFX_INET_SERVICE_UNK = 0x1000;
constexpr DWORD AFX_INET_SERVICE_FILE = AFX_INET_SERVICE_UNK + 1;
constexpr DWORD AFX_INET_SERVICE_NEWS = AFX_INET_SERVICE_UNK + 5;
constexpr DWORD AFX_INET_SERVICE_NNTP = AFX_INET_SERVICE_UNK + 6;
constexpr DWORD AFX_INET_SERVICE_TELNET = AFX_INET_SERVICE_UNK + 8;
constexpr DWORD AFX_INET_SERVICE_HTTPS = AFX_INET_SERVICE_UNK + 11;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD PRE_CONFIG_INTERNET_ACCESS = INTERNET_OPEN_TYPE_PRECONFIG;
constexpr DWORD FTP_TRANSFER_TYPE_ASCII = 0x1;
constexpr DWORD FTP_TRANSFER_TYPE_BINARY = 0x2;

// "scheme://[user[:password]@]server[:port][/object]" of a known scheme: the
// server without credentials or port, the object with its leading '/' ("/"
// when none) and the port (the scheme's default when none is given). FALSE for
// empty text, text that is no address, or a scheme it does not know.
BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port);

class CInternetException : public CException {
public:
    CInternetException(DWORD error, DWORD_PTR context);

    // The platform's text of the error code; never the credentials.
    BOOL GetErrorMessage(LPSTR text, UINT maxLength, UINT* helpContext = nullptr) const override;

    DWORD m_dwError;
    DWORD_PTR m_dwContext;
};

[[noreturn]] void AfxThrowInternetException(DWORD_PTR context, DWORD error);

class CFtpConnection;

class CInternetSession {
public:
    // Proxies and flags are not used: connections go straight to the server.
    explicit CInternetSession(LPCSTR agent = nullptr, DWORD_PTR context = 1,
                              DWORD accessType = PRE_CONFIG_INTERNET_ACCESS, LPCSTR proxyName = nullptr,
                              LPCSTR proxyBypass = nullptr, DWORD flags = 0);
    virtual ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    void Close();
    // Connects and logs in (anonymously without a user). Port 0 is the port a
    // server text "host:port" names, else 21. Throws CInternetException when
    // the server cannot be reached or refuses the login. The caller deletes
    // the connection.
    CFtpConnection* GetFtpConnection(LPCSTR server, LPCSTR userName = nullptr, LPCSTR password = nullptr,
                                     INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER, BOOL passive = FALSE);
    DWORD_PTR GetContext() const { return m_context; }

private:
    DWORD_PTR m_context;
};

// Calls answer FALSE with the last error set: ERROR_INTERNET_EXTENDED_ERROR
// for a server's refusal, the connection errors for a lost connection, a file
// error for a local file that cannot be read, ERROR_INVALID_NAME for a remote
// name holding a line end.
class CFtpConnection {
public:
    virtual ~CFtpConnection();
    CFtpConnection(const CFtpConnection&) = delete;
    CFtpConnection& operator=(const CFtpConnection&) = delete;

    // Relative to the current folder, or from the login folder with a leading
    // '/'; ".." never leaves the login folder.
    BOOL SetCurrentDirectory(LPCSTR directory);
    BOOL GetCurrentDirectory(CString& directory) const;
    BOOL CreateDirectory(LPCSTR directory);
    BOOL PutFile(LPCSTR localFile, LPCSTR remoteFile, DWORD flags = FTP_TRANSFER_TYPE_BINARY, DWORD_PTR context = 1);
    // Logs out; later calls fail with ERROR_INTERNET_CONNECTION_ABORTED.
    void Close();
    CString GetServerName() const;

private:
    friend class CInternetSession;
    struct Link;
    CFtpConnection(LPCSTR server, LPCSTR userName, LPCSTR password, INTERNET_PORT port, BOOL passive,
                   DWORD_PTR context);

    std::unique_ptr<Link> m_link;
};
