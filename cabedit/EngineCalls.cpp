#include "EngineCalls.h"

#include "EngineLoader.h"
#include "Messages.h"

#include "Tessaro40.h"
#include "platform/Files.h"

#include <cstdio>

namespace {

// DISPIDs of the engine's calls made here, and those in which an older engine differs.
constexpr DISPID kFileItem = Tessaro40::IFileItems::Item;
constexpr DISPID kCabinetSave = Tessaro40::ICABFile::Save;
constexpr DISPID kOpenCAB = Tessaro40::IXCABEngine::OpenCAB;
constexpr DISPID kEngineError = Tessaro40::IXCABEngine::Error;
constexpr DISPID kLayoutManagerError = Tessaro40::ILayoutManager::Error;
constexpr DISPID kSystemError = Tessaro40::ICABError::SystemError;
constexpr DISPID kErrorDescription = Tessaro40::ICABError::Description;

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

CString DescriptionOf(const _com_error& error) {
    const _bstr_t description = error.Description();
    return CString(static_cast<LPCSTR>(description) ? static_cast<LPCSTR>(description) : "");
}

EngineSet CurrentEngine() { return {g_pCABEngine, g_pLayoutManager, kFileItem, kCabinetSave, true, false}; }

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

// The system text follows the description unless the description gives it
// already. An older engine's texts name paths in the home form.
ShownFailure ShownFailureOf(const _com_error& error, const EngineSet& engine) {
    const auto shown = [&engine](const CString& text) {
        return ShownText(engine.reportsHomeForm ? CString(WithNativePaths(text).c_str()) : text);
    };
    ShownFailure failure{shown(DescriptionOf(error)), shown(SystemErrorOf(error, engine))};
    if (failure.cause.Compare(" ") == 0 || failure.description.Find(failure.cause) >= 0)
        failure.cause.Empty();
    return failure;
}

int ReportEngineError(const _com_error& error, const EngineSet& engine) {
    const ShownFailure failure = ShownFailureOf(error, engine);
    fprintf(stderr, "\nError:\t%s\n", static_cast<LPCSTR>(failure.description));
    if (!failure.cause.IsEmpty())
        fprintf(stderr, "%s\n", static_cast<LPCSTR>(failure.cause));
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
