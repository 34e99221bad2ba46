// The automation face of every named collection: Count, Item, _NewEnum,
// Remove and Add over items reached by 1-based position or by name without
// regard to case.
#pragma once

#include "CABFileObject.h"

#include "platform/ComClient.h"

class CCABFileCollection : public CCABFileObject {
public:
    // A constructor whose parameter is a reference to a base is never
    // inherited for a single argument, so each layer passes the creator on.
    using CCABFileObject::CCABFileObject;
    explicit CCABFileCollection(CCABFileObject& creator) : CCABFileObject(creator) {}

    virtual int32_t GetCount() = 0;
    virtual IDispatch* GetItem(const VARIANT& index) = 0;
    virtual IUnknown* GetNewEnum() = 0;
    virtual void Remove(const VARIANT& index) = 0;
    virtual IDispatch* Add(const CString& name) = 0;

    // The index as message text: a number shows as its digits; empty when it
    // does not convert.
    static CString VariantToKey(const VARIANT& index);
    // The index as a lookup reads it: VT_I4 (a position) for the integer
    // types, VT_BSTR (a name) for the rest, VT_EMPTY when it does not convert.
    static _variant_t LookupKey(const VARIANT& index);
    [[noreturn]] static void ThrowNotInCollection(const VARIANT& index);
    // The entry of a CIndexedMap that an index names: a 1-based position or a
    // name without regard to case; end() when there is none.
    template <class Map>
    static typename Map::iterator FindEntryIn(Map& entries, const VARIANT& index) {
        // A name or a position, the common indexes, is read as it is, without a copy first.
        if (index.vt == VT_BSTR)
            return entries.find(CString(index.bstrVal));
        if (index.vt == VT_I4)
            return AtPosition(entries, index.lVal);
        const _variant_t key = LookupKey(index);
        if (key.vt == VT_I4)
            return AtPosition(entries, key.lVal);
        if (key.vt == VT_BSTR)
            return entries.find(CString(key.bstrVal));
        return entries.end();
    }

    // The entry at a 1-based position, or end().
    template <class Map>
    static typename Map::iterator AtPosition(Map& entries, LONG position) {
        const bool inRange = position >= 1 && static_cast<size_t>(position) <= entries.size();
        return inRange ? entries.begin() + (position - 1) : entries.end();
    }

    // DISPIDs of a collection's members.
    static constexpr DISPID kCountId = 1003;
    static constexpr DISPID kRemoveId = 1004;
    static constexpr DISPID kAddId = 1005;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    // The interface of a concrete collection of items of the library type item.
    static disp::Interface ItemsInterface(const IID& iid, std::u16string_view name, std::u16string_view item);

protected:
    ~CCABFileCollection() override = default;

    [[noreturn]] static void ThrowCannotBeRemoved(const VARIANT& index);
    [[noreturn]] static void ThrowAlreadyInCollection(LPCSTR name);
};
