// CVNStringArray: the framework string array with static helpers to find,
// find without regard to case and sort.
#pragma once

#include "platform/Collections.h"
#include "platform/String.h"
#include "tools/VNTools.h"

class VNTOOLS_API CVNStringArray : public CStringArray {
public:
    ~CVNStringArray() override;

    static void QuickSortArray(CStringArray& array, bool ascending, bool matchCase);
    static int Find(CStringArray& array, CString text);
    static int FindNoCase(CStringArray& array, CString text);

protected:
    static int CompareAscending(const CString* first, const CString* second);
    static int CompareNoCaseAscending(const CString* first, const CString* second);
    static int CompareDescending(const CString* first, const CString* second);
    static int CompareNoCaseDescending(const CString* first, const CString* second);
};
