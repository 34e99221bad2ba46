#include "tools/VNPath.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "tools/System.h"
#include "tools/VNTools.h"

#include <cstring>

namespace {

const char* InvalidPathChars() { return g_lpszToolsConstants[VNC_INVALID_PATH_CHARS]; }

bool IsInvalidPathChar(char ch) { return ch != '\0' && std::strchr(InvalidPathChars(), ch) != nullptr; }

char SlashChar(bool slash) { return slash ? '/' : '\\'; }

bool IsAsciiLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

bool IsEqualNoCase(const CString& first, const CString& second) {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(static_cast<const char*>(first)),
                    reinterpret_cast<const unsigned char*>(static_cast<const char*>(second))) == 0;
}

// The text that GetUnits splits: a UNC path loses its two leading backslashes,
// any other path one leading and one trailing backslash.
CStringEx UnitText(const CVNPath& path) {
    if (path.IsUNC()) return CStringEx(path.Mid(2));
    CStringEx text = path;
    text.RemoveCharStart('\\');
    text.RemoveCharEnd('\\');
    return text;
}

// Trims every unit with trim and joins the units again; a UNC path keeps its prefix.
CVNPath TrimUnits(CVNPath& path, void (*trim)(CString& unit)) {
    const bool unc = path.IsUNC();
    CStringList units;
    path.GetUnits(units);
    for (POSITION position = units.GetHeadPosition(); position != nullptr;) trim(units.GetNext(position));
    path.StringFromStringList(units, "\\");
    if (unc) path.Insert(0, "\\\\");
    return path;
}

}  // namespace

CVNPath::CVNPath() = default;
CVNPath::CVNPath(const CVNPath& path) = default;
CVNPath::CVNPath(const CString& text) : CStringEx(text) {}
CVNPath::CVNPath(const CStringEx& text) : CStringEx(text) {}
CVNPath::CVNPath(char ch, int repeat) : CStringEx(ch, repeat) {}
CVNPath::CVNPath(const char* text, int count) : CStringEx(text, count) {}
CVNPath::CVNPath(const unsigned char* text) : CStringEx(text) {}
CVNPath::CVNPath(LPCWSTR wide) : CStringEx(wide) {}
CVNPath::CVNPath(const char* text) : CStringEx(text) {}
CVNPath::CVNPath(const CStringList& units) : CStringEx(units, "\\") {}
CVNPath::CVNPath(const CStringArray& units) : CStringEx(units, "\\") {}
CVNPath::~CVNPath() = default;

CVNPath& CVNPath::operator=(const CVNPath& path) = default;

// Only one separator is looked at on each side, so doubled separators stay.
CVNPath& CVNPath::AppendUnit(const CVNPath& unit, char separator) {
    const CString text = unit;  // unit may be this path itself
    if (text.IsEmpty()) return *this;
    if (IsEmpty()) {
        CString::operator=(text);
        return *this;
    }
    const bool pathHasSeparator = IsLastChar(separator);
    const bool unitHasSeparator = unit.IsFirstChar(separator);
    if (pathHasSeparator && unitHasSeparator) {
        *this += text.Mid(1);
    } else {
        if (!pathHasSeparator && !unitHasSeparator) *this += separator;
        *this += text;
    }
    return *this;
}

CVNPath& CVNPath::operator^=(const CVNPath& unit) { return AppendUnit(unit, '\\'); }
CVNPath& CVNPath::operator%=(const CVNPath& unit) { return AppendUnit(unit, '/'); }

