#include "src/Tessaro/IndexedMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

enum class Op { Add, AddAppend, AddSpelling, Erase };

struct Step {
    Op op;
    std::string key;  // Add, AddAppend, AddSpelling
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
        } else if (step.op == Op::AddSpelling) {
            map.emplace_spelling(step.key.c_str()).first->second = number;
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
    // The Kelvin sign folds to an ASCII k: the key must hash as "kelvin".
    // Twins: keys that differ only in case, kept apart by their spelling.
    // Each spelling finds its own; another finds the first of them, and the
    // next one once the first is gone.
    {"SpellingsKeepTwinsApart",
     {{Op::AddSpelling, "A.txt", 0}, {Op::AddSpelling, "a.txt", 0}, {Op::AddSpelling, "A.txt", 0}},
     {"A.txt", "a.txt"}, {3, 2}, {{"A.txt", 0}, {"a.txt", 1}, {"A.TXT", 0}}},
    {"PlainAddReachesTheTwinOfItsSpelling",
     {{Op::AddSpelling, "A.txt", 0}, {Op::AddSpelling, "a.txt", 0}, {Op::Add, "a.txt", 0}, {Op::Add, "a.TXT", 0}},
     {"A.txt", "a.txt"}, {4, 3}, {{"a.txt", 1}}},
    {"ErasingTheFirstTwinLetsTheNextBeFound",
     {{Op::AddSpelling, "x", 0}, {Op::AddSpelling, "X", 0}, {Op::AddSpelling, "b", 0}, {Op::AddSpelling, "x\\", 0},
      {Op::Erase, "", 0}},
     {"X", "b", "x\\"}, {2, 3, 4}, {{"x", 0}, {"X", 0}, {"b", 1}}},
    {"ErasingTheLastTwinLeavesAPlainEntry",
     {{Op::AddSpelling, "x", 0}, {Op::AddSpelling, "X", 0}, {Op::Erase, "", 1}, {Op::Add, "X", 0}},
     {"x"}, {4}, {{"X", 0}}},
    {"CharacterFoldingIntoAsciiIsOneEntry",
     {{Op::Add, "kelvin", 0}, {Op::Add, "\xE2\x84\xAA" "ELVIN", 0}, {Op::Add, "mid\xE2\x84\xAA", 0}},
     {"kelvin", "mid\xE2\x84\xAA"}, {2, 3}, {{"KELVIN", 0}, {"\xE2\x84\xAA" "elvin", 0}, {"MIDK", 1}}},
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

// Many inserts, duplicates and erases at every place, enough to make the map
// squeeze out its empty slots several times, checked step by step against
// the plain rules: an array of entries and a key naming its latest entry.
TEST(IndexedMap, AgreesWithThePlainRulesOverManyChanges) {
    struct Model {
        std::vector<std::pair<std::string, int>> entries;
        // Position the index names for a lower-cased key, or -1.
        std::map<std::string, int> index;
    };
    auto lower = [](std::string key) {
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        return key;
    };
    CIndexedMap<int> map;
    Model model;
    std::mt19937 random(11);
    for (int step = 0; step < 6000; ++step) {
        const int choice = static_cast<int>(random() % 10);
        if (choice < 5 || model.entries.empty()) {
            std::string key = "k" + std::to_string(random() % 400);
            if (random() % 2)
                key[0] = 'K';
            const bool append = random() % 8 == 0;
            map.SetAppendAlways(append);
            map[key.c_str()] = step;
            map.SetAppendAlways(false);
            auto named = model.index.find(lower(key));
            if (!append && named != model.index.end() && named->second >= 0) {
                model.entries[static_cast<size_t>(named->second)].second = step;
            } else {
                model.entries.emplace_back(key, step);
                model.index[lower(key)] = static_cast<int>(model.entries.size()) - 1;
            }
        } else {
            const size_t position = random() % model.entries.size();
            auto next = map.erase(map.begin() + static_cast<std::ptrdiff_t>(position));
            auto named = model.index.find(lower(model.entries[position].first));
            if (named->second == static_cast<int>(position))
                named->second = -1;
            for (auto& [key, at] : model.index) {
                if (at > static_cast<int>(position))
                    --at;
            }
            model.entries.erase(model.entries.begin() + static_cast<std::ptrdiff_t>(position));
            ASSERT_EQ(next - map.begin(), static_cast<std::ptrdiff_t>(position));
        }
        ASSERT_EQ(map.size(), model.entries.size());
        if (step % 97 == 0 || step > 5900) {
            size_t position = 0;
            for (const auto& [key, value] : map) {
                ASSERT_EQ(key, model.entries[position].first);
                ASSERT_EQ(value, model.entries[position].second);
                ASSERT_EQ(map.at(position).second, value);
                ++position;
            }
            for (const auto& [key, at] : model.index) {
                auto found = map.find(key.c_str());
                ASSERT_EQ(found == map.end() ? -1 : static_cast<int>(found - map.begin()), at) << key;
            }
        }
    }
}

// Keys in several cases, added by spelling or plainly, and erased at every
// place, over squeezes, against the rules: a spelling finds its own entry,
// else the first entry of its key without case; a plain add finds as a
// lookup does.
TEST(IndexedMap, TwinsAgreeWithTheirRulesOverManyChanges) {
    std::vector<std::pair<std::string, int>> model;
    auto lower = [](std::string key) {
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        return key;
    };
    auto modelFind = [&](const std::string& key) {
        int first = -1;
        for (size_t position = 0; position < model.size(); ++position) {
            if (model[position].first == key)
                return static_cast<int>(position);
            if (first < 0 && lower(model[position].first) == lower(key))
                first = static_cast<int>(position);
        }
        return first;
    };
    CIndexedMap<int> map;
    std::mt19937 random(40);
    auto randomKey = [&] {
        std::string key = "ab" + std::to_string(random() % 30);
        for (char& c : key)
            if (random() % 2)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return key;
    };
    for (int step = 0; step < 6000; ++step) {
        const int choice = static_cast<int>(random() % 10);
        if (choice < 6 || model.empty()) {
            const std::string key = randomKey();
            const bool spelled = choice < 4;
            const int exact = modelFind(key);
            const bool same = exact >= 0 && model[static_cast<size_t>(exact)].first == key;
            if (spelled)
                map.emplace_spelling(key.c_str()).first->second = step;
            else
                map[key.c_str()] = step;
            if (exact >= 0 && (same || !spelled))
                model[static_cast<size_t>(exact)].second = step;
            else
                model.emplace_back(key, step);
        } else {
            const size_t position = random() % model.size();
            map.erase(map.begin() + static_cast<std::ptrdiff_t>(position));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(position));
        }
        ASSERT_EQ(map.size(), model.size());
        if (step % 53 == 0 || step > 5900) {
            for (size_t position = 0; position < model.size(); ++position)
                ASSERT_EQ(map.at(position), model[position]) << position;
            for (int probe = 0; probe < 20; ++probe) {
                const std::string key = randomKey();
                const auto found = map.find(key.c_str());
                ASSERT_EQ(found == map.end() ? -1 : static_cast<int>(found - map.begin()), modelFind(key)) << key;
            }
        }
    }
}

TEST(IndexedMap, AtOutsideTheEntriesThrows) {
    CIndexedMap<int> map;
    map["a"] = 1;
    EXPECT_EQ(map.at(0).second, 1);
    EXPECT_THROW(map.at(1), std::out_of_range);
    EXPECT_EQ(map.begin() + 1, map.end());
}

}  // namespace
