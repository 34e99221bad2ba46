#include "storage/SaveJournal.h"

#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Text.h"
#include "tools/VNPath.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

using Entry = CSaveJournal::Entry;

constexpr LPCSTR kKinds[] = {"temporary", "folder", "replace", "create", "remove"};
// The characters a name's escapes stand for.
constexpr char kEscaped[] = {'%', '\t', '\n', '\r'};

CString Escaped(const CString& text) {
    CString escaped;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c != '%' && c != '\t' && c != '\n' && c != '\r') {
            escaped += c;
            continue;
        }
        CString code;
        code.Format("%%%02X", static_cast<unsigned char>(c));
        escaped += code;
    }
    return escaped;
}

// Only the escapes Escaped writes, in its spelling; false for anything else.
bool Unescape(const CString& text, CString& plain) {
    plain.Empty();
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
            continue;
        }
        const CString code = text.Mid(i + 1, 2);
        bool known = false;
        for (const char c : kEscaped) {
            CString written;
            written.Format("%02X", static_cast<unsigned char>(c));
            if (code == written) {
                plain += c;
                known = true;
            }
        }
        if (!known)
            return false;
        i += 2;
    }
    return true;
}

// A decimal number as Line writes one.
bool ParseNumber(const CString& text, ULONGLONG& value) {
    if (text.IsEmpty() || text.GetLength() > 20 || (text.GetLength() > 1 && text[0] == '0'))
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    errno = 0;
    value = std::strtoull(text, nullptr, 10);
    return errno == 0;
}

bool ParseFlag(const CString& text, bool& flag) {
    flag = text == "1";
    return flag || text == "0";
}

CString Number(ULONGLONG value) {
    CString text;
    text.Format("%llu", value);
    return text;
}

// The raw fields of a line, split at its tabs.
std::vector<CString> Fields(const CString& line) {
    std::vector<CString> fields;
    int start = 0;
    for (int tab = line.Find('\t'); tab >= 0; start = tab + 1, tab = line.Find('\t', start))
        fields.push_back(line.Mid(start, tab - start));
    fields.push_back(line.Mid(start));
    return fields;
}

// How many fields a line of the kind has, the kind's own included.
size_t FieldCount(Entry::Kind kind) {
    switch (kind) {
    case Entry::replace:
        return 5;
    case Entry::create:
        return 6;
    case Entry::remove:
        return 4;
    default:
        return 2;
    }
}

// A line exactly as Line writes one.
bool Parse(const CString& line, Entry& entry) {
    const std::vector<CString> fields = Fields(line);
    for (int kind = Entry::madeFile; kind <= Entry::remove; ++kind) {
        if (fields[0] != kKinds[kind])
            continue;
        entry = Entry{static_cast<Entry::Kind>(kind), {}, {}, {}, false};
        if (fields.size() != FieldCount(entry.kind) || !Unescape(fields[1], entry.target))
            return false;
        switch (entry.kind) {
        case Entry::replace:
            return Unescape(fields[2], entry.temporary) && Unescape(fields[3], entry.backup) &&
                   ParseFlag(fields[4], entry.readOnly);
        case Entry::create:
            return Unescape(fields[2], entry.temporary) && ParseNumber(fields[3], entry.identity.size) &&
                   ParseNumber(fields[4], entry.identity.volume) && ParseNumber(fields[5], entry.identity.index);
        case Entry::remove:
            return Unescape(fields[2], entry.backup) && ParseFlag(fields[3], entry.readOnly);
        default:
            return true;
        }
    }
    return false;
}