CVNPath CVNPath::operator^(CVNPath unit) const { return CVNPath(*this) ^= unit; }
CVNPath CVNPath::operator^(CString unit) const { return *this ^ CVNPath(unit); }
CVNPath CVNPath::operator^(const char* unit) const { return *this ^ CVNPath(unit); }
CVNPath CVNPath::operator/(CVNPath unit) const { return *this ^ unit; }
CVNPath CVNPath::operator/(CString unit) const { return *this ^ CVNPath(unit); }
CVNPath CVNPath::operator/(const char* unit) const { return *this ^ CVNPath(unit); }
CVNPath CVNPath::operator%(CVNPath unit) const { return CVNPath(*this) %= unit; }
CVNPath CVNPath::operator%(CString unit) const { return *this % CVNPath(unit); }
CVNPath CVNPath::operator%(const char* unit) const { return *this % CVNPath(unit); }

CVNPath CVNPath::GetFile(bool withoutExtension) const {
    CVNPath file = RightBackChar('\\');
    if (withoutExtension && !GetExtension().IsEmpty()) return file.LeftBackChar('.');
    return file;
}

CVNPath CVNPath::GetExtension() const {
    const CStringEx file = RightBackChar('\\');
    if (file.Find('.') < 0) return CVNPath();
    return file.RightBackChar('.');
}

CVNPath CVNPath::GetPath(bool withoutDrive) const {
    CVNPath path = *this;
    if (withoutDrive) {
        const CVNPath drive = GetDrive();
        const int at = drive.IsEmpty() ? -1 : path.Find(drive);
        if (at >= 0) path.Delete(at, drive.GetLength());
    }
    if (path.Find('\\') < 0) return CVNPath();
    return path.LeftBackChar('\\');
}

CVNPath CVNPath::GetDrive() const {
    if (!IsAbsPath()) return CVNPath();
    return LeftChar('\\') + "\\";
}

int CVNPath::GetUnits(CStringArray& units, char separator) const {
    return UnitText(*this).TokenizeStringIntoStringArray(units, separator, true);
}

int CVNPath::GetUnits(CStringList& units, char separator) const {
    return UnitText(*this).TokenizeStringIntoStringList(units, separator, true);
}

CVNPath CVNPath::AddLastSlash(bool slash) {
    AddCharEnd(SlashChar(slash));
    return *this;
}

CVNPath CVNPath::RemoveLastSlash(bool slash) {
    RemoveCharEnd(SlashChar(slash));
    return *this;
}

CVNPath CVNPath::AddFirstSlash(bool slash) {
    AddCharStart(SlashChar(slash));
    return *this;
}

CVNPath CVNPath::RemoveFirstSlash(bool slash) {
    RemoveCharStart(SlashChar(slash));
    return *this;
}

CVNPath CVNPath::AddQuote() {
    AddCharStart('"');
    AddCharEnd('"');
    return *this;
}

CVNPath CVNPath::RemoveQuote() {
    RemoveCharStart('"');
    RemoveCharEnd('"');
    return *this;
}

CVNPath CVNPath::RemoveLeadingPeriod() {
    RemoveCharStart('.');
    return *this;
}

CVNPath CVNPath::ReplaceExtension(CString extension) {
    *this = GetPath() ^ (GetFile(true) + "." + extension);
    return *this;
}

CVNPath CVNPath::ReplaceFile(CString file) {
    *this = Find('\\') < 0 ? CVNPath(file) : GetPath() ^ file;
    return *this;
}

// A NUL replacement is refused too: it would cut the text short.
CVNPath CVNPath::MakeValidPathUnit(char replacement) {
    if (replacement == '\0' || IsInvalidPathChar(replacement)) return *this;
    for (int index = 0; index < GetLength(); ++index) {
        if (IsInvalidPathChar(GetAt(index))) SetAt(index, replacement);
    }
    return *this;
}

CVNPath CVNPath::RemoveBoundingSpace() {
    return TrimUnits(*this, [](CString& unit) {
        unit.TrimLeft();
        unit.TrimRight();
    });
}

CVNPath CVNPath::RemoveTrailingPeriods() {
    return TrimUnits(*this, [](CString& unit) { unit.TrimRight('.'); });
}

