// The table of file and mapping handles, and the share-mode rules between them.
#pragma once

#include "platform/Base.h"

#include <sys/types.h>

#include <memory>
#include <string>
#include <variant>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// One file of the file system, whatever name it is reached by.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// False with errno set when the descriptor or path cannot be read.
bool IdentityOf(int fd, FileIdentity& identity);
bool IdentityOfPath(const std::string& native, FileIdentity& identity);

struct FileObject {
    FileObject(int descriptor, FileIdentity id, DWORD accessWanted, DWORD share, std::string path, bool removeOnClose);
    ~FileObject();
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    bool CanRead() const;
    bool CanWrite() const;

    int fd;
    FileIdentity identity;
    DWORD access;
    DWORD shareMode;
    std::string native;
    bool deleteOnClose;
};

// Its own descriptor of the file; counted per file while it lives, so that a
// file with a mapping is never cut under a view.
struct MappingObject {
    MappingObject(int descriptor, FileIdentity id, uint64_t bytes, bool writable);
    ~MappingObject();
    MappingObject(const MappingObject&) = delete;
    MappingObject& operator=(const MappingObject&) = delete;

    int fd;
    FileIdentity identity;
    uint64_t size;
    bool writable;
};

struct ProcessObject;
struct SignalObject;

using KernelObject = std::variant<std::shared_ptr<FileObject>, std::shared_ptr<MappingObject>,
                                  std::shared_ptr<ProcessObject>, std::shared_ptr<SignalObject>>;

// Registers a file object unless the share modes of the file's other handles
// forbid it (ERROR_SHARING_VIOLATION); INVALID_HANDLE_VALUE then.
HANDLE AddFileHandle(std::shared_ptr<FileObject> file);
HANDLE AddMappingHandle(std::shared_ptr<MappingObject> mapping);
HANDLE AddProcessHandle(std::shared_ptr<ProcessObject> process);
HANDLE AddSignalHandle(std::shared_ptr<SignalObject> signal);
// Null, with ERROR_INVALID_HANDLE, for a handle of another kind or none.
std::shared_ptr<FileObject> FindFileHandle(HANDLE handle);
std::shared_ptr<MappingObject> FindMappingHandle(HANDLE handle);
std::shared_ptr<ProcessObject> FindProcessHandle(HANDLE handle);
std::shared_ptr<SignalObject> FindSignalHandle(HANDLE handle);
// False, with ERROR_INVALID_HANDLE, for an unknown handle.
bool RemoveHandle(HANDLE handle);

// False, with ERROR_SHARING_VIOLATION, when an open handle of the file does not
// share the access asked for (GENERIC_READ, GENERIC_WRITE, or DELETE for a file
// to be deleted or renamed).
bool SharingAllows(const FileIdentity& identity, DWORD access, DWORD shareMode);
// True while a mapping of the file exists.
bool IsFileMapped(const FileIdentity& identity);

#pragma GCC visibility pop
