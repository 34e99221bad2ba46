// An example client that reads the cabinet engine's type library at run time
// through ITypeLib and ITypeInfo, with the installed headers alone: it loads
// Tessaro40.so by file (dlopen, its DllGetClassObject found by dlsym), makes
// the engine and follows the engine's own description to its library, and
// reads the same library from the module file (LoadTypeLibEx) and by its
// identifier (LoadRegTypeLib). It prints every type with its members (their
// DISPIDs, kinds and names) and its constants, and checks that each member is
// found again by its name.
//
//     read_engine_library <path of Tessaro40.so>
//
// Exit status 0 when the three readings agree and every name is found again.
#include "Tessaro40.h"

#include "platform/ComClient.h"
#include "platform/InprocServer.h"
#include "platform/TypeInfo.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace T = Tessaro40;

void Check(HRESULT result, const char* what) {
    if (FAILED(result)) {
        std::fprintf(stderr, "%s failed: 0x%08X\n", what, static_cast<unsigned>(result));
        _com_issue_error(result);
    }
}

std::string Text(BSTR text) {
    const std::string ascii(text, text + (text != nullptr ? SysStringLen(text) : 0));
    SysFreeString(text);
    return ascii;
}

std::string NameOf(ITypeInfo* info, MEMBERID member) {
    BSTR name = nullptr;
    Check(info->GetDocumentation(member, &name, nullptr, nullptr, nullptr), "GetDocumentation");
    return Text(name);
}

const char* KindOf(INVOKEKIND kind) {
    switch (kind) {
    case INVOKE_FUNC:
        return "method";
    case INVOKE_PROPERTYGET:
        return "get";
    default:
        return "put";
    }
}

struct Counts {
    unsigned types = 0;
    unsigned functions = 0;
    unsigned constants = 0;
    unsigned mismatches = 0;
};

// The member's name leads back to its DISPID.
void CheckFoundAgain(ITypeInfo* info, const std::string& name, MEMBERID id, Counts& counts) {
    std::u16string wide(name.begin(), name.end());
    LPOLESTR names[] = {wide.data()};
    MEMBERID found = MEMBERID_NIL;
    if (info->GetIDsOfNames(names, 1, &found) != S_OK || found != id) {
        std::fprintf(stderr, "%s is not found again as %ld\n", name.c_str(), static_cast<long>(id));
        ++counts.mismatches;
    }
}

void PrintFunction(ITypeInfo* info, UINT index, Counts& counts) {
    FUNCDESC* function = nullptr;
    Check(info->GetFuncDesc(index, &function), "GetFuncDesc");
    const MEMBERID id = function->memid;
    const INVOKEKIND kind = function->invkind;
    std::vector<BSTR> names(static_cast<size_t>(function->cParams) + 1);
    info->ReleaseFuncDesc(function);
    UINT count = 0;
    Check(info->GetNames(id, names.data(), static_cast<UINT>(names.size()), &count), "GetNames");
    std::vector<std::string> texts;
    for (UINT i = 0; i < count; ++i) texts.push_back(Text(names[i]));
    std::string parameters;
    for (size_t i = 1; i < texts.size(); ++i) parameters += (i > 1 ? ", " : "") + texts[i];
    std::printf("  %6ld %-6s %s(%s)\n", static_cast<long>(id), KindOf(kind), texts.at(0).c_str(), parameters.c_str());
    CheckFoundAgain(info, texts.at(0), id, counts);
    ++counts.functions;
}

void PrintConstant(ITypeInfo* info, UINT index, Counts& counts) {
    VARDESC* constant = nullptr;
    Check(info->GetVarDesc(index, &constant), "GetVarDesc");
    const MEMBERID id = constant->memid;
    const long value = constant->lpvarValue->lVal;
    info->ReleaseVarDesc(constant);
    const std::string name = NameOf(info, id);
    std::printf("  %s = %ld\n", name.c_str(), value);
    CheckFoundAgain(info, name, id, counts);
    ++counts.constants;
}

const char* KindOf(TYPEKIND kind) {
    switch (kind) {
    case TKIND_ENUM:
        return "enum";
    case TKIND_DISPATCH:
        return "dispinterface";
    case TKIND_COCLASS:
        return "coclass";
    default:
        return "type";
    }
}

