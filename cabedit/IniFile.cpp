#include "IniFile.h"

#include "platform/Archive.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "tools/StringEx.h"
#include "tools/System.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

IMPLEMENT_SERIAL(CIniFile, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kByteOrderMarkLength = 3;

// Positions in the text are ints: a bigger file cannot be held.
constexpr size_t kMostTextBytes = INT_MAX - sizeof(kLineEnd);
// What one read asks for beyond what the file's size promised.
constexpr size_t kReadStep = 64 * 1024;
// Blanks around section names, keys and values, which the text drops.
constexpr char kBlanks[] = " \t";

// The file's bytes to its end, however long it turns out to be: a pipe or a
// device tells no size, and a file may grow while it is read. False with the
// last error set.
bool LoadBytes(HANDLE file, std::string& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        size.QuadPart = 0;
    if (static_cast<ULONGLONG>(size.QuadPart) > kMostTextBytes) {
        SetLastErrorWithErrno(ERROR_FILE_TOO_LARGE, EFBIG);
        return false;
    }
    size_t length = 0;
    try {
        bytes.resize(static_cast<size_t>(size.QuadPart) + kReadStep);
        for (DWORD done = 1; done != 0; length += done) {
            if (length == bytes.size())
                bytes.resize(std::min(bytes.size() * 2, kMostTextBytes + 1));
            if (length > kMostTextBytes) {
                SetLastErrorWithErrno(ERROR_FILE_TOO_LARGE, EFBIG);
                return false;
            }
            if (!ReadFile(file, bytes.data() + length, static_cast<DWORD>(bytes.size() - length), &done, nullptr))
                return false;
        }
    } catch (const std::bad_alloc&) {
        SetLastErrorWithErrno(ERROR_NOT_ENOUGH_MEMORY, ENOMEM);
        return false;
    }
    bytes.resize(length);
    return true;
}

// The byte that ends a line: LF, or CR in a text that holds CR but no LF (as
// some editors still write).
char LineEndOf(std::string_view text) {
    return text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos ? '\r' : '\n';
}

CString Trimmed(CString text) {
    text.TrimLeft(kBlanks);
    text.TrimRight(kBlanks);
    return text;
}

bool IsTrueText(const CString& value) {
    return value.CompareNoCase("Yes") == 0 || value.CompareNoCase("1") == 0 || value.CompareNoCase("True") == 0;
}

// The path made absolute in the home form, whose folders the path classes
// know, also for a native path; as given when it does not fit.
CVNPath FullPath(const CVNPath& path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return length == 0 || length >= MAX_PATH ? path : CVNPath(full);
}

}  // namespace

void CIniFile::Serialize(CArchive& archive) {
    SerializeTable(archive, m_sections, [](CArchive& ar, CIniFileSection& section) { section.Serialize(ar); });
}

void CIniFile::SetPath(const CVNPath& path, LPCSTR separator) {
    m_path = path;
    m_separator = separator;
}

bool CIniFile::Read(const CVNPath& path, LPCSTR separator, bool keyOnlyOutput) {
    RemoveAllSections();
    m_readFailure.Empty();
    m_repeatedKeys.clear();
    m_keyOnlyOutput = keyOnlyOutput;
    SetPath(path, separator);
    UpdateFileTime();
    m_entryLines.clear();
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string bytes;
    const bool loaded = file != INVALID_HANDLE_VALUE && LoadBytes(file, bytes);
    if (!loaded) {
        m_lastError = ::GetLastError();
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        // The caller reports the thread's last error.
        SetLastError(m_lastError);
        return false;
    }
    CloseHandle(file);
    // A text holds no zero byte: the rest of the file would be lost.
    if (const size_t zero = bytes.find('\0'); zero != std::string::npos)
        return Malformed(1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + zero, LineEndOf(bytes))),
                         "it holds a zero byte, which no text holds");
    if (!ReadText(CString(bytes.c_str(), static_cast<int>(bytes.size()))))
        return false;
    m_modified = false;
    return true;
}

// Lines end with LF, or CR LF; a lone CR belongs to its line, except in a
// text of CR line ends alone. Empty lines are skipped.
bool CIniFile::ReadText(const CString& text) {
    ReadState state;
    const char lineEnd = LineEndOf(std::string_view(static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength())));
    int position = text.Left(kByteOrderMarkLength) == kByteOrderMark ? kByteOrderMarkLength : 0;
    for (int number = 1; position < text.GetLength(); ++number) {
        int end = text.Find(lineEnd, position);
        if (end < 0)
            end = text.GetLength();
        CString line = text.Mid(position, end - position);
        if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r')
            line = line.Left(line.GetLength() - 1);
        position = end + 1;
        if (!ReadLine(line, number, state))
            return false;
    }
    // A list of many files is read once and kept while they are worked on.
    m_sections.Compact();
    return true;
}

bool CIniFile::Malformed(int line, LPCSTR reason) {
    m_readFailure.Format("line %d: %s", line, reason);
    return false;
}

