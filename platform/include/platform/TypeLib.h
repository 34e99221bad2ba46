// Type libraries: the description of a module's classes, interfaces and
// enumerations, kept as a resource of the module (type "TYPELIB", name 1),
// read through ITypeLib and ITypeInfo, and registered in the registry store
// as the platform does.
//
// A module describes its library with a function that answers a
// TypeLibraryDescription, and puts that function in its resource table:
//     const TypeLibrarySource source = &DescribeLibrary;
//     VN_RESOURCE_TABLE({"TYPELIB", MAKEINTRESOURCEA(1), &source, sizeof source, 0x409})
// The function runs when the library is first loaded; one that throws makes
// every load fail with TYPE_E_CANTLOADLIBRARY. Dispatch.h makes the
// description of an automation class's interface from its member table.
//
// Only the members the system calls are declared, in the platform's order.
// Dispatch interfaces answer no implemented type: the platform's own library
// that describes IDispatch is not part of this layer.
#pragma once

#include "platform/Com.h"
#include "platform/ComClient.h"
#include "platform/Enumeration.h"

#include <string>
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
enum FUNCKIND { FUNC_VIRTUAL, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };
enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4, INVOKE_PROPERTYPUTREF = 8 };
enum VARKIND { VAR_PERINSTANCE, VAR_STATIC, VAR_CONST, VAR_DISPATCH };
enum CALLCONV {
    CC_FASTCALL,
    CC_CDECL,
    CC_MSCPASCAL,
    CC_PASCAL = CC_MSCPASCAL,
    CC_MACPASCAL,
    CC_STDCALL,
    CC_FPFASTCALL,
    CC_SYSCALL,
    CC_MPWCDECL,
    CC_MPWPASCAL,
    CC_MAX
};

constexpr WORD TYPEFLAG_FAPPOBJECT = 0x1;
constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
constexpr WORD TYPEFLAG_FLICENSED = 0x4;
constexpr WORD TYPEFLAG_FPREDECLID = 0x8;
constexpr WORD TYPEFLAG_FHIDDEN = 0x10;
constexpr WORD TYPEFLAG_FCONTROL = 0x20;
constexpr WORD TYPEFLAG_FDUAL = 0x40;
constexpr WORD TYPEFLAG_FNONEXTENSIBLE = 0x80;
constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;
constexpr WORD TYPEFLAG_FRESTRICTED = 0x200;
constexpr WORD TYPEFLAG_FAGGREGATABLE = 0x400;
constexpr WORD TYPEFLAG_FREPLACEABLE = 0x800;
constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;

constexpr WORD FUNCFLAG_FRESTRICTED = 0x1;
constexpr WORD FUNCFLAG_FSOURCE = 0x2;
constexpr WORD FUNCFLAG_FBINDABLE = 0x4;
constexpr WORD FUNCFLAG_FREQUESTEDIT = 0x8;
constexpr WORD FUNCFLAG_FDISPLAYBIND = 0x10;
constexpr WORD FUNCFLAG_FDEFAULTBIND = 0x20;
constexpr WORD FUNCFLAG_FHIDDEN = 0x40;
constexpr WORD FUNCFLAG_FUSESGETLASTERROR = 0x80;
constexpr WORD FUNCFLAG_FDEFAULTCOLLELEM = 0x100;
constexpr WORD FUNCFLAG_FUIDEFAULT = 0x200;
constexpr WORD FUNCFLAG_FNONBROWSABLE = 0x400;

constexpr INT IMPLTYPEFLAG_FDEFAULT = 0x1;
constexpr INT IMPLTYPEFLAG_FSOURCE = 0x2;
constexpr INT IMPLTYPEFLAG_FRESTRICTED = 0x4;
constexpr INT IMPLTYPEFLAG_FDEFAULTVTABLE = 0x8;

constexpr USHORT PARAMFLAG_NONE = 0x0;
constexpr USHORT PARAMFLAG_FIN = 0x1;
constexpr USHORT PARAMFLAG_FOUT = 0x2;
constexpr USHORT PARAMFLAG_FLCID = 0x4;
constexpr USHORT PARAMFLAG_FRETVAL = 0x8;
constexpr USHORT PARAMFLAG_FOPT = 0x10;
constexpr USHORT PARAMFLAG_FHASDEFAULT = 0x20;

constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

using HREFTYPE = DWORD;

struct ARRAYDESC;

// VT_PTR: lptdesc is the type pointed at; VT_USERDEFINED: hreftype names a
// type of the library (ITypeInfo::GetRefTypeInfo).
struct TYPEDESC {
    union {
        TYPEDESC* lptdesc;
        ARRAYDESC* lpadesc;
        HREFTYPE hreftype;
    };
    VARTYPE vt;
};

struct IDLDESC {
    ULONG_PTR dwReserved;
    USHORT wIDLFlags;
};

struct PARAMDESCEX {
    ULONG cBytes;
    VARIANTARG varDefaultValue;
};

struct PARAMDESC {
    PARAMDESCEX* pparamdescex;
    USHORT wParamFlags;
};

struct ELEMDESC {
    TYPEDESC tdesc;
    union {
        IDLDESC idldesc;
        PARAMDESC paramdesc;
    };
};

struct FUNCDESC {
    MEMBERID memid;
    SCODE* lprgscode;
    ELEMDESC* lprgelemdescParam;
    FUNCKIND funckind;
    INVOKEKIND invkind;
    CALLCONV callconv;
    SHORT cParams;
    SHORT cParamsOpt;
    SHORT oVft;
    SHORT cScodes;
    ELEMDESC elemdescFunc;
    WORD wFuncFlags;
};

struct VARDESC {
    MEMBERID memid;
    LPOLESTR lpstrSchema;
    union {
        ULONG oInst;
        VARIANT* lpvarValue;
    };
    ELEMDESC elemdescVar;
    WORD wVarFlags;
    VARKIND varkind;
};

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    DWORD dwReserved;
    MEMBERID memidConstructor;
    MEMBERID memidDestructor;
    LPOLESTR lpstrSchema;
    ULONG cbSizeInstance;
    TYPEKIND typekind;
    WORD cFuncs;
    WORD cVars;
    WORD cImplTypes;
    WORD cbSizeVft;
    WORD cbAlignment;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    TYPEDESC tdescAlias;
    IDLDESC idldescType;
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
    // TYPE_E_ELEMENTNOTFOUND for an index past the last function or variable.
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** function) = 0;
    virtual HRESULT GetVarDesc(UINT index, VARDESC** variable) = 0;
    // A function's name, then its parameters' names; a property put's value
    // has none. At most maxNames.
    virtual HRESULT GetNames(MEMBERID member, BSTR* names, UINT maxNames, UINT* count) = 0;
    // The reference of the index'th implemented (or inherited) type.
    virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* reference) = 0;
    virtual HRESULT GetImplTypeFlags(UINT index, INT* flags) = 0;
    // names[0] a member, the others its parameters (their positions);
    // DISP_E_UNKNOWNNAME, with MEMBERID_NIL in place, for a name not found.
    virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* members) = 0;
    // MEMBERID_NIL is the type itself; any out pointer may be null.
    virtual HRESULT GetDocumentation(MEMBERID member, BSTR* name, BSTR* text, DWORD* helpContext, BSTR* helpFile) = 0;
    // TYPE_E_ELEMENTNOTFOUND when the referenced type is not in the library.
    virtual HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo** info) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC* function) = 0;
    virtual void ReleaseVarDesc(VARDESC* variable) = 0;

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
    // Names of types and of their members, compared without regard to case;
    // a name found is written back in the library's spelling. hash is not
    // needed (0 will do).
    virtual HRESULT IsName(LPOLESTR name, ULONG hash, BOOL* found) = 0;
    // Up to *count types that hold the name (MEMBERID_NIL for a type's own
    // name); *count becomes the number found.
    virtual HRESULT FindName(LPOLESTR name, ULONG hash, ITypeInfo** infos, MEMBERID* members, USHORT* count) = 0;
    virtual void ReleaseTLibAttr(TLIBATTR* attributes) = 0;

protected:
    ~ITypeLib() = default;
};

