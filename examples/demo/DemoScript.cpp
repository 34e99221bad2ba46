#include "DemoScript.h"

#include "DemoFrame.h"

#include "platform/ui/Display.h"
#include "platform/ui/Input.h"

#include <cairo.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

constexpr UINT_PTR pollTimer = 1;
constexpr UINT_PTR quitTimer = 2;
constexpr UINT pollInterval = 20;

// A surface's pixels as a binary PPM picture, alpha left out.
bool WritePicture(cairo_surface_t* surface, const std::string& path)
{
    if (surface == nullptr)
        return false;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << ' ' << height << "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, data + static_cast<ptrdiff_t>(y) * stride + x * 4, sizeof pixel);
            const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel)};
            file.write(rgb, sizeof rgb);
        }
    return static_cast<bool>(file.flush());
}

void PrintRect(const char* name, const CRect& rect)
{
    std::printf("%s %ld %ld %ld %ld\n", name, static_cast<long>(rect.left), static_cast<long>(rect.top),
                static_cast<long>(rect.right), static_cast<long>(rect.bottom));
}

// The key a step names: a letter or digit, or one of the named keys.
UINT KeyCode(const std::string& name)
{
    static const std::pair<const char*, UINT> named[] = {{"escape", VK_ESCAPE}, {"enter", VK_RETURN},
                                                          {"tab", VK_TAB},       {"space", VK_SPACE},
                                                          {"down", VK_DOWN},     {"right", VK_RIGHT},
                                                          {"f4", VK_F4},         {"f6", VK_F6}};
    for (const auto& [text, code] : named)
        if (name == text)
            return code;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<UINT>(std::toupper(static_cast<unsigned char>(name[0])));
    return 0;
}

// Presses and releases the key, with Alt, Ctrl or Shift held for "alt+KEY",
// "ctrl+KEY" or "shift+KEY"; false for a name that is no key.
bool PressKey(const std::string& name)
{
    UINT modifier = 0;
    std::string key = name;
    if (key.rfind("alt+", 0) == 0)
        modifier = VK_MENU;
    else if (key.rfind("ctrl+", 0) == 0)
        modifier = VK_CONTROL;
    else if (key.rfind("shift+", 0) == 0)
        modifier = VK_SHIFT;
    if (modifier != 0)
        key.erase(0, key.find('+') + 1);
    const UINT code = KeyCode(key);
    if (code == 0)
        return false;
    if (modifier != 0)
        InjectKey(modifier, true);
    InjectKey(code, true);
    InjectKey(code, false);
    if (modifier != 0)
        InjectKey(modifier, false);
    return true;
}

}  // namespace

BOOL CDemoScript::Start(HWND frame, bool readSteps, UINT quitAfter)
{
    m_frame = frame;
    if (!CreateEx(0, AfxRegisterWndClass(0), "VN Tools Demo Script", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr))
        return FALSE;
    if (readSteps)
        SetTimer(pollTimer, pollInterval);
    if (quitAfter != 0)
        SetTimer(quitTimer, quitAfter);
    return TRUE;
}

void CDemoScript::OnTimer(UINT_PTR id)
{
    if (id == pollTimer)
        Poll();
    else if (id == quitTimer)
        Close();
}

void CDemoScript::Poll()
{
    // One read a tick: steps that keep coming must not keep the window from
    // going on with what the steps before them started.
    char buffer[4096];
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (m_ended || poll(&input, 1, 0) != 1)
        return;
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        Close();
        return;
    }
    m_pending.append(buffer, static_cast<size_t>(count));
    for (size_t end; !m_ended && (end = m_pending.find('\n')) != std::string::npos;) {
        const std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        Run(line);
    }
}

void CDemoScript::Run(const std::string& line)
{
    std::istringstream words(line);
    std::string step;
    std::string argument;
    words >> step >> argument;
    if (step == "report" && !argument.empty())
        Report(argument);
    else if (step == "command" && !argument.empty())
        ::PostMessageA(m_frame, WM_COMMAND, static_cast<WPARAM>(std::strtoul(argument.c_str(), nullptr, 10)), 0);
    else if (step == "windows")
        ReportWindows();
    else if (step == "tree")
        ReportFocusedTree();
    else if (step == "focus")
        ReportFocus();
    else if (step == "keys" && !argument.empty()) {
        for (std::string key = argument; !key.empty(); key.clear(), words >> key)
            if (!PressKey(key))
                std::printf("error key %s\n", key.c_str());
    } else if (step == "type" && !argument.empty()) {
        std::string rest;
        std::getline(words, rest);
        InjectText((argument + rest).c_str());
    } else if (step == "click" || step == "press" || step == "move" || step == "release") {
        POINT point{};
        if (!(std::istringstream(line.substr(step.size())) >> point.x >> point.y))
            std::printf("error %s\n", line.c_str());
        else if (step == "click")
            InjectClick(VK_LBUTTON, point);
        else if (step == "move")
            InjectMouseMove(point);
        else
            InjectMouseButton(VK_LBUTTON, step == "press", point);
    } else if (step == "quit")
        Close();
    else
        std::printf("error %s\n", line.c_str());
    std::fflush(stdout);
}

