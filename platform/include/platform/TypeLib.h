// Type libraries as a module makes them: the description of its classes,
// interfaces and enumerations, kept as a resource of the module (type
// "TYPELIB", name 1), read through ITypeLib and ITypeInfo (TypeInfo.h), and
// registered in the registry store as the platform does.
//
// A module describes its library with a function that answers a
// TypeLibraryDescription, and puts that function in its resource table:
//     const TypeLibrarySource source = &DescribeLibrary;
//     VN_RESOURCE_TABLE({"TYPELIB", MAKEINTRESOURCEA(1), &source, sizeof source, 0x409})
// The function runs when the library is first loaded; one that throws makes
// every load fail with TYPE_E_CANTLOADLIBRARY. Dispatch.h makes the
// description of an automation class's interface from its member table.
//
// Dispatch interfaces answer no implemented type: the platform's own library
// that describes IDispatch is not part of this layer.
#pragma once

#include "platform/Enumeration.h"
#include "platform/TypeInfo.h"

#include <string>
#include <vector>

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
// HKEY_CLASSES_ROOT\TypeLib\{library}\major.minor (hexadecimal) with the name,
// "<lcid>\win32" (the library's locale in hexadecimal) with the file, FLAGS
// and HELPDIR; and for each dispatch, dual or automation interface
// HKEY_CLASSES_ROOT\Interface\{iid} with its name, its marshaller and the
// library.
HRESULT RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpFolder);
// Removes what RegisterTypeLib wrote for that version; TYPE_E_REGISTRYACCESS
// when it is not registered.
HRESULT UnRegisterTypeLib(REFGUID library, WORD majorVersion, WORD minorVersion, LCID lcid, SYSKIND kind);
