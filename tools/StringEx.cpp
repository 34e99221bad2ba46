#include "tools/StringEx.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Text.h"

namespace {

constexpr int GUID_LENGTH = 36;

std::string_view View(const CString& text)
{
    return {static_cast<LPCTSTR>(text), static_cast<size_t>(text.GetLength())};
}

int IndexOrNone(size_t index)
{
    return index == std::string_view::npos ? -1 : static_cast<int>(index);
}

// The bytes [start, start + count) of text, clamped to the text.
CString Slice(const CString& text, int start, int count)
{
    const int length = text.GetLength();
    start = std::clamp(start, 0, length);
    if (count < 0 || count > length - start)
        count = length - start;
    return CString(static_cast<LPCTSTR>(text) + start, count);
}

CString Upper(CString text)
{
    text.MakeUpper();
    return text;
}

// The whole text when the cut is absent (-1).
CStringEx TextBefore(const CStringEx& text, int cut)
{
    return cut < 0 ? text : CStringEx(Slice(text, 0, cut));
}

CStringEx TextAfter(const CStringEx& text, int cut)
{
    return cut < 0 ? text : CStringEx(Slice(text, cut + 1, -1));
}

bool IsQuote(char ch)
{
    return ch == '"' || ch == '\'';
}

// Optional white space and sign, then decimal digits, as sscanf's "%d" reads.
bool ReadDecimal(const CString& text, int& value)
{
    std::string_view rest = View(text);
    const size_t first = rest.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string_view::npos)
        return false;
    rest.remove_prefix(first);
    // One sign at most: from_chars takes a '-' but no '+'.
    if (rest.starts_with('+') && !rest.substr(1).starts_with('-'))
        rest.remove_prefix(1);
    int read = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), read);
    if (error != std::errc() || end == rest.data())
        return false;
    value = read;
    return true;
}

enum NumberForm { FORM_DECIMAL = 1, FORM_HEX = 2 };

DWORD UnitToValue(const CString& unit, int form)
{
    return form == FORM_HEX ? HexTextToValue(unit) : DecimalTextToValue(unit);
}

template <class Collection> void ClearIf(bool clear, Collection& collection)
{
    if (clear)
        collection.RemoveAll();
}

} // namespace

DWORD DecimalTextToValue(const char* text)
{
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<DWORD>(static_cast<LONG>(std::clamp<long long>(value, INT32_MIN, INT32_MAX)));
}

DWORD HexTextToValue(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* digits = std::strchr(text, 'x');
    digits = digits ? digits + 1 : text;
    DWORD value = 0;
    for (; *digits; ++digits) {
        const char ch = *digits;
        DWORD digit;
        if (ch >= 'A' && ch <= 'F')
            digit = static_cast<DWORD>(ch - 'A' + 10);
        else if (ch >= 'a' && ch <= 'f')
            digit = static_cast<DWORD>(ch - 'a' + 10);
        else
            digit = static_cast<DWORD>(static_cast<int>(static_cast<signed char>(ch)) - '0');
        value = value * 16 + digit;
    }
    return value;
}

CStringEx::CStringEx() = default;
CStringEx::CStringEx(const CStringEx& source) = default;
CStringEx::CStringEx(const CString& source) : CString(source) {}
CStringEx::CStringEx(const char* text) : CString(text) {}
CStringEx::CStringEx(const unsigned char* text) : CString(reinterpret_cast<const char*>(text)) {}
CStringEx::CStringEx(LPCWSTR wide) : CString(wide) {}
CStringEx::CStringEx(char ch, int repeat) : CString(ch, std::max(repeat, 0)) {}
CStringEx::CStringEx(const char* text, int count)
    : CString(text, text ? static_cast<int>(strnlen(text, static_cast<size_t>(std::max(count, 0)))) : 0)
{
}
CStringEx::CStringEx(const CStringEx& source, int count) : CString(Slice(source, 0, std::max(count, 0))) {}
CStringEx::CStringEx(const CStringEx& source, int start, int count) : CString(Slice(source, start, count)) {}
CStringEx::CStringEx(const CStringList& list, CString separator)
{
    StringFromStringList(list, separator);
}
CStringEx::CStringEx(const CStringArray& array, CString separator)
{
    StringFromStringArray(array, separator);
}
CStringEx::CStringEx(const CDWordArray& array, CString separator, CString format)
{
    StringFromDWordArray(array, separator, format);
}
CStringEx::~CStringEx() = default;

