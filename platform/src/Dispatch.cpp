#include "platform/Dispatch.h"

#include "platform/Files.h"
#include "platform/MemoryException.h"
#include "platform/OleDispatchException.h"
#include "platform/TypeLib.h"

#include <algorithm>
#include <map>

#include <cxxabi.h>

namespace disp {

namespace {

bool WellFormed(const DISPPARAMS& params)
{
    return (params.cArgs == 0 || params.rgvarg != nullptr) && params.cNamedArgs <= params.cArgs &&
           (params.cNamedArgs == 0 || params.rgdispidNamedArgs != nullptr);
}

// The only named argument the shared Invoke knows is a put's new value.
bool NamedArgumentsAccepted(const DISPPARAMS& params, bool writing)
{
    return params.cNamedArgs == 0 ||
           (writing && params.cNamedArgs == 1 && params.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT);
}

// A member answers to its own name and to the library's name for it.
bool AnswersTo(const Member& member, const CString& name)
{
    return member.nameAnsi.CompareNoCase(name) == 0 ||
           (!member.libraryName.IsEmpty() && member.libraryName.CompareNoCase(name) == 0);
}

bool SameName(const Member& first, const Member& second)
{
    return AnswersTo(first, second.nameAnsi) || (!second.libraryName.IsEmpty() && AnswersTo(first, second.libraryName));
}

[[noreturn]] void ThrowDuplicate(const char* what, const Member& member)
{
    throw std::logic_error(std::string("dispatch table: ") + what + " of member " +
                           static_cast<LPCSTR>(member.nameAnsi) + " used twice");
}

void CheckUnique(const std::vector<Member>& members, bool byName)
{
    for (auto it = members.begin(); it != members.end(); ++it) {
        for (auto later = it + 1; later != members.end(); ++later) {
            if (byName && SameName(*it, *later))
                ThrowDuplicate("name", *later);
            if (it->id == later->id)
                ThrowDuplicate("DISPID", *later);
        }
    }
}

[[noreturn]] void ThrowMember(const Member& member, const std::string& problem)
{
    throw std::logic_error("dispatch table: member " + std::string(static_cast<LPCSTR>(member.nameAnsi)) + " " +
                           problem);
}

std::string Utf8(const std::u16string& text)
{
    return static_cast<LPCSTR>(CString(text.c_str()));
}

// A member the interface describes must say what its parameters are called;
// any member that names them names them all, once each.
void CheckParameterNames(const Member& member, bool described)
{
    const size_t count = member.parameters.size();
    if (member.namesGiven < 0) {
        if (described && member.listed && count > 0)
            ThrowMember(member, "has " + std::to_string(count) + " parameters and no names for them");
        return;
    }
    if (static_cast<size_t>(member.namesGiven) != count) {
        ThrowMember(member, "has " + std::to_string(count) + " parameters and " + std::to_string(member.namesGiven) +
                                " names for them");
    }
    for (auto it = member.parameters.begin(); it != member.parameters.end(); ++it) {
        if (it->name.empty())
            ThrowMember(member, "has a parameter without a name");
        const auto sameName = [&](const Parameter& earlier) { return earlier.name == it->name; };
        if (std::any_of(member.parameters.begin(), it, sameName))
            ThrowMember(member, "names two parameters " + Utf8(it->name));
    }
}

Member& InheritedMember(std::vector<Member>& members, DISPID id, const Interface& face)
{
    auto found = std::find_if(members.begin(), members.end(), [&](const Member& member) { return member.id == id; });
    if (found == members.end()) {
        throw std::logic_error("dispatch table: interface " + Utf8(face.Name()) + " adjusts DISPID " +
                               std::to_string(id) + ", which it does not have");
    }
    return *found;
}

void ApplyInterface(const Interface& face, std::vector<Member>& members)
{
    for (DISPID id : face.Left())
        InheritedMember(members, id, face).listed = false;
    for (const auto& [id, type] : face.Types())
        InheritedMember(members, id, face).typeName = type;
    for (const auto& [id, names] : face.Takes())
        NameParameters(InheritedMember(members, id, face), names);
}

}  // namespace

void NameParameters(Member& member, const std::vector<Arg>& names)
{
    member.namesGiven = static_cast<int>(names.size());
    for (size_t i = 0; i < names.size() && i < member.parameters.size(); ++i) {
        member.parameters[i].name = names[i].name;
        member.parameters[i].typeName = names[i].type;
    }
}

bool IsMissing(const VARIANT& value)
{
    return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
}

bool Optional::IsMissing() const
{
    return disp::IsMissing(m_value);
}

Call::Call(CCmdTarget& target, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception,
           UINT* argumentError)
    : m_target(target), m_params(params), m_result(result), m_exception(exception), m_argumentError(argumentError)
{
}

const VARIANT* Call::Argument(UINT position) const
{
    return position < m_params.cArgs ? &m_params.rgvarg[m_params.cArgs - 1 - position] : nullptr;
}

void Call::Reject(UINT position)
{
    if (m_argumentError != nullptr)
        *m_argumentError = m_params.cArgs - 1 - position;
}

HRESULT Call::Guard(const std::function<void()>& work)
{
    try {
        try {
            work();
        } catch (...) {
            m_target.RaiseDispatchException();
            throw;
        }
        return S_OK;
    } catch (const CException& exception) {
        return Report(exception);
    } catch (const std::bad_alloc&) {
        return Report(CMemoryException());
    } catch (const std::exception& exception) {
        return Report(COleDispatchException(exception.what(), 0, 0));
    } catch (...) {
        return Report(COleDispatchException("", 0, 0));
    }
}

HRESULT Call::Report(const CException& exception)
{
    try {
        COleDispatchException::Process(m_exception, exception);
    } catch (const std::bad_alloc&) {
        if (m_exception != nullptr) {
            *m_exception = EXCEPINFO{};
            m_exception->scode = E_OUTOFMEMORY;
        }
    }
    return DISP_E_EXCEPTION;
}

DispTable::DispTable(const DispTable& base, std::vector<Member> own, std::optional<Interface> face)
    : m_interface(std::move(face))
{
    CheckUnique(own, true);
    for (const Member& member : base.m_members) {
        bool replaced = std::any_of(own.begin(), own.end(), [&](const Member& mine) { return SameName(mine, member); });
        if (!replaced)
            m_members.push_back(member);
    }
    std::move(own.begin(), own.end(), std::back_inserter(m_members));
    CheckUnique(m_members, false);
    if (m_interface)
        ApplyInterface(*m_interface, m_members);
    for (const Member& member : m_members)
        CheckParameterNames(member, m_interface.has_value());
}

const Member* DispTable::Find(DISPID id) const
{
    auto found = std::find_if(m_members.begin(), m_members.end(), [&](const Member& member) { return member.id == id; });
    return found != m_members.end() ? &*found : nullptr;
}

const Member* DispTable::Find(LPCOLESTR name) const
{
    if (name == nullptr)
        return nullptr;
    CString wanted(name);
    auto found = std::find_if(m_members.begin(), m_members.end(),
                              [&](const Member& member) { return AnswersTo(member, wanted); });
    return found != m_members.end() ? &*found : nullptr;
}

HRESULT GetIDsOfNames(const DispTable& table, LPOLESTR* names, UINT count, DISPID* ids)
{
    if (count == 0)
        return S_OK;
    if (names == nullptr || ids == nullptr)
        return E_INVALIDARG;
    const Member* member = table.Find(names[0]);
    ids[0] = member != nullptr ? member->id : DISPID_UNKNOWN;
    // Argument names are not part of the tables.
    std::fill(ids + 1, ids + count, DISPID_UNKNOWN);
    return member != nullptr && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT Invoke(CCmdTarget& target, const DispTable& table, DISPID id, WORD flags, DISPPARAMS* params,
               VARIANT* result, EXCEPINFO* exception, UINT* argumentError)
{
    const Member* member = table.Find(id);
    if (member == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    if (params == nullptr || !WellFormed(*params))
        return E_INVALIDARG;
    bool writing = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (writing ? member->isMethod : (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0)
        return DISP_E_MEMBERNOTFOUND;
    if (!NamedArgumentsAccepted(*params, writing))
        return DISP_E_NONAMEDARGS;
    if (result != nullptr)
        VariantInit(result);
    Call call(target, *params, writing ? nullptr : result, exception, argumentError);
    const Thunk& thunk = writing ? member->put : member->get;
    if (!thunk) {
        return call.Report(COleDispatchException(
            writing ? "Unable to write read-only property." : "Unable to read write-only property.", 0, 0));
    }
    return thunk(target, call);
}

namespace detail {

CString Value<CString>::From(const VARIANT& value)
{
    return CString(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)));
}

void Value<CString>::To(const CString& item, VARIANT& value)
{
    value.bstrVal = _bstr_t(static_cast<LPCSTR>(item)).Detach();
    value.vt = VT_BSTR;
}

Path Value<Path>::From(const VARIANT& value)
{
    return CString(HomeFormOf(Value<CString>::From(value)).c_str());
}

void Value<Path>::To(const Path& item, VARIANT& value)
{
    Value<CString>::To(CString(NativeFormOf(item).c_str()), value);
}

HRESULT Convert(const VARIANT& given, VARTYPE type, _variant_t& converted)
{
    _variant_t plain;
    HRESULT result = VariantCopyInd(&plain, &given);
    if (SUCCEEDED(result))
        result = VariantChangeType(&converted, &plain, 0, type);
    if (FAILED(result) && result != DISP_E_OVERFLOW && result != E_OUTOFMEMORY)
        return DISP_E_TYPEMISMATCH;
    return result;
}

Member MakeMember(std::u16string_view name, DISPID id, bool isMethod, Thunk get, Thunk put)
{
    Member member;
    member.name = name;
    member.nameAnsi = CString(name.data(), static_cast<int>(name.size()));
    member.id = id;
    member.isMethod = isMethod;
    member.get = std::move(get);
    member.put = std::move(put);
    return member;
}

}  // namespace detail

namespace {

TypeReference ReferenceTo(VARTYPE type, const std::u16string& name)
{
    return TypeReference{type, Utf8(name)};
}

std::vector<ParameterDescription> DescribeParameters(const Member& member)
{
    std::vector<ParameterDescription> described;
    for (const Parameter& parameter : member.parameters) {
        described.push_back({Utf8(parameter.name), ReferenceTo(parameter.type, parameter.typeName),
                             static_cast<USHORT>(PARAMFLAG_FIN | (parameter.optional ? PARAMFLAG_FOPT : 0))});
    }
    return described;
}

// A method, or a property's get and put, each one function of the library.
void DescribeMember(const Member& member, std::vector<FunctionDescription>& functions)
{
    const WORD flags = member.id == DISPID_NEWENUM ? FUNCFLAG_FRESTRICTED : 0;
    const std::string name = member.libraryName.IsEmpty() ? Utf8(member.name) : std::string(member.libraryName);
    const std::string help = Utf8(member.help);
    if (member.isMethod || member.get) {
        functions.push_back({member.id, name, member.isMethod ? INVOKE_FUNC : INVOKE_PROPERTYGET,
                             DescribeParameters(member), ReferenceTo(member.result, member.typeName), flags, help});
    }
    if (member.put) {
        std::vector<ParameterDescription> parameters = DescribeParameters(member);
        parameters.push_back({"", ReferenceTo(member.value, member.typeName), PARAMFLAG_FIN});
        functions.push_back({member.id, name, INVOKE_PROPERTYPUT, std::move(parameters), TypeReference{VT_VOID, ""},
                             flags, help});
    }
}

}  // namespace

TypeDescription DescribeInterface(const DispTable& table)
{
    const Interface* face = table.GetInterface();
    if (face == nullptr)
        throw std::logic_error("dispatch table: no interface to describe");
    TypeDescription described{TKIND_DISPATCH, face->Iid(), Utf8(face->Name()), {}, TYPEFLAG_FDISPATCHABLE};
    described.help = Utf8(face->HelpText());
    for (const Member& member : table.Members()) {
        if (member.listed)
            DescribeMember(member, described.functions);
    }
    return described;
}

namespace {

// Class name of each registered table source; a class whose table is built
// in several modules is entered once from each.
std::map<TableSource, std::string>& RegisteredTables()
{
    // Never destroyed: modules unregister as they are unloaded, after the
    // statics of this library may be gone.
    static auto* const tables = new std::map<TableSource, std::string>;
    return *tables;
}

std::string ClassName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}

}  // namespace

TableRegistration::TableRegistration(const std::type_info& type, TableSource source) : m_source(source)
{
    RegisteredTables().emplace(source, ClassName(type));
}

TableRegistration::~TableRegistration()
{
    RegisteredTables().erase(m_source);
}

std::vector<std::string> CheckTables()
{
    std::vector<std::string> problems;
    for (const auto& [source, name] : RegisteredTables()) {
        try {
            source();
        } catch (const std::logic_error& failure) {
            problems.push_back(name + ": " + failure.what());
        }
    }
    return problems;
}

}  // namespace disp
