// Adding, extracting and removing the files that the ini exchange file lists,
// with the cabinet saved onto a new layout in place of the old one.
#pragma once

#include "EngineCalls.h"
#include "IniFile.h"

// Operation codes of the command line.
enum Operation : int {
    opNone = 0,
    opList = 1,
    opAdd = 2,
    opExtract = 3,
    opRemove = 4,
};

// Answers 0 or an exit code after reporting the error.
int ModifyCabinet(LPCSTR cabinetPath, LPCSTR password, CIniFile& ini, int operation, LPCSTR layoutPath);

// The work on a cabinet that the engine has opened: for add and remove the
// layouts, the listed files and the saves; for extract the listed files
// alone, layout.bin read only for the cabinet's own files when it can be.
// Raises COM errors; answers 0, or the exit code of a refusal that it reported.
int ModifyOpenCabinet(const EngineSet& engine, IDispatch* cabinet, LPCSTR cabinetPath, CIniFile& ini,
                       int operation, LPCSTR layoutPath);

// A section that names a file group: any but VNCAB Info and
// ComponentPasswords, compared without case.
bool IsFileGroupSection(const CString& name);

// The base name of the cabinet's own files: setup1.hdr gives setup.
CString CabinetBaseName(const CString& cabinetPath);

// A file on a disk that the new layout replaces: it begins with the base name
// (without case) and ends in "cab" or "hdr" (with case).
bool IsOwnFile(const CString& name, const CString& baseName);

// Carries the old layout's disks over: reserved bytes, and every file that is
// no own file of the cabinet; own files are marked for removal.
void CopyDiskImages(IDispatch* oldLayout, IDispatch* newLayout, const CString& baseName);

// An empty layout in the layout folder with every setting of the old one:
// type, both halves of the disk size, the files' date and the cluster size.
// A layout manager without NewLayoutEx makes it with NewLayout, of the type
// and the low half of the size; a layout without FilesDateTime gives none.
IDispatchPtr NewLayoutKeeping(IDispatch* layoutManager, IDispatch* oldLayout, LPCSTR layoutPath);

// Unlocks the components named in section ComponentPasswords.
void ApplyComponentPasswords(IDispatch* components, CIniFile& ini);

// The passwords, then every file-group section's entries; answers 0, or
// exitFilesNotExtracted when an extraction was refused (and reported).
int ProcessFileGroupSections(IDispatch* cabinet, CIniFile& ini, int operation, const EngineSet& engine);
