// Prints the type library of a module, read through ITypeLib and ITypeInfo as
// any client reads it:
//
//     typelib_print text <module> [<output>]     the library as Markdown
//     typelib_print header <module> [<output>]   a C++ header for its clients
//
// The header declares, in a namespace of the library's name, its identifier,
// the identifiers of its classes and interfaces, each interface's DISPIDs in
// a namespace of the interface's name, and its enumerations. Without an
// output file the text goes to the standard output.
#include "platform/ComClient.h"
#include "platform/TypeLib.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Failure {
public:
    explicit Failure(std::string what) : m_what(std::move(what)) {}
    const std::string& What() const { return m_what; }

private:
    std::string m_what;
};

void Check(HRESULT result, const std::string& what) {
    if (FAILED(result)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
        throw Failure(what + " failed: " + code);
    }
}

std::string Text(BSTR text) {
    std::string ascii;
    for (UINT i = 0; text != nullptr && i < SysStringLen(text); ++i) ascii += static_cast<char>(text[i]);
    return ascii;
}

std::string GuidText(REFGUID guid) {
    OLECHAR wide[39];
    StringFromGUID2(guid, wide, 39);
    std::string text;
    for (const OLECHAR ch : wide)
        if (ch != 0) text += static_cast<char>(ch);
    return text;
}

std::string Hex(unsigned long value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}

std::string GuidInitializer(REFGUID guid) {
    std::string text = "{" + Hex(guid.Data1, 8) + ", " + Hex(guid.Data2, 4) + ", " + Hex(guid.Data3, 4) + ", {";
    for (int i = 0; i < 8; ++i) text += (i ? ", " : "") + Hex(guid.Data4[i], 2);
    return text + "}}";
}

// A type's own name and help, or a member's.
struct Documentation {
    std::string name;
    std::string help;
};

Documentation Document(ITypeInfo* info, MEMBERID member) {
    BSTR name = nullptr;
    BSTR help = nullptr;
    Check(info->GetDocumentation(member, &name, &help, nullptr, nullptr), "GetDocumentation");
    Documentation documented{Text(name), Text(help)};
    SysFreeString(name);
    SysFreeString(help);
    return documented;
}

std::string ReferencedName(ITypeInfo* info, HREFTYPE reference) {
    ITypeInfoPtr referenced;
    Check(info->GetRefTypeInfo(reference, &referenced), "GetRefTypeInfo");
    return Document(referenced, MEMBERID_NIL).name;
}

struct Function {
    MEMBERID id;
    INVOKEKIND kind;
    WORD flags;
    std::vector<std::string> names;  // the member's, then its parameters'
    std::vector<std::string> parameterTypes;
    std::vector<bool> optional;
    std::string result;
    std::string help;
};

// A method, or a property with its get, its put or both.
struct Member {
    MEMBERID id;
    std::string name;
    bool method = false;
    bool get = false;
    bool put = false;
    bool restricted = false;
    std::string type = {};  // a method's result, a property's value
    std::vector<std::string> parameters = {};
    std::string help = {};
};

struct Constant {
    std::string name;
    LONG value;
    std::string help;
};

struct Type {
    TYPEKIND kind;
    GUID guid;
    std::string name;
    std::string help;
    WORD flags;
    std::vector<Member> members;
    std::vector<Constant> constants;
    // A class's interfaces and their flags.
    std::vector<std::pair<std::string, INT>> implemented;
};

Function ReadFunction(ITypeInfo* info, UINT index) {
    FUNCDESC* desc = nullptr;
    Check(info->GetFuncDesc(index, &desc), "GetFuncDesc");
    const std::string result = TypeDescriptionText(info, desc->elemdescFunc.tdesc);
    Function function{desc->memid, desc->invkind, desc->wFuncFlags, {}, {}, {}, result, {}};
    for (SHORT i = 0; i < desc->cParams; ++i) {
        function.parameterTypes.push_back(TypeDescriptionText(info, desc->lprgelemdescParam[i].tdesc));
        function.optional.push_back((desc->lprgelemdescParam[i].paramdesc.wParamFlags & PARAMFLAG_FOPT) != 0);
    }
    info->ReleaseFuncDesc(desc);
    std::vector<BSTR> names(function.parameterTypes.size() + 1);
    UINT count = 0;
    Check(info->GetNames(function.id, names.data(), static_cast<UINT>(names.size()), &count), "GetNames");
    for (UINT i = 0; i < count; ++i) {
        function.names.push_back(Text(names[i]));
        SysFreeString(names[i]);
    }
    function.help = Document(info, function.id).help;
    return function;
}

std::string ParameterText(const Function& function, size_t position) {
    const std::string name = position + 1 < function.names.size() ? " " + function.names[position + 1] : "";
    return (function.optional[position] ? "[optional] " : "") + function.parameterTypes[position] + name;
}

