// Automation member tables. Each automation class declares its members once,
// and the one GetIDsOfNames and Invoke of CCmdTarget serve every class from
// that table:
//
//     static const disp::DispTable& Dispatch()
//     {
//         static const auto table = disp::table<CThing>(CCmdTarget::Dispatch(),
//             disp::get(u"Count", 1, &CThing::GetCount),
//             disp::getput(u"Name", 2, &CThing::GetName, &CThing::SetName),
//             disp::put(u"Secret", 3, &CThing::SetSecret),
//             disp::method(u"Add", 4, &CThing::Add),
//             disp::field(u"Note", 5, &CThing::m_note));
//         return table;
//     }
//     const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }
//
// Parameter and result types come from the member functions:
//     int32_t           VT_I4 (enumerations too)
//     int16_t           VT_I2
//     double            VT_R8
//     disp::Bool, bool  VT_BOOL
//     disp::Date        VT_DATE
//     CString           VT_BSTR, converted to and from the ANSI code page
//     disp::Path        VT_BSTR naming a file or folder of this machine: a
//                       native path arrives in the home form (HomeFormOf), a
//                       result leaves in the native form (NativeFormOf)
//     BSTR              VT_BSTR as it is; a result hands its text over
//     IDispatch*        VT_DISPATCH; a result hands over the reference the member added
//     IUnknown*         VT_UNKNOWN, likewise
//     const VARIANT&    the argument as the caller passed it (VT_BYREF included)
//     _variant_t        a result as it is
//     disp::Optional    a trailing argument that may be left out: it then
//                       arrives as VT_ERROR holding DISP_E_PARAMNOTFOUND
// Other arguments are converted with VariantChangeType after VT_BYREF is
// followed. A property get or method may take arguments (indexed properties);
// a property put takes the same arguments plus the new value last.
//
// A table is its base table followed by the class's own members. A member of
// the class with the name of a base member replaces it; otherwise names
// (compared without case) and DISPIDs must be unique, which is checked when
// the table is built (std::logic_error).
//
// The table is also the class's description in its module's type library
// (TypeLib.h): a class that answers an interface names it first, and each
// member adds what its C++ signature cannot say:
//
//     disp::table<CThing>(CCmdTarget::Dispatch(),
//         disp::Interface(IID_IThing, u"IThing").Help(u"A thing."),
//         disp::method(u"Open", 4, &CThing::Open).Args(u"File", disp::Arg(u"Mode", u"OpenModes"))
//             .As(u"IThing").Help(u"Opens the thing in the file."),
//         disp::get(u"Hidden", 5, &CThing::GetHidden).Unlisted());
//
// Args names the parameters, in order (a put's value has no name), each with
// the library's enumeration or interface when its automation type alone does
// not say it; As names the library type of the result or the property; a
// disp::Optional parameter is optional there. InLibrary gives the member the
// library's own name for it, to which the member answers too. Unlisted
// members answer clients but stay out of the library. The interface's Without leaves
// inherited members out of it, Typed gives inherited members the library type
// of this class (a collection's items). A table that names an interface
// names the parameters of every member it lists. _NewEnum (DISPID_NEWENUM)
// is restricted there.
//
// Checks before any client call: a class that builds a table with table<T>
// must answer it from its own GetDispatchTable (a compile error otherwise),
// and every such table registers itself when the program or module starts,
// so that CheckTables() builds them all at once and names each class whose
// table is unsound (the tests run it over every automation class). A class
// without members of its own writes neither and answers its base's table.
//
// Invoke answers, besides the member's own result:
//     DISP_E_MEMBERNOTFOUND  unknown DISPID, a put on a method, or no known flag
//     DISP_E_BADPARAMCOUNT   too few or too many arguments
//     DISP_E_NONAMEDARGS     named arguments other than a put's value
//     DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW   an argument that does not convert,
//                            DISP_E_PARAMNOTOPTIONAL   a required one left out
//                            (these three name the argument in *argumentError)
//     DISP_E_EXCEPTION       the member threw; EXCEPINFO tells what. A put on a
//                            read-only property ("Unable to write read-only
//                            property.") and a get of a write-only one ("Unable
//                            to read write-only property.") report the same way.
// DISPATCH_METHOD and DISPATCH_PROPERTYGET both call a method or read a
// property; DISPATCH_PROPERTYPUT and DISPATCH_PROPERTYPUTREF write one. A
// result the caller does not ask for is released.
//
// Failures of a member's work: the class's RaiseDispatchException (CmdTarget.h)
// may turn them into a COleDispatchException first. Then a framework exception
// fills EXCEPINFO by COleDispatchException::Process; std::bad_alloc counts as
// a CMemoryException; any other exception gives E_UNEXPECTED, with what() as
// the description for a std::exception.
#pragma once

