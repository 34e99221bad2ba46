// Top-level windows on an X11 display. libX11 is opened at run time, so the
// layer needs it only where a display is asked for; its headers give the types.
#include "DisplayBackend.h"
#include "DynamicLoading.h"
#include "X11InputMethod.h"

#include <cairo.h>
#include <dlfcn.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

struct X11Functions {
    Status (*initThreads)();
    ::Display* (*openDisplay)(const char*);
    int (*defaultScreen)(::Display*);
    ::Window (*rootWindow)(::Display*, int);
    int (*displayWidth)(::Display*, int);
    int (*displayHeight)(::Display*, int);
    Visual* (*defaultVisual)(::Display*, int);
    int (*defaultDepth)(::Display*, int);
    ::Window (*createWindow)(::Display*, ::Window, int, int, unsigned, unsigned, unsigned, int, unsigned, Visual*,
                             unsigned long, XSetWindowAttributes*);
    int (*mapWindow)(::Display*, ::Window);
    int (*unmapWindow)(::Display*, ::Window);
    int (*destroyWindow)(::Display*, ::Window);
    int (*moveResizeWindow)(::Display*, ::Window, int, int, unsigned, unsigned);
    int (*storeName)(::Display*, ::Window, const char*);
    int (*pending)(::Display*);
    int (*nextEvent)(::Display*, XEvent*);
    int (*flush)(::Display*);
    int (*sync)(::Display*, int);
    GC (*createGC)(::Display*, Drawable, unsigned long, XGCValues*);
    XImage* (*createImage)(::Display*, Visual*, unsigned, int, int, char*, unsigned, unsigned, int, int);
    int (*putImage)(::Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
    Atom (*internAtom)(::Display*, const char*, int);
    Status (*setWMProtocols)(::Display*, ::Window, Atom*, int);
    KeySym (*lookupKeysym)(XKeyEvent*, int);
    int (*changeProperty)(::Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int);
    void (*setWMNormalHints)(::Display*, ::Window, XSizeHints*);
    int (*setTransientForHint)(::Display*, ::Window, ::Window);
    Bool (*translateCoordinates)(::Display*, ::Window, ::Window, int, int, int*, int*, ::Window*);
    unsigned long (*nextRequest)(::Display*);
    Cursor (*createFontCursor)(::Display*, unsigned);
    Cursor (*createPixmapCursor)(::Display*, Pixmap, Pixmap, XColor*, XColor*, unsigned, unsigned);
    Pixmap (*createBitmapFromData)(::Display*, Drawable, const char*, unsigned, unsigned);
    int (*freePixmap)(::Display*, Pixmap);
    int (*defineCursor)(::Display*, ::Window, Cursor);
    Bool (*checkIfEvent)(::Display*, XEvent*, Bool (*)(::Display*, XEvent*, XPointer), XPointer);
    Status (*iconifyWindow)(::Display*, ::Window, int);
    int (*getWindowProperty)(::Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**);
    int (*free)(void*);
    int (*selectInput)(::Display*, ::Window, long);
    Status (*queryTree)(::Display*, ::Window, ::Window*, ::Window*, ::Window**, unsigned*);
    int (*configureWindow)(::Display*, ::Window, unsigned, XWindowChanges*);
    Status (*sendEvent)(::Display*, ::Window, Bool, long, XEvent*);
    XErrorHandler (*setErrorHandler)(XErrorHandler);
    int (*setInputFocus)(::Display*, ::Window, int, Time);
};

bool LoadAll(void* library, X11Functions& x) {
    return Load(library, "XInitThreads", x.initThreads) && Load(library, "XOpenDisplay", x.openDisplay) &&
           Load(library, "XDefaultScreen", x.defaultScreen) && Load(library, "XRootWindow", x.rootWindow) &&
           Load(library, "XDisplayWidth", x.displayWidth) && Load(library, "XDisplayHeight", x.displayHeight) &&
           Load(library, "XDefaultVisual", x.defaultVisual) && Load(library, "XDefaultDepth", x.defaultDepth) &&
           Load(library, "XCreateWindow", x.createWindow) && Load(library, "XMapWindow", x.mapWindow) &&
           Load(library, "XUnmapWindow", x.unmapWindow) && Load(library, "XDestroyWindow", x.destroyWindow) &&
           Load(library, "XMoveResizeWindow", x.moveResizeWindow) && Load(library, "XStoreName", x.storeName) &&
           Load(library, "XPending", x.pending) && Load(library, "XNextEvent", x.nextEvent) &&
           Load(library, "XFlush", x.flush) && Load(library, "XSync", x.sync) &&
           Load(library, "XCreateGC", x.createGC) && Load(library, "XCreateImage", x.createImage) &&
           Load(library, "XPutImage", x.putImage) && Load(library, "XInternAtom", x.internAtom) &&
           Load(library, "XSetWMProtocols", x.setWMProtocols) && Load(library, "XLookupKeysym", x.lookupKeysym) &&
           Load(library, "XChangeProperty", x.changeProperty) && Load(library, "XSetWMNormalHints", x.setWMNormalHints) &&
           Load(library, "XSetTransientForHint", x.setTransientForHint) &&
           Load(library, "XTranslateCoordinates", x.translateCoordinates) &&
           Load(library, "XNextRequest", x.nextRequest) && Load(library, "XCreateFontCursor", x.createFontCursor) &&
           Load(library, "XCreatePixmapCursor", x.createPixmapCursor) &&
           Load(library, "XCreateBitmapFromData", x.createBitmapFromData) &&
           Load(library, "XFreePixmap", x.freePixmap) && Load(library, "XDefineCursor", x.defineCursor) &&
           Load(library, "XCheckIfEvent", x.checkIfEvent) && Load(library, "XIconifyWindow", x.iconifyWindow) &&
           Load(library, "XGetWindowProperty", x.getWindowProperty) && Load(library, "XFree", x.free) &&
           Load(library, "XSelectInput", x.selectInput) && Load(library, "XQueryTree", x.queryTree) &&
           Load(library, "XConfigureWindow", x.configureWindow) && Load(library, "XSendEvent", x.sendEvent) &&
           Load(library, "XSetErrorHandler", x.setErrorHandler) && Load(library, "XSetInputFocus", x.setInputFocus);
}

struct KeyOfSymbol {
    KeySym symbol;
    UINT key;
};

constexpr std::array<KeyOfSymbol, 34> symbolKeys = {{
    {XK_Return, VK_RETURN},       {XK_KP_Enter, VK_RETURN},      {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},             {XK_Escape, VK_ESCAPE},        {XK_space, VK_SPACE},
    {XK_Left, VK_LEFT},           {XK_Up, VK_UP},                {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},           {XK_Home, VK_HOME},            {XK_End, VK_END},
    {XK_Prior, VK_PRIOR},         {XK_Next, VK_NEXT},            {XK_Delete, VK_DELETE},
    {XK_Insert, VK_INSERT},       {XK_Shift_L, VK_SHIFT},        {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},   {XK_Control_R, VK_CONTROL},    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},          {XK_Menu, VK_APPS},            {XK_minus, VK_OEM_MINUS},
    {XK_equal, VK_OEM_PLUS},      {XK_comma, VK_OEM_COMMA},      {XK_period, VK_OEM_PERIOD},
    {XK_semicolon, 0xBA},         {XK_slash, 0xBF},              {XK_grave, 0xC0},
    {XK_bracketleft, 0xDB},       {XK_backslash, 0xDC},          {XK_bracketright, 0xDD},
    {XK_apostrophe, 0xDE},
}};

