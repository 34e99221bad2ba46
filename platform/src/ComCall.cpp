#include "platform/ComCall.h"

#include <algorithm>

namespace {

// Frees the EXCEPINFO's texts whatever way the call is left.
class ExceptionTexts {
public:
    explicit ExceptionTexts(EXCEPINFO& exception) : m_exception(exception) {}
    ~ExceptionTexts()
    {
        SysFreeString(m_exception.bstrSource);
        SysFreeString(m_exception.bstrDescription);
        SysFreeString(m_exception.bstrHelpFile);
    }
    ExceptionTexts(const ExceptionTexts&) = delete;
    ExceptionTexts& operator=(const ExceptionTexts&) = delete;

private:
    EXCEPINFO& m_exception;
};

// Null when the error object cannot be made; the error number still travels.
IErrorInfo* ErrorInfoFrom(const EXCEPINFO& exception)
{
    ICreateErrorInfoPtr created;
    if (FAILED(CreateErrorInfo(&created)))
        return nullptr;
    created->SetDescription(exception.bstrDescription);
    created->SetSource(exception.bstrSource);
    created->SetHelpFile(exception.bstrHelpFile);
    created->SetHelpContext(exception.dwHelpContext);
    IErrorInfo* info = nullptr;
    created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    return info;
}

[[noreturn]] void RaiseException(EXCEPINFO& exception)
{
    ExceptionTexts texts(exception);
    if (exception.pfnDeferredFillIn != nullptr)
        exception.pfnDeferredFillIn(&exception);
    _com_raise_error(ComExceptionResult(exception), ErrorInfoFrom(exception));
}

}  // namespace

HRESULT ComExceptionResult(const EXCEPINFO& exception)
{
    if (exception.wCode != 0 && exception.wCode < 0xFE00)
        return _com_error::WCodeToHRESULT(exception.wCode);
    if (FAILED(exception.scode))
        return exception.scode;
    // A code without a failing scode still has to read as a failure.
    return exception.wCode != 0 ? _com_error::WCodeToHRESULT(exception.wCode) : DISP_E_EXCEPTION;
}

_variant_t ComInvoke(IDispatch* object, DISPID id, WORD flags, std::vector<_variant_t> arguments)
{
    if (object == nullptr)
        _com_issue_error(E_POINTER);
    static_assert(sizeof(_variant_t) == sizeof(VARIANT), "the arguments are passed as a VARIANT array");
    std::reverse(arguments.begin(), arguments.end());
    DISPID putValue = DISPID_PROPERTYPUT;
    bool writing = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params{arguments.data(), writing ? &putValue : nullptr, static_cast<UINT>(arguments.size()),
                      writing ? 1u : 0u};
    _variant_t result;
    EXCEPINFO exception{};
    UINT argumentError = 0;
    HRESULT answer = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                    writing ? nullptr : &result, &exception, &argumentError);
    if (answer == DISP_E_EXCEPTION)
        RaiseException(exception);
    if (FAILED(answer))
        _com_issue_error(answer);
    return result;
}
