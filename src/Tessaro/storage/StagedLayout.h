// What a save asks of a layout of this engine so that the files it hands over
// reach the disks in the save's one commit (CSaveCommit) instead of one by
// one. A layout of another kind gets the files by its AddFile, each moved at
// once.
#pragma once

#include "platform/String.h"

class CSaveCommit;

class CStagedDisk {
public:
    // AddFile(temporary, name, fileMove | fileOverwrite) with the move left to
    // the commit: the room is checked and the account kept now.
    virtual void StageFile(CSaveCommit& commit, const CString& temporary, const CString& name) = 0;
    // AddDataAsFile of the file at relativePath, measured where it waits for
    // the commit.
    virtual void StageDataAsFile(const CString& relativePath, const CString& measured) = 0;

protected:
    ~CStagedDisk() = default;
};

class CStagedLayout {
public:
    // The accounts of every disk, kept before the files are staged and put
    // back when the commit fails, so that a failed save leaves the layout as
    // it was.
    virtual void KeepAccounts() = 0;
    virtual void RestoreAccounts() = 0;
    // What Save does, in the commit: layout.bin written anew and the files
    // marked for removal gone.
    virtual void StageSave(CSaveCommit& commit) = 0;

protected:
    ~CStagedLayout() = default;
};
