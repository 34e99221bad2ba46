#include "tools/Scc.h"

#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/ShellDialogs.h"
#include "platform/Text.h"
#include "tools/System.h"
#include "tools/VNStringList.h"

#include <algorithm>
#include <cstring>

namespace {

// The provider interface's entry points. File names go as writable buffers.
using Names = char**;
using TextOutProc = long (*)(LPCSTR, DWORD);
using PopListFunc = BOOL (*)(void*, BOOL, long, LPCSTR);
using SccInitializeEntry = long (*)(void**, HWND, LPCSTR, LPSTR, long*, LPSTR, long*, long*);
using SccContextEntry = long (*)(void*);
using SccOpenProjectEntry = long (*)(void*, HWND, LPSTR, LPSTR, LPSTR, LPSTR, LPCSTR, TextOutProc, long);
using SccGetProjPathEntry = long (*)(void*, HWND, LPSTR, LPSTR, LPSTR, LPSTR, BOOL, BOOL*);
using SccFilesEntry = long (*)(void*, HWND, long, Names, long, LPCMDOPTS);
using SccCommentedFilesEntry = long (*)(void*, HWND, long, Names, LPCSTR, long, LPCMDOPTS);
using SccAddEntry = long (*)(void*, HWND, long, Names, LPCSTR, long*, LPCMDOPTS);
using SccDiffEntry = long (*)(void*, HWND, LPCSTR, long, LPCMDOPTS);
using SccPropertiesEntry = long (*)(void*, HWND, LPCSTR);
using SccRunSccEntry = long (*)(void*, HWND, long, Names);
using SccGetCommandOptionsEntry = long (*)(void*, HWND, SCCCOMMAND, LPCMDOPTS*);
using SccQueryInfoEntry = long (*)(void*, long, Names, long*);
using SccPopulateListEntry = long (*)(void*, SCCCOMMAND, long, Names, PopListFunc, void*, long*, long);

constexpr const char* kProviderKey = "SOFTWARE\\SourceCodeControlProvider";
constexpr int kNameSize = 260;
constexpr int kUserSize = 32;
constexpr int kProjectTextSize = 301;
constexpr int kProviderNameSize = 31;

// A text handed to the provider in a buffer of a given size, cut to fit; what
// the provider leaves there is read back without passing the buffer's end.
class TextBuffer {
public:
    TextBuffer(const CString& text, long size) : m_bytes(static_cast<size_t>(std::max(size, 1L)), '\0') {
        std::memcpy(m_bytes.data(), static_cast<LPCSTR>(text),
                    std::min(static_cast<size_t>(text.GetLength()), m_bytes.size() - 1));
    }
    char* Get() { return m_bytes.data(); }
    CString Text() const {
        return CString(m_bytes.data(), static_cast<int>(strnlen(m_bytes.data(), m_bytes.size())));
    }

private:
    std::vector<char> m_bytes;
};

bool IsControlled(long status) { return status != 0 && (status & SCC_STATUS_DELETED) == 0; }

bool CanCheckOut(long status) {
    const long outByOther = SCC_STATUS_OUTEXCLUSIVE | SCC_STATUS_OUTOTHER;
    return (status & SCC_STATUS_OUTBYUSER) == 0 && (status & outByOther) != outByOther;
}

bool CanCheckIn(long status) {
    const long outHere = SCC_STATUS_OUTBYUSER | SCC_STATUS_CHECKEDOUT;
    return (status & outHere) == outHere;
}

struct PopulateData {
    CStringList* files;
    DWORD flags;
};

// The provider's report of one file while it populates a list: keep what it
// adds, drop what it drops, as the flags allow. Always continue.
BOOL PopulateFile(void* data, BOOL addKeep, long, LPCSTR name) {
    auto* populate = static_cast<PopulateData*>(data);
    const POSITION found = CVNStringList::FindNoCase(*populate->files, name);
    if (addKeep && found == nullptr && (populate->flags & SCC_UPDATE_ADD) != 0) populate->files->AddTail(name);
    if (!addKeep && found != nullptr && (populate->flags & SCC_UPDATE_REMOVE) != 0) populate->files->RemoveAt(found);
    return TRUE;
}

}  // namespace