// The key of a key symbol, 0 for none the layer knows.
UINT KeyOf(KeySym symbol) {
    if (symbol >= XK_a && symbol <= XK_z)
        return static_cast<UINT>('A' + (symbol - XK_a));
    if (symbol >= XK_0 && symbol <= XK_9)
        return static_cast<UINT>('0' + (symbol - XK_0));
    if (symbol >= XK_F1 && symbol <= XK_F12)
        return static_cast<UINT>(VK_F1 + (symbol - XK_F1));
    for (const KeyOfSymbol& entry : symbolKeys)
        if (entry.symbol == symbol)
            return entry.key;
    return 0;
}

UINT ButtonKey(unsigned int button) {
    switch (button) {
    case Button1: return VK_LBUTTON;
    case Button2: return VK_MBUTTON;
    case Button3: return VK_RBUTTON;
    default: return 0;
    }
}

bool IsInput(const XEvent& event) {
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify: return true;
    default: return false;
    }
}

Bool IsNotInput(::Display*, XEvent* event, XPointer) {
    return IsInput(*event) ? False : True;
}

// The modifier keys and mouse buttons an input event's state says are up:
// the layer may have missed their releases, which a window manager's grab
// (Alt+Tab, Alt+Space) takes.
std::vector<UINT> KeysUp(unsigned int state) {
    constexpr std::array<std::pair<unsigned int, UINT>, 6> held = {{{ShiftMask, VK_SHIFT},
                                                                    {ControlMask, VK_CONTROL},
                                                                    {Mod1Mask, VK_MENU},
                                                                    {Button1Mask, VK_LBUTTON},
                                                                    {Button2Mask, VK_MBUTTON},
                                                                    {Button3Mask, VK_RBUTTON}}};
    std::vector<UINT> up;
    for (const auto& [mask, key] : held)
        if ((state & mask) == 0)
            up.push_back(key);
    return up;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The wheel's buttons: 4 and 5 turn it up and down, 6 and 7 tilt it left and right.
bool WheelButton(unsigned int button, int& delta, bool& horizontal) {
    if (button < 4 || button > 7)
        return false;
    horizontal = button >= 6;
    delta = (button == 4 || button == 7) ? WHEEL_DELTA : -WHEEL_DELTA;
    return true;
}

struct FontCursor {
    WORD id;
    unsigned shape;
};

// The layer's own cursors as the X cursor font draws them.
constexpr std::array<FontCursor, 14> fontCursors = {{
    {32512, XC_left_ptr},           {32513, XC_xterm},          {32514, XC_watch},
    {32515, XC_crosshair},          {32516, XC_sb_up_arrow},    {32642, XC_bottom_right_corner},
    {32643, XC_bottom_left_corner}, {32644, XC_sb_h_double_arrow}, {32645, XC_sb_v_double_arrow},
    {32646, XC_fleur},              {32648, XC_X_cursor},       {32649, XC_hand2},
    {32650, XC_watch},              {32651, XC_question_arrow},
}};

// A picture's pixels as the bits of an X bitmap: rows of bytes, lowest bit first.
std::vector<char> BitmapBits(const std::vector<bool>& pixels, int width, int height) {
    const int rowBytes = (width + 7) / 8;
    std::vector<char> bits(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)])
                bits[static_cast<size_t>(y * rowBytes + x / 8)] |= static_cast<char>(1 << (x % 8));
    return bits;
}