// '..' takes back the unit before it; it never climbs above the drive and, with
// nothing left to take back, stays as it is.
CVNPath CVNPath::Canonicalize() {
    if (IsEmpty()) return *this;
    const bool unc = IsUNC();
    const bool endsWithSeparator = IsLastChar('\\');
    const bool startsWithDrive = IsAbsPath() && !unc;
    CStringArray units;
    const int count = GetUnits(units);
    CStringList kept;
    for (int index = 0; index < count; ++index) {
        const CString& unit = units[index];
        if (unit == ".") {
            if (index == 0) kept.AddTail(unit);
        } else if (unit != "..") {
            kept.AddTail(unit);
        } else if (kept.IsEmpty() || kept.GetTail() == "..") {
            kept.AddTail(unit);
        } else if (!(startsWithDrive && kept.GetCount() == 1)) {
            kept.RemoveTail();
        }
    }
    StringFromStringList(kept, "\\");
    if (unc) Insert(0, "\\\\");
    if (endsWithSeparator) AddCharEnd('\\');
    return *this;
}

// Each unit's stored name is read through the path built so far, so the result
// has the case and long form of every existing unit; a unit whose name cannot be
// read keeps its name as given.
CVNPath CVNPath::ShortPathToLongPath() const {
    if (!CSystem::DoesFileExist(CPathEx(*this))) return *this;
    CStringArray units;
    const int count = GetUnits(units);
    if (count == 0) return *this;
    const int rootUnits = IsUNC() ? 2 : 1;
    CVNPath shortPath = IsUNC() ? CVNPath("\\\\") : CVNPath();
    for (int index = 0; index < rootUnits && index < count; ++index) shortPath ^= CVNPath(units[index]);
    CVNPath longPath = shortPath;
    for (int index = rootUnits; index < count; ++index) {
        const CVNPath unit = units[index];
        if (unit.IsEmpty()) continue;  // a doubled separator would find the folder again
        shortPath ^= unit;
        WIN32_FIND_DATA data;
        CSystem::GetFileInfo(shortPath, &data);
        const CVNPath found = data.cFileName;
        longPath ^= found.IsEmpty() ? unit : found;
    }
    return longPath;
}

bool CVNPath::IsUNC() const { return IsChar('\\', 0) && IsChar('\\', 1); }

bool CVNPath::IsAbsPath() const {
    if (IsUNC()) return true;
    if (!IsChar(':', 1)) return false;
    return GetLength() == 2 || IsChar('\\', 2);
}

bool CVNPath::IsValidDriveUnit() const { return IsAbsPath() && (IsUNC() || IsAsciiLetter(GetAt(0))); }

bool CVNPath::IsRoot() const { return IsValidDriveUnit() && !IsUNC() && GetLength() < 4; }

bool CVNPath::IsValidPathUnit() const { return FindOneOf(InvalidPathChars()) < 0; }

bool CVNPath::IsValidPathSyntax() const {
    CStringArray units;
    const int count = GetUnits(units);
    const bool startsWithDrive = IsAbsPath() && !IsUNC();
    for (int index = 0; index < count; ++index) {
        const CVNPath unit = units[index];
        const bool valid = index == 0 && startsWithDrive ? unit.IsValidDriveUnit() : unit.IsValidPathUnit();
        if (!valid) return false;
    }
    return true;
}

// An entry "." matches every path; an empty entry matches a path without an extension.
bool CVNPath::IsExtension(CStringEx list) const {
    CStringArray entries;
    const int count = list.TokenizeStringIntoStringArray(entries, ';', true);
    const CVNPath extension = GetExtension();
    for (int index = 0; index < count; ++index) {
        CStringEx entry = entries[index];
        if (entry == ".") return true;
        entry.RemoveCharStart('.');
        if (IsEqualNoCase(entry, extension)) return true;
    }
    return false;
}

bool CVNPath::IsBatchFile() const { return IsExtension(g_lpszToolsConstants[VNC_EXT_BAT]); }
