/*
 * Adds whole-file reading and writing of strings to CFile. The two static functions open, transfer
 * and close by themselves, and writing goes through WriteCString on a local CFileEx.
 */
#include "tools/FileEx.h"

#include "platform/Errors.h"
#include "tools/System.h"

#include <climits>

CFileEx::CFileEx() = default;
CFileEx::CFileEx(const char* path, UINT openFlags) : CFile(path, openFlags) {}
CFileEx::CFileEx(int handle) : CFile(handle) {}
CFileEx::~CFileEx() = default;

void CFileEx::WriteCString(CString text)
{
    // The length comes from the string, so zero bytes inside it are written too.
    Write(static_cast<LPCSTR>(text), static_cast<UINT>(text.GetLength()));
}

CString CFileEx::ReadFileIntoString(CPathEx path)
{
    if (!CSystem::DoesFileExist(path))
        return CString();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareCompat, nullptr))
        return CString();
    const LONGLONG size = CSystem::GetFileSizeEx(path);
    if (size > INT_MAX) {
        // A string counts its length in an int; cutting the size would lose the rest.
        SetLastError(ERROR_FILE_TOO_LARGE);
        return CString();
    }
    CString text;
    if (size <= 0)
        return text;
    char* buffer = text.GetBuffer(static_cast<int>(size));
    UINT total = 0;
    // count starts at 1 only to enter the loop. A read may return less than asked, so reading goes
    // on until size bytes are in or a read gives 0.
    for (UINT count = 1; total < size && count != 0; total += count)
        count = file.Read(buffer + total, static_cast<UINT>(size) - total);
    // Sets the length to what was read, which is shorter if the file shrank meanwhile.
    text.ReleaseBuffer(static_cast<int>(total));
    file.Close();
    return text;
}

bool CFileEx::WriteFileFromString(CPathEx path, CString text)
{
    CFileEx file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, nullptr))
        return false;
    file.WriteCString(text);
    file.Close();
    return true;
}
