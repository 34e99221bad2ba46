#include "platform/Dispatch.h"

#include "platform/Files.h"
#include "platform/MemoryException.h"
#include "platform/OleDispatchException.h"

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

bool SameName(const Member& first, const Member& second)
{
    return first.nameAnsi.CompareNoCase(second.nameAnsi) == 0;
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

}  // namespace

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

DispTable::DispTable(const DispTable& base, std::vector<Member> own)
{
    CheckUnique(own, true);
    for (const Member& member : base.m_members) {
        bool replaced = std::any_of(own.begin(), own.end(), [&](const Member& mine) { return SameName(mine, member); });
        if (!replaced)
            m_members.push_back(member);
    }
    std::move(own.begin(), own.end(), std::back_inserter(m_members));
    CheckUnique(m_members, false);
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
                              [&](const Member& member) { return member.nameAnsi.CompareNoCase(wanted) == 0; });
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
    return Member{std::u16string(name), CString(name.data(), static_cast<int>(name.size())), id, isMethod,
                  std::move(get), std::move(put)};
}

}  // namespace detail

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
