// The framework's byte string in the ANSI code page (UTF-8 here), with value
// semantics. Positions and lengths count bytes.
#pragma once

#include "platform/Base.h"

#include <compare>
#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(char ch, int repeat = 1);
    CString(LPCSTR text);
    CString(LPCSTR text, int length);
    CString(const unsigned char* text);
    CString(LPCWSTR wide);
    CString(LPCWSTR wide, int length);
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(char ch);
    CString& operator=(LPCSTR text);
    CString& operator=(const unsigned char* text);
    CString& operator=(LPCWSTR wide);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch);
    operator LPCSTR() const { return m_text.c_str(); }

    CString& operator+=(const CString& text);
    CString& operator+=(char ch);
    CString& operator+=(LPCSTR text);
    friend CString operator+(const CString& first, const CString& second);
    friend CString operator+(const CString& first, char second);
    friend CString operator+(char first, const CString& second);
    friend CString operator+(const CString& first, LPCSTR second);
    friend CString operator+(LPCSTR first, const CString& second);

    // Byte order (exact) and case-blind order; 0 when equal.
    int Compare(LPCSTR text) const;
    int CompareNoCase(LPCSTR text) const;
    int Collate(LPCSTR text) const { return Compare(text); }
    int CollateNoCase(LPCSTR text) const { return CompareNoCase(text); }

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCSTR set) const;
    CString SpanExcluding(LPCSTR set) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    int Replace(char oldChar, char newChar);
    int Replace(LPCSTR oldText, LPCSTR newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, LPCSTR text);
    int Delete(int index, int count = 1);

    void TrimLeft();
    void TrimLeft(char target);
    void TrimLeft(LPCSTR targets);
    void TrimRight();
    void TrimRight(char target);
    void TrimRight(LPCSTR targets);

    int Find(char ch) const { return Find(ch, 0); }
    int Find(char ch, int start) const;
    int Find(LPCSTR text) const { return Find(text, 0); }
    int Find(LPCSTR text, int start) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR set) const;

    // printf rules, with the platform's "%I64d"/"%I64u"/"%I64x" and "%I32d" sizes.
    void Format(LPCSTR format, ...);
    void FormatV(LPCSTR format, va_list arguments);
    // The inserts "%1".."%99" of FormatMessageA, each with an optional printf form
    // between '!' (default "!s!"); the arguments are read in the order of their
    // numbers. A malformed format leaves the text empty.
    void FormatMessage(LPCSTR format, ...);
    void FormatMessageV(LPCSTR format, va_list arguments);

    // A writable buffer of at least minLength bytes (plus a terminator); the text
    // keeps its length until ReleaseBuffer, which takes newLength or, for -1, the
    // length up to the first zero byte.
    LPSTR GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);
    LPSTR GetBufferSetLength(int newLength);
    void FreeExtra() { m_text.shrink_to_fit(); }
    LPSTR LockBuffer() { return m_text.data(); }
    void UnlockBuffer() {}

    // The text as a newly allocated wide BSTR-compatible buffer is provided by the
    // automation layer; here only the standard view.
    const std::string& str() const { return m_text; }

private:
    explicit CString(std::string text) : m_text(std::move(text)) {}
    static int ClampCount(int count, int limit);

    std::string m_text;
};

bool operator==(const CString& first, const CString& second);
bool operator==(const CString& first, LPCSTR second);
bool operator==(LPCSTR first, const CString& second);
std::strong_ordering operator<=>(const CString& first, const CString& second);
std::strong_ordering operator<=>(const CString& first, LPCSTR second);