inline constexpr IID IID_ITypeInfo = {0x00020401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ITypeLib = {0x00020402, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
_COM_SMARTPTR_TYPEDEF(ITypeInfo, IID_ITypeInfo);
_COM_SMARTPTR_TYPEDEF(ITypeLib, IID_ITypeLib);

// The automation marshaller that registered dispatch interfaces name.
inline constexpr CLSID CLSID_PSDispatch = {0x00020420, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr CLSID CLSID_PSOAInterface = {0x00020424, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// A value's type in a signature: an automation type, or one of the library's
// own types by name, an enumeration (then vt is VT_I4) or an interface
// (vt VT_DISPATCH; the signature holds a pointer to it).
struct TypeReference {
    VARTYPE vt = VT_EMPTY;
    std::string name;
};

struct ParameterDescription {
    std::string name;
    TypeReference type;
    USHORT flags = PARAMFLAG_FIN;
};

struct FunctionDescription {
    MEMBERID id;
    std::string name;
    INVOKEKIND kind;
    // A put's parameters end with the value, which has no name.
    std::vector<ParameterDescription> parameters;
    // VT_VOID for none.
    TypeReference result;
    WORD flags = 0;
    std::string help = {};
};

struct ConstantDescription {
    std::string name;
    LONG value;
    // What the constant means, when the library says.
    std::string help = {};
};

struct ImplementedType {
    ImplementedType(const GUID& guid, INT flags = 0) : guid(guid), flags(flags) {}
    GUID guid;
    INT flags;
};

struct TypeDescription {
    TYPEKIND kind;
    GUID guid;
    std::string name;
    // A class's interfaces, or an interface's base, in order.
    std::vector<ImplementedType> implemented;
    WORD flags;
    std::vector<FunctionDescription> functions = {};
    // An enumeration's constants.
    std::vector<ConstantDescription> constants = {};
    std::string help = {};
};

struct TypeLibraryDescription {
    GUID guid;
    std::string name;
    WORD majorVersion;
    WORD minorVersion;
    LCID lcid;
    std::vector<TypeDescription> types;
    std::string help = {};
};

using TypeLibrarySource = const TypeLibraryDescription& (*)();

// A signature's type as IDL writes it (long, BSTR, VARIANT_BOOL, IDispatch*),
// the library's own types by name (ILayout*, LayoutTypes); "?" for a
// reference the library cannot resolve.
std::string TypeDescriptionText(ITypeInfo* info, const TYPEDESC& type);

// The library's enumeration of an enumeration written with VN_ENUMERATION.
TypeDescription DescribeEnumeration(const EnumerationInfo& enumeration, REFGUID guid);
// std::logic_error naming what is wrong with a description: two types of one
// name or identifier, a signature that names a type the library lacks.
void CheckTypeLibrary(const TypeLibraryDescription& library);

constexpr HRESULT TYPE_E_REGISTRYACCESS = MakeHResult(0x8002801C);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeHResult(0x8002801D);

// Loads the module and reads its type library; the module stays loaded while
// the library object lives. TYPE_E_CANTLOADLIBRARY for a file that is no
// module or has no library. REGKIND_DEFAULT and REGKIND_REGISTER register it.
HRESULT LoadTypeLibEx(LPCOLESTR file, REGKIND kind, ITypeLib** library);
HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** library);
// The registered library of that identifier: the version of that major
// number with that minor number, else the greatest higher one; the file
// registered for the locale, else for its primary language, else for the
// neutral one, else for whichever language it is registered for.
// TYPE_E_LIBNOTREGISTERED when there is none.
HRESULT LoadRegTypeLib(REFGUID library, WORD majorVersion, WORD minorVersion, LCID lcid, ITypeLib** loaded);
// HKEY_CLASSES_ROOT\TypeLib\{library}\major.minor (hexadecimal) with the name,
// "<lcid>\win32" (the library's locale in hexadecimal) with the file, FLAGS
// and HELPDIR; and for each dispatch, dual or automation interface
// HKEY_CLASSES_ROOT\Interface\{iid} with its name, its marshaller and the
// library.
HRESULT RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpFolder);
// Removes what RegisterTypeLib wrote for that version; TYPE_E_REGISTRYACCESS
// when it is not registered.
HRESULT UnRegisterTypeLib(REFGUID library, WORD majorVersion, WORD minorVersion, LCID lcid, SYSKIND kind);