// The file list as the provider takes it: one buffer of at least 260 bytes per
// file, so the provider may write a path back.
class CScc::Names {
public:
    explicit Names(const CStringList& list)
        : m_count(list.GetCount()), m_array(CVNStringList::GetLPTSTRArray(list, kNameSize)) {}
    ~Names() { CSystem::DeleteLPTSTRArray(m_array, static_cast<int>(m_count)); }
    Names(const Names&) = delete;
    Names& operator=(const Names&) = delete;

    long Count() const { return m_count; }
    char** Get() const { return m_array; }

private:
    long m_count;
    char** m_array;
};

bool CScc::NoCaseLess::operator()(const CString& first, const CString& second) const {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(first)),
                    reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(second))) < 0;
}

CScc::CScc(CString callerName, CString user, CWnd* parent)
    : m_strCallerName(callerName), m_hWnd(parent != nullptr ? VNOwnerWindow(parent) : nullptr), m_strUser(user), m_bProjectOpen(false), m_lGlobalStatus(0),
      m_pCmdOptions(nullptr), m_bAppend(false), m_bEnabled(false), m_hProvider(nullptr), m_pContext(nullptr),
      m_lCaps(0), m_lCheckoutCommentLen(0), m_lCommentLen(0) {
    InitScc();
}

CScc::~CScc() { UnInitScc(); }

long CScc::InitScc() {
    m_statusTable.clear();
    m_statusIndex.clear();
    m_bEnabled = false;
    const CVNPath providerKey = CSystem::QueryRegistryValueString(HKEY_LOCAL_MACHINE, kProviderKey, "ProviderRegKey", "");
    if (providerKey.IsEmpty()) return SCC_E_NOT_ENABLED;
    const CVNPath serverPath = CSystem::QueryRegistryValueString(HKEY_LOCAL_MACHINE, providerKey, "SccServerPath", "");
    if (serverPath.IsEmpty()) return SCC_E_NOT_ENABLED;
    m_hProvider = LoadLibraryA(serverPath);
    if (m_hProvider == nullptr) return SCC_E_NOT_ENABLED;
    long result = SCC_E_NOT_SUPPORTED;
    if (auto initialize = Find<SccInitializeEntry>("SccInitialize")) {
        TextBuffer caller(m_strCallerName, kNameSize);
        TextBuffer provider(m_strSccName, kProviderNameSize);
        TextBuffer label(m_strAuxPathLabel, kNameSize);
        result = initialize(&m_pContext, Window(), caller.Get(), provider.Get(), &m_lCaps, label.Get(),
                            &m_lCheckoutCommentLen, &m_lCommentLen);
        m_strCallerName = caller.Text();
        m_strSccName = provider.Text();
        m_strAuxPathLabel = label.Text();
    }
    m_bEnabled = result == 0;
    if (!m_bEnabled) {
        // Nothing else would release a provider that did not start.
        FreeLibrary(m_hProvider);
        m_hProvider = nullptr;
        m_lCaps = 0;
    }
    return result;
}

void CScc::UnInitScc() {
    if (!m_bEnabled) return;
    CloseProject();
    if (auto uninitialize = Find<SccContextEntry>("SccUninitialize")) uninitialize(m_pContext);
    FreeLibrary(m_hProvider);
    m_hProvider = nullptr;
    m_bEnabled = false;
}

// The provider's dialogs belong to the given window, or else to the calling
// thread's main window at the time of the call.
HWND CScc::Window() const { return m_hWnd != nullptr ? m_hWnd : VNOwnerWindow(nullptr); }

template <class Entry>
Entry CScc::Find(const char* name) const {
    return m_hProvider != nullptr ? reinterpret_cast<Entry>(GetProcAddress(m_hProvider, name)) : nullptr;
}

template <class Entry, class Work>
long CScc::CallProvider(const char* name, long capability, Work work) {
    if (!m_bEnabled) return SCC_E_NOT_ENABLED;
    if (capability != 0 && !IsOptionAvailable(capability)) return SCC_E_NOT_SUPPORTED;
    const Entry entry = Find<Entry>(name);
    return entry != nullptr ? work(entry) : SCC_E_NOT_SUPPORTED;
}

template <class Entry, class Work>
long CScc::CallWithOptions(const char* name, long capability, Work work) {
    const long result = CallProvider<Entry>(name, capability, [&](Entry entry) { return work(entry, m_pCmdOptions); });
    m_pCmdOptions = nullptr;
    return result;
}

bool CScc::IsClearCase() const { return m_strSccName.CompareNoCase("ClearCase") == 0; }

