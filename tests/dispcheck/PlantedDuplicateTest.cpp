// The start-up check of the member tables finds unsound tables that no client
// has called yet. A program of its own, so that the planted classes stay out
// of the others' checks.
#include "platform/Dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>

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

constexpr IID IID_IPlanted = {0x5E1C0D2A, 0x7A43, 0x4B1E, {0x9F, 0x20, 0x31, 0x42, 0x53, 0x64, 0x75, 0x86}};

// Its interface describes Open, which names one of its two parameters, and
// Close, which names none.
class CPlantedNames : public CCmdTarget {
public:
    void Open(const CString&, int32_t) {}
    void Close(int32_t) {}

    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CPlantedNames>(
            CCmdTarget::Dispatch(), disp::Interface(IID_IPlanted, u"IPlanted"),
            disp::method(u"Open", 1, &CPlantedNames::Open).Args(u"File"));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }
};

class CPlantedUnnamed : public CCmdTarget {
public:
    void Close(int32_t) {}

    static const disp::DispTable& Dispatch() {
        static const auto table =
            disp::table<CPlantedUnnamed>(CCmdTarget::Dispatch(), disp::Interface(IID_IPlanted, u"IPlanted"),
                                         disp::method(u"Close", 2, &CPlantedUnnamed::Close));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }
};

TEST(PlantedDuplicate, CheckNamesTheClassBeforeAnyCall) {
    struct Planted {
        const char* className;
        const char* problem;
    };
    const Planted planted[] = {
        {"CPlanted", "DISPID of member Size used twice"},
        {"CPlantedNames", "member Open has 2 parameters and 1 names for them"},
        {"CPlantedUnnamed", "member Close has 1 parameters and no names for them"},
    };
    const std::vector<std::string> problems = disp::CheckTables();
    ASSERT_EQ(problems.size(), std::size(planted));
    for (const Planted& one : planted) {
        SCOPED_TRACE(one.className);
        const auto named = std::find_if(problems.begin(), problems.end(), [&](const std::string& problem) {
            return problem.find(std::string(one.className) + ":") != std::string::npos;
        });
        ASSERT_NE(named, problems.end());
        EXPECT_NE(named->find(one.problem), std::string::npos) << *named;
    }
}

}  // namespace