// The functions of one member make one entry, in the order of the first.
std::vector<Member> ReadMembers(ITypeInfo* info, WORD count) {
    std::vector<Member> members;
    for (UINT index = 0; index < count; ++index) {
        const Function function = ReadFunction(info, index);
        auto found = std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.id == function.id; });
        if (found == members.end()) {
            members.push_back(Member{function.id, function.names.at(0)});
            found = members.end() - 1;
        }
        Member& member = *found;
        const bool putting = function.kind == INVOKE_PROPERTYPUT || function.kind == INVOKE_PROPERTYPUTREF;
        const size_t indexes = function.parameterTypes.size() - (putting ? 1 : 0);
        member.method = member.method || function.kind == INVOKE_FUNC;
        member.get = member.get || function.kind == INVOKE_PROPERTYGET;
        member.put = member.put || putting;
        member.restricted = (function.flags & FUNCFLAG_FRESTRICTED) != 0;
        member.type = putting ? function.parameterTypes.back() : function.result;
        member.parameters.clear();
        for (size_t i = 0; i < indexes; ++i) member.parameters.push_back(ParameterText(function, i));
        if (member.help.empty()) member.help = function.help;
    }
    return members;
}

std::vector<Constant> ReadConstants(ITypeInfo* info, WORD count) {
    std::vector<Constant> constants;
    for (UINT index = 0; index < count; ++index) {
        VARDESC* desc = nullptr;
        Check(info->GetVarDesc(index, &desc), "GetVarDesc");
        const MEMBERID id = desc->memid;
        const LONG value = desc->lpvarValue->lVal;
        info->ReleaseVarDesc(desc);
        const Documentation documented = Document(info, id);
        constants.push_back({documented.name, value, documented.help});
    }
    return constants;
}

Type ReadType(ITypeLib* library, UINT index) {
    ITypeInfoPtr info;
    Check(library->GetTypeInfo(index, &info), "GetTypeInfo");
    TYPEATTR* attributes = nullptr;
    Check(info->GetTypeAttr(&attributes), "GetTypeAttr");
    const TYPEATTR copy = *attributes;
    info->ReleaseTypeAttr(attributes);
    const Documentation documented = Document(info, MEMBERID_NIL);
    Type type{copy.typekind, copy.guid, documented.name, documented.help, copy.wTypeFlags, {}, {}, {}};
    type.members = ReadMembers(info, copy.cFuncs);
    type.constants = ReadConstants(info, copy.cVars);
    for (UINT i = 0; i < copy.cImplTypes; ++i) {
        HREFTYPE reference = 0;
        INT flags = 0;
        Check(info->GetRefTypeOfImplType(i, &reference), "GetRefTypeOfImplType");
        Check(info->GetImplTypeFlags(i, &flags), "GetImplTypeFlags");
        type.implemented.emplace_back(ReferencedName(info, reference), flags);
    }
    return type;
}

struct Library {
    std::string name;
    std::string help;
    GUID guid;
    WORD major;
    WORD minor;
    LCID lcid;
    std::vector<Type> types;
};

Library ReadLibrary(const std::string& file) {
    const std::u16string wide(file.begin(), file.end());
    ITypeLibPtr library;
    Check(LoadTypeLibEx(wide.c_str(), REGKIND_NONE, &library), "loading the type library of " + file);
    TLIBATTR* attributes = nullptr;
    Check(library->GetLibAttr(&attributes), "GetLibAttr");
    Library read{{}, {}, attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum, attributes->lcid, {}};
    library->ReleaseTLibAttr(attributes);
    BSTR name = nullptr;
    BSTR help = nullptr;
    Check(library->GetDocumentation(-1, &name, &help, nullptr, nullptr), "GetDocumentation");
    read.name = Text(name);
    read.help = Text(help);
    SysFreeString(name);
    SysFreeString(help);
    for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) read.types.push_back(ReadType(library, index));
    return read;
}

