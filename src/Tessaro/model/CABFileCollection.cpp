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
        CCABFileObject::Dispatch(), disp::get(u"Count", 1003, &CCABFileCollection::GetCount),
        disp::get(u"Item", DISPID_VALUE, &CCABFileCollection::GetItem),
        disp::get(u"_NewEnum", DISPID_NEWENUM, &CCABFileCollection::GetNewEnum),
        disp::method(u"Remove", 1004, &CCABFileCollection::Remove),
        disp::method(u"Add", 1005, &CCABFileCollection::Add));
    return table;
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