// Blanks around a line, a section name, a key and a value do not count.
bool CIniFile::ReadLine(const CString& given, int number, ReadState& state) {
    const CString line = Trimmed(given);
    if (line.IsEmpty() || line[0] == ';')
        return true;
    if (line[0] == '[') {
        if (line[line.GetLength() - 1] != ']')
            return Malformed(number, "a section header must end with ']'");
        state.inSection = true;
        state.section = Trimmed(line.Mid(1, line.GetLength() - 2));
        GetSection(state.section);
        return true;
    }
    if (!state.inSection)
        return Malformed(number, "an entry comes before the first section header");
    if (state.section.IsEmpty())
        return Malformed(number, "an entry belongs to a section without a name ([])");
    ReadEntry(line, number, state);
    return true;
}

void CIniFile::ReadEntry(const CString& line, int number, ReadState& state) {
    const int at = m_separator.IsEmpty() ? -1 : line.Find(m_separator);
    const CString key = Trimmed(at < 0 ? line : line.Left(at));
    const CString value = at < 0 ? CString() : Trimmed(line.Mid(at + m_separator.GetLength()));
    const size_t sectionAt = m_sections.Position(state.section);
    if (m_entryLines.size() <= sectionAt)
        m_entryLines.resize(sectionAt + 1);
    std::vector<int>& lines = m_entryLines[sectionAt];
    const size_t first = GetSection(state.section).AppendEntry(key, value);
    if (first != lines.size())
        m_repeatedKeys.push_back({m_sections.Entries()[sectionAt].first, key, number, lines[first]});
    lines.push_back(number);
}

CString CIniFile::WrittenText() const {
    CString text;
    for (const auto& [name, section] : m_sections.Entries()) {
        text += "[" + name + "]" + kLineEnd;
        for (const auto& [key, value] : section.Entries()) {
            text += key;
            if (!(m_keyOnlyOutput && value.IsEmpty())) {
                text += m_separator;
                text += value;
            }
            text += kLineEnd;
        }
        text += kLineEnd;
    }
    return text;
}

bool CIniFile::WriteFailed(const CVNPath& path) {
    m_lastError = ::GetLastError();
    m_lastFailedPath = path;
    m_writing = false;
    return false;
}

bool CIniFile::Write(const CVNPath& path, int flags) {
    m_writing = true;
    if (flags & kWriteSorted)
        SortSections();
    if (path.IsEmpty()) {
        m_writing = false;
        return false;
    }
    const CVNPath full = FullPath(path);
    if (!CSystem::VNMakeSureDirectoryPathExists(CPathEx(full)))
        return WriteFailed(path);
    const CString text = WrittenText();
    if (!WriteWholeFileA(path, static_cast<LPCSTR>(text), static_cast<DWORD>(text.GetLength()), "INI"))
        return WriteFailed(path);
    m_path = path;
    m_modified = false;
    UpdateFileTime();
    m_writing = false;
    return true;
}

bool CIniFile::WriteToPath(int flags) { return Write(m_path, flags); }

int CIniFile::EntryLine(size_t section, size_t entry) const {
    return section < m_entryLines.size() && entry < m_entryLines[section].size() ? m_entryLines[section][entry] : 0;
}

void CIniFile::SetSeparator(LPCSTR separator) { m_separator = separator; }

CString CIniFile::GetSeparator() const { return m_separator; }

CString CIniFile::GetPath() const { return m_path; }

void CIniFile::AddEntries(LPCSTR sectionName, const CIniFileSection& section) {
    // A copy: the entries may come from a section of this very file.
    const auto entries = section.Entries();
    for (const auto& [key, value] : entries)
        SetString(sectionName, key, value);
}

void CIniFile::MergeSections(const CIniFile& other, LPCSTR prefix, LPCSTR format) {
    const auto sections = other.Sections();
    for (const auto& [name, section] : sections) {
        CString target;
        target.Format(format, prefix, static_cast<LPCSTR>(name));
        AddEntries(target, section);
    }
}

void CIniFile::AddSection(LPCSTR name) { GetSection(name); }

bool CIniFile::MoveKey(LPCSTR section, LPCSTR key, LPCSTR afterKey) {
    CIniFileSection* found = FindSection(section);
    if (found == nullptr)
        return false;
    m_modified = true;
    return found->MoveKey(key, afterKey);
}

const CString* CIniFile::FindValue(LPCSTR section, LPCSTR key) const {
    const CIniFileSection* found = FindSection(section);
    return found == nullptr ? nullptr : found->FindValue(key);
}

CString CIniFile::GetString(LPCSTR section, LPCSTR key, LPCSTR defaultValue) const {
    const CString* value = FindValue(section, key);
    return value != nullptr ? *value : CString(defaultValue);
}

void CIniFile::SetString(LPCSTR section, LPCSTR key, LPCSTR value) {
    GetSection(section).GetValue(key) = value;
    m_modified = true;
}

