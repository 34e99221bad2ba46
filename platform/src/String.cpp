#include "platform/String.h"

#include "platform/Text.h"

#include "Unicode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::string WideToAnsi(LPCWSTR wide, int length)
{
    if (wide == nullptr || length == 0)
        return {};
    const size_t units = length < 0 ? std::char_traits<char16_t>::length(wide) : static_cast<size_t>(length);
    if (IsAscii(wide, units))
        return std::string(wide, wide + units);
    int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, wide, length, text.data(), size, nullptr, nullptr);
    if (length < 0 && !text.empty())
        text.pop_back();  // the converted terminator
    return text;
}

bool IsWhiteSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// The platform's size prefixes ("%I64d", "%I32d") become the C library's.
std::string TranslateFormat(LPCSTR format)
{
    std::string result;
    for (const char* p = format; *p != '\0'; ++p) {
        result += *p;
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            result += *++p;
            continue;
        }
        while (p[1] != '\0' && std::strchr("-+ #0123456789.*", p[1]) != nullptr)
            result += *++p;
        if (std::strncmp(p + 1, "I64", 3) == 0) {
            result += "ll";
            p += 3;
        } else if (std::strncmp(p + 1, "I32", 3) == 0) {
            p += 3;
        }
    }
    return result;
}

}  // namespace

CString::CString(char ch, int repeat) : m_text(static_cast<size_t>(std::max(repeat, 0)), ch) {}

CString::CString(LPCSTR text) : m_text(text != nullptr ? text : "") {}

CString::CString(LPCSTR text, int length)
    : m_text(text != nullptr && length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string())
{
}

CString::CString(const unsigned char* text) : CString(reinterpret_cast<LPCSTR>(text)) {}

CString::CString(LPCWSTR wide) : m_text(WideToAnsi(wide, -1)) {}

CString::CString(LPCWSTR wide, int length) : m_text(WideToAnsi(wide, length)) {}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator=(LPCSTR text)
{
    m_text = text != nullptr ? text : "";
    return *this;
}

CString& CString::operator=(const unsigned char* text)
{
    return *this = reinterpret_cast<LPCSTR>(text);
}

CString& CString::operator=(LPCWSTR wide)
{
    m_text = WideToAnsi(wide, -1);
    return *this;
}

char CString::GetAt(int index) const
{
    return index >= 0 && index < GetLength() ? m_text[static_cast<size_t>(index)] : '\0';
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_text[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

CString& CString::operator+=(LPCSTR text)
{
    if (text != nullptr)
        m_text += text;
    return *this;
}

CString operator+(const CString& first, const CString& second) { return CString(first.m_text + second.m_text); }
CString operator+(const CString& first, char second) { return CString(first.m_text + second); }
CString operator+(char first, const CString& second) { return CString(first + second.m_text); }
CString operator+(const CString& first, LPCSTR second) { return first + CString(second); }
CString operator+(LPCSTR first, const CString& second) { return CString(first) + second; }

int CString::Compare(LPCSTR text) const
{
    return _mbscmp(reinterpret_cast<const unsigned char*>(m_text.c_str()),
                   reinterpret_cast<const unsigned char*>(text != nullptr ? text : ""));
}

int CString::CompareNoCase(LPCSTR text) const
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(m_text.c_str()),
                    reinterpret_cast<const unsigned char*>(text != nullptr ? text : ""));
}

int CString::ClampCount(int count, int limit)
{
    return std::clamp(count, 0, std::max(limit, 0));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    first = ClampCount(first, GetLength());
    count = ClampCount(count, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return CString(m_text.substr(0, static_cast<size_t>(ClampCount(count, GetLength()))));
}

CString CString::Right(int count) const
{
    count = ClampCount(count, GetLength());
    return CString(m_text.substr(static_cast<size_t>(GetLength() - count)));
}

CString CString::SpanIncluding(LPCSTR set) const
{
    return Left(static_cast<int>(std::strspn(m_text.c_str(), set)));
}

CString CString::SpanExcluding(LPCSTR set) const
{
    return Left(static_cast<int>(std::strcspn(m_text.c_str(), set)));
}

void CString::MakeUpper()
{
    _mbsupr(reinterpret_cast<unsigned char*>(m_text.data()));
}

void CString::MakeLower()
{
    _mbslwr(reinterpret_cast<unsigned char*>(m_text.data()));
}

void CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
}

