// AfxParseURL over libcurl's address parser.
#include "platform/Internet.h"

#include "Curl.h"

#include <cstring>
#include <memory>
#include <string>

void EnsureCurl() {
    static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)started;
}

namespace {

struct Service {
    const char* scheme;
    DWORD type;
    INTERNET_PORT port;
};

constexpr Service services[] = {
    {"ftp", AFX_INET_SERVICE_FTP, INTERNET_DEFAULT_FTP_PORT},
    {"gopher", AFX_INET_SERVICE_GOPHER, 70},
    {"http", AFX_INET_SERVICE_HTTP, INTERNET_DEFAULT_HTTP_PORT},
    {"https", AFX_INET_SERVICE_HTTPS, INTERNET_DEFAULT_HTTPS_PORT},
    {"file", AFX_INET_SERVICE_FILE, 0},
    {"news", AFX_INET_SERVICE_NEWS, 119},
    {"nntp", AFX_INET_SERVICE_NNTP, 119},
    {"telnet", AFX_INET_SERVICE_TELNET, 23},
};

const Service* ServiceOf(const char* scheme) {
    for (const Service& service : services)
        if (strcasecmp(service.scheme, scheme) == 0)
            return &service;
    return nullptr;
}

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// One part of the parsed address; empty when it has none.
std::string PartOf(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK)
        return {};
    std::string copy = text;
    curl_free(text);
    return copy;
}

}  // namespace

BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port) {
    serviceType = AFX_INET_SERVICE_UNK;
    if (url == nullptr || *url == '\0' || std::strstr(url, "://") == nullptr)
        return FALSE;
    EnsureCurl();
    UrlHandle parsed(curl_url(), &curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return FALSE;
    const Service* service = ServiceOf(PartOf(parsed.get(), CURLUPART_SCHEME).c_str());
    if (service == nullptr)
        return FALSE;
    const std::string portText = PartOf(parsed.get(), CURLUPART_PORT);
    std::string path = PartOf(parsed.get(), CURLUPART_PATH, CURLU_URLDECODE);
    serviceType = service->type;
    server = PartOf(parsed.get(), CURLUPART_HOST).c_str();
    object = path.empty() ? "/" : path.c_str();
    port = portText.empty() ? service->port : static_cast<INTERNET_PORT>(std::stoul(portText));
    return TRUE;
}
