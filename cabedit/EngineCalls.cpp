#include "EngineCalls.h"

#include "EngineLoader.h"
#include "Messages.h"

#include <cstdio>

namespace {

// DISPIDs of the engine's calls made here, and those in which an older engine differs.
constexpr DISPID kFileItem = 5;
constexpr DISPID kCabinetSave = 14;
constexpr DISPID kOpenCAB = 2001;
constexpr DISPID kEngineError = 3;
constexpr DISPID kLayoutManagerError = 1;
constexpr DISPID kSystemError = 5;
constexpr DISPID kErrorDescription = DISPID_VALUE;

CString DescriptionOf(const _com_error& error) {
    const _bstr_t description = error.Description();
    return CString(static_cast<LPCSTR>(description) ? static_cast<LPCSTR>(description) : "");
}

// The error object of the engine that raised the error, by its source.
IDispatchPtr ErrorObjectFor(const _com_error& error, const EngineSet& engine) {
    const _bstr_t source = error.Source();
    if (source == "CAB Engine")
        return GetObjectOf(engine.engine, kEngineError);
    if (source == "Layout Manager")
        return GetObjectOf(engine.layoutManager, kLayoutManagerError);
    return IDispatchPtr();
}

// The system error text beside the description; reading it never fails the report.
CString SystemErrorOf(const _com_error& error, const EngineSet& engine) {
    try {
        const IDispatchPtr errorObject = ErrorObjectFor(error, engine);
        return errorObject ? GetText(errorObject, kSystemError) : CString();
    } catch (const _com_error&) {
        return CString();
    }
}

// The description the engine's error object holds; reading it never fails.
CString LastEngineError(const EngineSet& engine) {
    try {
        const IDispatchPtr errorObject = GetObjectOf(engine.engine, kEngineError);
        return errorObject ? GetText(errorObject, kErrorDescription) : CString();
    } catch (const _com_error&) {
        return CString();
    }
}

}  // namespace

EngineSet CurrentEngine() { return {g_pCABEngine, g_pLayoutManager, kFileItem, kCabinetSave, true}; }

void RaiseError(HRESULT result, const CString& description) {
    ICreateErrorInfoPtr created;
    if (SUCCEEDED(CreateErrorInfo(&created))) {
        const _bstr_t text(static_cast<LPCSTR>(description));
        created->SetDescription(text.GetBSTR());
        IErrorInfo* info = nullptr;
        created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
        _com_raise_error(result, info);
    }
    _com_issue_error(result);
}

int ReportEngineError(const _com_error& error, const EngineSet& engine) {
    fprintf(stderr, "\nError:\t%s\n", static_cast<LPCSTR>(ShownText(DescriptionOf(error))));
    const CString systemError = SystemErrorOf(error, engine);
    if (!systemError.IsEmpty() && systemError.Compare(" ") != 0)
        fprintf(stderr, "%s\n", static_cast<LPCSTR>(ShownText(systemError)));
    fprintf(stderr, "\n");
    return ExitCodeFor(error.Error());
}

int RunOnCabinet(const EngineSet& engine, LPCSTR cabinetPath, LPCSTR password,
                 const std::function<void(IDispatch* cabinet)>& work, const std::function<int()>& olderEngine) {
    IDispatchPtr cabinet;
    const CString before = LastEngineError(engine);
    try {
        cabinet = CallForObject(engine.engine, kOpenCAB, _bstr_t(cabinetPath), _variant_t(password));
    } catch (const _com_error& error) {
        if (error.Error() == kIncompatibleCABVersion && olderEngine)
            return olderEngine();
        return ReportEngineError(error, engine);
    }
    // An open that went on past something it left as it is (an unfinished
    // save) recorded it.
    const CString left = LastEngineError(engine);
    if (left != before)
        PrintMessage(stderr, msgEngineWarning, static_cast<LPCSTR>(ShownText(left)));
    try {
        work(cabinet);
        return exitSuccess;
    } catch (const _com_error& error) {
        return ReportEngineError(error, engine);
    }
}