CStringEx& CStringEx::operator=(const CStringEx& source)
{
    CString::operator=(source);
    return *this;
}

CStringEx& CStringEx::operator=(const CString& source)
{
    CString::operator=(source);
    return *this;
}

// --- character tests ---

bool CStringEx::IsChar(char ch, int index) const
{
    return index >= 0 && index < GetLength() && View(*this)[static_cast<size_t>(index)] == ch;
}

bool CStringEx::IsFirstChar(char ch) const
{
    return IsChar(ch, 0);
}

bool CStringEx::IsLastChar(char ch) const
{
    return IsChar(ch, GetLength() - 1);
}

bool CStringEx::IsCharAlphaNumericA(int index) const
{
    if (index < 0 || index >= GetLength())
        return false;
    // The byte counts as a signed value: no byte above 0x7F is a letter or digit.
    const auto byte = static_cast<signed char>(View(*this)[static_cast<size_t>(index)]);
    return byte >= 0 && _ismbcalnum(static_cast<unsigned int>(byte)) != 0;
}

bool CStringEx::IsBracketEnclosed() const
{
    return IsFirstChar('<') && IsLastChar('>');
}

bool CStringEx::IsCurlyBracketEnclosed() const
{
    return IsFirstChar('{') && IsLastChar('}');
}

bool CStringEx::IsGUID() const
{
    if (GetLength() != GUID_LENGTH)
        return false;
    for (int index = 0; index < GUID_LENGTH; ++index) {
        const bool dashPlace = index == 8 || index == 13 || index == 18 || index == 23;
        if (dashPlace ? !IsChar('-', index) : !IsCharAlphaNumericA(index))
            return false;
    }
    return true;
}

// --- cutting ---

CStringEx CStringEx::LeftChar(char ch) const
{
    return TextBefore(*this, Find(ch));
}

CStringEx CStringEx::RightChar(char ch) const
{
    return TextAfter(*this, Find(ch));
}

CStringEx CStringEx::LeftBackChar(char ch) const
{
    return TextBefore(*this, ReverseFind(ch));
}

CStringEx CStringEx::RightBackChar(char ch) const
{
    return TextAfter(*this, ReverseFind(ch));
}

// --- editing the ends ---

CStringEx& CStringEx::AddCharStart(char ch)
{
    if (!IsFirstChar(ch))
        *this = CString(ch, 1) + *this;
    return *this;
}

CStringEx& CStringEx::AddCharEnd(char ch)
{
    if (!IsLastChar(ch))
        *this += ch;
    return *this;
}

CStringEx& CStringEx::RemoveCharStart(char ch)
{
    if (IsFirstChar(ch))
        *this = Slice(*this, 1, -1);
    return *this;
}

CStringEx& CStringEx::RemoveCharEnd(char ch)
{
    if (IsLastChar(ch))
        *this = Slice(*this, 0, GetLength() - 1);
    return *this;
}

CStringEx& CStringEx::AddBrackets()
{
    return AddCharStart('<').AddCharEnd('>');
}

CStringEx& CStringEx::RemoveBrackets()
{
    return RemoveCharStart('<').RemoveCharEnd('>');
}

CStringEx CStringEx::AddCurlyBrackets()
{
    return AddCharStart('{').AddCharEnd('}');
}

CStringEx CStringEx::RemoveCurlyBrackets()
{
    return RemoveCharStart('{').RemoveCharEnd('}');
}

CStringEx& CStringEx::RemoveAmpersands()
{
    // Skipping the byte after a removed '&' keeps the second of a doubled "&&".
    for (int index = FindOneOfEx("&", 0); index >= 0; index = FindOneOfEx("&", index + 1))
        ReplaceAt(index, 1, CString());
    return *this;
}

// --- bracketed text ---

CStringEx CStringEx::RemoveBracketedText() const
{
    const int open = IndexOrNone(View(*this).find('<'));
    const int close = IndexOrNone(View(*this).rfind('>'));
    if (open < 0 || close < 0 || open > close)
        return *this;
    return CStringEx(LeftChar('<') + RightBackChar('>'));
}