long CScc::GetSccFileStatus(CVNPath path) const {
    const auto found = m_statusIndex.find(path);
    return found == m_statusIndex.end() ? 0 : m_statusTable[found->second].status;
}

long CScc::OpenProject(CString name, CVNPath localPath, CVNPath auxPath, CStringList& files) {
    if (!name.IsEmpty()) m_strProjName = name;
    if (!localPath.IsEmpty()) m_pthLocalPath = localPath;
    if (!auxPath.IsEmpty()) m_pthAuxPath = auxPath;
    return OpenProject(files);
}

long CScc::OpenProject(CStringList& files) {
    if (m_bEnabled && m_bProjectOpen) return 0;
    return CallProvider<SccOpenProjectEntry>("SccOpenProject", 0, [&](SccOpenProjectEntry open) {
        TextBuffer user(m_strUser, kUserSize);
        TextBuffer project(m_strProjName, kProjectTextSize);
        TextBuffer local(m_pthLocalPath, kProjectTextSize);
        TextBuffer aux(m_pthAuxPath, kProjectTextSize);
        const long result =
            open(m_pContext, Window(), user.Get(), project.Get(), local.Get(), aux.Get(), "", nullptr, 0);
        m_strUser = user.Text();
        m_strProjName = project.Text();
        m_pthLocalPath = local.Text();
        m_pthAuxPath = aux.Text();
        m_bProjectOpen = result == 0;
        RefreshStatus(files, true);
        return result;
    });
}

long CScc::LinkProject(CStringList& files, CString name, CVNPath localPath, bool allowChangePath,
                       bool allowNewProject, CString) {
    if (!m_bEnabled) return SCC_E_NOT_ENABLED;
    if (m_bProjectOpen) return 0;
    m_strProjName = name;
    m_pthLocalPath = localPath;
    long result = 0;
    if (IsOptionAvailable(SCC_CAP_GETPROJPATH)) {
        result = CallProvider<SccGetProjPathEntry>("SccGetProjPath", 0, [&](SccGetProjPathEntry getPath) {
            TextBuffer user(m_strUser, kUserSize);
            TextBuffer project(m_strProjName, kNameSize);
            TextBuffer local(m_pthLocalPath, kProjectTextSize);
            TextBuffer aux(m_pthAuxPath, kProjectTextSize);
            BOOL isNew = allowNewProject ? TRUE : FALSE;
            const long answer = getPath(m_pContext, Window(), user.Get(), project.Get(), local.Get(), aux.Get(),
                                        allowChangePath ? TRUE : FALSE, &isNew);
            m_strUser = user.Text();
            m_strProjName = project.Text();
            m_pthLocalPath = local.Text();
            m_pthAuxPath = aux.Text();
            return answer;
        });
    }
    if (result == 0) OpenProject(files);
    return result;
}

long CScc::CloseProject() {
    if (!m_bEnabled) return SCC_E_NOT_ENABLED;
    if (!m_bProjectOpen) return 0;
    m_strProjName.Empty();
    m_pthLocalPath.Empty();
    m_pthAuxPath.Empty();
    m_bProjectOpen = false;
    return CallProvider<SccContextEntry>("SccCloseProject", 0, [&](SccContextEntry close) { return close(m_pContext); });
}

long CScc::GetLatestVersion(CStringList& files, bool allFiles, bool recursive) {
    return CallWithOptions<SccFilesEntry>("SccGet", 0, [&](SccFilesEntry get, LPCMDOPTS options) {
        const Names names(files);
        try {
            return get(m_pContext, Window(), names.Count(), names.Get(), (allFiles ? 1 : 0) | (recursive ? 2 : 0),
                       options);
        } catch (...) {
            return SCC_E_PROVIDER_EXCEPTION;
        }
    });
}

long CScc::CheckOut(CStringList& files, CString comment) {
    const long result = CallWithOptions<SccCommentedFilesEntry>(
        "SccCheckout", 0, [&](SccCommentedFilesEntry checkOut, LPCMDOPTS options) {
            const Names names(files);
            TextBuffer text(comment, m_lCheckoutCommentLen);
            return checkOut(m_pContext, Window(), names.Count(), names.Get(), text.Get(), 0, options);
        });
    RefreshStatus(files, false);
    return result;
}

