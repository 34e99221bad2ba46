// A stand-in for the outside value-store server: an in-process module whose
// objects of any class keep named texts, one store per class, for as long as
// the module stays loaded. Get answers 0 for a value, 1 for a missing one (an
// empty text), and cuts the text to the buffer.
#include "platform/SingleInterface.h"
#include "tools/QvStorage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace {

using StoreKey = std::tuple<unsigned long, unsigned short, unsigned short, std::string>;

std::map<StoreKey, std::string>& Values() {
    static std::map<StoreKey, std::string> values;
    return values;
}

// An object of one interface that deletes itself on its last release.
template <class Interface, const IID& own>
class Counted : public Interface {
public:
    virtual ~Counted() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return QuerySingleInterface<Interface>(this, own, iid, object);
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

private:
    ULONG m_refs = 0;
};

class Store final : public Counted<IQvStorage, IID_IQvStorage> {
public:
    explicit Store(REFCLSID clsid) : m_clsid(clsid) {}

    long GetValue(LPCSTR name, LPSTR buffer, UINT size) override {
        const auto found = Values().find(KeyOf(name));
        const std::string text = found == Values().end() ? std::string() : found->second;
        if (size > 0) {
            const size_t length = std::min<size_t>(text.size(), size - 1);
            std::memcpy(buffer, text.data(), length);
            buffer[length] = '\0';
        }
        return found == Values().end() ? 1 : 0;
    }
    long SetValue(LPCSTR name, LPCSTR value) override {
        Values()[KeyOf(name)] = value;
        return 0;
    }

private:
    StoreKey KeyOf(LPCSTR name) const { return {m_clsid.Data1, m_clsid.Data2, m_clsid.Data3, name}; }

    CLSID m_clsid;
};

class Factory final : public Counted<IClassFactory, IID_IClassFactory> {
public:
    explicit Factory(REFCLSID clsid) : m_clsid(clsid) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        Store* store = new Store(m_clsid);
        store->AddRef();
        const HRESULT result = store->QueryInterface(iid, object);
        store->Release();
        return result;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    CLSID m_clsid;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                             LPVOID* object) {
    Factory* factory = new Factory(clsid);
    factory->AddRef();
    const HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}
