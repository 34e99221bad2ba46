#include "TestItems.h"

#include <gtest/gtest.h>

TEST(CABFileCollection, Builds) {
    CRef<CCmdTarget> engine = CRef<CCmdTarget>::Adopt(new CCmdTarget());
    CRef<CError> error = CRef<CError>::Adopt(new CError("CAB Engine"));
    CRef<CCABFile> cabinet = CRef<CCABFile>::Adopt(new CCABFile(*engine, *error));
    CRef<CTestItems> items = CRef<CTestItems>::Adopt(new CTestItems(*cabinet));
    _variant_t added(items->Add("One"), false);
    EXPECT_EQ(items->GetCount(), 1);
}
