#include "ConvertedArgument.h"

#include "ErrorRecord.h"

namespace {

LPCSTR KindOf(VARTYPE type) {
    switch (type) {
    case VT_BOOL: return "a truth value";
    case VT_BSTR: return "a text";
    case VT_DATE: return "a date";
    default: return "a number";
    }
}

}  // namespace

_variant_t ConvertedArgument(const VARIANT& given, VARTYPE type, LPCSTR source, LPCSTR member, LPCSTR argument) {
    _variant_t converted;
    if (SUCCEEDED(VariantChangeType(&converted, &given, 0, type)))
        return converted;
    CString wrong;
    wrong.Format("%s cannot be read as %s", argument, KindOf(type));
    throw _Error::InvalidArgument(source, member, wrong);
}
