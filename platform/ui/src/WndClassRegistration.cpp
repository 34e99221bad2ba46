// The framework's window classes made to measure (AfxRegisterWndClass).
#include "platform/ui/Wnd.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    // Never destroyed: the names are the classes' own, and a thread still
    // ending while the process exits may ask for one.
    static std::mutex* const lock = new std::mutex;
    static std::set<std::string>* const names = new std::set<std::string>;
    char name[96];
    std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    std::lock_guard guard(*lock);
    auto [found, added] = names->insert(name);
    if (added) {
        WNDCLASSA windowClass{};
        windowClass.style = classStyle;
        windowClass.lpfnWndProc = &CWnd::AfxWndProc;
        windowClass.hCursor = cursor;
        windowClass.hbrBackground = background;
        windowClass.hIcon = icon;
        windowClass.lpszClassName = found->c_str();
        RegisterClassA(&windowClass);
    }
    return found->c_str();
}
