// The FTP connection over one libcurl handle: the handle keeps the logged-in
// control connection between calls, and each call names its remote folder by
// the units this connection keeps as its current folder.
#include "platform/Handles.h"
#include "platform/Internet.h"

#include "Curl.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Folds libcurl's many outcomes into the few codes callers expect. Refusals and odd replies in the
// FTP dialogue itself share ERROR_INTERNET_EXTENDED_ERROR, dropped transfers share
// ERROR_INTERNET_CONNECTION_ABORTED, and a code not listed becomes ERROR_INTERNET_INTERNAL_ERROR.
DWORD ErrorOf(CURLcode code) {
    switch (code) {
    case CURLE_OK: return ERROR_SUCCESS;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_COULDNT_RESOLVE_HOST: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_LOGIN_DENIED: return ERROR_INTERNET_LOGIN_FAILURE;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_WEIRD_SERVER_REPLY: return ERROR_INTERNET_EXTENDED_ERROR;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

// FTP commands end at a line end, so a CR or LF inside a name or password would start a second
// command. Callers refuse such text before it reaches the handle.
bool HoldsLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// "host:port" takes its port when none is given; an IPv6 address is bracketed.
void SplitServer(const std::string& server, INTERNET_PORT port, std::string& host, INTERNET_PORT& usedPort) {
    host = server;
    usedPort = port;
    const size_t colon = server.rfind(':');
    const bool bracketed = !server.empty() && server.front() == '[';
    // A colon marks a port only if it follows "]" or is the sole colon. "host:2121" splits at
    // index 4, while "::1" has two colons and is an address as a whole.
    const bool hostPort = colon != std::string::npos && (bracketed ? server[colon - 1] == ']' : server.find(':') == colon);
    if (hostPort) {
        host = server.substr(0, colon);
        const std::string digits = server.substr(colon + 1);
        // A port passed by the caller wins, and the one in the text is then just cut off the host.
        // The digit check and the limit of five digits keep std::stoul from throwing.
        if (usedPort == INTERNET_INVALID_PORT_NUMBER && !digits.empty() &&
            digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 5)
            usedPort = static_cast<INTERNET_PORT>(std::stoul(digits));
    } else if (colon != std::string::npos && !bracketed) {
        // Without brackets the address's own colons would run into the ":port" that UrlOf appends;
        // "::1" becomes "[::1]".
        host = "[" + server + "]";
    }
    if (usedPort == INTERNET_INVALID_PORT_NUMBER)
        usedPort = INTERNET_DEFAULT_FTP_PORT;
}

// A local file read by the upload.
struct UploadSource {
    HANDLE file;
    // Keeps the reason of a failed local read, which would otherwise be lost behind libcurl's code
    // for an aborted callback.
    DWORD error = ERROR_SUCCESS;
};

// libcurl calls this repeatedly for the next piece of the upload. Returning 0 at the end of the
// file finishes the body, and a short count is allowed, so one read can be capped at 1 MiB.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* data) {
    auto* source = static_cast<UploadSource*>(data);
    DWORD done = 0;
    if (!ReadFile(source->file, buffer, static_cast<DWORD>(std::min<size_t>(size * count, 1 << 20)), &done, nullptr)) {
        source->error = GetLastError();
        return CURL_READFUNC_ABORT;
    }
    return done;
}

}  // namespace

struct CFtpConnection::Link {
    CURL* curl = nullptr;
    CString server;
    std::string host;
    INTERNET_PORT port = INTERNET_DEFAULT_FTP_PORT;
    bool hasUser = false;
    std::string user;
    std::string password;
    bool passive = false;
    // The current folder as plain, unescaped units, outermost first; empty means the folder the
    // login lands in.
    std::vector<std::string> folder;

    ~Link() { Close(); }

    // Can run twice, from an explicit close and again from the destructor, because the handle is
    // nulled. The password is overwritten before clear(), which by itself would leave its
    // characters in the buffer.
    void Close() {
        if (curl != nullptr)
            curl_easy_cleanup(curl);
        curl = nullptr;
        std::fill(password.begin(), password.end(), '\0');
        password.clear();
    }

    // Each unit is escaped by itself and ends in "/", so the slashes between units stay
    // separators. Units {"a b", "c"} with file "d" give the path "/a%20b/c/d"; without a file the
    // URL ends in "/" and names a folder.
    std::string UrlOf(const std::vector<std::string>& units, const std::string& file = {}) const {
        std::string url = "ftp://" + host + ":" + std::to_string(port) + "/";
        for (const std::string& unit : units)
            url += Escaped(unit) + "/";
        return url + Escaped(file);
    }

    std::string Escaped(const std::string& text) const {
        char* escaped = curl_easy_escape(curl, text.c_str(), static_cast<int>(text.size()));
        std::string copy = escaped != nullptr ? escaped : "";
        // The escaped text belongs to libcurl and has to go back through curl_free, hence the
        // copy.
        curl_free(escaped);
        return copy;
    }

    // Sets up the next request on the kept handle; the control connection stays.
    void Prepare(const std::string& url) {
        // Drops the options of the previous request, such as the upload callback or the command
        // list, whose pointers are no longer valid by now. Live connections survive a reset, so
        // the login isn't repeated.
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        // Only the caller's server sees the credentials: no proxy from the environment.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        // Keeps libcurl from using signals for timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
        if (hasUser) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
        }
        // "-" asks for active mode on the machine's default address; without this option libcurl
        // uses passive mode.
        if (!passive)
            curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    }

    // The request's answer as the platform's code, also set as the last error.
    DWORD Perform() {
        const DWORD error = ErrorOf(curl_easy_perform(curl));
        SetLastError(error);
        return error;
    }

    // Enters the folder on the server (which proves it exists).
    DWORD Visit(const std::vector<std::string>& units) {
        Prepare(UrlOf(units));
        // No listing is transferred; changing into the folder is the whole request.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        return Perform();
    }

    bool Usable() {
        if (curl == nullptr)
            SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
        return curl != nullptr;
    }
};