int CString::Replace(char oldChar, char newChar)
{
    int count = 0;
    for (char& ch : m_text) {
        if (ch == oldChar) {
            ch = newChar;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText)
{
    const size_t oldLength = oldText != nullptr ? std::strlen(oldText) : 0;
    if (oldLength == 0)
        return 0;
    const std::string replacement = newText != nullptr ? newText : "";
    int count = 0;
    std::string result;
    size_t from = 0;
    for (size_t at = m_text.find(oldText, 0, oldLength); at != std::string::npos;
         at = m_text.find(oldText, from, oldLength)) {
        result.append(m_text, from, at - from);
        result += replacement;
        from = at + oldLength;
        ++count;
    }
    result.append(m_text, from, std::string::npos);
    m_text = std::move(result);
    return count;
}

int CString::Remove(char ch)
{
    const size_t before = m_text.size();
    std::erase(m_text, ch);
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    return Insert(index, CString(ch).m_text.c_str());
}

int CString::Insert(int index, LPCSTR text)
{
    index = ClampCount(index, GetLength());
    m_text.insert(static_cast<size_t>(index), text != nullptr ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index >= 0 && index < GetLength() && count > 0)
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(ClampCount(count, GetLength() - index)));
    return GetLength();
}

void CString::TrimLeft()
{
    m_text.erase(m_text.begin(), std::find_if_not(m_text.begin(), m_text.end(), IsWhiteSpace));
}

void CString::TrimLeft(char target)
{
    m_text.erase(0, m_text.find_first_not_of(target));
}

void CString::TrimLeft(LPCSTR targets)
{
    m_text.erase(0, m_text.find_first_not_of(targets != nullptr ? targets : ""));
}

void CString::TrimRight()
{
    m_text.erase(std::find_if_not(m_text.rbegin(), m_text.rend(), IsWhiteSpace).base(), m_text.end());
}

void CString::TrimRight(char target)
{
    const size_t last = m_text.find_last_not_of(target);
    m_text.erase(last == std::string::npos ? 0 : last + 1);
}

void CString::TrimRight(LPCSTR targets)
{
    const size_t last = m_text.find_last_not_of(targets != nullptr ? targets : "");
    m_text.erase(last == std::string::npos ? 0 : last + 1);
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    const size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR text, int start) const
{
    if (text == nullptr || start < 0 || start > GetLength())
        return -1;
    const size_t at = m_text.find(text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const
{
    const size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCSTR set) const
{
    const size_t at = m_text.find_first_of(set != nullptr ? set : "");
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::Format(LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

void CString::FormatV(LPCSTR format, va_list arguments)
{
    const std::string translated = TranslateFormat(format != nullptr ? format : "");
    va_list measure;
    va_copy(measure, arguments);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int size = std::vsnprintf(nullptr, 0, translated.c_str(), measure);
    va_end(measure);
    if (size < 0) {
        m_text.clear();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), translated.c_str(), arguments);
#pragma GCC diagnostic pop
    m_text.assign(buffer.data(), static_cast<size_t>(size));
}

LPSTR CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_text.resize(static_cast<size_t>(minLength), '\0');
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    const size_t length = newLength < 0 ? std::strlen(m_text.c_str()) : static_cast<size_t>(newLength);
    m_text.resize(std::min(length, m_text.size()));
}

LPSTR CString::GetBufferSetLength(int newLength)
{
    m_text.resize(static_cast<size_t>(std::max(newLength, 0)), '\0');
    return m_text.data();
}

bool operator==(const CString& first, const CString& second) { return first.str() == second.str(); }
bool operator==(const CString& first, LPCSTR second) { return first.Compare(second) == 0; }
bool operator==(LPCSTR first, const CString& second) { return second.Compare(first) == 0; }

std::strong_ordering operator<=>(const CString& first, const CString& second)
{
    return first.Compare(second) <=> 0;
}

std::strong_ordering operator<=>(const CString& first, LPCSTR second)
{
    return first.Compare(second) <=> 0;
}
