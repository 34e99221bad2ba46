// CStringEx: the framework string with editing, cutting, tokenizing, joining and
// case-blind searching for names, paths, lists and tokens. Positions count bytes.
#pragma once

#include "platform/Base.h"
#include "platform/Collections.h"
#include "platform/String.h"
#include "tools/VNTools.h"

class VNTOOLS_API CStringEx : public CString {
public:
    CStringEx();
    CStringEx(const CStringEx& source);
    CStringEx(const CString& source);
    CStringEx(const char* text);
    CStringEx(const unsigned char* text);
    CStringEx(LPCWSTR wide);
    CStringEx(char ch, int repeat);
    CStringEx(const char* text, int count);
    CStringEx(const CStringEx& source, int count);
    // count -1 takes the rest of source.
    CStringEx(const CStringEx& source, int start, int count);
    CStringEx(const CStringList& list, CString separator);
    CStringEx(const CStringArray& array, CString separator);
    CStringEx(const CDWordArray& array, CString separator, CString format);
    // Path objects are destroyed through a CStringEx pointer.
    virtual ~CStringEx();

    using CString::operator=;
    CStringEx& operator=(const CStringEx& source);
    CStringEx& operator=(const CString& source);

    bool IsChar(char ch, int index) const;
    bool IsFirstChar(char ch) const;
    bool IsLastChar(char ch) const;
    bool IsCharAlphaNumericA(int index) const;
    bool IsBracketEnclosed() const;
    bool IsCurlyBracketEnclosed() const;
    bool IsGUID() const;

    CStringEx LeftChar(char ch) const;
    CStringEx RightChar(char ch) const;
    CStringEx LeftBackChar(char ch) const;
    CStringEx RightBackChar(char ch) const;

    CStringEx& AddCharStart(char ch);
    CStringEx& AddCharEnd(char ch);
    CStringEx& RemoveCharStart(char ch);
    CStringEx& RemoveCharEnd(char ch);
    CStringEx& AddBrackets();
    CStringEx& RemoveBrackets();
    CStringEx AddCurlyBrackets();
    CStringEx RemoveCurlyBrackets();
    CStringEx& RemoveAmpersands();

    CStringEx RemoveBracketedText() const;
    void GetBracketedTextList(CStringList& list) const;
    CStringEx GetBracketedTextPrefix(bool withoutBrackets) const;

    // Plain split at every separator; units stay as written.
    int TokenizeStringIntoStringArray(CStringArray& array, char separator, bool clear) const;
    int TokenizeStringIntoStringList(CStringList& list, char separator, bool clear) const;
    // form 1 decimal, 2 hexadecimal; units of any other form are skipped.
    int TokenizeStringIntoDWordArray(CDWordArray& array, char separator, int form, bool clear) const;
    // Quoted split at any of the separators; units trimmed, empty ones dropped.
    int TokenizeStringIntoStringArray(CStringArray& array, CString separators, bool clear) const;
    int TokenizeStringIntoStringList(CStringList& list, CString separators, bool clear) const;
    // form 2 hexadecimal, any other form decimal.
    int TokenizeStringIntoDWordArray(CDWordArray& array, CString separators, int form, bool clear) const;

    CStringEx StringFromStringList(const CStringList& list, CString separator);
    CStringEx StringFromStringArray(const CStringArray& array, CString separator);
    CStringEx StringFromDWordArray(const CDWordArray& array, CString separator, CString format);

    int FindNoCase(CStringEx text, int start) const;
    int FindOneOfEx(const char* set, int start) const;
    int ReplaceFirst(CStringEx find, CStringEx with, int start);
    int ReplaceFirstNoCase(CStringEx find, CStringEx with, int start);
    int ReplaceNoCase(CStringEx find, CStringEx with, int start);
    int ReplaceNonAlphaNumeric(char ch);

    // A font description "face;points;charset", e.g. "Tahoma;8;0".
    static bool LoadFontInformationString(CString text, CString& face, int& points, unsigned char& charset);
    static bool LoadFontInformationString(unsigned int stringId, CString& face, int& points,
                                          unsigned char& charset);

private:
    template <class Target, class AddUnit>
    int SplitPlain(Target& target, char separator, bool clear, AddUnit addUnit) const;
    template <class Target, class AddUnit>
    int SplitQuoted(Target& target, const CString& separators, bool clear, AddUnit addUnit) const;
    int FindExact(const CString& text, int start) const;
    void ReplaceAt(int index, int count, const CString& with);
};

// A signed decimal number as atol reads it, saturating at the 32-bit range
// instead of wrapping.
VNTOOLS_API DWORD DecimalTextToValue(const char* text);
// Reads a number the way the tools read hexadecimal settings: the text after the
// first 'x' (or the whole text), digit by digit, without validation, wrapping.
VNTOOLS_API DWORD HexTextToValue(const char* text);
