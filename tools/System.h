// CSystem: the tools library's static system services (file facts, folders and
// folder tokens, temporary files, file lists and wildcards) and the library's
// process-wide last-error state, which many services leave behind.
#pragma once

#include "platform/Collections.h"
#include "platform/Files.h"
#include "platform/GlobalMemory.h"
#include "platform/Guid.h"
#include "platform/Registry.h"
#include "platform/String.h"
#include "platform/Time.h"
#include "tools/PathEx.h"
#include "tools/StringEx.h"
#include "tools/VNPath.h"
#include "tools/VNTools.h"

#include <cstdint>
#include <vector>

class CWnd;
class CFtpConnection;

class VNTOOLS_API CSystem {
public:
    CSystem();
    CSystem(const CSystem& other);
    CSystem& operator=(const CSystem& other);
    virtual ~CSystem();

    // Last-error state: a code (a system error, an HRESULT or one of the
    // library's negative codes) and the path it concerns. No lock: the last
    // writer wins.
    static DWORD m_dwLastError;
    static CPathEx m_pthLastError;

    static void ResetLastSystemError();
    static DWORD GetLastSystemError();
    static CPathEx GetLastSystemErrorPath();
    static void SetLastSystemError(DWORD code);
    // Stores the calling thread's GetLastError().
    static void SetLastSystemError();
    static void SetLastSystemErrorPath(CPathEx path);

    // File facts.
    // The file part searched for in the folder part; a bare name is looked for
    // along the whole search path.
    static bool DoesFileExist(CPathEx path);
    static bool FindFileInSystemPath(CString name, CPathEx& found);
    // A root answers the find data of its first entry.
    static bool GetFileInfo(CPathEx path, WIN32_FIND_DATA* data);
    static DWORD GetFileSize(CPathEx path);
    static int64_t GetFileSizeEx(CPathEx path);
    static bool GetFileDateTime(CPathEx path, CTime& created, CTime& accessed, CTime& written);
    static bool IsFileReadOnly(CPathEx path);
    static bool IsFolder(CPathEx path);
    static bool IsFile(CPathEx path);
    // A temporary file can be made in the folder; the file and every folder
    // level made for the test are removed again.
    static bool IsFolderWritable(CPathEx folder);
    static bool IsResourceFile(CPathEx path);
    static bool IsFontFile(CVNPath path);
    static bool IsTrueTypeFontFile(CVNPath path);
    static bool Is9xDriverFile(CPathEx path);
    static bool IsValidWebPageFile(CPathEx path);
    // The version words of the fixed part of the version resource: ms holds
    // major and minor, ls build and revision. Folder tokens may stand in path.
    static bool GetFileVersion(CPathEx path, DWORD* ms, DWORD* ls);
    // The same of a file at path as it stands, with no search and no check
    // that it exists first: the open that reads the version is the check.
    static bool ReadFileVersion(const CPathEx& path, DWORD* ms, DWORD* ls);
    static CString GetFileVersion(CPathEx path, CString separator);
    // "5.0.2195.1" with separator "."; empty without a version resource.
    static CString GetFileVersionAsString(CPathEx path, CString separator);
    // Appends the translations (language low word, code page high word); false
    // only for an empty path.
    static bool QueryFileLanguages(CPathEx path, std::vector<LONG>& languages);
    // unit: 1 automatic, 2 bytes, 3 kilobytes, 4 megabytes.
    static CString GetFileSizeExAsString(CPathEx path, int unit, bool withUnit);
    // Local date and time as the user's locale writes them.
    static CString GetFileLastModifiedAsString(CPathEx path);
    static CString GetFileCreationTimeAsString(CPathEx path);
    // Letters R, H, S, A and C for the attributes set.
    static CString GetFileAttributesAsString(CPathEx path);
    static CString GetFileTypeAsString(CPathEx path);
    // first is always 0; flag names the system (see the flag table in System.cpp).
    static bool GetVersion(DWORD& first, DWORD& flag);
    static bool IsWinNT();

    // Folders, folder tokens and temporary files. Folder ids 0 to 6 stand for
    // the tokens "<WINDIR>", "<WINSYSDIR>", "<COMMONFILES>", "<PROGRAMFILES>",
    // "<CURRENTDIR>", "<MYDOCUMENTS>" and "<TEMP>".
    static CPathEx GetSystemFolder(int id);
    static int ConvertSystemFolderFromStr(CString token);
    static bool IsSystemFolder(CString token);
    static CVNPath GetSystemFolderStr(CString token);
    // Replaces the first occurrence of the id's token (ids 0 to 5, with case).
    static CPathEx ReplaceSystemPath(int id, CPathEx path);
    // The path with its tokens replaced ("<TEMP>" stays); nothing else changes.
    static CPathEx GetAbsolutePath(CPathEx path);
    static CVNPath VNGetSpecialFolderPath(int csidl);
    static CString GetEnvVarValue(CString name, CString defaultValue);
    // A unique name in folder; with create the file is made (the system's own
    // extension), otherwise the first free name with extension.
    static CPathEx GetTempFolderFile(CString prefix, CString extension, CPathEx folder, bool create);
    // Creates the folders of the path's folder part (the last unit is a file
    // name unless the path ends with '').
    static bool VNMakeSureDirectoryPathExists(CPathEx path);
    static bool CreateFolder(CPathEx path);
    static CPathEx GetFullPathNameString(CString name);
    static CPathEx GetNextAvailableFolderName(CPathEx base, CString separator, int start);
    // The folder the user picks in the folder browser, which opens on start
    // (the current folder when empty); empty when the user cancels.
    static CPathEx BrowseForFolder(CWnd* owner, CString title, CPathEx start);
    // The browser's callback: at its start it selects the CPathEx at data.
    static int BrowseCallbackProc(HWND window, UINT message, LPARAM param, LPARAM data);

