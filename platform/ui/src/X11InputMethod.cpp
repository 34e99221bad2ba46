#include "platform/Text.h"

#include "DynamicLoading.h"
#include "X11InputMethod.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <clocale>
#include <vector>

namespace {

std::string Utf8Of(char32_t code) {
    WCHAR units[2] = {static_cast<WCHAR>(code), 0};
    int count = 1;
    if (code >= 0x10000) {
        units[0] = static_cast<WCHAR>(0xD800 + ((code - 0x10000) >> 10));
        units[1] = static_cast<WCHAR>(0xDC00 + ((code - 0x10000) & 0x3FF));
        count = 2;
    }
    char bytes[8];
    const int length = WideCharToMultiByte(CP_UTF8, 0, units, count, bytes, sizeof bytes, nullptr, nullptr);
    return std::string(bytes, static_cast<size_t>(std::max(length, 0)));
}

// The character of a key symbol that is one by its number: Latin-1, the
// currency signs, and the symbols that name a Unicode character; 0 otherwise.
char32_t CharacterOfSymbol(KeySym symbol) {
    if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF) || (symbol >= 0x20A0 && symbol <= 0x20AC))
        return static_cast<char32_t>(symbol);
    if (symbol >= 0x01000100 && symbol <= 0x0110FFFF)
        return static_cast<char32_t>(symbol - 0x01000000);
    return 0;
}

}  // namespace

X11InputMethod::X11InputMethod(void* library, ::Display* display) {
    loaded_ = Load(library, "XSetLocaleModifiers", x_.setLocaleModifiers) &&
              Load(library, "XSupportsLocale", x_.supportsLocale) && Load(library, "XOpenIM", x_.openIM) &&
              Load(library, "XCloseIM", x_.closeIM) && Load(library, "XCreateIC", x_.createIC) &&
              Load(library, "XDestroyIC", x_.destroyIC) && Load(library, "XGetICValues", x_.getICValues) &&
              Load(library, "XSetICFocus", x_.setICFocus) && Load(library, "XUnsetICFocus", x_.unsetICFocus) &&
              Load(library, "XFilterEvent", x_.filterEvent) &&
              Load(library, "Xutf8LookupString", x_.utf8LookupString) &&
              Load(library, "XLookupString", x_.lookupString) &&
              Load(library, "XRefreshKeyboardMapping", x_.refreshKeyboardMapping);
    if (loaded_)
        Open(display);
}

X11InputMethod::~X11InputMethod() {
    for (const auto& [window, context] : contexts_)
        if (context != nullptr)
            x_.destroyIC(context);
    if (method_ != nullptr)
        x_.closeIM(method_);
}

// Xlib opens the input method of the C library's locale. A program that set
// none (the "C" locale, as the layer's own programs run) gets the user's, as
// the environment names it, for the time of opening: the method keeps it.
// A method the modifiers name that does not answer leaves Xlib's own, which
// composes by the locale's tables.
void X11InputMethod::Open(::Display* display) {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    const bool borrowed = (before == "C" || before == "POSIX") && std::setlocale(LC_CTYPE, "") != nullptr;
    if (x_.supportsLocale()) {
        x_.setLocaleModifiers("");
        method_ = x_.openIM(display, nullptr, nullptr, nullptr);
        if (method_ == nullptr && x_.setLocaleModifiers("@im=none") != nullptr)
            method_ = x_.openIM(display, nullptr, nullptr, nullptr);
    }
    if (borrowed)
        std::setlocale(LC_CTYPE, before.c_str());
}

XIC X11InputMethod::ContextOf(::Window window) {
    if (method_ == nullptr)
        return nullptr;
    auto known = contexts_.find(window);
    if (known != contexts_.end())
        return known->second;
    // The layer shows no text being composed; the method's own window does, where it has one.
    XIC context = x_.createIC(method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                              XNFocusWindow, window, nullptr);
    contexts_[window] = context;
    return context;
}

long X11InputMethod::EventsFor(::Window window) {
    XIC context = ContextOf(window);
    unsigned long events = 0;
    if (context != nullptr)
        x_.getICValues(context, XNFilterEvents, &events, nullptr);
    return static_cast<long>(events);
}

void X11InputMethod::Forget(::Window window) {
    auto known = contexts_.find(window);
    if (known == contexts_.end())
        return;
    if (known->second != nullptr)
        x_.destroyIC(known->second);
    contexts_.erase(known);
}

void X11InputMethod::Focus(::Window window, bool in) {
    if (XIC context = ContextOf(window))
        in ? x_.setICFocus(context) : x_.unsetICFocus(context);
}

bool X11InputMethod::Filter(XEvent& event) {
    return loaded_ && x_.filterEvent(&event, None) != False;
}

std::string X11InputMethod::Typed(XKeyEvent& key) {
    if (!loaded_)
        return {};
    KeySym symbol = NoSymbol;
    if (XIC context = ContextOf(key.window)) {
        std::vector<char> text(64);
        Status status = 0;
        int length = x_.utf8LookupString(context, &key, text.data(), static_cast<int>(text.size()), &symbol, &status);
        if (status == XBufferOverflow) {
            text.resize(static_cast<size_t>(length));
            length = x_.utf8LookupString(context, &key, text.data(), length, &symbol, &status);
        }
        if (status == XLookupChars || status == XLookupBoth)
            return std::string(text.data(), static_cast<size_t>(length));
        return {};
    }
    // No input method: the symbol the key's shift level gives, as a character.
    char bytes[16];
    const int length = x_.lookupString(&key, bytes, sizeof bytes, &symbol, nullptr);
    if (const char32_t character = CharacterOfSymbol(symbol); character != 0 && (key.state & ControlMask) == 0)
        return Utf8Of(character);
    if (length == 1 && static_cast<unsigned char>(bytes[0]) < 0x80)
        return std::string(bytes, 1);  // the control characters: Enter, Tab, Ctrl+letters
    return {};
}

void X11InputMethod::MappingChanged(XEvent& event) {
    if (loaded_)
        x_.refreshKeyboardMapping(&event.xmapping);
}
