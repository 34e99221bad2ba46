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

bool EndsWithSeparator(const CString& path) {
    // Native paths end in a slash, as the file functions take them.
    const char last = path.IsEmpty() ? '\0' : path[path.GetLength() - 1];
    return last == '\\' || last == '/';
}

}  // namespace

bool SplitFileEntry(const CString& value, CString& file, CString& path, bool* fileInPath) {
    file.Empty();
    path.Empty();
    Scan scan(value);
    if (scan.Literal('"') && scan.Quoted(file) && scan.Literal('"') && scan.Literal(',') && scan.Literal('"'))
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