std::vector<const Type*> OfKind(const Library& library, TYPEKIND kind) {
    std::vector<const Type*> types;
    for (const Type& type : library.types)
        if (type.kind == kind) types.push_back(&type);
    return types;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

std::string KindText(const Member& member) {
    if (member.method) return "method";
    std::vector<std::string> kinds;
    if (member.get) kinds.push_back("get");
    if (member.put) kinds.push_back("put");
    return Joined(kinds, ", ");
}

std::string Signature(const Member& member) {
    const std::string parameters = member.parameters.empty() && !member.method
                                       ? ""
                                       : "(" + Joined(member.parameters, ", ") + ")";
    return member.type + " " + member.name + parameters;
}

std::string ValueText(LONG value) {
    const std::string decimal = std::to_string(value);
    return value >= 0 && value < 256 ? decimal : decimal + " (" + Hex(static_cast<DWORD>(value), 8) + ")";
}

// A text as one cell of a Markdown table, shown as it is written.
std::string Cell(const std::string& text) {
    std::string cell;
    for (const char ch : text) {
        if (ch == '|' || ch == '<') cell += '\\';
        cell += ch;
    }
    return cell;
}

bool AnyConstantHelp(const Type& type) {
    return std::any_of(type.constants.begin(), type.constants.end(),
                       [](const Constant& constant) { return !constant.help.empty(); });
}

std::string ImplementedText(const std::pair<std::string, INT>& implemented) {
    std::vector<std::string> flags;
    if (implemented.second & IMPLTYPEFLAG_FDEFAULT) flags.push_back("default");
    if (implemented.second & IMPLTYPEFLAG_FSOURCE) flags.push_back("source");
    return implemented.first + (flags.empty() ? "" : " (" + Joined(flags, ", ") + ")");
}

void PrintText(const Library& library, std::ostream& out) {
    out << "# The " << library.name << " type library\n\n";
    out << library.help << "\n\n";
    out << "Library " << library.name << " " << GuidText(library.guid) << ", version " << library.major << "."
        << library.minor << ", language " << Hex(library.lcid, 4) << ".\n\n";
    out << "## Classes\n\n| Class | Identifier | Interfaces |\n|---|---|---|\n";
    for (const Type* type : OfKind(library, TKIND_COCLASS)) {
        std::vector<std::string> interfaces;
        for (const auto& implemented : type->implemented) interfaces.push_back(ImplementedText(implemented));
        out << "| " << type->name << ((type->flags & TYPEFLAG_FCANCREATE) ? " (creatable)" : "") << " | "
            << GuidText(type->guid) << " | " << Joined(interfaces, ", ") << " |\n";
    }
    out << "\n## Interfaces\n";
    for (const Type* type : OfKind(library, TKIND_DISPATCH)) {
        out << "\n### " << type->name << "\n\n" << GuidText(type->guid) << ". " << type->help << "\n\n";
        out << "| DISPID | Member | Kind | Signature | Description |\n|---:|---|---|---|---|\n";
        for (const Member& member : type->members) {
            out << "| " << member.id << " | " << member.name << " | " << KindText(member)
                << (member.restricted ? ", restricted" : "") << " | `" << Signature(member) << "` | "
                << Cell(member.help) << " |\n";
        }
    }
    out << "\n## Enumerations\n";
    for (const Type* type : OfKind(library, TKIND_ENUM)) {
        out << "\n### " << type->name << "\n\n" << GuidText(type->guid) << "." << (type->help.empty() ? "" : " ")
            << type->help << "\n\n";
        const bool meanings = AnyConstantHelp(*type);
        out << (meanings ? "| Constant | Value | Meaning |\n|---|---:|---|\n" : "| Constant | Value |\n|---|---:|\n");
        for (const Constant& constant : type->constants)
            out << "| " << constant.name << " | " << ValueText(constant.value)
                << (meanings ? " | " + Cell(constant.help) : "") << " |\n";
    }
}

// C++ keeps names that begin with an underscore and a capital for itself.
std::string Identifier(const std::string& name) {
    return !name.empty() && name[0] == '_' ? name.substr(1) + "_" : name;
}

void PrintHeader(const Library& library, std::ostream& out) {
    out << "// " << library.name << " " << library.major << "." << library.minor
        << ": the identifiers, DISPIDs and enumerations of its type library, made\n"
           "// by typelib_print from the module itself. Do not edit. A member whose name\n"
           "// begins with an underscore has it at its end here (_NewEnum is NewEnum_).\n"
           "#pragma once\n\n#include \"platform/Com.h\"\n\nnamespace "
        << library.name << " {\n\n";
    out << "inline constexpr GUID LIBID_" << library.name << " = " << GuidInitializer(library.guid) << ";\n\n";
    out << "// Classes.\n";
    for (const Type* type : OfKind(library, TKIND_COCLASS))
        out << "inline constexpr CLSID CLSID_" << type->name << " = " << GuidInitializer(type->guid) << ";\n";
    out << "\n// Interfaces, each with the DISPIDs of its members.\n";
    for (const Type* type : OfKind(library, TKIND_DISPATCH)) {
        out << "\ninline constexpr IID IID_" << type->name << " = " << GuidInitializer(type->guid) << ";\n";
        out << "namespace " << type->name << " {\n";
        for (const Member& member : type->members)
            out << "inline constexpr DISPID " << Identifier(member.name) << " = " << member.id << ";\n";
        out << "}  // namespace " << type->name << "\n";
    }
    out << "\n// Enumerations.\n";
    for (const Type* type : OfKind(library, TKIND_ENUM)) {
        out << "\nenum " << type->name << " : LONG {\n";
        for (const Constant& constant : type->constants)
            out << "    " << Identifier(constant.name) << " = " << constant.value << ",\n";
        out << "};\n";
    }
    out << "\n}  // namespace " << library.name << "\n";
}

int Usage() {
    std::cerr << "usage: typelib_print text|header <module> [<output>]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) return Usage();
    const std::string form = argv[1];
    if (form != "text" && form != "header") return Usage();
    try {
        const Library library = ReadLibrary(argv[2]);
        std::ostringstream printed;
        if (form == "text")
            PrintText(library, printed);
        else
            PrintHeader(library, printed);
        if (argc == 3) {
            std::cout << printed.str();
            return 0;
        }
        std::ofstream output(argv[3], std::ios::binary);
        output << printed.str();
        return output.good() ? 0 : 1;
    } catch (const Failure& failure) {
        std::cerr << "typelib_print: " << failure.What() << "\n";
        return 1;
    }
}
