/*
 * Opens an HTML Help file through the HtmlHelpA function, which is bound at run time instead of
 * being linked. LaunchURL hands the parent's window to OpenHelp, and the command fixed by the
 * constructor decides whether a context number or a topic goes with the file. The first launch
 * looks up the library and the function; the outcome, good or bad, is shared by the links of this
 * class from then on.
 */
#include "tools/ui/VNHyperLinkHtmlHelp.h"

#include "platform/Registry.h"
#include "platform/ui/Prompts.h"

#include <vector>

namespace {

using HtmlHelpEntry = HWND (*)(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);

constexpr DWORD contextBase = 0x50000;

// The help control's registration names its library.
CString RegisteredHelpLibrary()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return CString();
    DWORD type = REG_NONE;
    DWORD size = 0;
    std::vector<char> text;
    // Only a plain REG_SZ value is accepted. Any other type leaves the text empty, and
    // LoadHelpLibrary then goes by the plain file name.
    if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        // The extra byte keeps the text terminated even when the value was stored without its
        // final zero, since resize fills the buffer with zeros.
        text.resize(size + 1);
        if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) !=
            ERROR_SUCCESS)
            text.clear();
    }
    RegCloseKey(key);
    return text.empty() ? CString() : CString(text.data());
}

HMODULE LoadHelpLibrary()
{
    const CString registered = RegisteredHelpLibrary();
    if (!registered.IsEmpty())
        if (HMODULE library = LoadLibraryA(registered))
            return library;
    return LoadLibraryA("hhctrl.ocx");
}

// Bound once; a library that fails to load or to bind is not tried again.
HtmlHelpEntry HtmlHelpFunction()
{
    static bool tried = false;
    static HtmlHelpEntry entry = nullptr;
    if (!tried) {
        tried = true;
        // The library stays loaded, because the stored function address is valid only as long as
        // its module is.
        if (HMODULE library = LoadHelpLibrary())
            entry = reinterpret_cast<HtmlHelpEntry>(GetProcAddress(library, "HtmlHelpA"));
    }
    return entry;
}

}  // namespace

CVNHyperLinkHtmlHelp::CVNHyperLinkHtmlHelp(CPathEx file, DWORD context, CString windowType, CString tip,
                                           DWORD style)
    : CVNHyperLink(CString(file), tip, style),
      m_nCommand(HH_HELP_CONTEXT),
      m_dwContext(context),
      m_strWindowType(windowType)
{
}

CVNHyperLinkHtmlHelp::CVNHyperLinkHtmlHelp(CPathEx file, CString topic, CString windowType, CString tip,
                                           DWORD style)
    : CVNHyperLink(CString(file), tip, style),
      m_nCommand(HH_DISPLAY_TOPIC),
      m_dwContext(0),
      m_strTopic(topic),
      m_strWindowType(windowType)
{
}

CString CVNHyperLinkHtmlHelp::GetURL()
{
    CString url = m_strURL;
    if (!m_strWindowType.IsEmpty())
        url += ">" + m_strWindowType;
    return url;
}

CString CVNHyperLinkHtmlHelp::GetWindowType()
{
    return m_strWindowType;
}

void CVNHyperLinkHtmlHelp::SetWindowType(CString windowType)
{
    m_strWindowType = windowType;
}

DWORD CVNHyperLinkHtmlHelp::LaunchURL()
{
    CWnd* parent = GetParent();
    HWND help = OpenHelp(parent != nullptr ? parent->m_hWnd : nullptr);
    if (help != nullptr)
        return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(help));
    AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
    return 0;
}

HWND CVNHyperLinkHtmlHelp::OpenHelp(HWND caller)
{
    HtmlHelpEntry htmlHelp = HtmlHelpFunction();
    if (htmlHelp == nullptr)
        return nullptr;
    if (m_nCommand == HH_HELP_CONTEXT) {
        // A control with id 1001 (0x3E9) and no context of its own asks for 0x503E9.
        const DWORD context = m_dwContext != 0 ? m_dwContext : contextBase + static_cast<DWORD>(GetDlgCtrlID());
        return htmlHelp(caller, GetURL(), HH_HELP_CONTEXT, context);
    }
    // The topic travels as the address of this object's own string, so it stays valid for the
    // whole call.
    if (m_nCommand == HH_DISPLAY_TOPIC)
        return htmlHelp(caller, GetURL(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(static_cast<LPCSTR>(m_strTopic)));
    return nullptr;
}