#include "platform/CmdTarget.h"
#include "platform/ComClient.h"
#include "platform/String.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

class CException;
struct TypeDescription;

namespace disp {

// VT_BOOL; BOOL and VARIANT_BOOL are plain integers and would read as numbers.
struct Bool {
    Bool(bool value = false) : value(value) {}
    operator bool() const { return value; }
    bool value;
};

// VT_DATE; DATE is a plain double.
struct Date {
    Date(DATE value = 0) : value(value) {}
    operator DATE() const { return value; }
    DATE value;
};

// A path argument or result: clients pass native or home-form paths, members
// see the home form only, and clients get native paths back. One conversion
// each way, here, serves every member that takes or answers one.
struct Path : CString {
    Path() = default;
    Path(const CString& text) : CString(text) {}
};

// An argument that may be left out, seen as it came or as the missing value.
class Optional {
public:
    explicit Optional(const VARIANT& value) : m_value(value) {}
    bool IsMissing() const;
    const VARIANT& Value() const { return m_value; }
    operator const VARIANT&() const { return m_value; }

private:
    const VARIANT& m_value;
};

// VT_ERROR holding DISP_E_PARAMNOTFOUND, what a left-out argument looks like.
bool IsMissing(const VARIANT& value);

// One call of Invoke as the member's code sees it: arguments first to last,
// the slot for the result and the guard that reports what the work throws.
class Call {
public:
    Call(CCmdTarget& target, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception,
         UINT* argumentError);
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    UINT Count() const { return m_params.cArgs; }
    // The argument at position (0 = first), or nullptr when left out.
    const VARIANT* Argument(UINT position) const;
    // Names the argument at position in *argumentError.
    void Reject(UINT position);
    VARIANT& Result() { return m_result != nullptr ? *m_result : m_unwanted; }
    // Runs the member's work; S_OK, or DISP_E_EXCEPTION with EXCEPINFO filled.
    HRESULT Guard(const std::function<void()>& work);
    // DISP_E_EXCEPTION with EXCEPINFO filled from the exception.
    HRESULT Report(const CException& exception);

private:
    CCmdTarget& m_target;
    const DISPPARAMS& m_params;
    VARIANT* m_result;
    EXCEPINFO* m_exception;
    UINT* m_argumentError;
    _variant_t m_unwanted;
};

using Thunk = std::function<HRESULT(CCmdTarget&, Call&)>;

// A parameter as the type library shows it.
struct Parameter {
    std::u16string name;
    VARTYPE type;
    bool optional;
    // The library's enumeration or interface the value is, when given.
    std::u16string typeName;
};

struct Member {
    std::u16string name;
    CString nameAnsi;
    // The type library's name for the member, when it has one of its own;
    // the member answers to both.
    CString libraryName;
    DISPID id;
    bool isMethod;
    Thunk get;  // a property's read or a method's call; empty when write-only
    Thunk put;  // empty for methods and read-only properties
    // A method's or a get's parameters; a put-only property's without its value.
    std::vector<Parameter> parameters;
    // The number of names Args gave, or -1.
    int namesGiven = -1;
    VARTYPE result = VT_VOID;  // a method's or a get's; VT_VOID for none
    VARTYPE value = VT_EMPTY;  // a put's new value; VT_EMPTY without a put
    // The library type of the result and of the value, when given.
    std::u16string typeName;
    std::u16string help;
    bool listed = true;
};

// A parameter's name, with the library type of its value when given.
struct Arg {
    Arg(const char16_t* name) : name(name) {}
    Arg(const char16_t* name, const char16_t* type) : name(name), type(type) {}
    std::u16string name;
    std::u16string type;
};

// Gives the member's parameters these names and library types, in order.
void NameParameters(Member& member, const std::vector<Arg>& names);

// The interface a class answers and describes in its module's type library.
class Interface {
public:
    Interface(const IID& iid, std::u16string_view name) : m_iid(iid), m_name(name) {}
    Interface Help(std::u16string_view text) &&
    {
        m_help = text;
        return std::move(*this);
    }
    // Inherited members left out of this interface's description.
    template <class... Ids>
    Interface Without(Ids... ids) &&
    {
        (m_without.push_back(ids), ...);
        return std::move(*this);
    }
    // Inherited members whose result or property is of this library type here.
    template <class... Ids>
    Interface Typed(std::u16string_view type, Ids... ids) &&
    {
        (m_typed.emplace_back(ids, std::u16string(type)), ...);
        return std::move(*this);
    }

