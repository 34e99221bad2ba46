#include "tools/QvStorage.h"

const CLSID CLSID_QvOptions = {0x172609A6, 0xCA57, 0x11D2, {0x82, 0x74, 0x00, 0x10, 0xAD, 0x12, 0x25, 0x71}};
const CLSID CLSID_QvUserProfile = {0x172609A7, 0xCA57, 0x11D2, {0x82, 0x74, 0x00, 0x10, 0xAD, 0x12, 0x25, 0x71}};
const CLSID CLSID_QvPrivacy = {0x172609A8, 0xCA57, 0x11D2, {0x82, 0x74, 0x00, 0x10, 0xAD, 0x12, 0x25, 0x71}};
const CLSID CLSID_QvSecurity = {0x172609A9, 0xCA57, 0x11D2, {0x82, 0x74, 0x00, 0x10, 0xAD, 0x12, 0x25, 0x71}};

namespace {

// Runs call on a new store object of the class and releases it.
template <class Call>
long WithStore(CQvObject& client, REFCLSID clsid, Call call) {
    IQvStorage* store = nullptr;
    const long result = client.RequestInterface(clsid, IID_IQvStorage, reinterpret_cast<void**>(&store));
    if (FAILED(result)) return result;
    const long answer = call(*store);
    store->Release();
    return answer;
}

}  // namespace

CQvStorage::~CQvStorage() = default;

long CQvStorage::SetValue(REFCLSID clsid, LPCSTR name, LPCSTR value) {
    return WithStore(*this, clsid, [&](IQvStorage& store) { return store.SetValue(name, value); });
}

long CQvStorage::GetValue(REFCLSID clsid, LPCSTR name, LPSTR buffer, UINT size) {
    return WithStore(*this, clsid, [&](IQvStorage& store) { return store.GetValue(name, buffer, size); });
}
