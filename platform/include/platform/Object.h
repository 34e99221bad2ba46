// The framework's object base with run-time classes: a class declared with
// the DECLARE_/IMPLEMENT_ macros knows its name and base (IsKindOf), may be
// created by name (DYNCREATE) and stored in an archive with its schema
// (SERIAL).
#pragma once

#include "platform/Base.h"

class CArchive;
class CObject;

// The schema bit that lets a class read older schemas itself.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF for classes that cannot be stored
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // Null (and nothing made) for a class without DYNCREATE or SERIAL.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;

    // Classes of every loaded module that implemented one, by exact name.
    static const CRuntimeClass* FromName(LPCSTR className);
    static CObject* CreateObject(LPCSTR className);
};

// Keeps a class findable by name while its module is loaded.
class CRuntimeClassRegistration {
public:
    explicit CRuntimeClassRegistration(const CRuntimeClass* runtimeClass);
    ~CRuntimeClassRegistration();
    CRuntimeClassRegistration(const CRuntimeClassRegistration&) = delete;
    CRuntimeClassRegistration& operator=(const CRuntimeClassRegistration&) = delete;

private:
    const CRuntimeClass* m_class;
};

class CObject {
public:
    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
    BOOL IsSerializable() const;
    // Stores or loads the object's data; CObject has none.
    virtual void Serialize(CArchive& archive);

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                 \
public:                                             \
    static const CRuntimeClass class##class_name;   \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)  \
    DECLARE_DYNCREATE(class_name)   \
    friend CArchive& operator>>(CArchive& archive, class_name*& object);

#define VN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                                   \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)),       \
                                                         schema, create, &base_class_name::class##base_class_name}; \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }                     \
    static const CRuntimeClassRegistration vnRuntimeClass##class_name(&class_name::class##class_name);

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    VN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                           \
    CObject* class_name::CreateObject() { return new class_name; }                \
    VN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// Loading checks the stored object against the class and throws
// CArchiveException::badClass for another.
#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                             \
    CObject* class_name::CreateObject() { return new class_name; }                                        \
    VN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)             \
    CArchive& operator>>(CArchive& archive, class_name*& object) {                                        \
        object = static_cast<class_name*>(archive.ReadObject(RUNTIME_CLASS(class_name)));                 \
        return archive;                                                                                   \
    }