    // File lists and wildcards. Patterns are separated by ';'; the filter takes
    // an entry when (attributes & mask) == (wanted & mask); "." and ".." never.
    static bool GetFileListForFolder(CPathEx folder, CStringList& out, const CStringList& patterns, DWORD wanted,
                                     DWORD mask, bool withFolder);
    static bool GetFileListForFolder(CPathEx folder, CStringList& out, CStringEx patterns, DWORD wanted, DWORD mask,
                                     bool withFolder);
    static bool GetFileList(CPathEx folder, CStringList& out, const CStringList& patterns, DWORD wanted, DWORD mask,
                            bool recurse);
    static bool GetFileList(CPathEx folder, CStringList& out, CStringEx patterns, DWORD wanted, DWORD mask,
                            bool recurse);
    static bool EnumFilesInFolder(CVNPath root, CVNPath folder, CStringList& out, CStringEx patterns,
                                  CStringEx excludes, DWORD wanted, DWORD mask, bool withRoot, bool withFolder);
    static bool EnumFilesInFolder(CVNPath root, CVNPath folder, CStringArray& out, CStringEx patterns,
                                  CStringEx excludes, DWORD wanted, DWORD mask, bool withRoot, bool withFolder);
    static bool GetFileListEx(CVNPath root, CVNPath folder, CStringList& out, CStringEx patterns, CStringEx excludes,
                              DWORD wanted, DWORD mask, bool recurse, bool withRoot, bool withFolder);
    static bool GetFileListEx(CVNPath root, CVNPath folder, CStringArray& out, CStringEx patterns, CStringEx excludes,
                              DWORD wanted, DWORD mask, bool recurse, bool withRoot, bool withFolder);
    // '*' takes up to the first occurrence of the text after it (no backtracking).
    static bool DoesFileMatchWildCard(CVNPath name, CStringEx pattern);
    static bool DoesFileMatchWildCardStringList(CVNPath name, CStringList& patterns);
    static bool DoesFileMatchWildCardString(CVNPath name, CStringEx patterns);
    // The find data of the entry of folder matching pattern that is chosen by
    // its time: flags 0x1 creation, 0x2 last access, 0x4 last write; 0x8 the
    // latest, 0x10 the earliest (ties keep the first listed).
    static bool GetSpecificFileInFolder(CPathEx folder, WIN32_FIND_DATA* data, CStringEx pattern, int flags);

    // Copying, deleting, replacing text in and converting files. The copies go
    // through the shell: without a window silently, with one showing progress,
    // questions and errors. Paths must be absolute.
    static bool CopyFolderTree(CPathEx source, CPathEx target, CString pattern, bool emptyFirst, CWnd* window);
    static bool CopyFileList(CStringList& files, CPathEx target, CWnd* window);
    static bool CopyFileA(CPathEx source, CPathEx target, CWnd* window);
    // Deletes the matching subfolders and files; the folder stays. A root is
    // never emptied, and a symbolic link inside goes without what it leads to.
    static bool EmptyFolder(CPathEx folder, CString pattern);
    static bool DeleteFileEx(CPathEx path, bool keepReadOnly);
    // The count of replacements, stopping at 0xFFFF. The file is rewritten
    // through a new file renamed over it; an empty or unreadable file is left alone.
    static WORD ReplaceInFile(CVNPath find, CVNPath replacement, CVNPath file, bool matchCase);
    static WORD ReplaceInFile(CStringList& finds, CStringList& replacements, CVNPath file, bool matchCase);
    // Total replacements in the high word, changed files (per pair) in the low
    // word, each stopping short of wrapping; 0xFFFFFFFF when the folder cannot be listed.
    static DWORD ReplaceInFiles(CVNPath find, CVNPath replacement, CVNPath folder, CVNPath pattern, bool matchCase,
                                bool recurse);
    static DWORD ReplaceInFiles(CStringList& finds, CStringList& replacements, CVNPath folder, CVNPath pattern,
                                bool matchCase, bool recurse);
    static bool IsFileUnicode(CPathEx path);
    // IsTextUnicode, or a leading byte-order mark.
    static DWORD IsTextUnicodeEx(void* data, int size, int* tests);
    // Code-page text to UTF-16 with a byte-order mark, and back.
    static bool ConvertFileToUnicode(CPathEx source, CPathEx target, UINT codePage);
    static bool ConvertFileFromUnicode(CPathEx source, CPathEx target, UINT codePage);