CFtpConnection::CFtpConnection(LPCSTR server, LPCSTR userName, LPCSTR password, INTERNET_PORT port, BOOL passive,
                               DWORD_PTR context)
    : m_link(std::make_unique<Link>()) {
    // Has to come before curl_easy_init, the first libcurl call made here.
    EnsureCurl();
    Link& link = *m_link;
    link.server = server != nullptr ? server : "";
    SplitServer(static_cast<LPCSTR>(link.server), port, link.host, link.port);
    link.hasUser = userName != nullptr;
    link.user = userName != nullptr ? userName : "";
    link.password = password != nullptr ? password : "";
    link.passive = passive != FALSE;
    link.curl = curl_easy_init();
    if (link.curl == nullptr)
        AfxThrowInternetException(context, ERROR_INTERNET_INTERNAL_ERROR);
    // Visiting the empty unit list connects and logs in, so wrong credentials show up in the
    // constructor and not at the first transfer.
    const DWORD error = HoldsLineEnd(link.user) || HoldsLineEnd(link.password) ? ERROR_INTERNET_LOGIN_FAILURE
                                                                                 : link.Visit({});
    if (error != ERROR_SUCCESS) {
        link.Close();
        AfxThrowInternetException(context, error);
    }
}

// Defaulted here, where Link is a complete type, as the unique_ptr needs to delete it.
CFtpConnection::~CFtpConnection() = default;

void CFtpConnection::Close() { m_link->Close(); }

CString CFtpConnection::GetServerName() const { return m_link->server; }

// Works out the new folder locally, then has the server confirm it. From {"a", "b"}, "../c" pops
// "b" and pushes "c", giving {"a", "c"}. Empty units and "." are skipped, and ".." at the top
// stays there.
BOOL CFtpConnection::SetCurrentDirectory(LPCSTR directory) {
    if (!m_link->Usable())
        return FALSE;
    std::string text = directory != nullptr ? directory : "";
    if (HoldsLineEnd(text)) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    std::vector<std::string> units = text.starts_with('/') ? std::vector<std::string>() : m_link->folder;
    // The bound includes text.size(), so an empty text takes one round with an empty unit; the
    // start = end + 1 after the last unit ends the loop.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('/', start), text.size());
        const std::string unit = text.substr(start, end - start);
        if (unit == "..") {
            if (!units.empty())
                units.pop_back();
        } else if (!unit.empty() && unit != ".") {
            units.push_back(unit);
        }
        start = end + 1;
    }
    if (m_link->Visit(units) != ERROR_SUCCESS)
        return FALSE;
    // Stored only after the server accepted it, so a failed change leaves the old folder in force.
    m_link->folder = std::move(units);
    return TRUE;
}

// Answers from the kept units without asking the server, so it also works after Close().
BOOL CFtpConnection::GetCurrentDirectory(CString& directory) const {
    std::string text;
    for (const std::string& unit : m_link->folder)
        text += "/" + unit;
    directory = text.empty() ? "/" : text.c_str();
    return TRUE;
}

BOOL CFtpConnection::CreateDirectory(LPCSTR directory) {
    if (!m_link->Usable())
        return FALSE;
    const std::string name = directory != nullptr ? directory : "";
    if (name.empty() || HoldsLineEnd(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    Link& link = *m_link;
    curl_slist* commands = curl_slist_append(nullptr, ("MKD " + name).c_str());
    link.Prepare(link.UrlOf(link.folder));
    curl_easy_setopt(link.curl, CURLOPT_NOBODY, 1L);
    // Post-quote commands run after libcurl has entered the URL's folder, so a relative name is
    // created inside the current folder. The name goes into the command unescaped.
    curl_easy_setopt(link.curl, CURLOPT_POSTQUOTE, commands);
    const DWORD error = link.Perform();
    // libcurl doesn't copy the list, so it is freed only once the request is over.
    curl_slist_free_all(commands);
    return error == ERROR_SUCCESS;
}

BOOL CFtpConnection::PutFile(LPCSTR localFile, LPCSTR remoteFile, DWORD flags, DWORD_PTR) {
    if (!m_link->Usable())
        return FALSE;
    const std::string remote = remoteFile != nullptr ? remoteFile : "";
    if (remote.empty() || HoldsLineEnd(remote)) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    // Opened before the request is prepared, so a missing local file fails without any traffic to
    // the server.
    UploadSource source{CreateFileA(localFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)};
    if (source.file == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size{};
    GetFileSizeEx(source.file, &size);
    Link& link = *m_link;
    link.Prepare(link.UrlOf(link.folder, remote));
    curl_easy_setopt(link.curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(link.curl, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(link.curl, CURLOPT_READDATA, &source);
    curl_easy_setopt(link.curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size.QuadPart));
    curl_easy_setopt(link.curl, CURLOPT_TRANSFERTEXT, (flags & FTP_TRANSFER_TYPE_ASCII) != 0 ? 1L : 0L);
    const DWORD error = link.Perform();
    CloseHandle(source.file);
    // An aborted read reaches Perform as ERROR_INTERNET_INTERNAL_ERROR; the local file's own error
    // replaces it as the last error.
    if (source.error != ERROR_SUCCESS)
        SetLastError(source.error);
    return error == ERROR_SUCCESS;
}