long CScc::CheckIn(CStringList& files, bool keepCheckedOut, CString comment) {
    const long result = CallWithOptions<SccCommentedFilesEntry>(
        "SccCheckin", 0, [&](SccCommentedFilesEntry checkIn, LPCMDOPTS options) {
            const Names names(files);
            TextBuffer text(comment, m_lCommentLen);
            return checkIn(m_pContext, Window(), names.Count(), names.Get(), text.Get(),
                           keepCheckedOut ? SCC_STATUS_OUTBYUSER : 0, options);
        });
    RefreshStatus(files, false);
    return result;
}

long CScc::UndoCheckOut(CStringList& files) {
    const long result =
        CallWithOptions<SccFilesEntry>("SccUncheckout", 0, [&](SccFilesEntry undo, LPCMDOPTS options) {
            const Names names(files);
            return undo(m_pContext, Window(), names.Count(), names.Get(), 0, options);
        });
    RefreshStatus(files, false);
    return result;
}

long CScc::AddFiles(CStringList& files, bool keepCheckedOut, CString comment) {
    long result = CallWithOptions<SccAddEntry>("SccAdd", 0, [&](SccAddEntry add, LPCMDOPTS options) {
        const Names names(files);
        TextBuffer text(comment, m_lCommentLen);
        std::vector<long> flags(static_cast<size_t>(names.Count()), keepCheckedOut ? SCC_STATUS_OUTBYUSER : 0);
        return add(m_pContext, Window(), names.Count(), names.Get(), text.Get(), flags.data(), options);
    });
    // ClearCase answers -15 for files it added all the same.
    if (IsClearCase() && result == SCC_E_PROVIDER_EXCEPTION) result = 0;
    RefreshStatus(files, false);
    return result;
}

long CScc::RemoveFiles(CStringList& files) {
    if (m_bEnabled && !IsOptionAvailable(SCC_CAP_REMOVE)) return SCC_E_NOT_SUPPORTED;
    const long result = CallWithOptions<SccCommentedFilesEntry>(
        "SccRemove", 0, [&](SccCommentedFilesEntry remove, LPCMDOPTS options) {
            const Names names(files);
            return remove(m_pContext, Window(), names.Count(), names.Get(), "", 0, options);
        });
    RefreshStatus(files, false);
    return result;
}

long CScc::ShowHistory(CStringList& files) {
    return CallWithOptions<SccFilesEntry>("SccHistory", SCC_CAP_HISTORY, [&](SccFilesEntry history, LPCMDOPTS options) {
        const Names names(files);
        return history(m_pContext, Window(), names.Count(), names.Get(), 0, options);
    });
}

long CScc::ShowDifferences(CVNPath path) {
    return CallWithOptions<SccDiffEntry>("SccDiff", SCC_CAP_DIFF, [&](SccDiffEntry diff, LPCMDOPTS options) {
        TextBuffer name(path, kNameSize);
        return diff(m_pContext, Window(), name.Get(), 0, options);
    });
}

long CScc::ShowProperties(CVNPath path) {
    return CallProvider<SccPropertiesEntry>("SccProperties", SCC_CAP_PROPERTIES, [&](SccPropertiesEntry properties) {
        TextBuffer name(path, kNameSize);
        return properties(m_pContext, Window(), name.Get());
    });
}

long CScc::LaunchScc() {
    return CallProvider<SccRunSccEntry>("SccRunScc", SCC_CAP_RUNSCC,
                                [&](SccRunSccEntry run) { return run(m_pContext, Window(), 0, nullptr); });
}

void CScc::StoreStatuses(const CStringList& files, const std::vector<long>& statuses) {
    size_t index = 0;
    for (POSITION position = files.GetHeadPosition(); position != nullptr && index < statuses.size(); ++index) {
        const CString& path = files.GetNext(position);
        auto found = m_statusIndex.find(path);
        if (found == m_statusIndex.end()) {
            found = m_statusIndex.emplace(path, m_statusTable.size()).first;
            m_statusTable.push_back({path, 0});
        }
        m_statusTable[found->second].status = statuses[index];
    }
}

long CScc::RefreshStatus(CStringList& files, bool reset) {
    return CallProvider<SccQueryInfoEntry>("SccQueryInfo", SCC_CAP_QUERYINFO, [&](SccQueryInfoEntry query) {
        FilterInvalidFiles(files);
        const Names names(files);
        std::vector<long> statuses(static_cast<size_t>(names.Count()), 0);
        const long result = query(m_pContext, names.Count(), names.Get(), statuses.data());
        if (result < 0) return result;
        if (reset) {
            m_statusTable.clear();
            m_statusIndex.clear();
        }
        StoreStatuses(files, statuses);
        RefreshGlobalStatus();
        return result;
    });
}