    // The names of an inherited member's parameters here.
    template <class... A>
    Interface Taking(DISPID id, const A&... names) &&
    {
        m_taking.emplace_back(id, std::vector<Arg>{Arg(names)...});
        return std::move(*this);
    }

    const IID& Iid() const { return m_iid; }
    const std::u16string& Name() const { return m_name; }
    const std::u16string& HelpText() const { return m_help; }
    const std::vector<DISPID>& Left() const { return m_without; }
    const std::vector<std::pair<DISPID, std::u16string>>& Types() const { return m_typed; }
    const std::vector<std::pair<DISPID, std::vector<Arg>>>& Takes() const { return m_taking; }

private:
    IID m_iid;
    std::u16string m_name;
    std::u16string m_help;
    std::vector<DISPID> m_without;
    std::vector<std::pair<DISPID, std::u16string>> m_typed;
    std::vector<std::pair<DISPID, std::vector<Arg>>> m_taking;
};

class DispTable {
public:
    DispTable() = default;
    // base's members, those of own replacing the base members of their name;
    // with face, the interface they make.
    DispTable(const DispTable& base, std::vector<Member> own, std::optional<Interface> face = std::nullopt);

    const Member* Find(DISPID id) const;
    const Member* Find(LPCOLESTR name) const;
    const std::vector<Member>& Members() const { return m_members; }
    // The interface the table makes, or nullptr.
    const Interface* GetInterface() const { return m_interface ? &*m_interface : nullptr; }

private:
    std::vector<Member> m_members;
    std::optional<Interface> m_interface;
};

HRESULT GetIDsOfNames(const DispTable& table, LPOLESTR* names, UINT count, DISPID* ids);
HRESULT Invoke(CCmdTarget& target, const DispTable& table, DISPID id, WORD flags, DISPPARAMS* params,
               VARIANT* result, EXCEPINFO* exception, UINT* argumentError);

namespace detail {

// How one C++ type travels in a VARIANT.
template <class T, class = void>
struct Value;

template <class T, VARTYPE Type, auto Field>
struct Plain {
    static constexpr VARTYPE vt = Type;
    static T From(const VARIANT& value) { return value.*Field; }
    static void To(T item, VARIANT& value)
    {
        value.*Field = item;
        value.vt = Type;
    }
};

template <>
struct Value<int32_t> : Plain<int32_t, VT_I4, &VARIANT::lVal> {};
template <>
struct Value<int16_t> : Plain<int16_t, VT_I2, &VARIANT::iVal> {};
template <>
struct Value<double> : Plain<double, VT_R8, &VARIANT::dblVal> {};
template <>
struct Value<Date> : Plain<DATE, VT_DATE, &VARIANT::date> {};
template <>
struct Value<BSTR> : Plain<BSTR, VT_BSTR, &VARIANT::bstrVal> {};
template <>
struct Value<IDispatch*> : Plain<IDispatch*, VT_DISPATCH, &VARIANT::pdispVal> {};
template <>
struct Value<IUnknown*> : Plain<IUnknown*, VT_UNKNOWN, &VARIANT::punkVal> {};

template <>
struct Value<Bool> {
    static constexpr VARTYPE vt = VT_BOOL;
    static Bool From(const VARIANT& value) { return value.boolVal != VARIANT_FALSE; }
    static void To(Bool item, VARIANT& value)
    {
        value.boolVal = item ? VARIANT_TRUE : VARIANT_FALSE;
        value.vt = VT_BOOL;
    }
};

template <>
struct Value<bool> : Value<Bool> {};

template <class E>
struct Value<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr VARTYPE vt = VT_I4;
    static E From(const VARIANT& value) { return static_cast<E>(value.lVal); }
    static void To(E item, VARIANT& value) { Value<int32_t>::To(static_cast<int32_t>(item), value); }
};

template <>
struct Value<CString> {
    static constexpr VARTYPE vt = VT_BSTR;
    static CString From(const VARIANT& value);
    static void To(const CString& item, VARIANT& value);
};

template <>
struct Value<Path> {
    static constexpr VARTYPE vt = VT_BSTR;
    static Path From(const VARIANT& value);
    static void To(const Path& item, VARIANT& value);
};

template <>
struct Value<_variant_t> {
    static void To(_variant_t item, VARIANT& value) { value = item.Detach(); }
};

// given, followed when VT_BYREF, converted to type; DISP_E_TYPEMISMATCH,
// DISP_E_OVERFLOW or E_OUTOFMEMORY when it cannot be.
HRESULT Convert(const VARIANT& given, VARTYPE type, _variant_t& converted);

// An argument of a converted type, held in a variant of that type for the call.
template <class T>
class Argument {
public:
    HRESULT Load(const VARIANT* given)
    {
        if (given == nullptr || IsMissing(*given))
            return DISP_E_PARAMNOTOPTIONAL;
        return Convert(*given, Value<T>::vt, m_value);
    }
    T Get() const { return Value<T>::From(m_value); }

private:
    _variant_t m_value;
};

template <>
class Argument<VARIANT> {
public:
    HRESULT Load(const VARIANT* given)
    {
        if (given == nullptr)
            return DISP_E_PARAMNOTOPTIONAL;
        m_value = given;
        return S_OK;
    }
    const VARIANT& Get() const { return *m_value; }

private:
    const VARIANT* m_value = nullptr;
};

template <>
class Argument<Optional> {
public:
    HRESULT Load(const VARIANT* given)
    {
        m_value = given != nullptr ? given : &vtMissing;
        return S_OK;
    }
    Optional Get() const { return Optional(*m_value); }

private:
    const VARIANT* m_value = nullptr;
};

template <class P>
using ArgumentFor = Argument<std::remove_cvref_t<P>>;

template <class... P>
constexpr UINT RequiredCount()
{
    constexpr bool optional[] = {std::is_same_v<std::remove_cvref_t<P>, Optional>..., false};
    UINT required = 0;
    while (required < sizeof...(P) && !optional[required])
        ++required;
    for (UINT i = required; i < sizeof...(P); ++i) {
        if (!optional[i])
            throw std::logic_error("an optional argument must not come before a required one");
    }
    return required;
}

template <VARTYPE Type>
struct TypeIs {
    static constexpr VARTYPE vt = Type;
};

// The automation type of a C++ type as the type library shows it.
template <class T>
struct TypeOf : TypeIs<Value<T>::vt> {};
template <>
struct TypeOf<void> : TypeIs<VT_VOID> {};
template <>
struct TypeOf<_variant_t> : TypeIs<VT_VARIANT> {};
template <>
struct TypeOf<VARIANT> : TypeIs<VT_VARIANT> {};
template <>
struct TypeOf<Optional> : TypeIs<VT_VARIANT> {};

template <class T>
constexpr VARTYPE TypeFor = TypeOf<std::remove_cvref_t<T>>::vt;

template <class P>
Parameter ParameterFor()
{
    return Parameter{u"", TypeFor<P>, std::is_same_v<std::remove_cvref_t<P>, Optional>, u""};
}

// A signature's parameters and result.
template <class R, class... P>
struct Signature {
    static constexpr UINT total = sizeof...(P);
    static constexpr VARTYPE result = TypeFor<R>;
    static std::vector<Parameter> Parameters() { return {ParameterFor<P>()...}; }
};

template <class F>
struct FunctionFn;

template <class R, class... P>
struct FunctionFn<R(P...)> : Signature<R, P...> {};

template <class F>
struct MemberFn;

template <class C, class R, class... P>
struct MemberFn<R (C::*)(P...)> : Signature<R, P...> {
    using Class = C;
    using Result = R;
    using Arguments = std::tuple<ArgumentFor<P>...>;
    static constexpr UINT required = RequiredCount<P...>();
};

template <class C, class R, class... P>
struct MemberFn<R (C::*)(P...) const> : MemberFn<R (C::*)(P...)> {};

template <class Tuple, size_t... Positions>
HRESULT LoadArguments(Tuple& arguments, Call& call, std::index_sequence<Positions...>)
{
    HRESULT result = S_OK;
    [[maybe_unused]] auto load = [&](auto& argument, UINT position) {
        if (SUCCEEDED(result) && FAILED(result = argument.Load(call.Argument(position))))
            call.Reject(position);
    };
    (load(std::get<Positions>(arguments), Positions), ...);
    return result;
}

template <class F>
Thunk MakeThunk(F function)
{
    using Fn = MemberFn<F>;
    using Class = typename Fn::Class;
    static_assert(std::is_base_of_v<CCmdTarget, Class>, "automation members belong to command targets");
    return [function](CCmdTarget& target, Call& call) -> HRESULT {
        if (call.Count() < Fn::required || call.Count() > Fn::total)
            return DISP_E_BADPARAMCOUNT;
        typename Fn::Arguments arguments;
        if (HRESULT loaded = LoadArguments(arguments, call, std::make_index_sequence<Fn::total>()); FAILED(loaded))
            return loaded;
        auto& object = static_cast<Class&>(target);
        return call.Guard([&] {
            auto run = [&](auto&... argument) { return (object.*function)(argument.Get()...); };
            if constexpr (std::is_void_v<typename Fn::Result>)
                std::apply(run, arguments);
            else
                Value<std::remove_cvref_t<typename Fn::Result>>::To(std::apply(run, arguments), call.Result());
        });
    };
}

Member MakeMember(std::u16string_view name, DISPID id, bool isMethod, Thunk get, Thunk put);

}  // namespace detail

