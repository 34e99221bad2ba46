// CVNStringList: the framework string list with static helpers to compare lists,
// append arrays and find without regard to case.
#pragma once

#include "platform/Collections.h"
#include "platform/String.h"
#include "tools/VNTools.h"

class VNTOOLS_API CVNStringList : public CStringList {
public:
    CVNStringList();
    ~CVNStringList() override;

    // Appends the elements missing from the other list, compared without case.
    static void CompareLists(const CStringList& first, const CStringList& second, CStringList& onlyInSecond,
                             CStringList& onlyInFirst);
    static void AddArrayToList(const CStringArray& array, CStringList& list);
    static POSITION FindNoCase(const CStringList& list, CString text);
    // The caller owns the array and each buffer and frees them with ::operator delete.
    static LPTSTR* GetLPTSTRArray(const CStringList& list, int minimumSize);
};
