#include "FileEntry.h"

#include <cctype>

namespace {

// A cursor over the value that reads it as the scan format does.
class Scan {
public:
    explicit Scan(const CString& text) : m_text(text) {}

    void SkipBlanks() {
        while (m_at < m_text.GetLength() && isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
    }
    bool Literal(char ch) {
        SkipBlanks();
        if (m_at >= m_text.GetLength() || m_text[m_at] != ch)
            return false;
        ++m_at;
        return true;
    }
    bool AtEnd() {
        SkipBlanks();
        return m_at >= m_text.GetLength();
    }
    // Past the next double quote; false when there is none.
    bool Closes() {
        const int quote = m_text.Find('"', m_at);
        m_at = quote < 0 ? m_text.GetLength() : quote + 1;
        return quote >= 0;
    }
    // " %[^\"]": at least one character up to the next double quote.
    bool Quoted(CString& text) {
        SkipBlanks();
        const int start = m_at;
        while (m_at < m_text.GetLength() && m_text[m_at] != '"')
            ++m_at;
        text = m_text.Mid(start, m_at - start);
        return m_at > start;
    }

private:
    const CString& m_text;
    int m_at = 0;
};

// A value whose first character other than white space is a double quote.
bool StartsQuoted(const CString& value) {
    Scan scan(value);
    return scan.Literal('"');
}

CString Trimmed(CString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

bool EndsWithSeparator(const CString& path) {
    // Native paths end in a slash, as the file functions take them.
    const char last = path.IsEmpty() ? '\0' : path[path.GetLength() - 1];
    return last == '\\' || last == '/';
}

// What EntryFault says of the quotes alone.
CString QuotingFault(const CString& value) {
    if (!StartsQuoted(value))
        return CString();
    Scan scan(value);
    scan.Literal('"');
    if (!scan.Closes())
        return "the double quote before the file name is not closed";
    if (scan.AtEnd())
        return CString();
    if (!scan.Literal(','))
        return "the file name in double quotes is followed by something other than a comma";
    if (scan.AtEnd())
        return CString();
    if (!scan.Literal('"'))
        return "the path after the comma is not in double quotes";
    if (!scan.Closes())
        return "the double quote before the path is not closed";
    return scan.AtEnd() ? CString() : "the path in double quotes is followed by more text";
}

}  // namespace

bool SplitFileEntry(const CString& value, CString& file, CString& path, bool* fileInPath) {
    file.Empty();
    path.Empty();
    Scan scan(value);
    if (!StartsQuoted(value))
        file = Trimmed(value);
    else if (scan.Literal('"') && scan.Quoted(file) && scan.Literal('"') && scan.Literal(',') && scan.Literal('"'))
        scan.Quoted(path);
    if (file.GetLength() > kMostEntryChars || path.GetLength() > kMostEntryChars)
        return false;
    const bool joined = path.IsEmpty() || EndsWithSeparator(path);
    if (fileInPath)
        *fileInPath = joined;
    if (joined)
        path += file;
    return path.GetLength() <= kMostEntryChars;
}

CString EntryFault(const CString& value) {
    if (const CString fault = QuotingFault(value); !fault.IsEmpty())
        return fault;
    CString file;
    CString path;
    SplitFileEntry(value, file, path);
    if (!file.IsEmpty())
        return CString();
    // Stored, such a file could be neither listed nor named again.
    return StartsQuoted(value) ? "the file name in double quotes is empty"
                               : "the entry names no file (it has no '=', or nothing after it)";
}
