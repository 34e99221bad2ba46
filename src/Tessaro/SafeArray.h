// A one-dimensional SAFEARRAY of one element type; every failing SAFEARRAY
// call is thrown as a vn::com_exception (or vn::safe_array_exception).
#pragma once

#include "ComException.h"

#include "platform/ComClient.h"
#include "platform/Ole.h"

#include <cstdint>
#include <limits>

namespace vn {

inline void check(HRESULT result) {
    if (FAILED(result))
        throw com_exception(result);
}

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

template <class T>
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
        m_array = SafeArrayCreate(traits::type, 1, &bound);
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
