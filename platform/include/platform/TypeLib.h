// Type libraries: the description of a module's classes and interfaces, kept
// as a resource of the module (type "TYPELIB", name 1), read through ITypeLib
// and ITypeInfo, and registered in the registry store as the platform does.
//
// A module declares its library as a TypeLibraryDescription and puts it in its
// resource table:
//     VN_RESOURCE_TABLE({"TYPELIB", MAKEINTRESOURCEA(1), &library, sizeof library})
// Only the members the system calls are declared, in the platform's order.
#pragma once

#include "platform/Com.h"

#include <vector>

enum TYPEKIND {
    TKIND_ENUM,
    TKIND_RECORD,
    TKIND_MODULE,
    TKIND_INTERFACE,
    TKIND_DISPATCH,
    TKIND_COCLASS,
    TKIND_ALIAS,
    TKIND_UNION,
    TKIND_MAX
};
enum REGKIND { REGKIND_DEFAULT, REGKIND_REGISTER, REGKIND_NONE };
enum SYSKIND { SYS_WIN16, SYS_WIN32, SYS_MAC, SYS_WIN64 };

constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
constexpr WORD TYPEFLAG_FDUAL = 0x40;
constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;

using HREFTYPE = DWORD;

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    TYPEKIND typekind;
    WORD cFuncs;
    WORD cVars;
    WORD cImplTypes;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
};

struct TLIBATTR {
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    WORD wLibFlags;
};

struct ITypeLib;

struct ITypeInfo : IUnknown {
    virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
    // The reference of the index'th implemented (or inherited) type.
    virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* reference) = 0;
    // TYPE_E_ELEMENTNOTFOUND when the referenced type is not in the library.
    virtual HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo** info) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;

protected:
    ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown {
    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** info) = 0;
    virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) = 0;
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;
    virtual HRESULT GetLibAttr(TLIBATTR** attributes) = 0;
    // index -1 is the library itself; any out pointer may be null.
    virtual HRESULT GetDocumentation(INT index, BSTR* name, BSTR* text, DWORD* helpContext, BSTR* helpFile) = 0;
    virtual void ReleaseTLibAttr(TLIBATTR* attributes) = 0;

protected:
    ~ITypeLib() = default;
};

inline constexpr IID IID_ITypeInfo = {0x00020401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ITypeLib = {0x00020402, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The automation marshaller that registered dispatch interfaces name.
inline constexpr CLSID CLSID_PSDispatch = {0x00020420, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr CLSID CLSID_PSOAInterface = {0x00020424, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct TypeDescription {
    TYPEKIND kind;
    GUID guid;
    const char* name;
    // A class's interfaces, or an interface's base, in order.
    std::vector<GUID> implemented;
    WORD flags;
};

struct TypeLibraryDescription {
    GUID guid;
    const char* name;
    WORD majorVersion;
    WORD minorVersion;
    LCID lcid;
    std::vector<TypeDescription> types;
};

// Loads the module and reads its type library; the module stays loaded while
// the library object lives. TYPE_E_CANTLOADLIBRARY for a file that is no
// module or has no library. REGKIND_DEFAULT and REGKIND_REGISTER register it.
HRESULT LoadTypeLibEx(LPCOLESTR file, REGKIND kind, ITypeLib** library);
HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** library);
// HKEY_CLASSES_ROOT\TypeLib\{library}\major.minor (hexadecimal) with the name,
// "0\win32" with the file and FLAGS and HELPDIR; and for each dispatch, dual or
// automation interface HKEY_CLASSES_ROOT\Interface\{iid} with its name, its
// marshaller and the library.
HRESULT RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpFolder);
// Removes what RegisterTypeLib wrote for that version; TYPE_E_REGISTRYACCESS
// when it is not registered.
constexpr HRESULT TYPE_E_REGISTRYACCESS = MakeHResult(0x8002801C);
HRESULT UnRegisterTypeLib(REFGUID library, WORD majorVersion, WORD minorVersion, LCID lcid, SYSKIND kind);
