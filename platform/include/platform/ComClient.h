// The client side's COM support: a BSTR wrapper, a VARIANT wrapper, a smart
// interface pointer and the COM error exception.
#pragma once

#include "platform/Com.h"

#include <memory>
#include <string>
#include <utility>

class _com_error;

// Throws _com_error for the result, with no error information.
[[noreturn]] void _com_issue_error(HRESULT result);
// Throws _com_error for the result, with the thread's error information when
// the object says (ISupportErrorInfo) that the interface reports it.
[[noreturn]] void _com_issue_errorex(HRESULT result, IUnknown* object, REFIID iid);
// Throws _com_error owning the given error information (may be null).
[[noreturn]] void _com_raise_error(HRESULT result, IErrorInfo* info);

namespace _com_util {
// UTF-8 (the ANSI code page) to a new BSTR; null gives null.
BSTR ConvertStringToBSTR(const char* text);
// A BSTR to a new[] UTF-8 text; null gives null.
char* ConvertBSTRToString(BSTR text);
}  // namespace _com_util

class _bstr_t {
public:
    _bstr_t() noexcept = default;
    _bstr_t(const _bstr_t& other);
    _bstr_t(_bstr_t&& other) noexcept;
    _bstr_t(const char* text);
    _bstr_t(const char16_t* text);
    // Copies the BSTR, or takes it over when copy is false.
    _bstr_t(BSTR text, bool copy);
    ~_bstr_t();

    _bstr_t& operator=(const _bstr_t& other);
    _bstr_t& operator=(_bstr_t&& other) noexcept;
    _bstr_t& operator=(const char* text);
    _bstr_t& operator=(const char16_t* text);
    _bstr_t& operator+=(const _bstr_t& other);
    friend _bstr_t operator+(const _bstr_t& first, const _bstr_t& second);

    // The UTF-16 text; null for a null wrapper.
    operator const char16_t*() const noexcept { return text_; }
    // The text in the ANSI code page, kept until the wrapper changes; null for a null wrapper.
    operator const char*() const;

    bool operator!() const noexcept { return text_ == nullptr; }
    // Compares the UTF-16 units; null equals the empty text.
    int compare(const _bstr_t& other) const noexcept;
    bool operator==(const _bstr_t& other) const noexcept { return compare(other) == 0; }
    bool operator==(const char* text) const { return compare(_bstr_t(text)) == 0; }
    bool operator==(const char16_t* text) const { return compare(_bstr_t(text)) == 0; }
    auto operator<=>(const _bstr_t& other) const noexcept { return compare(other) <=> 0; }

    UINT length() const noexcept { return SysStringLen(text_); }
    // A new copy of the BSTR, or the held one when copy is false.
    BSTR copy(bool copy = true) const;
    void Assign(BSTR text);
    void Attach(BSTR text);
    BSTR Detach() noexcept;
    BSTR GetBSTR() const noexcept { return text_; }
    // Frees the held text and answers the slot for a call that fills it.
    BSTR* GetAddress();

private:
    void Replace(BSTR text) noexcept;

    BSTR text_ = nullptr;
    mutable std::string narrow_;
    mutable bool narrowValid_ = false;
};

class _variant_t : public VARIANT {
public:
    struct MissingArgument {};
    // The left-out optional argument, fixed at compile time (see vtMissing).
    constexpr explicit _variant_t(MissingArgument) noexcept : VARIANT{} {
        vt = VT_ERROR;
        scode = DISP_E_PARAMNOTFOUND;
    }
    _variant_t() noexcept;
    _variant_t(const VARIANT& other);
    _variant_t(const VARIANT* other);
    _variant_t(const _variant_t& other);
    _variant_t(_variant_t&& other) noexcept;
    // Takes the value over when copy is false (the source becomes VT_EMPTY).
    _variant_t(VARIANT& other, bool copy);
    // VT_I2 or VT_BOOL.
    _variant_t(SHORT value, VARTYPE type = VT_I2);
    // VT_I4, VT_INT, VT_ERROR or VT_BOOL.
    _variant_t(LONG value, VARTYPE type = VT_I4);
    // VT_R4.
    _variant_t(FLOAT value);
    // VT_R8 or VT_DATE.
    _variant_t(DOUBLE value, VARTYPE type = VT_R8);
    _variant_t(const CY& value);
    _variant_t(const _bstr_t& text);
    _variant_t(const char16_t* text);
    _variant_t(const char* text);
    _variant_t(IDispatch* object, bool addRef = true);
    _variant_t(IUnknown* object, bool addRef = true);
    _variant_t(bool value);
    _variant_t(BYTE value);
    _variant_t(CHAR value);
    _variant_t(USHORT value);
    // VT_UI4 or VT_UINT.
    _variant_t(ULONG value, VARTYPE type = VT_UI4);
    _variant_t(LONGLONG value);
    _variant_t(ULONGLONG value);
    ~_variant_t();

