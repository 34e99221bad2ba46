// The engine's error record: built where a failure happens and thrown by value
// up to the automation entry point.
#pragma once

#include "ErrorNumbers.h"

#include "platform/String.h"

#include <string>
#include <type_traits>
#include <utility>

class _Error {
public:
    _Error() = default;

    // The message template of number, formatted printf-style with the arguments.
    // SystemError is the cause of a failure a system call makes (a file that
    // cannot be opened, read, written, moved or loaded): the thread's last
    // error, taken right after the failed call. Any other failure has none: " ".
    template <class... Arguments>
    _Error(LPCSTR source, LONG number, const Arguments&... arguments) noexcept {
        FormatShown(static_cast<UINT>(number), source, number, std::index_sequence_for<Arguments...>(), arguments...);
    }

    // As above, with SystemError replaced by the string-table text extraText.
    template <class... Arguments>
    _Error(UINT extraText, LPCSTR source, LONG number, const Arguments&... arguments) noexcept {
        FormatShown(static_cast<UINT>(number), source, number, std::index_sequence_for<Arguments...>(), arguments...);
        SetSystemErrorText(extraText);
    }

    // A record of number whose description is the string-table text wording,
    // formatted with the arguments, in place of the number's own message.
    template <class... Arguments>
    static _Error Worded(UINT wording, LPCSTR source, LONG number, const Arguments&... arguments) noexcept {
        _Error error;
        error.FormatShown(wording, source, number, std::index_sequence_for<Arguments...>(), arguments...);
        return error;
    }

    // errInvalidArgument whose description names the member and what is wrong
    // with the argument or value it was given; no system text.
    static _Error InvalidArgument(LPCSTR source, LPCSTR member, LPCSTR wrong) noexcept;

    // errInternal for a file that could not be written, made right after the
    // failed call: the description names the file and the cause (the thread's
    // last system error), which SystemError holds alone.
    static _Error CannotWrite(LPCSTR file) noexcept;
    // The same for a file that could not be read.
    static _Error CannotRead(LPCSTR file) noexcept;

    CString Description;
    CString HelpFile;
    CString Source;
    CString SystemError;
    LONG HelpContext = 0;
    LONG Number = 0;

private:
    static _Error FileFailure(UINT wording, LPCSTR file) noexcept;

    // A text argument as the message shows it: one that names a file or
    // folder of this machine in the native form, whatever form it came in.
    class ShownText {
    public:
        ShownText(LPCSTR text, bool isPath);
        LPCSTR Get() const { return m_isPath ? m_native.c_str() : m_text; }

    private:
        LPCSTR m_text;
        bool m_isPath;
        std::string m_native;
    };

    static ShownText Shown(LPCSTR text, bool isPath) { return ShownText(text, isPath); }
    // Texts derived from CString (paths, names) pass as their characters.
    template <class T>
        requires std::is_base_of_v<CString, T>
    static ShownText Shown(const T& text, bool isPath) {
        return ShownText(text, isPath);
    }
    template <class T>
        requires(!std::is_base_of_v<CString, T>)
    static T Shown(const T& value, bool) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>);
        return value;
    }
    static LPCSTR Passed(const ShownText& text) { return text.Get(); }
    template <class T>
    static T Passed(T value) {
        return value;
    }

    template <size_t... Positions, class... Arguments>
    void FormatShown(UINT wording, LPCSTR source, LONG number, std::index_sequence<Positions...>,
                     const Arguments&... arguments) noexcept {
        try {
            const unsigned paths = PathArguments(wording);
            FormatPassed(wording, source, number, Shown(arguments, ((paths >> Positions) & 1u) != 0)...);
        } catch (...) {
            // Out of memory for a native path: the record keeps what was filled.
            Number = number;
        }
    }
    template <class... S>
    void FormatPassed(UINT wording, LPCSTR source, LONG number, const S&... shown) noexcept {
        Format(wording, source, number, Passed(shown)...);
    }

    // Bit n set: the message's argument n names a file or folder of this machine.
    static unsigned PathArguments(UINT wording);
    static bool HasSystemCause(UINT wording);
    void Format(UINT wording, LPCSTR source, LONG number, ...) noexcept;
    void SetSystemErrorText(UINT id) noexcept;
};
