// CSystem: FTP upload of a local folder tree through the framework's Internet
// classes.
#include "tools/System.h"

#include "platform/Internet.h"

#include <memory>

namespace {

constexpr int kUploaded = 0;
constexpr int kCannotEnter = -1;
constexpr int kCannotCreate = -2;
constexpr int kCannotSend = -3;

int Failure(int result, const CPathEx& path) {
    CSystem::SetLastSystemError();
    CSystem::SetLastSystemErrorPath(path);
    return result;
}

// Enters the remote subfolder of the current one, creating it when it cannot
// be entered.
int EnterOrCreate(CFtpConnection& connection, const CString& name) {
    if (connection.SetCurrentDirectory(name)) return kUploaded;
    if (!connection.CreateDirectory(name)) return Failure(kCannotCreate, CPathEx(name));
    if (!connection.SetCurrentDirectory(name)) return Failure(kCannotEnter, CPathEx(name));
    return kUploaded;
}

bool IsDotName(const CString& name) { return name == "." || name == ".."; }

struct ConnectionCloser {
    void operator()(CFtpConnection* connection) const {
        connection->Close();
        delete connection;
    }
};

}  // namespace

bool CSystem::IsValidServiceURL(CPathEx url, CDWordArray* services) {
    DWORD service = 0;
    CString server;
    CString object;
    INTERNET_PORT port = 0;
    if (!AfxParseURL(url, service, server, object, port)) return false;
    if (services == nullptr) return true;
    for (int index = 0; index < services->GetSize(); ++index) {
        if (services->GetAt(index) == service) return true;
    }
    return false;
}

bool CSystem::IsValidServiceURLForUpload(CPathEx url) {
    CDWordArray services;
    services.Add(AFX_INET_SERVICE_FTP);
    return IsValidServiceURL(url, &services);
}

bool CSystem::BuildTargetURL(CPathEx& url, CPathEx& remoteFolder) {
    if (!IsValidServiceURLForUpload(url)) return false;
    DWORD service = 0;
    CString server;
    CString object;
    INTERNET_PORT port = 0;
    AfxParseURL(url, service, server, object, port);
    // An address that names another port than FTP's must keep it, or the
    // upload would go to another server.
    if (port != INTERNET_DEFAULT_FTP_PORT) {
        CString withPort;
        withPort.Format("%s:%u", static_cast<LPCSTR>(server), static_cast<unsigned>(port));
        server = withPort;
    }
    CPathEx path(object);
    path.RemoveFirstSlash(true);
    path.RemoveLastSlash(true);
    url = CPathEx(server);
    if (remoteFolder.IsEmpty()) remoteFolder = path;
    return true;
}

int CSystem::UploadFolderTreeToURL(CPathEx localFolder, CPathEx server, CPathEx remoteFolder, CString user,
                                   CString password, CStringEx patterns) {
    ResetLastSystemError();
    CInternetSession session(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
    std::unique_ptr<CFtpConnection, ConnectionCloser> connection(
        session.GetFtpConnection(server, user, password, INTERNET_INVALID_PORT_NUMBER, FALSE));
    if (!connection) return kCannotEnter;
    CStringList units;
    remoteFolder.GetUnits(units, '/');
    for (POSITION position = units.GetHeadPosition(); position != nullptr;) {
        const int entered = EnterOrCreate(*connection, units.GetNext(position));
        if (entered != kUploaded) return entered;
    }
    return UploadFolderTreeToConnection(localFolder, connection.get(), patterns, CPathEx());
}

int CSystem::UploadFolderTreeToConnection(CPathEx localFolder, CFtpConnection* connection, CStringEx patterns,
                                          CPathEx remoteRelative) {
    ResetLastSystemError();
    CStringList files;
    GetFileList(localFolder, files, patterns, 0xFFFFFFEF, FILE_ATTRIBUTE_DIRECTORY, false);
    for (POSITION position = files.GetHeadPosition(); position != nullptr;) {
        const CString name = files.GetNext(position);
        const CPathEx local(localFolder ^ name);
        if (!connection->PutFile(local, name, FTP_TRANSFER_TYPE_BINARY, 1)) return Failure(kCannotSend, local);
    }
    CStringList folders;
    GetFileList(localFolder, folders, patterns, FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY, false);
    for (POSITION position = folders.GetHeadPosition(); position != nullptr;) {
        const CString name = folders.GetNext(position);
        if (IsDotName(name)) continue;
        const int entered = EnterOrCreate(*connection, name);
        if (entered != kUploaded) return entered;
        CPathEx relative(remoteRelative ^ name);
        relative.RemoveFirstSlash(false);
        relative.RemoveLastSlash(false);
        const int result = UploadFolderTreeToConnection(CPathEx(localFolder ^ name), connection, "*.*", relative);
        if (result < 0) return result;
        connection->SetCurrentDirectory("..");
    }
    return kUploaded;
}