int CIniFile::GetInt(LPCSTR section, LPCSTR key, int defaultValue) const {
    const CString* value = FindValue(section, key);
    return value != nullptr ? atoi(*value) : defaultValue;
}

void CIniFile::SetInt(LPCSTR section, LPCSTR key, int value) {
    CString text;
    text.Format("%d", value);
    SetString(section, key, text);
}

bool CIniFile::GetBool(LPCSTR section, LPCSTR key, bool defaultValue) const {
    const CString* value = FindValue(section, key);
    return value != nullptr ? IsTrueText(*value) : defaultValue;
}

void CIniFile::SetBool(LPCSTR section, LPCSTR key, bool value) { SetString(section, key, value ? "Yes" : "No"); }

bool CIniFile::IsModified() const { return m_modified; }

void CIniFile::SetModified(bool modified) { m_modified = modified; }

bool CIniFile::HasFileChanged() const {
    if (m_writing || m_fileTime.GetTime() == 0 || !CSystem::DoesFileExist(CPathEx(m_path)))
        return false;
    CTime created;
    CTime accessed;
    CTime written;
    CSystem::GetFileDateTime(CPathEx(m_path), created, accessed, written);
    return written != m_fileTime;
}

void CIniFile::UpdateFileTime() {
    CTime created;
    CTime accessed;
    CTime written;
    m_fileTime = CSystem::GetFileDateTime(CPathEx(m_path), created, accessed, written) ? written : CTime();
}

bool CIniFile::SectionExists(LPCSTR name) const { return FindSection(name) != nullptr; }

bool CIniFile::KeyExists(LPCSTR section, LPCSTR key) const { return FindValue(section, key) != nullptr; }

void CIniFile::GetKeys(LPCSTR section, CStringArray& keys) const {
    if (const CIniFileSection* found = FindSection(section))
        found->GetKeys(keys);
}

void CIniFile::GetKeys(LPCSTR section, CStringList& keys) const {
    if (const CIniFileSection* found = FindSection(section))
        found->GetKeys(keys);
}

void CIniFile::GetSectionNames(CStringArray& names) const { AppendNames(m_sections, names); }

void CIniFile::GetSectionNames(CStringList& names) const { AppendNames(m_sections, names); }

namespace {
template <class Names>
void AppendPrefixed(const CIniTable<CIniFileSection>& sections, Names& names, LPCSTR prefix) {
    for (const auto& entry : sections.Entries())
        if (CStringEx(entry.first).FindNoCase(prefix, 0) == 0)
            AppendName(names, entry.first);
}
}  // namespace

int CIniFile::FindSections(CStringArray& names, LPCSTR prefix) const {
    AppendPrefixed(m_sections, names, prefix);
    return static_cast<int>(names.GetSize());
}

int CIniFile::FindSections(CStringList& names, LPCSTR prefix) const {
    AppendPrefixed(m_sections, names, prefix);
    return names.GetCount();
}

bool CIniFile::RenameSection(LPCSTR oldName, LPCSTR newName) {
    if (_mbsicmp(reinterpret_cast<const unsigned char*>(oldName), reinterpret_cast<const unsigned char*>(newName)) == 0)
        return true;
    if (!m_sections.Rename(oldName, newName))
        return false;
    m_modified = true;
    return true;
}

bool CIniFile::RenameKey(LPCSTR section, LPCSTR oldKey, LPCSTR newKey) {
    CIniFileSection* found = FindSection(section);
    if (found == nullptr || !found->RenameKey(oldKey, newKey))
        return false;
    m_modified = true;
    return true;
}

void CIniFile::RenameSections(LPCSTR prefix, LPCSTR replacement) {
    CStringArray names;
    FindSections(names, prefix);
    for (int i = 0; i < names.GetSize(); ++i) {
        CStringEx renamed(names[i]);
        renamed.ReplaceFirstNoCase(prefix, replacement, 0);
        RenameSection(names[i], renamed);
    }
}

bool CIniFile::RemoveSection(LPCSTR name) {
    if (!m_sections.Remove(name))
        return false;
    m_modified = true;
    return true;
}

bool CIniFile::RemoveKey(LPCSTR section, LPCSTR key) {
    CIniFileSection* found = FindSection(section);
    if (found == nullptr || !found->RemoveKey(key))
        return false;
    m_modified = true;
    return true;
}

bool CIniFile::ClearSection(LPCSTR name) {
    CIniFileSection* found = FindSection(name);
    if (found == nullptr)
        return false;
    found->RemoveAll();
    m_modified = true;
    return true;
}

void CIniFile::RemoveAllSections() { m_sections.RemoveAll(); }

void CIniFile::RemoveSections(LPCSTR prefix) {
    CStringArray names;
    FindSections(names, prefix);
    for (int i = 0; i < names.GetSize(); ++i)
        RemoveSection(names[i]);
}

void CIniFile::SortSections() { m_sections.SortByName(); }

DWORD CIniFile::GetLastError() const { return m_lastError; }

CVNPath CIniFile::GetLastFailedPath() const { return m_lastFailedPath; }