    // Registry values and keys by path, number texts and system error texts.
    // Reads never create a key; writes create a missing one.
    static bool DoesKeyExist(HKEY root, CVNPath subkey);
    static CVNPath QueryRegistryValueString(HKEY root, CVNPath subkey, CVNPath name, CVNPath defaultValue);
    static DWORD QueryRegistryValueDWORD(HKEY root, CVNPath subkey, CVNPath name, DWORD defaultValue);
    static DWORD QueryRegistryValueBinSize(HKEY root, CVNPath subkey, CVNPath name);
    // size is the buffer's capacity; true whenever the key opened.
    static bool QueryRegistryValueBin(HKEY root, CVNPath subkey, CVNPath name, BYTE* buffer, DWORD size);
    static bool SetRegistryValueString(HKEY root, CVNPath subkey, CVNPath name, CVNPath value);
    static bool SetRegistryValueDWORD(HKEY root, CVNPath subkey, CVNPath name, DWORD value);
    static bool SetRegistryValueBin(HKEY root, CVNPath subkey, CVNPath name, const BYTE* data, DWORD size);
    // Appends the names of the child keys; names is not emptied first.
    static bool EnumSubKeys(HKEY root, CVNPath subkey, CStringList& names);
    static bool DeleteRegistryKey(HKEY root, CVNPath subkey, CVNPath name);
    static bool DeleteRegistryValue(HKEY root, CVNPath subkey, CVNPath name);
    // "0x1F", "x1F" and "1F" all give 31; no validation, 32-bit wrapping.
    static DWORD ConvertHexStringToDecimalValue(CStringEx text);
    static bool IsValidDecimalValue(CString text);
    static bool IsValidHexValue(CString text);
    // The system's message without its line end, "%1" replaced by insert when given.
    static CString GetSystemErrorText(DWORD code, CString insert);

    // GUIDs and their texts (upper case, without braces), the file that serves
    // a class, type-library checks and resources of a library.
    static CVNPath GetNewGUID();
    static CVNPath GetGUIDStringFromGUID(GUID guid);
    static bool IsValidGUID(CVNPath text);
    // The registered in-process server of the class; braces are optional.
    static CVNPath GetFilePathFromGUID(CVNPath guid);
    // An empty file asks whether the class is registered at all.
    static bool IsGUIDFileRegistered(CVNPath guid, CVNPath file);
    // A class of the library implements the interface (and, when asked, is
    // registered to the library's file); its GUID text goes to classId.
    static bool DoesTypeLibSupportInterface(CVNPath typeLibrary, GUID interfaceId, bool checkRegistered,
                                            CVNPath* classId);
    static bool DoesResIdExistInLibrary(CVNPath library, LPCSTR name, LPCSTR type);

    // Registration and launching. RegisterFile answers 0, or -2 empty path,
    // -3 missing file, -4 not a library or program, -5 not loadable, -6 no
    // entry point, -7 not freed, -8 the entry point or the program failed.
    static int RegisterFile(CPathEx path, bool doRegister);
    // The program is started with the arguments as its argument list, in its
    // own folder; nothing goes through a shell.
    static bool LaunchApplication(CPathEx program, CString arguments, bool wait, int show);
    static bool LaunchApplication2(CPathEx commandLine, CPathEx folder, bool wait, int show);

    // Memory blocks and the clipboard.
    static HGLOBAL CopyHandle(HGLOBAL block);
    static bool CopyStringListToClipboard(CStringList& lines);
    static void DeleteLPTSTRArray(char** strings, int count);

    // FTP upload of a folder tree. Plain FTP: the password travels unencrypted.
    // Results: 0 done; -1 no connection or a remote folder cannot be entered;
    // -2 a remote folder cannot be created; -3 a file cannot be sent (its local
    // path is the last error's path). The password never reaches the last-error
    // state. A connection that cannot be opened throws CInternetException.
    static bool IsValidServiceURL(CPathEx url, CDWordArray* services);
    static bool IsValidServiceURLForUpload(CPathEx url);
    // 'ftp://server/pub/setup/' gives url 'server' and, when remoteFolder is
    // empty, remoteFolder 'pub/setup'. A port the address names stays with the server.
    static bool BuildTargetURL(CPathEx& url, CPathEx& remoteFolder);
    static int UploadFolderTreeToURL(CPathEx localFolder, CPathEx server, CPathEx remoteFolder, CString user,
                                     CString password, CStringEx patterns);

protected:
    static int UploadFolderTreeToConnection(CPathEx localFolder, CFtpConnection* connection, CStringEx patterns,
                                            CPathEx remoteRelative);
};
