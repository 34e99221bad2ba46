// Exceptions of the engine's COM helpers: an HRESULT whose system message is
// produced only when asked for.
#pragma once

#include "platform/Errors.h"
#include "platform/String.h"

#include <exception>
#include <memory>
#include <mutex>

namespace vn {

class com_exception : public std::exception {
public:
    explicit com_exception(HRESULT result);
    // Copies share one message, formatted at most once and released with the last copy.
    com_exception(const com_exception& other) noexcept = default;
    com_exception& operator=(const com_exception&) = delete;
    ~com_exception() override = default;

    HRESULT Error() const noexcept { return m_result; }
    // The system's text for a failure code; empty for success codes and codes
    // the system has no text for.
    const char* what() const noexcept override;

private:
    struct Message {
        std::once_flag formatted;
        CString text;
    };

    HRESULT m_result;
    std::shared_ptr<Message> m_message;
};

// A failing SAFEARRAY call of the array wrapper: a missing or unsuitable array,
// or one that cannot be created.
class safe_array_exception : public com_exception {
public:
    using com_exception::com_exception;
};

// Throws a failure code as a com_exception.
inline void check(HRESULT result) {
    if (FAILED(result))
        throw com_exception(result);
}

}  // namespace vn
