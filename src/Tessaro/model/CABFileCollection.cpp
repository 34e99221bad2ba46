#include "CABFileCollection.h"

#include "ErrorRecord.h"

namespace {

bool IsPositionType(VARTYPE type) {
    switch (type & ~VT_BYREF) {
    case VT_I2:
    case VT_I4:
    case VT_UI2:
    case VT_UI4:
        return true;
    default:
        return false;
    }
}

}  // namespace

const disp::DispTable& CCABFileCollection::Dispatch() {
    static const auto table = disp::table<CCABFileCollection>(
        CCABFileObject::Dispatch(),
        disp::get(u"Count", kCountId, &CCABFileCollection::GetCount).Help(u"The number of items."),
        disp::get(u"Item", DISPID_VALUE, &CCABFileCollection::GetItem)
            .Args(u"Index")
            .Help(u"The item at a 1-based position, or of a name compared without regard to case."),
        disp::get(u"_NewEnum", DISPID_NEWENUM, &CCABFileCollection::GetNewEnum)
            .Help(u"An enumerator over the items in order."),
        disp::method(u"Remove", kRemoveId, &CCABFileCollection::Remove)
            .Args(u"Index")
            .Help(u"Removes the item at a 1-based position, or of a name."),
        disp::method(u"Add", kAddId, &CCABFileCollection::Add)
            .Args(u"Name")
            .Help(u"A new item of that name, unique in the collection without regard to case."));
    return table;
}

disp::Interface CCABFileCollection::ItemsInterface(const IID& iid, std::u16string_view name, std::u16string_view item) {
    return disp::Interface(iid, name).Typed(item, DISPID_VALUE, kAddId);
}

CString CCABFileCollection::VariantToKey(const VARIANT& index) {
    _variant_t text;
    if (FAILED(VariantChangeType(&text, &index, 0, VT_BSTR)))
        return CString();
    return CString(text.bstrVal);
}

_variant_t CCABFileCollection::LookupKey(const VARIANT& index) {
    _variant_t key;
    if (FAILED(VariantChangeType(&key, &index, 0, IsPositionType(index.vt) ? VT_I4 : VT_BSTR)))
        key.Clear();
    return key;
}

void CCABFileCollection::ThrowNotInCollection(const VARIANT& index) {
    throw _Error(IDS_NO_SYSTEM_ERROR, "", errItemNotInCollection, VariantToKey(index));
}

void CCABFileCollection::ThrowCannotBeRemoved(const VARIANT& index) {
    throw _Error(IDS_NO_SYSTEM_ERROR, "", errItemCannotBeRemoved, VariantToKey(index));
}

void CCABFileCollection::ThrowAlreadyInCollection(LPCSTR name) {
    throw _Error(IDS_NO_SYSTEM_ERROR, "", errItemAlreadyInCollection, name);
}