// CAB or DAT, hexadecimal digits and ".tmp", as GetTempFileNameA names them.
bool IsTemporaryName(const CString& path) {
    const CString name = CVNPath(path).GetFile();
    if (name.GetLength() < 8 || name.GetLength() > 11 || name.Right(4).CompareNoCase(".tmp") != 0 ||
        (_strnicmp(name, "CAB", 3) != 0 && _strnicmp(name, "DAT", 3) != 0))
        return false;
    for (int i = 3; i < name.GetLength() - 4; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

CString FolderOf(const CString& path) { return CString(CVNPath(path).GetPath()); }

// The new file waits beside its target, under a name of the save's own.
bool IsOwnTemporary(const Entry& entry, CString& why) {
    if (IsTemporaryName(entry.temporary) && FolderOf(entry.temporary).CompareNoCase(FolderOf(entry.target)) == 0)
        return true;
    why = "a new file that is no temporary file of a save beside its target";
    return false;
}

bool IsOwnBackup(const Entry& entry, CString& why) {
    if (entry.backup == CSaveCommit::BackupPath(entry.target))
        return true;
    why = "a backup that is not named after its file";
    return false;
}

// A plain file's bytes, never what a link leads to.
bool ReadWhole(const CString& path, std::string& text) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION facts;
    LARGE_INTEGER size{};
    DWORD done = 0;
    bool read = GetFileInformationByHandle(file, &facts) && (facts.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) &&
                GetFileSizeEx(file, &size);
    if (read) {
        text.resize(static_cast<size_t>(size.QuadPart));
        read = text.empty() ||
               (ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) && done == text.size());
    }
    CloseHandle(file);
    return read;
}

}  // namespace

CString CSaveJournal::Line(const Entry& entry) {
    CString line = kKinds[entry.kind];
    line += '\t' + Escaped(entry.target);
    if (entry.kind == Entry::replace || entry.kind == Entry::create)
        line += '\t' + Escaped(entry.temporary);
    if (entry.kind == Entry::replace || entry.kind == Entry::remove)
        line += '\t' + Escaped(entry.backup) + (entry.readOnly ? "\t1" : "\t0");
    if (entry.kind == Entry::create)
        line += '\t' + Number(entry.identity.size) + '\t' + Number(entry.identity.volume) + '\t' +
                Number(entry.identity.index);
    return line;
}

bool CSaveJournal::Check(Entry& entry, const CCabinetFolders& folders, CString& why) {
    using Folders = CCabinetFolders;
    constexpr Folders::Entry file = Folders::Entry::file;
    switch (entry.kind) {
    case Entry::madeFolder:
        return folders.Reach(entry.target, Folders::Entry::folder, entry.at.target, why);
    case Entry::madeFile:
        if (!IsTemporaryName(entry.target)) {
            why = "a file that is no temporary file of a save";
            return false;
        }
        return folders.Reach(entry.target, file, entry.at.target, why);
    case Entry::replace:
        return IsOwnTemporary(entry, why) && IsOwnBackup(entry, why) &&
               folders.Reach(entry.target, file, entry.at.target, why) &&
               folders.Reach(entry.temporary, file, entry.at.temporary, why) &&
               folders.Reach(entry.backup, file, entry.at.backup, why);
    case Entry::create:
        return IsOwnTemporary(entry, why) && folders.Reach(entry.target, file, entry.at.target, why) &&
               folders.Reach(entry.temporary, file, entry.at.temporary, why);
    case Entry::remove:
        return IsOwnBackup(entry, why) && folders.Reach(entry.target, file, entry.at.target, why) &&
               folders.Reach(entry.backup, file, entry.at.backup, why);
    }
    return false;
}

CSaveJournal::Contents CSaveJournal::Read(const CString& path, const CCabinetFolders& folders) {
    Contents contents;
    std::string text;
    if (!ReadWhole(path, text)) {
        contents.refusal = "it cannot be read";
        return contents;
    }
    // A line the killed save did not finish is not part of the journal.
    int number = 0;
    for (size_t start = 0, end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
        ++number;
        const CString line(text.data() + start, static_cast<int>(end - start));
        Entry entry{};
        CString why;
        if (contents.planned)
            contents.refusal.Format("line %d follows the plan line", number);
        else if (line == kPlanLine)
            contents.planned = true;
        else if (static_cast<size_t>(line.GetLength()) != end - start || !Parse(line, entry))
            contents.refusal.Format("line %d is no line a save writes", number);
        else if (Check(entry, folders, why))
            contents.entries.push_back(entry);
        else
            contents.refusal.Format("line %d names %s", number, static_cast<LPCSTR>(why));
        if (!contents.refusal.IsEmpty()) {
            contents.entries.clear();
            return contents;
        }
    }
    return contents;
}
