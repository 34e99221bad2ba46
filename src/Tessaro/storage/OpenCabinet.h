// COpenCabinet: a cabinet open in this process, kept in one list with every
// other, so that no file the engine writes lands on a file of one of them: an
// extracted file, a plain file of a disk folder, a save's files, a file a
// layout's disk takes. Which files make up a cabinet is CCabinetFiles (the
// same rule as the editor's), taken when first asked for and again after
// each open.
#pragma once

#include "platform/Handles.h"
#include "platform/String.h"
#include "tools/CabinetFiles.h"

#include <functional>
#include <memory>

class COpenCabinet {
public:
    COpenCabinet();
    COpenCabinet(const COpenCabinet&) = delete;
    COpenCabinet& operator=(const COpenCabinet&) = delete;
    ~COpenCabinet();

    // From now on the cabinet whose header or first volume is at path (a
    // full path); an empty path stands for none.
    void Enter(LPCSTR cabinetPath);

    // Refuses, with errInvalidArgument naming shown and the cabinet's file, an
    // entry name of the folder (entry: its facts, null when there is none)
    // that is or would become a file of a cabinet open in this process, but
    // for the files of except's cabinet (however often it is open), which its
    // save replaces.
    static void Refuse(const BY_HANDLE_FILE_INFORMATION& folder, LPCSTR name, const BY_HANDLE_FILE_INFORMATION* entry,
                       LPCSTR shown, const COpenCabinet* except = nullptr);
    // The same for the entry a path names, and for the file a link there
    // leads to.
    static void Refuse(LPCSTR path, const COpenCabinet* except = nullptr);

private:
    const CCabinetFiles& GetFiles() const;
    bool IsSameAs(const COpenCabinet* other) const;
    static CString FindInAny(const COpenCabinet* except, const std::function<CString(const CCabinetFiles&)>& find);

    CString m_path;
    mutable std::unique_ptr<CCabinetFiles> m_files;
};
