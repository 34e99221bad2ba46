// A one-dimensional SAFEARRAY of one element type (texts, numbers, variants); every failing SAFEARRAY
// call is thrown as a vn::com_exception (or vn::safe_array_exception).
#pragma once

#include "ComException.h"

#include "platform/ComClient.h"
#include "platform/Ole.h"

#include <cstdint>
#include <limits>

namespace vn {

// How elements of one type are fetched from and stored into an array.
template <class T>
struct safe_array_traits;

// Texts: a fetched element is a copy of the text, freed with its wrapper;
// a stored one is copied by the array.
template <>
struct safe_array_traits<BSTR> {
    static constexpr VARTYPE type = VT_BSTR;
    using value_type = _bstr_t;

    static value_type get(SAFEARRAY* array, LONG index) {
        BSTR text = nullptr;
        check(SafeArrayGetElement(array, &index, &text));
        return _bstr_t(text, false);
    }
    static void put(SAFEARRAY* array, LONG index, const value_type& value) {
        check(SafeArrayPutElement(array, &index, value.GetBSTR()));
    }
};

// Numbers: fetched and stored by value.
template <class T, VARTYPE Type>
struct safe_array_plain_traits {
    static constexpr VARTYPE type = Type;
    using value_type = T;

    static value_type get(SAFEARRAY* array, LONG index) {
        value_type value{};
        check(SafeArrayGetElement(array, &index, &value));
        return value;
    }
    static void put(SAFEARRAY* array, LONG index, value_type value) {
        check(SafeArrayPutElement(array, &index, &value));
    }
};

template <>
struct safe_array_traits<SHORT> : safe_array_plain_traits<SHORT, VT_I2> {};
template <>
struct safe_array_traits<LONG> : safe_array_plain_traits<LONG, VT_I4> {};
template <>
struct safe_array_traits<FLOAT> : safe_array_plain_traits<FLOAT, VT_R4> {};
template <>
struct safe_array_traits<DOUBLE> : safe_array_plain_traits<DOUBLE, VT_R8> {};

// Variants: a fetched element is a deep copy, a stored one is copied by the array.
template <>
struct safe_array_traits<VARIANT> {
    static constexpr VARTYPE type = VT_VARIANT;
    using value_type = _variant_t;

    static value_type get(SAFEARRAY* array, LONG index) {
        VARIANT value;
        VariantInit(&value);
        check(SafeArrayGetElement(array, &index, &value));
        return _variant_t(value, false);
    }
    static void put(SAFEARRAY* array, LONG index, const value_type& value) {
        check(SafeArrayPutElement(array, &index, const_cast<_variant_t*>(&value)));
    }
};

// Type is the array's element type where one C++ type serves several
// (VT_BOOL elements are SHORTs, VT_DATE elements DOUBLEs).
template <class T, VARTYPE Type = safe_array_traits<T>::type>
class safe_array {
public:
    using traits = safe_array_traits<T>;
    using value_type = typename traits::value_type;

    class element {
    public:
        element(SAFEARRAY* array, LONG index) : m_array(array), m_index(index) {}
        operator value_type() const { return traits::get(m_array, m_index); }
        element& operator=(const value_type& value) {
            traits::put(m_array, m_index, value);
            return *this;
        }

    private:
        SAFEARRAY* m_array;
        LONG m_index;
    };

    safe_array() = default;
    safe_array(const safe_array&) = delete;
    safe_array& operator=(const safe_array&) = delete;
    ~safe_array() {
        try {
            Destroy();
        } catch (const com_exception&) {
            // Nothing more can be done about an array that will not go.
        }
    }

    // An array held before is destroyed first, so none is ever lost.
    void Create(LONG lower, LONG upper) {
        Destroy();
        const int64_t count = int64_t{upper} - lower + 1;
        if (count < 0 || count > std::numeric_limits<ULONG>::max())
            throw safe_array_exception(E_OUTOFMEMORY);
        SAFEARRAYBOUND bound{static_cast<ULONG>(count), lower};
        m_array = SafeArrayCreate(Type, 1, &bound);
        if (!m_array)
            throw safe_array_exception(E_OUTOFMEMORY);
        m_owned = true;
    }

    void CopyFrom(SAFEARRAY* source) {
        if (!source || SafeArrayGetDim(source) != 1)
            throw safe_array_exception(E_INVALIDARG);
        SAFEARRAY* copy = nullptr;
        check(SafeArrayCopy(source, &copy));
        Destroy();
        m_array = copy;
        m_owned = true;
    }

    void Destroy() {
        SAFEARRAY* array = m_array;
        m_array = nullptr;
        if (m_owned && array)
            check(SafeArrayDestroy(array));
        m_owned = false;
    }

    LONG LowerBound() const { return Bound(SafeArrayGetLBound, 0); }
    LONG UpperBound() const { return Bound(SafeArrayGetUBound, -1); }

    element operator[](LONG index) const { return element(m_array, index); }

    SAFEARRAY* get() const { return m_array; }

private:
    LONG Bound(HRESULT (*query)(SAFEARRAY*, UINT, LONG*), LONG none) const {
        if (!m_array)
            return none;
        LONG bound = 0;
        check(query(m_array, 1, &bound));
        return bound;
    }

    SAFEARRAY* m_array = nullptr;
    bool m_owned = false;
};

}  // namespace vn
