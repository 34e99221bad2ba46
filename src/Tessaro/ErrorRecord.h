// The engine's error record: built where a failure happens and thrown by value
// up to the automation entry point.
#pragma once

#include "ErrorNumbers.h"

#include "platform/String.h"

#include <type_traits>

class _Error {
public:
    _Error() = default;

    // The message template of number, formatted printf-style with the arguments;
    // SystemError describes the thread's last system error, if any.
    template <class... Arguments>
    _Error(LPCSTR source, LONG number, const Arguments&... arguments) noexcept {
        Format(static_cast<UINT>(number), source, number, Passed(arguments)...);
    }

    // As above, with SystemError replaced by the string-table text extraText.
    template <class... Arguments>
    _Error(UINT extraText, LPCSTR source, LONG number, const Arguments&... arguments) noexcept {
        Format(static_cast<UINT>(number), source, number, Passed(arguments)...);
        SetSystemErrorText(extraText);
    }

    // A record of number whose description is the string-table text wording,
    // formatted with the arguments, in place of the number's own message.
    template <class... Arguments>
    static _Error Worded(UINT wording, LPCSTR source, LONG number, const Arguments&... arguments) noexcept {
        _Error error;
        error.Format(wording, source, number, Passed(arguments)...);
        return error;
    }

    // errInternal for a file that could not be written, made right after the
    // failed call: the description names the file and the cause (the thread's
    // last system error); SystemError tells where in the engine it happened.
    static _Error CannotWrite(LPCSTR file, LPCSTR module, int line) noexcept;

    CString Description;
    CString HelpFile;
    CString Source;
    CString SystemError;
    LONG HelpContext = 0;
    LONG Number = 0;

private:
    static LPCSTR Passed(LPCSTR text) { return text; }
    // Texts derived from CString (paths) pass as their characters.
    template <class T>
        requires std::is_base_of_v<CString, T>
    static LPCSTR Passed(const T& text) {
        return text;
    }
    template <class T>
        requires(!std::is_base_of_v<CString, T>)
    static T Passed(const T& value) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>);
        return value;
    }

    void Format(UINT wording, LPCSTR source, LONG number, ...) noexcept;
    void SetSystemErrorText(UINT id) noexcept;
};
