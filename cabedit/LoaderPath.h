// CLoaderPath: the engine loader's path, a wide text with a narrow copy in the
// ANSI code page for the calls that take narrow texts. Building paths never
// changes what GetLastError reports: every operation keeps the thread's last
// error as it found it.
#pragma once

#include "platform/Base.h"

#include <string>

class CLoaderPath {
public:
    CLoaderPath();
    CLoaderPath(LPCSTR text);
    CLoaderPath(LPCWSTR text);
    CLoaderPath(const CLoaderPath& other);
    CLoaderPath& operator=(const CLoaderPath& other);
    ~CLoaderPath();

    // Joins with exactly one backslash between the path and the part.
    CLoaderPath& Append(const CLoaderPath& part);
    // What is left without the last unit: "C:\a" of "C:\a\b", "C:\" of
    // "C:\b", the empty text for a bare name.
    CLoaderPath DirectoryPart() const;

    LPCWSTR Wide() const;
    LPCSTR Narrow() const;
    bool IsEmpty() const;
    bool HoldsBackslash() const;

private:
    void SetWide(std::u16string text);

    std::u16string m_wide;
    std::string m_narrow;
};
