#include "ComException.h"

#include "SystemMessage.h"

#include "platform/Errors.h"

namespace vn {

com_exception::com_exception(HRESULT result) : m_result(result), m_message(std::make_shared<Message>()) {}

const char* com_exception::what() const noexcept {
    if (SUCCEEDED(m_result))
        return "";
    try {
        std::call_once(m_message->formatted,
                       [this] { m_message->text = SystemMessageText(static_cast<DWORD>(m_result)); });
    } catch (...) {
        return "";
    }
    return m_message->text;
}

}  // namespace vn