// A member declared by the classes in Classes; table<T> checks that T has them.
template <class... Classes>
struct Decl {
    template <class T>
    static constexpr bool BelongsTo = (std::is_base_of_v<Classes, T> && ...);
    Member member;

    // The parameters' names, in order.
    template <class... A>
    Decl Args(const A&... names) &&
    {
        NameParameters(member, {Arg(names)...});
        return std::move(*this);
    }
    // The library type of the result, or of the property.
    Decl As(std::u16string_view type) &&
    {
        member.typeName = type;
        return std::move(*this);
    }
    Decl Help(std::u16string_view text) &&
    {
        member.help = text;
        return std::move(*this);
    }
    // The member's name in the type library, where it differs from the table's.
    Decl InLibrary(std::u16string_view name) &&
    {
        member.libraryName = CString(name.data(), static_cast<int>(name.size()));
        return std::move(*this);
    }
    // Answered, but not in the type library.
    Decl Unlisted() &&
    {
        member.listed = false;
        return std::move(*this);
    }
};

namespace detail {

template <class Fn>
Member Described(Member member)
{
    member.parameters = Fn::Parameters();
    member.result = Fn::result;
    return member;
}

// A put-only property: the setter's parameters but the last, which is the value.
template <class Fn>
Member DescribedPut(Member member)
{
    member.parameters = Fn::Parameters();
    member.value = member.parameters.back().type;
    member.parameters.pop_back();
    return member;
}

}  // namespace detail

