#include "platform/Internet.h"

CInternetSession::CInternetSession(LPCSTR, DWORD_PTR context, DWORD, LPCSTR, LPCSTR, DWORD) : m_context(context) {}

CInternetSession::~CInternetSession() { Close(); }

void CInternetSession::Close() {}

CFtpConnection* CInternetSession::GetFtpConnection(LPCSTR server, LPCSTR userName, LPCSTR password,
                                                   INTERNET_PORT port, BOOL passive) {
    return new CFtpConnection(server, userName, password, port, passive, m_context);
}