Counts PrintLibrary(ITypeLib* library) {
    Counts counts;
    for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) {
        ITypeInfoPtr info;
        Check(library->GetTypeInfo(index, &info), "GetTypeInfo");
        TYPEATTR* attributes = nullptr;
        Check(info->GetTypeAttr(&attributes), "GetTypeAttr");
        const TYPEATTR type = *attributes;
        info->ReleaseTypeAttr(attributes);
        std::printf("%s %s\n", KindOf(type.typekind), NameOf(info, MEMBERID_NIL).c_str());
        for (UINT i = 0; i < type.cImplTypes; ++i) {
            HREFTYPE reference = 0;
            ITypeInfoPtr implemented;
            Check(info->GetRefTypeOfImplType(i, &reference), "GetRefTypeOfImplType");
            Check(info->GetRefTypeInfo(reference, &implemented), "GetRefTypeInfo");
            std::printf("  implements %s\n", NameOf(implemented, MEMBERID_NIL).c_str());
        }
        for (UINT i = 0; i < type.cFuncs; ++i) PrintFunction(info, i, counts);
        for (UINT i = 0; i < type.cVars; ++i) PrintConstant(info, i, counts);
        ++counts.types;
    }
    return counts;
}

// dlsym answers an object pointer, which POSIX lets hold a function's address.
template <class Function>
Function EntryPoint(void* module, const char* name) {
    void* const address = dlsym(module, name);
    Function function = nullptr;
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
    return function;
}

// The library that holds the engine's own description.
ITypeLibPtr LibraryOfTheEngine(const char* modulePath) {
    void* module = dlopen(modulePath, RTLD_NOW);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", modulePath, dlerror());
        _com_issue_error(E_FAIL);
    }
    const auto getClassObject = EntryPoint<DllGetClassObjectFunction>(module, "DllGetClassObject");
    if (getClassObject == nullptr) _com_issue_error(CO_E_ERRORINDLL);
    IClassFactoryPtr factory;
    Check(getClassObject(T::CLSID_XCABEngine, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
          "DllGetClassObject");
    IDispatchPtr engine;
    Check(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&engine)), "CreateInstance");
    ITypeInfoPtr described;
    Check(engine->GetTypeInfo(0, 0, &described), "IDispatch::GetTypeInfo");
    ITypeLibPtr library;
    UINT index = 0;
    Check(described->GetContainingTypeLib(&library, &index), "GetContainingTypeLib");
    std::printf("the engine is described by %s, type %u of its library\n", NameOf(described, MEMBERID_NIL).c_str(),
                index);
    return library;
}

int Run(const char* modulePath) {
    const ITypeLibPtr ofTheEngine = LibraryOfTheEngine(modulePath);
    const std::string path = modulePath;
    const std::u16string widePath(path.begin(), path.end());
    ITypeLibPtr fromTheFile;
    Check(LoadTypeLibEx(widePath.c_str(), REGKIND_NONE, &fromTheFile), "LoadTypeLibEx");
    // The engine registered its library when it was loaded.
    ITypeLibPtr registered;
    Check(LoadRegTypeLib(T::LIBID_Tessaro40, 4, 0, 0, &registered), "LoadRegTypeLib");

    TLIBATTR* attributes = nullptr;
    Check(fromTheFile->GetLibAttr(&attributes), "GetLibAttr");
    std::printf("library version %u.%u\n", attributes->wMajorVerNum, attributes->wMinorVerNum);
    fromTheFile->ReleaseTLibAttr(attributes);
    // Binding through ITypeComp is not served: the call answers, and says so.
    ITypeComp* binder = nullptr;
    if (fromTheFile->GetTypeComp(&binder) != E_NOTIMPL || binder != nullptr) return 1;

    const Counts counts = PrintLibrary(fromTheFile);
    const bool agree = ofTheEngine->GetTypeInfoCount() == counts.types && registered->GetTypeInfoCount() == counts.types;
    std::printf("%u types, %u functions, %u constants; %s\n", counts.types, counts.functions, counts.constants,
                agree && counts.mismatches == 0 ? "every name found again" : "MISMATCHES");
    return agree && counts.mismatches == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_engine_library <path of Tessaro40.so>\n");
        return 2;
    }
    try {
        return Run(argv[1]);
    } catch (const _com_error& error) {
        std::fprintf(stderr, "read_engine_library: failed with 0x%08X\n", static_cast<unsigned>(error.Error()));
        return 1;
    }
}
