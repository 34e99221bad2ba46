#include "OlderEngine.h"

#include "EngineCalls.h"
#include "ListCabinet.h"
#include "Messages.h"
#include "ModifyCabinet.h"

#include <functional>

namespace {

// Where the older engine differs from the current one.
constexpr DISPID kOlderFileItem = 4;
constexpr DISPID kOlderCabinetSave = 15;
constexpr DISPID kOlderCabinetVersion = 12;

// An older object through the class registration; an object without
// IDispatch stays empty, so that its first call fails with E_POINTER.
IDispatchPtr MakeOlderObject(REFCLSID clsid) {
    IUnknownPtr unknown;
    HRESULT result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                      IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (SUCCEEDED(result))
        result = OleRun(unknown);
    IDispatchPtr dispatch;
    if (SUCCEEDED(result))
        result = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (FAILED(result) && result != E_NOINTERFACE)
        _com_issue_error(result);
    return dispatch;
}

// Makes the older pair and runs the operation on it. Without a registered
// older engine the message number 12 is thrown; any other failure to make
// the pair is reported on the current engine's objects.
int RunOnOlderEngine(const std::function<int(const EngineSet&)>& operation) {
    IDispatchPtr engine;
    IDispatchPtr layoutManager;
    try {
        engine = MakeOlderObject(CLSID_OlderCABEngine);
        layoutManager = MakeOlderObject(CLSID_OlderLayoutManager);
    } catch (const _com_error& error) {
        if (error.Error() == REGDB_E_CLASSNOTREG)
            throw static_cast<int>(msgOlderVersion);
        return ReportEngineError(error, CurrentEngine());
    }
    return operation({engine, layoutManager, kOlderFileItem, kOlderCabinetSave, false, true});
}

bool ChangesFiles(int operation) { return operation == opAdd || operation == opRemove; }

}  // namespace

int ListCabinetOldEngine(LPCSTR cabinetPath, LPCSTR password, CIniFile& ini) {
    return RunOnOlderEngine([&](const EngineSet& older) {
        return RunOnCabinet(older, cabinetPath, password,
                            [&](IDispatch* cabinet) { ListFileGroups(cabinet, ini, true, older.fileItem); });
    });
}

int ModifyCabinetOldEngine(LPCSTR cabinetPath, LPCSTR password, CIniFile& ini, int operation, LPCSTR layoutPath) {
    return RunOnOlderEngine([&](const EngineSet& older) {
        int outcome = exitSuccess;
        const int failure = RunOnCabinet(older, cabinetPath, password, [&](IDispatch* cabinet) {
            if (ChangesFiles(operation) && GetLong(cabinet, kOlderCabinetVersion) != kModifiableOlderVersion)
                throw static_cast<int>(msgOlderVersion);
            outcome = ModifyOpenCabinet(older, cabinet, cabinetPath, ini, operation, layoutPath);
        });
        return failure != exitSuccess ? failure : outcome;
    });
}
