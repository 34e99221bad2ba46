#include "CABEngine.h"

#include "CABFile.h"

#include "ClassFactories.h"
#include "ConvertedArgument.h"
#include "EngineStrings.h"
#include "storage/DataTransfer.h"
#include "storage/MediaLibraryRead.h"

#include "platform/Files.h"
#include "platform/Handles.h"

ENGINE_CLASS_FACTORY COleObjectFactory CCABEngine::factory(CLSID_XCABEngine,
                                                           &COleObjectFactory::CreateObject<CCABEngine>);

namespace {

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
        CCmdTarget::Dispatch(),
        disp::Interface(IID_IXCABEngine, u"IXCABEngine")
            .Help(u"The cabinet engine: makes new cabinets and opens existing ones."),
        disp::get(u"CABEngine", 1, &CCABEngine::GetXCABEngine)
            .InLibrary(u"XCABEngine")
            .As(u"IXCABEngine")
            .Help(u"The engine itself."),
        disp::get(u"Parent", 2, &CCABEngine::GetXCABEngine).Help(u"The engine itself."),
        disp::get(u"Error", 3, &CCABEngine::GetError)
            .As(u"ICABError")
            .Help(u"The last error of the engine or of any object made under it."),
        disp::method(u"NewCAB", 2000, &CCABEngine::NewCAB)
            .Args(u"QuickBuild")
            .As(u"ICABFile")
            .Help(u"A new, empty cabinet; with QuickBuild true a save moves no data."),
        disp::method(u"OpenCAB", 2001, &CCABEngine::OpenCAB)
            .Args(u"File", u"Password")
            .As(u"ICABFile")
            .Help(u"The cabinet that File belongs to, opened with its media password when it has one; File is its "
                  u"header file (media1.hdr) or its first data volume (media1.cab)."),
        disp::method(u"CABVersion", 2002, &CCABEngine::CABVersion)
            .Args(u"File")
            .As(u"CABVersions")
            .Help(u"The format version of the cabinet opened last; File is not read."),
        disp::method(u"OpenCABEx", 2003, &CCABEngine::OpenCABEx)
            .Args(u"File")
            .As(u"ICABFile")
            .Help(u"OpenCAB with no password."));
    return table;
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
        cabinet->SetQuickBuild(ConvertedArgument(quickBuild, VT_BOOL, "NewCAB", "NewCAB", "QuickBuild").boolVal !=
                               VARIANT_FALSE);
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
        passwordText = CString(ConvertedArgument(password, VT_BSTR, "OpenCAB", "OpenCAB", "Password").bstrVal);
    cabinet->Load(fullPath, passwordText);
    m_lastVersion = static_cast<CABVersions>(cabinet->GetVersion());
    return cabinet.Detach()->GetIDispatch(FALSE);
}

CABVersions CCABEngine::CABVersion(const CString&) const { return m_lastVersion; }
