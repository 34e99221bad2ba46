// Run-time classes and the list of those that modules implemented.
#include "platform/Object.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Lists the registered classes without owning them. The mutex covers each call, but a pointer
// returned by Find stays valid only as long as the class itself does.
class RuntimeClassList {
public:
    static RuntimeClassList& Instance() {
        static RuntimeClassList list;
        return list;
    }
    void Add(const CRuntimeClass* runtimeClass) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_classes.push_back(runtimeClass);
    }
    void Remove(const CRuntimeClass* runtimeClass) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Removal goes by address, so another class registered under the same name stays.
        std::erase(m_classes, runtimeClass);
    }
    const CRuntimeClass* Find(LPCSTR name) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = std::find_if(m_classes.begin(), m_classes.end(), [&](const CRuntimeClass* runtimeClass) {
            // Names are case-sensitive, and among duplicates the one registered first wins.
            return std::strcmp(runtimeClass->m_lpszClassName, name) == 0;
        });
        return found != m_classes.end() ? *found : nullptr;
    }

private:
    std::mutex m_lock;
    std::vector<const CRuntimeClass*> m_classes;
};

}  // namespace

// A class without a creation function gives null, the same result as an unknown name in the
// overload below.
CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // Starts at the class itself, so a class counts as derived from itself. A null base matches
    // nothing and gives FALSE.
    for (const CRuntimeClass* runtimeClass = this; runtimeClass != nullptr; runtimeClass = runtimeClass->m_pBaseClass)
        if (runtimeClass == base) return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
    if (className == nullptr) return nullptr;
    // The root class is answered without the list, so it is found whether or not it was
    // registered.
    if (std::strcmp(className, CObject::classCObject.m_lpszClassName) == 0) return &CObject::classCObject;
    return RuntimeClassList::Instance().Find(className);
}

CObject* CRuntimeClass::CreateObject(LPCSTR className) {
    const CRuntimeClass* runtimeClass = FromName(className);
    return runtimeClass != nullptr ? runtimeClass->CreateObject() : nullptr;
}

// Membership lasts as long as this object, and the class must live at least as long.
CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass* runtimeClass) : m_class(runtimeClass) {
    RuntimeClassList::Instance().Add(runtimeClass);
}

CRuntimeClassRegistration::~CRuntimeClassRegistration() { RuntimeClassList::Instance().Remove(m_class); }
