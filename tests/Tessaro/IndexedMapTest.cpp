#include "src/Tessaro/IndexedMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Op { Add, AddAppend, Erase };

struct Step {
    Op op;
    std::string key;  // Add, AddAppend
    size_t position;  // Erase
};

struct Found {
    std::string key;
    int position;  // -1: not found
};

struct MapCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> order;     // keys of the entries, in order
    std::vector<int> values;            // values of the entries, in order
    std::vector<Found> finds;
};

// Each Add stores its step number in the value it reaches, so a lookup that
// lands on the wrong entry shows in the values.
void Apply(CIndexedMap<int>& map, const std::vector<Step>& steps) {
    int number = 1;
    for (const Step& step : steps) {
        if (step.op == Op::Erase) {
            map.erase(map.begin() + static_cast<std::ptrdiff_t>(step.position));
        } else {
            map.SetAppendAlways(step.op == Op::AddAppend);
            map[step.key.c_str()] = number;
            map.SetAppendAlways(false);
        }
        ++number;
    }
}

void PrintTo(const MapCase& c, std::ostream* out) { *out << c.name; }

class IndexedMapCases : public testing::TestWithParam<MapCase> {};

TEST_P(IndexedMapCases, EntriesAndLookups) {
    const MapCase& c = GetParam();
    CIndexedMap<int> map;
    Apply(map, c.steps);

    std::vector<std::string> order;
    std::vector<int> values;
    for (const auto& [key, value] : map) {
        order.push_back(key);
        values.push_back(value);
    }
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(values, c.values);
    for (const Found& f : c.finds) {
        auto it = map.find(f.key.c_str());
        const int position = it == map.end() ? -1 : static_cast<int>(it - map.begin());
        EXPECT_EQ(position, f.position) << "find " << f.key;
    }
}

const MapCase kCases[] = {
    {"CaseBlindKeyIsOneEntry",
     {{Op::Add, "Setup", 0}, {Op::Add, "SETUP", 0}},
     {"Setup"}, {2}, {{"setup", 0}, {"SETUP", 0}}},
    {"EraseFirstMovesOthersDown",
     {{Op::Add, "a", 0}, {Op::Add, "b", 0}, {Op::Add, "c", 0}, {Op::Erase, "", 0}},
     {"b", "c"}, {2, 3}, {{"a", -1}, {"B", 0}, {"C", 1}}},
    {"EraseMiddleKeepsEarlierPositions",
     {{Op::Add, "a", 0}, {Op::Add, "b", 0}, {Op::Add, "c", 0}, {Op::Erase, "", 1}},
     {"a", "c"}, {1, 3}, {{"a", 0}, {"b", -1}, {"c", 1}}},
    {"AppendAlwaysKeepsBothIndexNamesLater",
     {{Op::Add, "path", 0}, {Op::AddAppend, "PATH", 0}},
     {"path", "PATH"}, {1, 2}, {{"path", 1}}},
    {"PlainAddAfterDuplicatesReachesLater",
     {{Op::Add, "x", 0}, {Op::AddAppend, "X", 0}, {Op::Add, "x", 0}},
     {"x", "X"}, {1, 3}, {{"x", 1}}},
    // The index names the later duplicate; erasing the earlier one must not
    // drop it, only move it down.
    {"EraseEarlierDuplicateKeepsIndex",
     {{Op::Add, "d", 0}, {Op::Add, "e", 0}, {Op::AddAppend, "D", 0}, {Op::Erase, "", 0}},
     {"e", "D"}, {2, 3}, {{"d", 1}, {"e", 0}}},
    {"EraseIndexedDuplicateDropsIndex",
     {{Op::Add, "d", 0}, {Op::AddAppend, "D", 0}, {Op::Add, "f", 0}, {Op::Erase, "", 1}},
     {"d", "f"}, {1, 3}, {{"f", 1}}},
    {"EraseLastLeavesOthers",
     {{Op::Add, "a", 0}, {Op::Add, "b", 0}, {Op::Erase, "", 1}, {Op::Add, "B", 0}},
     {"a", "B"}, {1, 4}, {{"b", 1}}},
    {"NonAsciiKeysFoldCase",
     {{Op::Add, "Ärger", 0}, {Op::Add, "äRGER", 0}},
     {"Ärger"}, {2}, {{"ärger", 0}}},
};

INSTANTIATE_TEST_SUITE_P(IndexedMap, IndexedMapCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MapCase>& info) { return info.param.name; });

TEST(IndexedMap, EraseReturnsNextPosition) {
    CIndexedMap<int> map;
    map["a"] = 1;
    map["b"] = 2;
    map["c"] = 3;
    auto next = map.erase(map.find("b"));
    ASSERT_NE(next, map.end());
    EXPECT_EQ(next->first, "c");
    next = map.erase(map.find("c"));
    EXPECT_EQ(next, map.end());
    EXPECT_EQ(map.size(), 1u);
}

}  // namespace
