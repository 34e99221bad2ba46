/*
 * Owns one BSTR and keeps a narrow copy that is converted on demand. Assignments make the new
 * string first and then hand it to Replace, which frees the old one and marks the narrow copy
 * stale, so a failed allocation leaves the object as it was.
 */
#include "platform/ComClient.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Copies by stored byte length, not up to the first zero, so embedded zeros and an odd last byte
// survive.
BSTR CopyOrThrow(BSTR text) {
    if (text == nullptr) {
        return nullptr;
    }
    BSTR copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text), SysStringByteLen(text));
    if (copy == nullptr) {
        _com_issue_error(E_OUTOFMEMORY);
    }
    return copy;
}

BSTR AllocateOrThrow(const char16_t* text) {
    // A null result means lack of memory only when text was not null.
    BSTR copy = SysAllocString(text);
    if (text != nullptr && copy == nullptr) {
        _com_issue_error(E_OUTOFMEMORY);
    }
    return copy;
}

}  // namespace

_bstr_t::_bstr_t(const _bstr_t& other) : text_(CopyOrThrow(other.text_)) {}

_bstr_t::_bstr_t(_bstr_t&& other) noexcept : text_(other.Detach()) {}

_bstr_t::_bstr_t(const char* text) : text_(_com_util::ConvertStringToBSTR(text)) {}

_bstr_t::_bstr_t(const char16_t* text) : text_(AllocateOrThrow(text)) {}

// With copy false the object takes over text and frees it later.
_bstr_t::_bstr_t(BSTR text, bool copy) : text_(copy ? CopyOrThrow(text) : text) {}

_bstr_t::~_bstr_t() { SysFreeString(text_); }

_bstr_t& _bstr_t::operator=(const _bstr_t& other) {
    if (this != &other) {
        Replace(CopyOrThrow(other.text_));
    }
    return *this;
}

_bstr_t& _bstr_t::operator=(_bstr_t&& other) noexcept {
    if (this != &other) {
        Replace(other.Detach());
    }
    return *this;
}

_bstr_t& _bstr_t::operator=(const char* text) {
    Replace(_com_util::ConvertStringToBSTR(text));
    return *this;
}

_bstr_t& _bstr_t::operator=(const char16_t* text) {
    Replace(AllocateOrThrow(text));
    return *this;
}

_bstr_t& _bstr_t::operator+=(const _bstr_t& other) {
    UINT first = length();
    UINT second = other.length();
    // Only a null string goes on when both sides are empty; it then becomes an allocated empty
    // string.
    if (first == 0 && second == 0 && text_ != nullptr) {
        return *this;
    }
    // Comparing by subtraction avoids wrapping the sum; first cannot exceed UINT32_MAX / 2, as its
    // byte count fits 32 bits.
    if (second > UINT32_MAX / 2 - first) {
        _com_issue_error(E_OUTOFMEMORY);
    }
    BSTR joined = SysAllocStringLen(nullptr, first + second);
    if (joined == nullptr) {
        _com_issue_error(E_OUTOFMEMORY);
    }
    std::copy_n(text_, first, joined);
    std::copy_n(other.text_, second, joined + first);
    // The old string is freed only after both copies, so appending an object to itself works.
    Replace(joined);
    return *this;
}

_bstr_t operator+(const _bstr_t& first, const _bstr_t& second) {
    _bstr_t result(first);
    result += second;
    return result;
}

_bstr_t::operator const char*() const {
    if (text_ == nullptr) {
        return nullptr;
    }
    if (!narrowValid_) {
        std::unique_ptr<char[]> converted(_com_util::ConvertBSTRToString(text_));
        narrow_ = converted.get();
        narrowValid_ = true;
    }
    return narrow_.c_str();
}

int _bstr_t::compare(const _bstr_t& other) const noexcept {
    // VarBstrCmp's 0, 1 and 2 become -1, 0 and 1.
    return static_cast<int>(VarBstrCmp(text_, other.text_, LOCALE_USER_DEFAULT, 0)) - VARCMP_EQ;
}

BSTR _bstr_t::copy(bool copy) const { return copy ? CopyOrThrow(text_) : text_; }

void _bstr_t::Assign(BSTR text) { Replace(CopyOrThrow(text)); }

void _bstr_t::Attach(BSTR text) { Replace(text); }

BSTR _bstr_t::Detach() noexcept {
    narrowValid_ = false;
    return std::exchange(text_, nullptr);
}

BSTR* _bstr_t::GetAddress() {
    // Frees the held string first, since a write through the returned pointer would leak it.
    Replace(nullptr);
    return &text_;
}

void _bstr_t::Replace(BSTR text) noexcept {
    // Given the pointer already held, freeing would leave text_ dangling.
    if (text != text_) {
        SysFreeString(text_);
        text_ = text;
    }
    narrowValid_ = false;
}