// Errors of the layer's own requests are races with the manager (a frame
// that went while the layer stacked a window against it): the layer goes
// on; other connections' errors go to the handler before it.
::Display* layerDisplay = nullptr;
XErrorHandler handlerBefore = nullptr;

int OnError(::Display* display, XErrorEvent* error) {
    if (display == layerDisplay || handlerBefore == nullptr)
        return 0;
    return handlerBefore(display, error);
}

struct ManagerState {
    bool iconic = false;
    bool maximized = false;
};

// What the window manager may do to a window (_MOTIF_WM_HINTS functions): what
// its frame offers a person, and no more.
long ManagerFunctions(DWORD style) {
    constexpr long resize = 1 << 1;
    constexpr long move = 1 << 2;
    constexpr long minimize = 1 << 3;
    constexpr long maximize = 1 << 4;
    constexpr long close = 1 << 5;
    return move | ((style & WS_THICKFRAME) != 0 ? resize : 0) | ((style & WS_MINIMIZEBOX) != 0 ? minimize : 0) |
           ((style & WS_MAXIMIZEBOX) != 0 ? maximize : 0) | ((style & WS_SYSMENU) != 0 ? close : 0);
}

class X11Display final : public DisplayBackend {
public:
    X11Display(void* library, const X11Functions& functions, ::Display* display)
        : x_(functions), display_(display), input_(library, display) {
        screen_ = x_.defaultScreen(display_);
        root_ = x_.rootWindow(display_, screen_);
        gc_ = x_.createGC(display_, root_, 0, nullptr);
        deleteWindow_ = x_.internAtom(display_, "WM_DELETE_WINDOW", False);
        motifHints_ = x_.internAtom(display_, "_MOTIF_WM_HINTS", False);
        workArea_ = x_.internAtom(display_, "_NET_WORKAREA", False);
        currentDesktop_ = x_.internAtom(display_, "_NET_CURRENT_DESKTOP", False);
        wmState_ = x_.internAtom(display_, "WM_STATE", False);
        netState_ = x_.internAtom(display_, "_NET_WM_STATE", False);
        maximizedVert_ = x_.internAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False);
        maximizedHorz_ = x_.internAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
        managerCheck_ = x_.internAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        // The stacking of the screen's windows, which the manager changes.
        x_.selectInput(display_, root_, SubstructureNotifyMask);
        layerDisplay = display_;
        handlerBefore = x_.setErrorHandler(&OnError);
    }

    SIZE ScreenSize() override {
        std::lock_guard guard(lock_);
        return SIZE{x_.displayWidth(display_, screen_), x_.displayHeight(display_, screen_)};
    }

    // The current desktop's rectangle of the manager's _NET_WORKAREA, when it
    // lies on the screen.
    bool WorkArea(RECT& area) override {
        std::lock_guard guard(lock_);
        const std::vector<long> desktop = Cardinals(root_, currentDesktop_, 1);
        const std::vector<long> areas = Cardinals(root_, workArea_, 64);
        const size_t at = 4 * static_cast<size_t>(desktop.empty() ? 0 : desktop.front());
        if (areas.size() < at + 4)
            return false;
        const long left = areas[at];
        const long top = areas[at + 1];
        const long width = areas[at + 2];
        const long height = areas[at + 3];
        if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > x_.displayWidth(display_, screen_) ||
            top + height > x_.displayHeight(display_, screen_))
            return false;
        area = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
                    static_cast<LONG>(top + height)};
        return true;
    }

    void Place(WindowObject& window) override {
        const bool shown = Visible(window) && !window.messageOnly;
        std::lock_guard guard(lock_);
        if (!shown) {
            if (window.displayWindow != 0) {
                // A window the manager lets go of is withdrawn: it forgets its state.
                states_.erase(window.displayWindow);
                mapped_.erase(window.displayWindow);
                x_.unmapWindow(display_, window.displayWindow);
            }
            x_.flush(display_);
            return;
        }
        if (window.displayWindow == 0)
            window.displayWindow = Make(window);
        const ::Window id = window.displayWindow;
        if (overrideRedirect_.count(id) == 0)
            TellFunctions(id, window.style);
        if (managed_.count(id) != 0 && (window.style & WS_MINIMIZE) != 0) {
            // The manager keeps it among its icons, where the user restores it.
            if (!states_[id].iconic)
                x_.iconifyWindow(display_, id, screen_);
            states_[id].iconic = true;
            x_.flush(display_);
            return;
        }
        TellMaximized(id, (window.style & WS_MAXIMIZE) != 0);
        states_[id].iconic = false;
        // Only changes go to the server: the manager answers each with a configure notice.
        if (!Same(known_[id], window.rect)) {
            known_[id] = window.rect;
            requested_[id] = x_.nextRequest(display_);
            x_.moveResizeWindow(display_, id, window.rect.left, window.rect.top,
                                static_cast<unsigned>(std::max(Width(window.rect), LONG{1})),
                                static_cast<unsigned>(std::max(Height(window.rect), LONG{1})));
        }
        x_.mapWindow(display_, id);
        mapped_.insert(id);
        Restack();
        x_.sync(display_, False);
        // A window made active before it was shown (a dialog) takes the keys
        // now, so that the focus notice of the window active before it is old news.
        if (Manager().foreground == window.handle)
            GiveKeys(id);
        Put(window);
    }

    void Activated(const WindowObject& window) override {
        std::lock_guard guard(lock_);
        GiveKeys(window.displayWindow);
    }

    bool KeepsIcon(const WindowObject& window) override {
        std::lock_guard guard(lock_);
        return managed_.count(window.displayWindow) != 0;
    }

    void Present(WindowObject& window) override {
        std::lock_guard guard(lock_);
        Put(window);
    }

    void Forget(WindowObject& window) override {
        std::lock_guard guard(lock_);
        windows_.erase(window.displayWindow);
        known_.erase(window.displayWindow);
        requested_.erase(window.displayWindow);
        managed_.erase(window.displayWindow);
        states_.erase(window.displayWindow);
        mapped_.erase(window.displayWindow);
        stackedBy_.erase(window.displayWindow);
        input_.Forget(window.displayWindow);
        functions_.erase(window.displayWindow);
        followed_.erase(window.displayWindow);
        overrideRedirect_.erase(window.displayWindow);
        x_.destroyWindow(display_, window.displayWindow);
        x_.flush(display_);
        window.displayWindow = 0;
    }

    void SetTitle(unsigned long displayWindow, const std::string& title) override {
        std::lock_guard guard(lock_);
        x_.storeName(display_, displayWindow, title.c_str());
        x_.flush(display_);
    }

    void ShowCursor(const CursorPicture& picture) override {
        std::lock_guard guard(lock_);
        const Cursor cursor = CursorOf(picture);
        for (const auto& [displayWindow, window] : windows_)
            x_.defineCursor(display_, displayWindow, cursor);
        x_.flush(display_);
    }

    // Input goes to the layer one event at a time: where a press or a key
    // goes (the capture, the focus) follows from what the layer made of the
    // input before it, so the next waits on the display until the layer has
    // taken the last. Other events pass it.
    void Pump() override {
        bool inputFree = !InputWaiting();
        std::vector<std::function<void()>> deliveries;
        bool restack = false;
        {
            std::lock_guard guard(lock_);
            XEvent event;
            while (TakeEvent(event, inputFree)) {
                if (input_.Filter(event))
                    continue;
                if (event.type == MappingNotify) {
                    input_.MappingChanged(event);
                    continue;
                }
                if (event.xany.window == root_) {
                    restack = restack || event.type == ConfigureNotify || event.type == MapNotify;
                    continue;
                }
                if (std::function<void()> delivery = Translate(event)) {
                    inputFree = inputFree && !IsInput(event);
                    deliveries.push_back(std::move(delivery));
                }
            }
        }
        for (auto& delivery : deliveries)
            delivery();
        if (restack) {
            // The manager restacked the screen: the layer's windows stand again in its order.
            Guard layer = LockManager();
            std::lock_guard guard(lock_);
            Restack();
            x_.flush(display_);
        }
    }

