// Late-bound calls on the engine's objects, and the engine pair that an
// operation runs on.
#pragma once

#include "Tessaro40.h"

#include "platform/ComCall.h"
#include "platform/String.h"

#include <functional>

// The cabinet engine and layout manager of an operation, with the dispatch
// identifiers in which engines differ.
struct EngineSet {
    IDispatch* engine;
    IDispatch* layoutManager;
    DISPID fileItem;     // Item of a file group's Files
    DISPID cabinetSave;  // Save of the cabinet
    // The layout tells every setting, and the cabinet's Save saves the
    // layout in its own commit when asked.
    bool savesLayoutWithCabinet;
    // The engine names paths in the home form in what it reports (an older
    // engine); this system's engine names them natively.
    bool reportsHomeForm;
};

// The loaded engine's two global objects.
EngineSet CurrentEngine();

// The object a property gives; none when the result holds no object, which
// then fails at its first use (E_POINTER).
template <class... A>
IDispatchPtr GetObjectOf(IDispatch* object, DISPID id, const A&... arguments) {
    const _variant_t result = ComGet(object, id, arguments...);
    return result.vt == VT_DISPATCH ? IDispatchPtr(result.pdispVal) : IDispatchPtr();
}

// The object a method answers, as GetObjectOf.
template <class... A>
IDispatchPtr CallForObject(IDispatch* object, DISPID id, const A&... arguments) {
    const _variant_t result = ComMethod(object, id, arguments...);
    return result.vt == VT_DISPATCH ? IDispatchPtr(result.pdispVal) : IDispatchPtr();
}

inline LONG GetLong(IDispatch* object, DISPID id) { return static_cast<LONG>(ComGet(object, id)); }

// A text answered as one, the common case, is converted once, without the
// copies a change of type makes.
inline CString GetText(IDispatch* object, DISPID id) {
    const _variant_t value = ComGet(object, id);
    if (value.vt == VT_BSTR)
        return CString(value.bstrVal);
    const _bstr_t text = static_cast<_bstr_t>(value);
    return CString(static_cast<LPCSTR>(text) ? static_cast<LPCSTR>(text) : "");
}

// The error's description; the empty text when it carries none.
CString DescriptionOf(const _com_error& error);

// Raises a COM error with a description of our own.
[[noreturn]] void RaiseError(HRESULT result, const CString& description);

// The cabinet engine's errors of an incompatible cabinet version, of an
// invalid argument, of a damaged cabinet, of a file that cannot be written
// (or another internal failure) and of one that cannot be opened for writing.
constexpr HRESULT kIncompatibleCABVersion = static_cast<HRESULT>(0x80040200 + Tessaro40::errIncompatibleCABVersion);
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80040200 + Tessaro40::errInvalidArgument);
constexpr HRESULT kCABCorrupted = static_cast<HRESULT>(0x80040200 + Tessaro40::errCABCorrupted);
constexpr HRESULT kInternal = static_cast<HRESULT>(0x80040200 + Tessaro40::errInternal);
constexpr HRESULT kOpenFileWrite = static_cast<HRESULT>(0x80040200 + Tessaro40::errOpenFileWrite);

// Opens the cabinet with the engine's OpenCAB and runs work on it. A COM
// error is reported with ReportEngineError on the engine pair and its exit
// code answered; when OpenCAB itself refuses an incompatible version and
// olderEngine is given, olderEngine's answer is returned instead.
int RunOnCabinet(const EngineSet& engine, LPCSTR cabinetPath, LPCSTR password,
                 const std::function<void(IDispatch* cabinet)>& work,
                 const std::function<int()>& olderEngine = nullptr);

// An error as a person reads it: its description and, for the engine's own
// errors, the system error text its error object holds when the
// description does not give it already (else empty).
struct ShownFailure {
    CString description;
    CString cause;
};
ShownFailure ShownFailureOf(const _com_error& error, const EngineSet& engine);

// Prints the error's description and its cause (ShownFailureOf) on lines of
// their own; answers the exit code.
int ReportEngineError(const _com_error& error, const EngineSet& engine);