void CDemoScript::ReportWindows()
{
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            char title[256] = {};
            ::GetWindowTextA(window, title, sizeof title);
            RECT place{};
            ::GetWindowRect(window, &place);
            if (::IsWindowVisible(window) && DisplayWindowId(window) != 0)
                std::printf("shown 0x%lx %ld %ld %ld %ld %s\n", DisplayWindowId(window), static_cast<long>(place.left),
                            static_cast<long>(place.top), static_cast<long>(place.right),
                            static_cast<long>(place.bottom), title);
            return TRUE;
        },
        0);
    HWND active = ::GetActiveWindow();
    if (active != nullptr && ::IsWindowEnabled(active)) {
        char title[256] = {};
        ::GetWindowTextA(active, title, sizeof title);
        std::printf("active %s\n", title);
    }
    std::printf("done\n");
}

// Each item of the tree view with the focus, depth first: its level and text.
void CDemoScript::ReportFocus()
{
    HWND focus = ::GetFocus();
    char className[32] = {};
    char text[64] = {};
    if (focus == nullptr) {
        std::printf("focus none\n");
        return;
    }
    ::GetClassNameA(focus, className, sizeof className);
    ::GetWindowTextA(focus, text, sizeof text);
    std::printf("focus %d %s %s\n", ::GetDlgCtrlID(focus), className, text);
}

void CDemoScript::ReportFocusedTree()
{
    HWND tree = ::GetFocus();
    char className[32] = {};
    if (tree != nullptr && ::GetClassNameA(tree, className, sizeof className) > 0 &&
        std::strcmp(className, WC_TREEVIEWA) == 0)
        ReportTreeItems(tree, TVI_ROOT, 0);
    std::printf("done\n");
}

void CDemoScript::ReportTreeItems(HWND tree, HTREEITEM parent, int level)
{
    const auto next = [tree](HTREEITEM item, UINT code) {
        return reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    };
    for (HTREEITEM item = next(parent, TVGN_CHILD); item != nullptr; item = next(item, TVGN_NEXT)) {
        char text[256] = {};
        TVITEMA facts{};
        facts.mask = TVIF_TEXT;
        facts.hItem = item;
        facts.pszText = text;
        facts.cchTextMax = sizeof text;
        ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&facts));
        std::printf("node %d %s\n", level, text);
        ReportTreeItems(tree, item, level + 1);
    }
}

CDemoFrame* CDemoScript::Frame() const
{
    return dynamic_cast<CDemoFrame*>(CWnd::FromHandlePermanent(m_frame));
}

void CDemoScript::Report(const std::string& path)
{
    CDemoFrame* frame = Frame();
    if (frame == nullptr || !WritePicture(GetWindowSurface(m_frame), path)) {
        std::printf("error cannot write %s\n", path.c_str());
        return;
    }
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    const CPoint origin = frameRect.TopLeft();
    std::printf("window 0x%lx\n", DisplayWindowId(m_frame));
    CVNListCtrlFileLinks& links = frame->GetLinks();
    CRect list;
    links.GetWindowRect(&list);
    list.OffsetRect(-origin.x, -origin.y);
    PrintRect("list", list);
    for (int item = 0; item < links.GetItemCount(); ++item) {
        CRect label;
        links.GetItemRect(item, &label, LVIR_LABEL);
        links.ClientToScreen(&label);
        label.OffsetRect(-origin.x, -origin.y);
        PrintRect(("item " + std::to_string(item)).c_str(), label);
    }
    ReportFeatures(frame->GetFeatures());
    std::printf("done\n");
}

// Each feature under the selection tree's root: checked, enabled and its name.
void CDemoScript::ReportFeatures(CVNTreeCtrlSelection& features)
{
    HTREEITEM root = features.GetRootItem();
    for (HTREEITEM item = features.GetChildItem(root); item != nullptr; item = features.GetNextSiblingItem(item))
        std::printf("feature %d %d %s\n", features.GetCheckEx(item) ? 1 : 0, features.GetDisabled(item) ? 0 : 1,
                    static_cast<LPCTSTR>(features.GetItemText(item)));
}

void CDemoScript::Close()
{
    m_ended = true;
    KillTimer(pollTimer);
    KillTimer(quitTimer);
    ::PostMessage(m_frame, WM_CLOSE, 0, 0);
}

const msg::MessageMap& CDemoScript::Messages()
{
    static const auto map = msg::map<CDemoScript>(CWnd::Messages(), msg::onTimer(&CDemoScript::OnTimer));
    return map;
}

const msg::MessageMap& CDemoScript::GetMessageMap() const
{
    return Messages();
}
