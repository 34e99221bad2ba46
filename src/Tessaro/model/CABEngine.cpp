#include "CABEngine.h"

#include "CABFile.h"

#include "ClassFactories.h"
#include "EngineStrings.h"
#include "storage/DataTransfer.h"
#include "storage/MediaLibraryRead.h"

#include "platform/Files.h"
#include "platform/Handles.h"

ENGINE_CLASS_FACTORY COleObjectFactory CCABEngine::factory(CLSID_XCABEngine,
                                                           &COleObjectFactory::CreateObject<CCABEngine>);

namespace {

// A copy of the argument converted to type; errInvalidArgument when it
// cannot be.
_variant_t Converted(const VARIANT& given, VARTYPE type, LPCSTR source) {
    _variant_t converted;
    if (FAILED(VariantChangeType(&converted, &given, 0, type)))
        throw _Error(IDS_NO_SYSTEM_ERROR, source, errInvalidArgument);
    return converted;
}

// The full path of the cabinet's header file, which is opened once for
// reading; errOpenCABFile, naming the file as the caller gave it, otherwise.
CString ExistingFullPath(const CString& file) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(file, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        throw _Error("OpenCAB", errOpenCABFile, file);
    const HANDLE handle =
        CreateFileA(full, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw _Error("OpenCAB", errOpenCABFile, file);
    CloseHandle(handle);
    return full;
}

}  // namespace

CCABEngine::CCABEngine() : m_error(CRef<CError>::Adopt(new CError("CAB Engine"))) {}

const disp::DispTable& CCABEngine::Dispatch() {
    static const auto table = disp::table<CCABEngine>(
        CCmdTarget::Dispatch(), disp::get(u"CABEngine", 1, &CCABEngine::GetXCABEngine),
        disp::get(u"Parent", 2, &CCABEngine::GetXCABEngine), disp::get(u"Error", 3, &CCABEngine::GetError),
        disp::method(u"NewCAB", 2000, &CCABEngine::NewCAB), disp::method(u"OpenCAB", 2001, &CCABEngine::OpenCAB),
        disp::method(u"CABVersion", 2002, &CCABEngine::CABVersion),
        disp::method(u"OpenCABEx", 2003, &CCABEngine::OpenCABEx));
    return table;
}

IUnknown* CCABEngine::GetInterface(REFIID iid) {
    return iid == IID_IXCABEngine ? GetIDispatch(FALSE) : CCmdTarget::GetInterface(iid);
}

void CCABEngine::RaiseDispatchException() { ThrowDispatchFromCurrentException(*m_error); }

// The engine is its own parent.
IDispatch* CCABEngine::GetXCABEngine() { return GetIDispatch(TRUE); }

IDispatch* CCABEngine::GetError() { return m_error->GetIDispatch(TRUE); }

void CCABEngine::CheckCompressionEngine() {
    if (!CDataTransfer::LoadCompressionEngine(CDataTransfer::DefaultLevel))
        throw _Error("", errInitCompression);
}

CRef<CCABFile> CCABEngine::CreateCABFile() { return CRef<CCABFile>::Adopt(new CCABFile(*this, *m_error)); }

IDispatch* CCABEngine::NewCAB(disp::Optional quickBuild) {
    CheckCompressionEngine();
    CRef<CCABFile> cabinet = CreateCABFile();
    if (!quickBuild.IsMissing())
        cabinet->SetQuickBuild(Converted(quickBuild, VT_BOOL, "NewCAB").boolVal != VARIANT_FALSE);
    return cabinet.Detach()->GetIDispatch(FALSE);
}

IDispatch* CCABEngine::OpenCAB(const disp::Path& file, disp::Optional password) { return OpenCABFile(file, password); }

IDispatch* CCABEngine::OpenCABEx(const disp::Path& file) { return OpenCABFile(file, _variant_t()); }

IDispatch* CCABEngine::OpenCABFile(const CString& file, const VARIANT& password) {
    CheckCompressionEngine();
    // A save killed while the header was set aside leaves it missing. What
    // is left as it is goes to the error object, the open going on.
    if (const std::optional<_Error> left = CMediaLibraryRead::FinishSaves(file))
        m_error->SetError(*left);
    const CString fullPath = ExistingFullPath(file);
    CRef<CCABFile> cabinet = CreateCABFile();
    CString passwordText;
    if (!disp::IsMissing(password))
        passwordText = CString(Converted(password, VT_BSTR, "OpenCAB").bstrVal);
    cabinet->Load(fullPath, passwordText);
    m_lastVersion = static_cast<CABVersions>(cabinet->GetVersion());
    return cabinet.Detach()->GetIDispatch(FALSE);
}

CABVersions CCABEngine::CABVersion(const CString&) const { return m_lastVersion; }
