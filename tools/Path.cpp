#include "tools/Path.h"

#include "tools/System.h"

namespace {

constexpr int SUCCESS = 0;
constexpr int FAILURE = -1;

int Result(bool success) { return success ? SUCCESS : FAILURE; }
int Truth(bool value) { return value ? 1 : 0; }

} // namespace

CPath::CPath() = default;
CPath::CPath(const CString& text) : CString(text) {}
CPath::CPath(const char* text) : CString(text) {}
CPath::CPath(const CPath& path) = default;
CPath::~CPath() = default;

CPath& CPath::operator=(const CPath& path) = default;

CPath& CPath::operator^=(const CString& unit) { return AppendUnit(CVNPath(unit), '\\'); }
CPath& CPath::operator^=(const char* unit) { return AppendUnit(CVNPath(unit), '\\'); }
CPath& CPath::operator^=(char ch) { return AppendUnit(CVNPath(ch, 1), '\\'); }

CPath& CPath::AppendUnit(const CVNPath& unit, char separator)
{
    if (unit.IsEmpty()) {
        *this += '\\';
        return *this;
    }
    CVNPath path(*this);
    path.AppendUnit(unit, separator);
    CString::operator=(path);
    return *this;
}

CString CPath::GetPath(int withoutDrive) const { return CVNPath(*this).GetPath(withoutDrive != 0); }
CString CPath::GetFile(int withoutExtension) const { return CVNPath(*this).GetFile(withoutExtension != 0); }
CString CPath::GetExt() const { return CVNPath(*this).GetExtension(); }
CString CPath::GetDrive() const { return CVNPath(*this).GetDrive(); }
CString CPath::ConvertToLong() const { return CVNPath(*this).ShortPathToLongPath(); }

int CPath::GetUnits(CStringArray& units, int separator) const
{
    return Result(CVNPath(*this).GetUnits(units, static_cast<char>(separator)) > 0);
}

int CPath::Edit(CVNPath (CVNPath::*edit)())
{
    CVNPath path(*this);
    CString::operator=((path.*edit)());
    return SUCCESS;
}

int CPath::ReplaceExt(CString extension, int /*unused*/)
{
    CVNPath path(*this);
    CString::operator=(path.ReplaceExtension(extension));
    return SUCCESS;
}

int CPath::RemoveBoundingSpace() { return Edit(&CVNPath::RemoveBoundingSpace); }
int CPath::RemoveTrailingPeriods() { return Edit(&CVNPath::RemoveTrailingPeriods); }
int CPath::RemoveQuote() { return Edit(&CVNPath::RemoveQuote); }

int CPath::CreateDir() { return Result(CSystem::CreateFolder(CPathEx(*this))); }
int CPath::CopyFileA(CString target, int /*unused*/)
{
    return Result(CSystem::CopyFileA(CPathEx(*this), CPathEx(target), nullptr));
}
int CPath::RemoveFile(int force) { return Result(CSystem::DeleteFileEx(CPathEx(*this), force == 0)); }
int CPath::GetInfo(WIN32_FIND_DATA* data) { return Result(CSystem::GetFileInfo(CPathEx(*this), data)); }

int CPath::GetTime(FILETIME* time)
{
    WIN32_FIND_DATA data;
    if (GetInfo(&data) != SUCCESS)
        return FAILURE;
    *time = data.ftLastWriteTime;
    return SUCCESS;
}

DWORD CPath::GetSize() { return CSystem::GetFileSize(CPathEx(*this)); }

int CPath::GetVersion(CString& text, DWORD* ms, DWORD* ls)
{
    text = CSystem::GetFileVersionAsString(CPathEx(*this), ".");
    return Result(CSystem::GetFileVersion(CPathEx(*this), ms, ls));
}

DWORD CPath::GetAttributes() { return GetFileAttributesA(*this); }

int CPath::Exists() { return Truth(CSystem::DoesFileExist(CPathEx(*this))); }
int CPath::IsDirectory() { return Truth(CSystem::IsFolder(CPathEx(*this))); }
int CPath::IsFile()
{
    const CPathEx path(*this);
    return Truth(path.IsAbsPath() && CSystem::DoesFileExist(path) && CSystem::IsFile(path));
}
int CPath::IsReadOnly() { return Truth(CSystem::IsFileReadOnly(CPathEx(*this))); }
int CPath::IsWritable() { return Truth(CSystem::IsFolderWritable(CPathEx(*this))); }
int CPath::IsValidSyntax() { return Truth(CVNPath(*this).IsValidPathSyntax()); }
int CPath::IsUNC() const { return Truth(CVNPath(*this).IsUNC()); }
int CPath::IsAbsPath() const { return Truth(CVNPath(*this).IsAbsPath()); }
int CPath::IsRoot() const { return Truth(CVNPath(*this).IsRoot()); }
int CPath::IsValidPathUnit(CString unit) { return Truth(CVNPath(unit).IsValidPathUnit()); }