template <class G>
auto get(std::u16string_view name, DISPID id, G getter)
{
    return Decl<typename detail::MemberFn<G>::Class>{detail::Described<detail::MemberFn<G>>(
        detail::MakeMember(name, id, false, detail::MakeThunk(getter), nullptr))};
}

template <class S>
auto put(std::u16string_view name, DISPID id, S setter)
{
    return Decl<typename detail::MemberFn<S>::Class>{detail::DescribedPut<detail::MemberFn<S>>(
        detail::MakeMember(name, id, false, nullptr, detail::MakeThunk(setter)))};
}

template <class G, class S>
auto getput(std::u16string_view name, DISPID id, G getter, S setter)
{
    static_assert(detail::MemberFn<S>::total == detail::MemberFn<G>::total + 1,
                  "a put takes the get's arguments and the value");
    Member member = detail::Described<detail::MemberFn<G>>(
        detail::MakeMember(name, id, false, detail::MakeThunk(getter), detail::MakeThunk(setter)));
    member.value = detail::MemberFn<S>::Parameters().back().type;
    return Decl<typename detail::MemberFn<G>::Class, typename detail::MemberFn<S>::Class>{std::move(member)};
}

template <class M>
auto method(std::u16string_view name, DISPID id, M function)
{
    return Decl<typename detail::MemberFn<M>::Class>{detail::Described<detail::MemberFn<M>>(
        detail::MakeMember(name, id, true, detail::MakeThunk(function), nullptr))};
}

