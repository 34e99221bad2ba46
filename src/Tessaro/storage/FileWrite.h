// CFileWrite: a plain file as the target of an extraction, written in its
// destination folder (CDestinationFolder) under its own name. The data go
// into a file without a name, which takes the name only when Close is
// reached; an existing file is replaced by one rename from a temporary name
// beside it (and so is every target where the file system cannot make
// unnamed files): a failed extraction leaves no half file behind and an
// existing file as it was. The name is never found by another case (a file
// of another case stays as it is, and this one is made beside it), and an
// entry of that name is replaced itself, never followed where it leads.
#pragma once

#include "DestinationFolders.h"
#include "Write.h"

#include <memory>

class CFileWrite : public CWrite {
public:
    CFileWrite() = default;
    CFileWrite(const CFileWrite&) = delete;
    CFileWrite& operator=(const CFileWrite&) = delete;
    // An unfinished file is thrown away.
    ~CFileWrite() override;

    // Opens the folder of path from folders (CDestinationFolders, the
    // folders at its end that repeat storedDirectory entered as a stored
    // name's), and the file there; errors name the file as shown, else as
    // path. A name of a cabinet open in this process is refused with
    // errInvalidArgument.
    void Create(LPCSTR path, const CString& storedDirectory, CDestinationFolders& folders, LPCSTR shown = nullptr);
    // Puts the file in place, stamped with the DOS date and time unless both
    // are 0. A target that cannot be replaced (a folder, a read-only file) is
    // refused with errOpenFileWrite, a file of a cabinet open in this process
    // with errInvalidArgument.
    void Close(WORD dosDate = 0, WORD dosTime = 0);

    void Write(const BYTE* buffer, DWORD length, ULONGLONG expandedSize, DWORD& written, bool noScramble) override;
    void BeginFile() override {}
    void EndFile(ULONGLONG, const BYTE*) override {}
    void NextVolume(ULONGLONG) override {}
    // No limit.
    LONGLONG GetFreeSpace() override { return 0x7FFFFFFFFFFFFFFF; }

private:
    void OpenTemporary();
    void NameTemporary();
    void RefuseToReplace();
    void Discard();

    std::shared_ptr<CDestinationFolder> m_folder;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    // Empty while the file has no name.
    CString m_temporary;
    CString m_name;
    CString m_path;
};