private:
    // A property of 32-bit numbers (at most count of them); empty when unset. Lock held.
    std::vector<long> Cardinals(::Window window, Atom property, long count) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        if (x_.getWindowProperty(display_, window, property, 0, count, False, AnyPropertyType, &type, &format, &items,
                                 &left, &data) == Success &&
            data != nullptr && format == 32)
            values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
        if (data != nullptr)
            x_.free(data);
        return values;
    }

    bool TakeEvent(XEvent& event, bool inputFree) {
        if (!inputFree)
            return x_.checkIfEvent(display_, &event, IsNotInput, nullptr) != False;
        if (x_.pending(display_) == 0)
            return false;
        x_.nextEvent(display_, &event);
        return true;
    }

    unsigned long Make(const WindowObject& window) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = (window.style & WS_POPUP) != 0 && (window.style & WS_CAPTION) != WS_CAPTION;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask |
                                PropertyChangeMask;
        const ::Window made = x_.createWindow(
            display_, root_, window.rect.left, window.rect.top, static_cast<unsigned>(std::max(Width(window.rect), LONG{1})),
            static_cast<unsigned>(std::max(Height(window.rect), LONG{1})), 0, CopyFromParent, InputOutput, nullptr,
            CWOverrideRedirect | CWEventMask, &attributes);
        if (const long methodEvents = input_.EventsFor(made); (methodEvents & ~attributes.event_mask) != 0)
            x_.selectInput(display_, made, attributes.event_mask | methodEvents);
        x_.setWMProtocols(display_, made, &deleteWindow_, 1);
        x_.storeName(display_, made, window.text.c_str());
        if (attributes.override_redirect)
            overrideRedirect_.insert(made);
        else
            Manage(window, made);
        windows_[made] = window.handle;
        known_[made] = window.rect;
        return made;
    }

    // A window the manager handles: it draws no frame (the layer draws the
    // classic one), keeps the layer's place and size, and keeps an owned
    // window above its owner.
    void Manage(const WindowObject& window, ::Window made) {
        TellFunctions(made, window.style);
        XSizeHints size{};
        size.flags = USPosition | USSize;
        size.x = window.rect.left;
        size.y = window.rect.top;
        size.width = std::max(Width(window.rect), LONG{1});
        size.height = std::max(Height(window.rect), LONG{1});
        x_.setWMNormalHints(display_, made, &size);
        if (window.owner != nullptr) {
            const WindowObject* owner = FindWindowObject(window.owner);
            if (owner != nullptr && owner->displayWindow != 0)
                x_.setTransientForHint(display_, made, owner->displayWindow);
        }
    }

    // On a server without a manager the layer gives its active window the
    // keys itself, wherever the pointer is. Lock held.
    void GiveKeys(::Window id) {
        if (id == 0 || mapped_.count(id) == 0 || managed_.count(id) != 0 || overrideRedirect_.count(id) != 0 ||
            !Cardinals(root_, managerCheck_, 1).empty())
            return;
        focusRequested_ = x_.nextRequest(display_);
        x_.setInputFocus(display_, id, RevertToPointerRoot, CurrentTime);
        x_.flush(display_);
    }

    // The manager draws no frame (decorations none) and offers what the
    // layer's frame offers (functions). Lock held.
    void TellFunctions(::Window id, DWORD style) {
        const long functions = ManagerFunctions(style);
        if (auto known = functions_.find(id); known != functions_.end() && known->second == functions)
            return;
        functions_[id] = functions;
        constexpr long functionsGiven = 1;
        constexpr long decorationsGiven = 2;
        // flags, functions, decorations (none), input mode, status
        const long hints[5] = {functionsGiven | decorationsGiven, functions, 0, 0, 0};
        x_.changeProperty(display_, id, motifHints_, motifHints_, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(hints), 5);
    }

    Cursor CursorOf(const CursorPicture& picture) {
        auto cached = cursors_.find(picture.handle);
        if (cached != cursors_.end())
            return cached->second;
        Cursor cursor = 0;
        for (const FontCursor& entry : fontCursors)
            if (entry.id == picture.systemId)
                cursor = x_.createFontCursor(display_, entry.shape);
        if (cursor == 0 && picture.width > 0 && picture.height > 0) {
            const auto width = static_cast<unsigned>(picture.width);
            const auto height = static_cast<unsigned>(picture.height);
            std::vector<bool> black(picture.visible.size());
            for (size_t at = 0; at < black.size(); ++at)
                black[at] = picture.visible[at] && !picture.white[at];
            const Pixmap source = x_.createBitmapFromData(display_, root_, BitmapBits(black, picture.width, picture.height).data(), width, height);
            const Pixmap mask = x_.createBitmapFromData(display_, root_, BitmapBits(picture.visible, picture.width, picture.height).data(), width, height);
            XColor foreground{0, 0, 0, 0, DoRed | DoGreen | DoBlue, 0};
            XColor background{0, 0xFFFF, 0xFFFF, 0xFFFF, DoRed | DoGreen | DoBlue, 0};
            cursor = x_.createPixmapCursor(display_, source, mask, &foreground, &background,
                                           static_cast<unsigned>(picture.hotspot.x), static_cast<unsigned>(picture.hotspot.y));
            x_.freePixmap(display_, source);
            x_.freePixmap(display_, mask);
        }
        if (cursor == 0)
            cursor = x_.createFontCursor(display_, XC_left_ptr);
        cursors_[picture.handle] = cursor;
        return cursor;
    }

    // The surface as an image of the display's own byte order.
    void Put(const WindowObject& window) {
        if (window.displayWindow == 0 || window.surface == nullptr)
            return;
        cairo_surface_flush(window.surface);
        const int width = cairo_image_surface_get_width(window.surface);
        const int height = cairo_image_surface_get_height(window.surface);
        XImage* image = x_.createImage(display_, x_.defaultVisual(display_, screen_),
                                       static_cast<unsigned>(x_.defaultDepth(display_, screen_)), ZPixmap, 0,
                                       reinterpret_cast<char*>(cairo_image_surface_get_data(window.surface)),
                                       static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                                       cairo_image_surface_get_stride(window.surface));
        if (image == nullptr)
            return;
        image->byte_order = LSBFirst;  // cairo's pixels are native words; this host is little-endian
        x_.putImage(display_, window.displayWindow, gc_, image, 0, 0, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
        image->data = nullptr;  // the surface's memory stays the surface's
        XDestroyImage(image);
        x_.sync(display_, False);  // on the screen before anyone else looks
    }

    // What an event becomes for the layer, to run once the display is unlocked.
    std::function<void()> Translate(const XEvent& event) {
        auto found = windows_.find(event.xany.window);
        if (found == windows_.end())
            return nullptr;
        HWND window = found->second;
        switch (event.type) {
        case Expose:
            if (event.xexpose.count > 0)
                return nullptr;  // the last of a series shows the whole surface
            return [window] {
                Guard guard = LockManager();
                if (WindowObject* object = FindWindowObject(window))
                    DisplayPresent(*object);
            };
        case MotionNotify:
            return [window, up = KeysUp(event.xmotion.state), at = POINT{event.xmotion.x, event.xmotion.y}] {
                NoteKeysUp(up);
                InjectMouseMove(ScreenPoint(window, at));
            };
        case ButtonPress:
        case ButtonRelease: {
            int delta = 0;
            bool horizontal = false;
            if (WheelButton(event.xbutton.button, delta, horizontal)) {
                if (event.type == ButtonRelease)
                    return nullptr;
                return [window, delta, horizontal, at = POINT{event.xbutton.x, event.xbutton.y}] {
                    InjectMouseWheel(ScreenPoint(window, at), delta, horizontal);
                };
            }
            const UINT button = ButtonKey(event.xbutton.button);
            if (button == 0)
                return nullptr;
            return [window, button, down = event.type == ButtonPress, up = KeysUp(event.xbutton.state),
                    at = POINT{event.xbutton.x, event.xbutton.y}] {
                NoteKeysUp(up);
                InjectMouseButton(button, down, ScreenPoint(window, at));
            };
        }
        case KeyPress:
        case KeyRelease: return Key(event);
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) != deleteWindow_)
                return nullptr;
            return [window] { PostMessageA(window, WM_CLOSE, 0, 0); };
        case ConfigureNotify: return Configured(window, event.xconfigure);
        case ReparentNotify:
            if (event.xreparent.parent == root_)
                managed_.erase(event.xreparent.window);
            else
                managed_.insert(event.xreparent.window);
            stackedBy_.erase(event.xreparent.window);
            return nullptr;
        case PropertyNotify:
            if (event.xproperty.atom != wmState_ && event.xproperty.atom != netState_)
                return nullptr;
            return ManagerStateChanged(window, event.xproperty.window);
        case FocusOut: input_.Focus(event.xfocus.window, false); return nullptr;
        case FocusIn:
            input_.Focus(event.xfocus.window, true);
            // A focus the layer gave before its last is no news: following it would undo the last.
            if (event.xfocus.mode != NotifyNormal || event.xfocus.serial < focusRequested_)
                return nullptr;
            return [window] {
                if (GetForegroundWindow() != window)
                    SetForegroundWindow(window);
            };
        default: return nullptr;
        }
    }

    // A key as the layer's virtual key (by the symbol of its first shift level,
    // for accelerators and mnemonics) and, pressed, the characters it types.
    // What the input method composed comes without a key: VK_PACKET.
    std::function<void()> Key(const XEvent& event) {
        XKeyEvent key = event.xkey;
        const bool down = event.type == KeyPress;
        const KeySym symbol = x_.lookupKeysym(&key, 0);
        const UINT code = KeyOf(symbol);
        std::string typed = down ? input_.Typed(key) : std::string();
        if (code == 0 && typed.empty())
            return nullptr;
        return [code, down, typed = std::move(typed), up = KeysUp(key.state)] {
            NoteKeysUp(up);
            if (code != 0) {
                InjectTypingKey(code, down, typed.c_str());
                return;
            }
            InjectTypingKey(VK_PACKET, true, typed.c_str());
            InjectTypingKey(VK_PACKET, false, nullptr);
        };
    }

    // What the manager holds the window as: an icon (WM_STATE iconic), maximised
    // (_NET_WM_STATE maximised both ways).
    ManagerState StateOf(::Window id) {
        constexpr long iconicState = 3;
        const std::vector<long> wmState = Cardinals(id, wmState_, 1);
        const std::vector<long> netState = Cardinals(id, netState_, 32);
        auto has = [&netState](Atom atom) {
            return std::find(netState.begin(), netState.end(), static_cast<long>(atom)) != netState.end();
        };
        return ManagerState{!wmState.empty() && wmState.front() == iconicState, has(maximizedVert_) && has(maximizedHorz_)};
    }

    // The manager made the window an icon, maximised it or gave it back
    // (a task bar, a key of its own, a pager): the layer's window follows.
    std::function<void()> ManagerStateChanged(HWND window, ::Window id) {
        if (mapped_.count(id) == 0 && !states_[id].iconic)
            return nullptr;
        const ManagerState now = StateOf(id);
        ManagerState& known = states_[id];
        if (now.iconic == known.iconic && now.maximized == known.maximized)
            return nullptr;
        known = now;
        return [this, window, id, now] {
            if (!IsWindowVisible(window))
                return;
            const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
            const bool minimizing = now.iconic && !IsIconic(window);
            const bool maximizing = !now.iconic && now.maximized && !IsZoomed(window);
            if ((minimizing && !(style & WS_MINIMIZEBOX)) || (maximizing && !(style & WS_MAXIMIZEBOX))) {
                // A manager that offers more than the window's frame (openbox keeps its
                // minimise and maximise): the window keeps its place.
                KeepPlace(window, id);
                return;
            }
            if (minimizing)
                ShowWindow(window, SW_MINIMIZE);
            else if (!now.iconic && (IsIconic(window) || now.maximized != (IsZoomed(window) != FALSE)))
                ShowWindow(window, now.maximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
        };
    }

    // Tells the manager the window is maximised or not: a request while it is
    // mapped and managed, its own property before it is mapped. Lock held.
    void TellMaximized(::Window id, bool maximized) {
        ManagerState& known = states_[id];
        if (known.maximized == maximized)
            return;
        known.maximized = maximized;
        if (mapped_.count(id) == 0) {
            const long atoms[2] = {static_cast<long>(maximizedVert_), static_cast<long>(maximizedHorz_)};
            x_.changeProperty(display_, id, netState_, XA_ATOM, 32, PropModeReplace,
                              reinterpret_cast<const unsigned char*>(atoms), maximized ? 2 : 0);
            return;
        }
        if (managed_.count(id) == 0)
            return;
        constexpr long removed = 0;
        constexpr long added = 1;
        constexpr long fromApplication = 1;
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = id;
        request.xclient.message_type = netState_;
        request.xclient.format = 32;
        request.xclient.data.l[0] = maximized ? added : removed;
        request.xclient.data.l[1] = static_cast<long>(maximizedVert_);
        request.xclient.data.l[2] = static_cast<long>(maximizedHorz_);
        request.xclient.data.l[3] = fromApplication;
        x_.sendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    }

    // The window of the screen (a child of the root) that stacks the display
    // window: the manager's frame round a managed one, else the window itself.
    ::Window StackedBy(::Window id) {
        if (managed_.count(id) == 0)
            return id;
        if (auto known = stackedBy_.find(id); known != stackedBy_.end())
            return known->second;
        ::Window at = id;
        for (;;) {
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (x_.queryTree(display_, at, &root, &parent, &children, &count) == 0)
                return id;
            if (children != nullptr)
                x_.free(children);
            if (parent == root_ || parent == 0)
                break;
            at = parent;
        }
        stackedBy_[id] = at;
        return at;
    }

    // The layer's shown windows stand on the screen in its Z order: each of
    // the display's own (unmanaged: pop-ups without a caption, everything on a
    // server without a manager) goes just above the layer's next window below
    // it; the manager stacks the frames it keeps. Only windows that are the
    // screen's children now take part (a frame may come or go meanwhile).
    // Manager's lock and own lock held.
    void Restack() {
        std::unordered_map<::Window, size_t> height;  // of the screen's children now, bottom 0
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (x_.queryTree(display_, root_, &root, &parent, &children, &count) == 0)
            return;
        for (unsigned at = 0; at < count; ++at)
            height[children[at]] = at;
        if (children != nullptr)
            x_.free(children);
        std::vector<::Window> order;  // top first
        std::vector<bool> ours;
        for (HWND handle : Manager().topLevel) {
            const WindowObject* object = FindWindowObject(handle);
            if (object == nullptr || object->displayWindow == 0 || mapped_.count(object->displayWindow) == 0 ||
                states_[object->displayWindow].iconic)
                continue;
            ::Window stacked = StackedBy(object->displayWindow);
            if (height.count(stacked) == 0) {
                stackedBy_.erase(object->displayWindow);
                stacked = StackedBy(object->displayWindow);
            }
            if (height.count(stacked) == 0)
                continue;
            order.push_back(stacked);
            ours.push_back(stacked == object->displayWindow && managed_.count(object->displayWindow) == 0);
        }
        bool inOrder = true;
        for (size_t at = 0; at + 1 < order.size(); ++at)
            inOrder = inOrder && height[order[at]] > height[order[at + 1]];
        if (inOrder)
            return;
        for (size_t at = order.size() - 1; at-- > 0;) {
            if (!ours[at])
                continue;
            XWindowChanges changes{};
            changes.sibling = order[at + 1];
            changes.stack_mode = Above;
            x_.configureWindow(display_, order[at], CWSibling | CWStackMode, &changes);
        }
    }

    // A place or size the manager gave the window (or the layer asked for and
    // the server now reports) becomes the layer's; notices older than the
    // layer's last request are stale.
    std::function<void()> Configured(HWND window, const XConfigureEvent& configure) {
        if (configure.serial < requested_[configure.window])
            return nullptr;
        int x = configure.x;
        int y = configure.y;
        ::Window child = 0;
        // A real notice of a reparented window is relative to the manager's frame.
        if (!configure.send_event)
            x_.translateCoordinates(display_, configure.window, root_, 0, 0, &x, &y, &child);
        const RECT now{x, y, x + configure.width, y + configure.height};
        if (Same(known_[configure.window], now))
            return nullptr;
        known_[configure.window] = now;
        return [this, window, now, id = configure.window, serial = configure.serial] {
            {
                // The layer may have placed the window since (refusing the manager's maximise).
                std::lock_guard guard(lock_);
                if (serial < requested_[id])
                    return;
            }
            if (RefusedMaximized(window, id)) {
                KeepPlace(window, id);
                return;
            }
            RECT layer{};
            GetWindowRect(window, &layer);
            if (Same(layer, now))
                return;
            {
                std::lock_guard guard(lock_);
                followed_[id] = FollowedMove{layer, now};
            }
            SetWindowPos(window, nullptr, now.left, now.top, Width(now), Height(now), SWP_NOZORDER | SWP_NOACTIVATE);
        };
    }

    // The manager holds as maximised a window without that button: its
    // resizes are not followed until it lets go.
    bool RefusedMaximized(HWND window, ::Window id) {
        {
            std::lock_guard guard(lock_);
            const ManagerState& held = states_[id];
            if (held.iconic || !held.maximized)
                return false;
        }
        return (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_MAXIMIZEBOX) == 0;
    }

    // A refused maximise whose resize the layer followed before it saw the
    // state (notices read in another turn): the window goes back to where it
    // was; else it stays as it is and the manager is told so.
    void KeepPlace(HWND window, ::Window id) {
        RECT layer{};
        GetWindowRect(window, &layer);
        std::optional<RECT> before;
        {
            std::lock_guard guard(lock_);
            if (auto followed = followed_.find(id); followed != followed_.end() && Same(followed->second.to, layer))
                before = followed->second.from;
        }
        if (before) {
            SetWindowPos(window, nullptr, before->left, before->top, Width(*before), Height(*before),
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
        Guard guarded = LockManager();
        if (WindowObject* object = FindWindowObject(window))
            DisplayWindowPlaced(*object);
    }

    static POINT ScreenPoint(HWND window, POINT inWindow) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return POINT{rect.left + inWindow.x, rect.top + inWindow.y};
    }

    X11Functions x_;
    ::Display* display_;
    int screen_ = 0;
    ::Window root_ = 0;
    GC gc_ = nullptr;
    Atom deleteWindow_ = 0;
    Atom motifHints_ = 0;
    Atom workArea_ = 0;
    Atom currentDesktop_ = 0;
    Atom wmState_ = 0;
    Atom netState_ = 0;
    Atom maximizedVert_ = 0;
    Atom maximizedHorz_ = 0;
    X11InputMethod input_;
    Atom managerCheck_ = 0;  // set on the root by a running window manager
    std::mutex lock_;
    std::unordered_map<unsigned long, HWND> windows_;
    std::unordered_map<unsigned long, RECT> known_;               // the place the server has or was asked for
    std::unordered_map<unsigned long, unsigned long> requested_;  // the serial of the last such request
    std::unordered_map<HCURSOR, Cursor> cursors_;
    std::unordered_set<unsigned long> managed_;         // reparented by a window manager
    std::unordered_set<unsigned long> mapped_;          // shown by the layer
    std::unordered_map<unsigned long, ManagerState> states_;     // as the manager holds it, or was asked to
    std::unordered_map<unsigned long, ::Window> stackedBy_;      // the manager's frame round a managed window
    std::unordered_map<unsigned long, long> functions_;           // told the manager in _MOTIF_WM_HINTS
    std::unordered_set<unsigned long> overrideRedirect_;          // pop-ups the manager never sees
    unsigned long focusRequested_ = 0;  // the serial of the layer's last XSetInputFocus
    struct FollowedMove {
        RECT from;
        RECT to;
    };
    std::unordered_map<unsigned long, FollowedMove> followed_;  // the manager's last move the layer followed
};

}  // namespace

DisplayBackend* OpenX11Display() {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    X11Functions functions{};
    ::Display* display = nullptr;
    if (LoadAll(library, functions) && functions.initThreads() != 0)
        display = functions.openDisplay(nullptr);
    if (display == nullptr || functions.defaultDepth(display, functions.defaultScreen(display)) < 24) {
        dlclose(library);
        return nullptr;
    }
    return new X11Display(library, functions, display);  // lives, with libX11, as long as the process
}

