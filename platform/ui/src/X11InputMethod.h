// What keys type on an X11 display: the X server's keyboard map and the
// user's layout (shift levels, dead keys and compose), through the locale's
// input method where there is one, else through the key symbols alone.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <unordered_map>

#pragma GCC visibility push(hidden)

class X11InputMethod {
public:
    // library is libX11 opened by the display, which outlives this object.
    X11InputMethod(void* library, ::Display* display);
    ~X11InputMethod();
    X11InputMethod(const X11InputMethod&) = delete;
    X11InputMethod& operator=(const X11InputMethod&) = delete;

    // The events the input method needs of a window, added to its mask.
    long EventsFor(::Window window);
    void Forget(::Window window);
    void Focus(::Window window, bool in);
    // Whether the input method took the event (a dead key, a key of a
    // sequence it composes); it then gives what it made as a key press later.
    bool Filter(XEvent& event);
    // The characters (UTF-8) a key press types.
    std::string Typed(XKeyEvent& key);
    // The server's keyboard map changed (another layout, a key given a symbol).
    void MappingChanged(XEvent& event);

private:
    void Open(::Display* display);
    XIC ContextOf(::Window window);

    struct Functions {
        char* (*setLocaleModifiers)(const char*);
        Bool (*supportsLocale)();
        XIM (*openIM)(::Display*, struct _XrmHashBucketRec*, char*, char*);
        Status (*closeIM)(XIM);
        XIC (*createIC)(XIM, ...);
        void (*destroyIC)(XIC);
        char* (*getICValues)(XIC, ...);
        void (*setICFocus)(XIC);
        void (*unsetICFocus)(XIC);
        Bool (*filterEvent)(XEvent*, ::Window);
        int (*utf8LookupString)(XIC, XKeyPressedEvent*, char*, int, KeySym*, Status*);
        int (*lookupString)(XKeyEvent*, char*, int, KeySym*, XComposeStatus*);
        int (*refreshKeyboardMapping)(XMappingEvent*);
    };
    Functions x_{};
    bool loaded_ = false;
    XIM method_ = nullptr;
    std::unordered_map<::Window, XIC> contexts_;
};

#pragma GCC visibility pop
