// The start-up check of the member tables finds a duplicate DISPID that no
// client has called yet. A program of its own, so that the planted class
// stays out of the others' checks.
#include "platform/Dispatch.h"

#include <gtest/gtest.h>

namespace {

class CPlanted : public CCmdTarget {
public:
    int32_t GetCount() { return 0; }
    int32_t GetSize() { return 0; }

    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CPlanted>(CCmdTarget::Dispatch(), disp::get(u"Count", 7, &CPlanted::GetCount),
                                                        disp::get(u"Size", 7, &CPlanted::GetSize));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }
};

TEST(PlantedDuplicate, CheckNamesTheClassBeforeAnyCall) {
    const std::vector<std::string> problems = disp::CheckTables();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("CPlanted"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("DISPID of member Size used twice"), std::string::npos) << problems[0];
}

}  // namespace