void CStringEx::GetBracketedTextList(CStringList& list) const
{
    const std::string_view text = View(*this);
    for (size_t rest = 0, open = text.find('<'); open != std::string_view::npos; open = text.find('<', rest)) {
        const size_t close = text.find('>', rest);
        if (close == std::string_view::npos)
            break;
        // A '>' before the '<' gives an empty entry and is consumed.
        list.AddTail(close < open ? CString() : Slice(*this, static_cast<int>(open), static_cast<int>(close - open + 1)));
        rest = close + 1;
    }
}

CStringEx CStringEx::GetBracketedTextPrefix(bool withoutBrackets) const
{
    const int close = FindOneOfEx(">", 0);
    if (!IsFirstChar('<') || close < 0)
        return CStringEx();
    CStringEx prefix(*this, close + 1);
    return withoutBrackets ? prefix.RemoveBrackets() : prefix;
}

// --- splitting and joining ---

template <class Target, class AddUnit>
int CStringEx::SplitPlain(Target& target, char separator, bool clear, AddUnit addUnit) const
{
    if (IsEmpty())
        return 0;
    ClearIf(clear, target);
    const std::string_view text = View(*this);
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, start)) {
        addUnit(Slice(*this, static_cast<int>(start), static_cast<int>(found - start)));
        start = found + 1;
    }
    addUnit(Slice(*this, static_cast<int>(start), -1));
    return target.GetCount();
}

int CStringEx::TokenizeStringIntoStringArray(CStringArray& array, char separator, bool clear) const
{
    return SplitPlain(array, separator, clear, [&](const CString& unit) { array.Add(unit); });
}

int CStringEx::TokenizeStringIntoStringList(CStringList& list, char separator, bool clear) const
{
    return SplitPlain(list, separator, clear, [&](const CString& unit) { list.AddTail(unit); });
}

int CStringEx::TokenizeStringIntoDWordArray(CDWordArray& array, char separator, int form, bool clear) const
{
    return SplitPlain(array, separator, clear, [&](const CString& unit) {
        if (form == FORM_DECIMAL || form == FORM_HEX)
            array.Add(UnitToValue(unit, form));
    });
}

template <class Target, class AddUnit>
int CStringEx::SplitQuoted(Target& target, const CString& separators, bool clear, AddUnit addUnit) const
{
    ClearIf(clear, target);
    const std::string_view text = View(*this);
    const std::string_view separatorSet = View(separators);
    auto addTrimmed = [&](size_t start, size_t end) {
        CString unit = Slice(*this, static_cast<int>(start), static_cast<int>(end - start));
        if (unit.GetLength() > 0 && unit[0] == '"') {
            unit.TrimLeft('"');
            unit.TrimRight('"');
        } else {
            unit.TrimLeft();
            unit.TrimRight();
        }
        if (!unit.IsEmpty())
            addUnit(unit);
    };
    bool inQuotes = false;
    size_t start = 0;
    for (size_t index = 0; index < text.size(); ++index) {
        const char ch = text[index];
        if (IsQuote(ch)) {
            inQuotes = !inQuotes;
        } else if (!inQuotes && separatorSet.find(ch) != std::string_view::npos) {
            addTrimmed(start, index);
            start = index + 1;
        }
    }
    addTrimmed(start, text.size());
    return target.GetCount();
}

int CStringEx::TokenizeStringIntoStringArray(CStringArray& array, CString separators, bool clear) const
{
    return SplitQuoted(array, separators, clear, [&](const CString& unit) { array.Add(unit); });
}

int CStringEx::TokenizeStringIntoStringList(CStringList& list, CString separators, bool clear) const
{
    return SplitQuoted(list, separators, clear, [&](const CString& unit) { list.AddTail(unit); });
}

int CStringEx::TokenizeStringIntoDWordArray(CDWordArray& array, CString separators, int form, bool clear) const
{
    return SplitQuoted(array, separators, clear, [&](const CString& unit) { array.Add(UnitToValue(unit, form)); });
}

CStringEx CStringEx::StringFromStringList(const CStringList& list, CString separator)
{
    Empty();
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        *this += list.GetNext(position);
        if (position != nullptr)
            *this += separator;
    }
    return *this;
}