    _variant_t& operator=(const VARIANT& other);
    _variant_t& operator=(const _variant_t& other);
    _variant_t& operator=(_variant_t&& other) noexcept;

    // Conversions through VariantChangeType; a failure throws _com_error.
    operator SHORT() const;
    operator LONG() const;
    operator FLOAT() const;
    operator DOUBLE() const;
    operator CY() const;
    operator _bstr_t() const;
    // A new reference.
    operator IDispatch*() const;
    operator IUnknown*() const;
    operator bool() const;
    operator BYTE() const;
    operator CHAR() const;
    operator USHORT() const;
    operator ULONG() const;
    operator LONGLONG() const;
    operator ULONGLONG() const;

    // Same type and value (texts by their units, objects by identity).
    bool operator==(const VARIANT& other) const noexcept;
    // Two values of this class compare as values, not through their base in either order.
    bool operator==(const _variant_t& other) const noexcept { return *this == static_cast<const VARIANT&>(other); }

    // Changes this value's type in place, or sets it to source converted.
    void ChangeType(VARTYPE type, const _variant_t* source = nullptr);
    void Clear();
    void Attach(VARIANT& other);
    VARIANT Detach() noexcept;
    VARIANT& GetVARIANT() noexcept { return *this; }
    // Clears and answers the VARIANT for a call that fills it.
    VARIANT* GetAddress();
    void SetString(const char* text);

private:
    template <class T>
    T Extract(VARTYPE type) const;
    template <class T>
    void SetScalar(VARTYPE type, T value);
    void SetObject(VARTYPE type, IUnknown* object, bool addRef);
    void SetText(BSTR text);
};

// The value of a left-out optional argument; constant-initialised, so it may
// be used by other static initialisers.
extern const _variant_t vtMissing;

class _com_error {
public:
    // Owns info (may be null) unless addRef asks for a reference of its own.
    explicit _com_error(HRESULT result, IErrorInfo* info = nullptr, bool addRef = false);
    _com_error(const _com_error& other);
    _com_error& operator=(const _com_error& other);
    virtual ~_com_error();

    HRESULT Error() const noexcept { return result_; }
    WORD WCode() const noexcept { return HRESULTToWCode(result_); }
    // A new reference, or null.
    IErrorInfo* ErrorInfo() const noexcept;
    _bstr_t Description() const;
    _bstr_t Source() const;
    _bstr_t HelpFile() const;
    DWORD HelpContext() const;
    ::GUID GUID() const;
    // The system's text for the result, else "IDispatch error #n" for an
    // automation code, else "Unknown error 0x%08X".
    const char* ErrorMessage() const;

    static HRESULT WCodeToHRESULT(WORD code) noexcept;
    static WORD HRESULTToWCode(HRESULT result) noexcept;

private:
    _bstr_t InfoText(HRESULT (IErrorInfo::*getter)(BSTR*)) const;

    HRESULT result_;
    IErrorInfo* info_;
    mutable std::string message_;
};

// Smart interface pointer over one interface and its identifier.
template <class Interface, const IID* Iid>
class _com_ptr_t {
public:
    using ThisInterface = Interface;

