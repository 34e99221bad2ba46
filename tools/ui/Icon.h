// CIcon: icons named by an icon string ("file", "file,position" or
// "file,-id"), from the library's resources, icon files and the icon groups of
// program files; counting those groups and replacing one of them.
#pragma once

#include "platform/Module.h"
#include "platform/ui/Images.h"
#include "tools/PathEx.h"
#include "tools/VNPath.h"
#include "tools/VNTools.h"

class VNTOOLS_API CIcon {
public:
    CIcon();
    CIcon(int id, int cx, int cy);
    CIcon(CPathEx iconString, int cx, int cy);

    // The handle belongs to whoever takes it: CIcon never destroys it.
    operator HICON() const { return m_hIcon; }

    HICON Load(int id, int cx, int cy);
    HICON Load(HINSTANCE module, int id, int cx, int cy);
    HICON Load(CPathEx iconString, int cx, int cy);
    HICON LoadById(CPathEx file, int id, int cx, int cy);
    HICON LoadByIndex(CPathEx file, int index, int cx, int cy);

    // The id of the icon group at that position, -1 when there is none, it is
    // named by a text, or the file cannot be enumerated.
    static int FindIconByIndex(CPathEx file, int index);
    // The number of icon groups, -1 when the file cannot be enumerated.
    static int GetIconCount(CVNPath file);
    static bool ParseIconString(CVNPath iconString, CVNPath& file, int& number, bool& isIconFile, bool& isIndex);
    // Replaces the icon group the target string names by the one the source
    // string names (an icon file, or a group of another program file).
    static bool ReplaceIconInImage(CVNPath target, CVNPath source);
    // A program file opened for its resources only; null for any other file,
    // so that naming a file never runs its code.
    static HMODULE OpenImageFile(CVNPath file);

    // The running enumeration: process-wide, for the user-interface thread only.
    static int m_iIndexCurrent;
    static int m_iCount;
    static int m_iIndexFind;
    static int m_iIdFound;

protected:
    static bool EnumIcons(CVNPath file);
    static BOOL EnumProc(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
    static bool ReplaceIconInImageFromImage(CVNPath target, int targetId, CVNPath source, int sourceId);
    static bool ReplaceIconInImageFromIcoFile(CVNPath target, int targetId, CVNPath icoFile);

private:
    HICON m_hIcon;
};