CStringEx CStringEx::StringFromStringArray(const CStringArray& array, CString separator)
{
    Empty();
    for (int index = 0; index < array.GetSize(); ++index) {
        if (index > 0)
            *this += separator;
        *this += array[index];
    }
    return *this;
}

CStringEx CStringEx::StringFromDWordArray(const CDWordArray& array, CString separator, CString format)
{
    Empty();
    for (int index = 0; index < array.GetSize(); ++index) {
        if (index > 0)
            *this += separator;
        CString number;
        number.Format(format, array[index]);
        *this += number;
    }
    return *this;
}

// --- searching and replacing ---

int CStringEx::FindExact(const CString& text, int start) const
{
    if (start > GetLength())
        return -1;
    return IndexOrNone(View(*this).find(View(text), static_cast<size_t>(std::max(start, 0))));
}

int CStringEx::FindNoCase(CStringEx text, int start) const
{
    return CStringEx(Upper(*this)).FindExact(Upper(text), start);
}

int CStringEx::FindOneOfEx(const char* set, int start) const
{
    if (set == nullptr || start > GetLength())
        return -1;
    return IndexOrNone(View(*this).find_first_of(set, static_cast<size_t>(std::max(start, 0))));
}

void CStringEx::ReplaceAt(int index, int count, const CString& with)
{
    *this = Slice(*this, 0, index) + with + Slice(*this, index + count, -1);
}

int CStringEx::ReplaceFirst(CStringEx find, CStringEx with, int start)
{
    const int index = find.IsEmpty() ? -1 : FindExact(find, start);
    if (index >= 0)
        ReplaceAt(index, find.GetLength(), with);
    return index;
}

int CStringEx::ReplaceFirstNoCase(CStringEx find, CStringEx with, int start)
{
    const int index = find.IsEmpty() ? -1 : FindNoCase(find, start);
    if (index >= 0)
        ReplaceAt(index, find.GetLength(), with);
    return index;
}

int CStringEx::ReplaceNoCase(CStringEx find, CStringEx with, int start)
{
    if (find.IsEmpty())
        return 0;
    // Writing each occurrence in upper case lets one exact Replace catch them
    // all. Upper case keeps every byte in its place, so the occurrences are
    // those of an upper-case copy, rewritten in one pass.
    const CStringEx upper(Upper(*this));
    const CString upperFind = Upper(find);
    const size_t length = static_cast<size_t>(upperFind.GetLength());
    const std::string_view text = View(*this);
    std::string rewritten;
    rewritten.reserve(text.size());
    size_t from = 0;
    for (int index = upper.FindExact(upperFind, start); index >= 0;
         index = upper.FindExact(upperFind, index + static_cast<int>(length))) {
        const auto at = static_cast<size_t>(index);
        rewritten.append(text.substr(from, at - from)).append(View(upper).substr(at, length));
        from = at + length;
    }
    rewritten.append(text.substr(from));
    *this = CString(rewritten.data(), static_cast<int>(rewritten.size()));
    return Replace(upperFind, with);
}

int CStringEx::ReplaceNonAlphaNumeric(char ch)
{
    int replaced = 0;
    for (int index = 0; index < GetLength(); ++index) {
        if (!IsCharAlphaNumericA(index) && !IsChar('_', index)) {
            SetAt(index, ch);
            ++replaced;
        }
    }
    return replaced;
}

// --- font descriptions ---

bool CStringEx::LoadFontInformationString(CString text, CString& face, int& points, unsigned char& charset)
{
    CStringArray units;
    if (CStringEx(text).TokenizeStringIntoStringArray(units, ';', true) == 0)
        return false;
    face = units[0];
    if (units.GetSize() > 1)
        ReadDecimal(units[1], points);
    int characterSet = 0;
    if (units.GetSize() > 2 && ReadDecimal(units[2], characterSet))
        charset = LOBYTE(static_cast<DWORD>(characterSet));
    return true;
}

bool CStringEx::LoadFontInformationString(unsigned int stringId, CString& face, int& points, unsigned char& charset)
{
    CString text;
    if (!LoadResourceString(stringId, text))
        return false;
    return LoadFontInformationString(text, face, points, charset);
}
