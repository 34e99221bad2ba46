#include "tools/QvUserProfileStor.h"

CQvUserProfileStor::~CQvUserProfileStor() = default;

long CQvUserProfileStor::SetValue(LPCSTR name, LPCSTR value) {
    return CQvStorage::SetValue(CLSID_QvUserProfile, name, value);
}

long CQvUserProfileStor::GetValue(LPCSTR name, LPSTR buffer, UINT size) {
    return CQvStorage::GetValue(CLSID_QvUserProfile, name, buffer, size);
}
