// Late-bound calls by DISPID, as the compiler's COM support makes them.
//
// Arguments are given first to last and travel as _variant_t makes them of
// their C++ type (a CString or char text as a BSTR); vtMissing leaves an
// optional argument out. A failed call throws _com_error:
//   - DISP_E_EXCEPTION: the HRESULT 0x80040200 + wCode for a code below
//     0xFE00, else the scode the object gave; the error information carries
//     the EXCEPINFO's description, source, help file and help context;
//   - any other failure: that HRESULT, with no error information.
#pragma once

#include "platform/ComClient.h"

#include <vector>

// Arguments first to last; the result VT_EMPTY for a put.
_variant_t ComInvoke(IDispatch* object, DISPID id, WORD flags, std::vector<_variant_t> arguments);

// The HRESULT a client sees for an automation exception.
HRESULT ComExceptionResult(const EXCEPINFO& exception);

template <class... A>
_variant_t ComMethod(IDispatch* object, DISPID id, const A&... arguments)
{
    return ComInvoke(object, id, DISPATCH_METHOD, {_variant_t(arguments)...});
}

template <class... A>
_variant_t ComGet(IDispatch* object, DISPID id, const A&... arguments)
{
    return ComInvoke(object, id, DISPATCH_PROPERTYGET, {_variant_t(arguments)...});
}

// The value comes last, after the arguments of an indexed property.
template <class... A>
void ComPut(IDispatch* object, DISPID id, const A&... argumentsAndValue)
{
    ComInvoke(object, id, DISPATCH_PROPERTYPUT, {_variant_t(argumentsAndValue)...});
}