void CScc::RefreshGlobalStatus() {
    if (!m_bEnabled) return;
    bool anyControlled = false;
    bool allControlled = true;
    bool anyCheckIn = false;
    bool anyCheckOut = false;
    for (const StatusEntry& entry : m_statusTable) {
        if (!IsControlled(entry.status)) {
            allControlled = false;
            continue;
        }
        anyControlled = true;
        anyCheckIn = anyCheckIn || CanCheckIn(entry.status);
        anyCheckOut = anyCheckOut || CanCheckOut(entry.status);
    }
    if (!anyControlled) {
        m_lGlobalStatus = 1;
        return;
    }
    m_lGlobalStatus = (allControlled ? 2 : 0) + (anyCheckIn ? 0 : 4) + (anyCheckOut ? 0 : 8);
}

long CScc::PopulateList(CStringList& files, CStringList& listed, SCCCOMMAND command, DWORD flags, long options,
                        std::vector<long>& statuses) {
    return CallProvider<SccPopulateListEntry>("SccPopulateList", SCC_CAP_POPULATELIST, [&](SccPopulateListEntry populate) {
        const Names names(listed);
        statuses.assign(static_cast<size_t>(names.Count()), 0);
        PopulateData data{&files, flags};
        return populate(m_pContext, command, names.Count(), names.Get(), &PopulateFile, &data, statuses.data(),
                        options);
    });
}

long CScc::AddRemoveFiles(CStringList& files, SCCCOMMAND command, DWORD flags) {
    // The provider may change the list while it reports: the statuses belong
    // to the files as they were passed.
    CStringList passed;
    passed.AddTail(&files);
    std::vector<long> statuses;
    const long result = PopulateList(files, passed, command, flags, 0, statuses);
    if (result == 0) StoreStatuses(passed, statuses);
    return result;
}

long CScc::AddRemoveFilesFromFolders(CStringList& files, CStringList& folders, SCCCOMMAND command, DWORD flags) {
    std::vector<long> statuses;
    return PopulateList(files, folders, command, flags, 1, statuses);
}

bool CScc::Allows(SCCCOMMAND command, long status) const {
    switch (command) {
    case SCC_COMMAND_CHECKOUT: return CanCheckOut(status);
    case SCC_COMMAND_CHECKIN:
    case SCC_COMMAND_UNCHECKOUT: return CanCheckIn(status);
    case SCC_COMMAND_ADD: return (status & SCC_STATUS_CONTROLLED) == 0 || (status & SCC_STATUS_DELETED) != 0;
    default: return IsControlled(status);
    }
}

long CScc::UpdateFileList(CStringList& files, CStringList& folders, SCCCOMMAND command, DWORD flags) {
    if (!m_bEnabled) return SCC_E_NOT_ENABLED;
    FilterInvalidFiles(files);
    long result = AddRemoveFiles(files, command, flags);
    const long fromFolders = AddRemoveFilesFromFolders(files, folders, command, flags);
    if (fromFolders < 0 && result >= 0) result = fromFolders;
    if ((flags & SCC_UPDATE_REMOVE) == 0) return result;
    for (POSITION position = files.GetHeadPosition(); position != nullptr;) {
        const POSITION current = position;
        if (!Allows(command, GetSccFileStatus(files.GetNext(position)))) files.RemoveAt(current);
    }
    return result;
}

bool CScc::AreAdvancedOptionsAvailable(SCCCOMMAND command) {
    return CallProvider<SccGetCommandOptionsEntry>("SccGetCommandOptions", SCC_CAP_GETCOMMANDOPTIONS,
                                           [&](SccGetCommandOptionsEntry options) {
                                               return options(m_pContext, Window(), command, nullptr);
                                           }) == 1;
}

long CScc::ShowAdvancedOptions(SCCCOMMAND command) {
    return CallProvider<SccGetCommandOptionsEntry>("SccGetCommandOptions", 0, [&](SccGetCommandOptionsEntry options) {
        return options(m_pContext, Window(), command, &m_pCmdOptions);
    });
}

void CScc::FilterInvalidFiles(CStringList& files) {
    for (POSITION position = files.GetHeadPosition(); position != nullptr;) {
        const POSITION current = position;
        if (CVNPath(files.GetNext(position)).GetExtension().CompareNoCase("scc") == 0) files.RemoveAt(current);
    }
}
