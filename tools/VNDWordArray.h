// CVNDWordArray: the framework number array with static helpers to compare two
// arrays and find a value.
#pragma once

#include "platform/Base.h"
#include "platform/Collections.h"
#include "tools/VNTools.h"

class VNTOOLS_API CVNDWordArray : public CDWordArray {
public:
    ~CVNDWordArray() override;

    // Appends the values missing from the other array, duplicates included.
    static void Compare(const CDWordArray& first, const CDWordArray& second, CDWordArray& onlyInSecond,
                        CDWordArray& onlyInFirst);
    static int Find(const CDWordArray& array, DWORD value);
};
