#include "DisplayBackend.h"

#include "platform/ui/Display.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr SIZE HeadlessScreen{1024, 768};

DisplayBackend* chosen = nullptr;
std::once_flag choice;

bool DisplayAskedFor() {
    const char* name = std::getenv("DISPLAY");
    const char* wanted = std::getenv("VN_DISPLAY");
    return name != nullptr && *name != '\0' && (wanted == nullptr || std::strcmp(wanted, "none") != 0);
}

DisplayBackend* Current() {
    ChooseDisplay();
    return chosen;
}

}  // namespace

void ChooseDisplay() {
    std::call_once(choice, [] {
        if (DisplayAskedFor())
            chosen = OpenX11Display();
    });
}

bool DisplayShown() { return Current() != nullptr; }

bool IsDisplayShown() { return DisplayShown(); }

void PumpDisplay() {
    if (DisplayBackend* display = Current())
        display->Pump();
}

SIZE DisplayScreenSize() {
    DisplayBackend* display = Current();
    return display == nullptr ? HeadlessScreen : display->ScreenSize();
}

bool DisplayWorkArea(RECT& area) {
    DisplayBackend* display = Current();
    return display != nullptr && display->WorkArea(area);
}

void DisplayWindowPlaced(WindowObject& window) {
    if (DisplayBackend* display = Current(); display != nullptr && window.parent == nullptr)
        display->Place(window);
}

void DisplayPresent(WindowObject& window) {
    if (DisplayBackend* display = Current(); display != nullptr && window.displayWindow != 0)
        display->Present(window);
}

void DisplayWindowGone(WindowObject& window) {
    if (DisplayBackend* display = Current(); display != nullptr && window.displayWindow != 0)
        display->Forget(window);
}

bool DisplayKeepsIcon(const WindowObject& window) {
    DisplayBackend* display = Current();
    return display != nullptr && window.displayWindow != 0 && display->KeepsIcon(window);
}

void DisplayWindowActivated(const WindowObject& window) {
    if (DisplayBackend* display = Current(); display != nullptr && window.displayWindow != 0)
        display->Activated(window);
}

void DisplayWindowTitle(HWND window) {
    DisplayBackend* display = Current();
    if (display == nullptr)
        return;
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    if (object != nullptr && object->displayWindow != 0)
        display->SetTitle(object->displayWindow, object->text);
}

void DisplayCursor(HCURSOR cursor) {
    if (DisplayBackend* display = Current(); display != nullptr && cursor != nullptr)
        display->ShowCursor(PictureOfCursor(cursor));
}

unsigned long DisplayWindowId(HWND window) {
    Guard guard = LockManager();
    const WindowObject* object = FindWindowObject(window);
    return object == nullptr ? 0 : object->displayWindow;
}