    _com_ptr_t() noexcept = default;
    _com_ptr_t(std::nullptr_t) noexcept {}
    _com_ptr_t(Interface* object) noexcept : object_(object) { AddRefIfHeld(); }
    _com_ptr_t(Interface* object, bool addRef) noexcept : object_(object) {
        if (addRef) {
            AddRefIfHeld();
        }
    }
    _com_ptr_t(const _com_ptr_t& other) noexcept : _com_ptr_t(other.object_) {}
    _com_ptr_t(_com_ptr_t&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    // Any other interface: QueryInterface for ours, null when it is not there.
    template <class Other>
    explicit _com_ptr_t(Other* object) {
        QueryFrom(object);
    }
    template <class Other, const IID* OtherIid>
    _com_ptr_t(const _com_ptr_t<Other, OtherIid>& other) {
        QueryFrom(other.GetInterfacePtr());
    }
    ~_com_ptr_t() { ReleaseIfHeld(); }

    _com_ptr_t& operator=(const _com_ptr_t& other) noexcept { return operator=(other.object_); }
    _com_ptr_t& operator=(_com_ptr_t&& other) noexcept {
        if (this != std::addressof(other)) {
            ReleaseIfHeld();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    _com_ptr_t& operator=(Interface* object) noexcept {
        if (object_ != object) {
            Interface* old = std::exchange(object_, object);
            AddRefIfHeld();
            if (old != nullptr) {
                old->Release();
            }
        }
        return *this;
    }
    _com_ptr_t& operator=(std::nullptr_t) noexcept {
        ReleaseIfHeld();
        return *this;
    }

    static const IID& GetIID() noexcept { return *Iid; }

    // Takes over a reference (or adds one when addRef is true).
    void Attach(Interface* object, bool addRef = false) noexcept {
        ReleaseIfHeld();
        object_ = object;
        if (addRef) {
            AddRefIfHeld();
        }
    }
    Interface* Detach() noexcept { return std::exchange(object_, nullptr); }
    void AddRef() {
        RequireObject();
        object_->AddRef();
    }
    // Releases the held reference; throws E_POINTER when there is none.
    void Release() {
        RequireObject();
        std::exchange(object_, nullptr)->Release();
    }
    template <class Other>
    HRESULT QueryInterface(REFIID iid, Other*& result) const noexcept {
        if (object_ == nullptr) {
            return E_POINTER;
        }
        return object_->QueryInterface(iid, reinterpret_cast<void**>(&result));
    }
    Interface* GetInterfacePtr() const noexcept { return object_; }
    operator Interface*() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    Interface* operator->() const {
        RequireObject();
        return object_;
    }
    Interface& operator*() const {
        RequireObject();
        return *object_;
    }
    // Releases what is held and answers the slot for a call that fills it.
    Interface** operator&() noexcept {
        ReleaseIfHeld();
        return &object_;
    }
    bool operator==(const Interface* object) const noexcept { return object_ == object; }
    bool operator==(std::nullptr_t) const noexcept { return object_ == nullptr; }

private:
    void AddRefIfHeld() noexcept {
        if (object_ != nullptr) {
            object_->AddRef();
        }
    }
    void ReleaseIfHeld() noexcept {
        if (object_ != nullptr) {
            std::exchange(object_, nullptr)->Release();
        }
    }
    void RequireObject() const {
        if (object_ == nullptr) {
            _com_issue_error(E_POINTER);
        }
    }
    template <class Other>
    void QueryFrom(Other* object) {
        if (object != nullptr && FAILED(object->QueryInterface(*Iid, reinterpret_cast<void**>(&object_)))) {
            object_ = nullptr;
        }
    }

    Interface* object_ = nullptr;
};

#define _COM_SMARTPTR_TYPEDEF(Interface, iid) using Interface##Ptr = _com_ptr_t<Interface, &iid>

_COM_SMARTPTR_TYPEDEF(IUnknown, IID_IUnknown);
_COM_SMARTPTR_TYPEDEF(IDispatch, IID_IDispatch);
_COM_SMARTPTR_TYPEDEF(IClassFactory, IID_IClassFactory);
_COM_SMARTPTR_TYPEDEF(IEnumVARIANT, IID_IEnumVARIANT);
_COM_SMARTPTR_TYPEDEF(IErrorInfo, IID_IErrorInfo);
_COM_SMARTPTR_TYPEDEF(ICreateErrorInfo, IID_ICreateErrorInfo);
_COM_SMARTPTR_TYPEDEF(ISupportErrorInfo, IID_ISupportErrorInfo);
_COM_SMARTPTR_TYPEDEF(IConnectionPointContainer, IID_IConnectionPointContainer);
_COM_SMARTPTR_TYPEDEF(IConnectionPoint, IID_IConnectionPoint);
