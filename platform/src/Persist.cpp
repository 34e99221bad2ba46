#include "platform/Persist.h"

#include "platform/ComClient.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

_COM_SMARTPTR_TYPEDEF(IPersistStream, IID_IPersistStream);

struct ClassOrder {
    bool operator()(const CLSID& first, const CLSID& second) const {
        return std::memcmp(&first, &second, sizeof(CLSID)) < 0;
    }
};

class LoadableClasses {
public:
    void Allow(const CLSID& clsid, IClassFactory* factory) {
        std::lock_guard guard(m_mutex);
        m_factories[clsid] = factory;
    }
    bool Disallow(const CLSID& clsid) {
        std::lock_guard guard(m_mutex);
        return m_factories.erase(clsid) != 0;
    }
    IClassFactoryPtr Find(const CLSID& clsid) {
        std::lock_guard guard(m_mutex);
        auto found = m_factories.find(clsid);
        return found != m_factories.end() ? found->second : nullptr;
    }

private:
    std::mutex m_mutex;
    std::map<CLSID, IClassFactoryPtr, ClassOrder> m_factories;
};

LoadableClasses& Loadable() {
    static LoadableClasses classes;
    return classes;
}

void PutLE(BYTE* bytes, DWORD value, int width) {
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD GetLE(const BYTE* bytes, int width) {
    DWORD value = 0;
    for (int i = width; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

HRESULT WriteClassStm(IStream* stream, REFCLSID clsid) {
    if (!stream)
        return E_INVALIDARG;
    BYTE bytes[16];
    PutLE(bytes, clsid.Data1, 4);
    PutLE(bytes + 4, clsid.Data2, 2);
    PutLE(bytes + 6, clsid.Data3, 2);
    std::memcpy(bytes + 8, clsid.Data4, 8);
    return IStream_Write(stream, bytes, sizeof bytes);
}

HRESULT ReadClassStm(IStream* stream, CLSID* clsid) {
    if (!stream || !clsid)
        return E_INVALIDARG;
    BYTE bytes[16];
    HRESULT result = IStream_Read(stream, bytes, sizeof bytes);
    if (result == E_FAIL)
        return STG_E_READFAULT;
    if (FAILED(result))
        return result;
    clsid->Data1 = GetLE(bytes, 4);
    clsid->Data2 = static_cast<WORD>(GetLE(bytes + 4, 2));
    clsid->Data3 = static_cast<WORD>(GetLE(bytes + 6, 2));
    std::memcpy(clsid->Data4, bytes + 8, 8);
    return S_OK;
}

HRESULT OleSaveToStream(IPersistStream* object, IStream* stream) {
    if (!stream)
        return E_INVALIDARG;
    if (!object)
        return WriteClassStm(stream, CLSID_NULL);
    CLSID clsid{};
    HRESULT result = object->GetClassID(&clsid);
    if (SUCCEEDED(result))
        result = WriteClassStm(stream, clsid);
    if (SUCCEEDED(result))
        result = object->Save(stream, TRUE);
    return result;
}

HRESULT OleLoadFromStream(IStream* stream, REFIID iid, void** object) {
    if (!stream || !object)
        return E_INVALIDARG;
    *object = nullptr;
    CLSID clsid{};
    HRESULT result = ReadClassStm(stream, &clsid);
    if (FAILED(result))
        return result;
    IClassFactoryPtr factory = Loadable().Find(clsid);
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    IPersistStreamPtr persist;
    result = factory->CreateInstance(nullptr, IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(result))
        result = persist->Load(stream);
    if (SUCCEEDED(result))
        result = persist->QueryInterface(iid, object);
    return result;
}

HRESULT OleAllowLoadFromStream(REFCLSID clsid, IClassFactory* factory) {
    if (!factory)
        return E_INVALIDARG;
    Loadable().Allow(clsid, factory);
    return S_OK;
}

HRESULT OleDisallowLoadFromStream(REFCLSID clsid) { return Loadable().Disallow(clsid) ? S_OK : S_FALSE; }