// An event of a source interface, of signature F (such as void(int32_t)):
// described, never invoked here.
template <class F>
Decl<> event(std::u16string_view name, DISPID id)
{
    return Decl<>{detail::Described<detail::FunctionFn<F>>(detail::MakeMember(name, id, true, nullptr, nullptr))};
}

namespace detail {

// How a data member travels: bool as VT_BOOL, the rest as its own type.
template <class M>
using FieldValue = std::conditional_t<std::is_same_v<M, bool>, Bool, M>;

}  // namespace detail

// A read-write property that is a data member, read and written as it is.
template <class C, class M>
auto field(std::u16string_view name, DISPID id, M C::*member)
{
    using V = detail::FieldValue<M>;
    Thunk get = [member](CCmdTarget& target, Call& call) -> HRESULT {
        if (call.Count() != 0)
            return DISP_E_BADPARAMCOUNT;
        auto& object = static_cast<C&>(target);
        return call.Guard([&] { detail::Value<V>::To(V(object.*member), call.Result()); });
    };
    Thunk put = [member](CCmdTarget& target, Call& call) -> HRESULT {
        if (call.Count() != 1)
            return DISP_E_BADPARAMCOUNT;
        detail::Argument<V> argument;
        if (HRESULT loaded = argument.Load(call.Argument(0)); FAILED(loaded)) {
            call.Reject(0);
            return loaded;
        }
        auto& object = static_cast<C&>(target);
        return call.Guard([&] { object.*member = argument.Get(); });
    };
    Member described = detail::MakeMember(name, id, false, std::move(get), std::move(put));
    described.result = described.value = detail::TypeFor<V>;
    return Decl<C>{std::move(described)};
}

using TableSource = const DispTable& (*)();

// The table of a class entered for CheckTables while the module that holds it
// is loaded; table<T> makes one for T.
class TableRegistration {
public:
    TableRegistration(const std::type_info& type, TableSource source);
    ~TableRegistration();
    TableRegistration(const TableRegistration&) = delete;
    TableRegistration& operator=(const TableRegistration&) = delete;

private:
    TableSource m_source;
};

// Builds every registered table; one line per class whose table cannot be
// built: its name and what is wrong.
std::vector<std::string> CheckTables();

template <class T>
inline const TableRegistration registered{typeid(T), &T::Dispatch};

namespace detail {

template <class T, class D>
constexpr bool Belongs()
{
    if constexpr (std::is_same_v<D, Interface>)
        return true;
    else
        return D::template BelongsTo<T>;
}

template <class D>
void Enter(std::vector<Member>& own, std::optional<Interface>& face, D part)
{
    if constexpr (std::is_same_v<D, Interface>)
        face = std::move(part);
    else
        own.push_back(std::move(part.member));
}

}  // namespace detail

// parts: the class's members, and the Interface it answers when it has one.
template <class T, class... D>
DispTable table(const DispTable& base, D... parts)
{
    static_assert((detail::Belongs<T, D>() && ...), "a member of another class in this table");
    static_assert(std::is_same_v<typename detail::MemberFn<decltype(&T::GetDispatchTable)>::Class, T>,
                  "a class with a table of its own must answer it from its own GetDispatchTable");
    (void)&registered<T>;
    std::vector<Member> own;
    std::optional<Interface> face;
    (detail::Enter(own, face, std::move(parts)), ...);
    return DispTable(base, std::move(own), std::move(face));
}

// A source interface: the events a class raises, made with event<F>.
template <class... D>
DispTable events(Interface face, D... members)
{
    return DispTable(DispTable(), std::vector<Member>{std::move(members.member)...}, std::move(face));
}

// The description of the interface a table makes, for a type library
// (std::logic_error for a table that makes none).
TypeDescription DescribeInterface(const DispTable& table);

}  // namespace disp
