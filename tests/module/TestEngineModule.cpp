// A small engine-like automation server built from the engine's error handling,
// loaded by file like the engine, for the tests of the whole error chain.
#include "module/TestEngineModule.h"

#include "module/ModuleExports.h"

#include "src/Tessaro/ComException.h"
#include "src/Tessaro/Error.h"

#include "tools/VNTools.h"

#include "platform/ComCall.h"
#include "platform/Errors.h"
#include "platform/File.h"
#include "platform/Module.h"
#include "platform/OleObjectFactory.h"
#include "platform/Ref.h"

#include <new>

namespace {

class CTestEngine : public CCmdTarget {
public:
    explicit CTestEngine(LPCSTR ownerName = "CAB Engine") : m_error(CRef<CError>::Adopt(new CError(ownerName))) {}

    static const disp::DispTable& Dispatch()
    {
        static const auto table = disp::table<CTestEngine>(
            CCmdTarget::Dispatch(), disp::getput(u"Name", testEngineName, &CTestEngine::GetName, &CTestEngine::SetName),
            disp::method(u"Title", testEngineTitle, &CTestEngine::Title),
            disp::get(u"Error", testEngineError, &CTestEngine::GetError),
            disp::method(u"OpenCAB", testEngineOpenCAB, &CTestEngine::OpenCAB),
            disp::method(u"ExhaustMemory", testEngineExhaustMemory, &CTestEngine::ExhaustMemory),
            disp::method(u"ReadSettings", testEngineReadSettings, &CTestEngine::ReadSettings),
            disp::method(u"Unforeseen", testEngineUnforeseen, &CTestEngine::Unforeseen),
            disp::method(u"OpenThroughLayout", testEngineOpenThroughLayout, &CTestEngine::OpenThroughLayout),
            disp::get(u"ToolsCopy", testEngineToolsCopy, &CTestEngine::GetToolsCopy));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    void RaiseDispatchException() override { ThrowDispatchFromCurrentException(*m_error); }

private:
    CString GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    CString Title(disp::Optional suffix) const
    {
        if (suffix.IsMissing())
            return m_name;
        return m_name + " " + static_cast<const char*>(static_cast<_bstr_t>(_variant_t(suffix.Value())));
    }
    IDispatch* GetError() { return m_error->GetIDispatch(TRUE); }

    void OpenCAB(const CString& fileName)
    {
        CFile file;
        if (!file.Open(fileName, CFile::modeRead))
            throw _Error("OpenCAB", errOpenCABFile, fileName);
    }
    void ExhaustMemory() { throw std::bad_alloc(); }
    void ReadSettings(const CString& fileName) { CFile file(fileName, CFile::modeRead); }
    void Unforeseen()
    {
        // Nothing failed in the system before this one.
        SetLastError(ERROR_SUCCESS);
        throw vn::com_exception(E_NOTIMPL);
    }
    // A call into another automation object that fails with that object's error.
    void OpenThroughLayout(const CString& fileName)
    {
        const CRef<CTestEngine> layout = CRef<CTestEngine>::Adopt(new CTestEngine("Layout Manager"));
        ComMethod(layout.Get(), testEngineOpenCAB, fileName);
    }

    // The file of the module whose copy of the tools classes this code uses.
    CString GetToolsCopy() const
    {
        HMODULE module = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(reinterpret_cast<uintptr_t>(&VNToolsInit)), &module);
        char path[MAX_PATH] = "";
        GetModuleFileNameA(module, path, sizeof(path));
        return path;
    }

    CRef<CError> m_error;
    CString m_name = "engine";
};

COleObjectFactory engineFactory(CLSID_TestEngine, &COleObjectFactory::CreateObject<CTestEngine>);
const BOOL factoriesRegistered = COleObjectFactory::RegisterAll();

}  // namespace
