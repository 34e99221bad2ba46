// A named collection of 100,000 items filled, searched by name, emptied from
// the front and filled again and finally released, beside a std::map with the
// same case-blind keys doing the same, and the indexed map under the
// collection doing it alone. Usage: bench_collection [items] [runs]
//
// Profile (perf). The indexed map was 1.4x the std::map and the collection
// 3.5x: a new item took three searches of the index (is the name taken, is it
// there, enter it), an erase a fourth to find its index entry, and every
// search by a text made a std::string of it first. Then the index was searched
// by the text itself and a new item entered with one search: 0.95x and 2.3x.
// Now the index is a hash of the keys folded without case (a case-blind FNV
// over the ASCII bytes, the rest folded as the comparison folds it) instead of
// an ordered tree, and ASCII names convert to and from the variants' BSTRs in
// one pass: the indexed map is 0.52x the std::map, the collection 1.35x (the
// std::map 0.25 s; load average 10 to 13 on 8 cores). What the collection adds
// is its own: making and releasing the items (their entry among the live
// targets, their weak references) and the names' conversions.
#include "BenchClock.h"
#include "src/Tessaro/model/CABFile.h"
#include "src/Tessaro/model/CABFileCollectionImpl.h"
#include "src/Tessaro/model/CABFileItem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>


namespace {

class CBenchItem : public CCABFileItem<CBenchItem> {
public:
    explicit CBenchItem(CCABFileObject& creator) : CCABFileItem(creator) {}

    static const CRecordLayout<CBenchItem>& Layout() {
        using L = CRecordLayout<CBenchItem>;
        static const L layout(4, {L::Name(RefField{0})});
        return layout;
    }

protected:
    ~CBenchItem() override = default;
};

using CBenchItems = CCABFileCollectionImpl<CBenchItem>;

std::vector<CString> MakeNames(size_t count) {
    std::vector<CString> names;
    names.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        CString name;
        name.Format("Component%06zu", i * 7919 % count);
        names.push_back(name);
    }
    return names;
}

// Fill, look every name up (in another case), remove every item by name in
// insertion order, fill again and release: what a script and a cabinet's end do.
bool RunCollection(CCABFile& cabinet, const std::vector<CString>& names) {
    CRef<CBenchItems> items = CRef<CBenchItems>::Adopt(new CBenchItems(cabinet));
    auto fill = [&] {
        for (const CString& name : names)
            items->Add(name)->Release();
    };
    fill();
    for (const CString& name : names) {
        CString upper = name;
        upper.MakeUpper();
        items->GetItem(_variant_t(static_cast<LPCSTR>(upper)))->Release();
    }
    for (const CString& name : names)
        items->Remove(_variant_t(static_cast<LPCSTR>(name)));
    const bool emptied = items->GetCount() == 0;
    fill();
    return emptied;
}

// The same work on the indexed map alone, entries as plain strings.
bool RunIndexedMap(const std::vector<CString>& names) {
    CIndexedMap<std::string> items;
    auto fill = [&] {
        for (const CString& name : names)
            items[name] = static_cast<LPCSTR>(name);
    };
    fill();
    size_t found = 0;
    for (const CString& name : names) {
        CString upper = name;
        upper.MakeUpper();
        found += items.find(upper) != items.end() ? 1 : 0;
    }
    for (const CString& name : names)
        items.erase(items.find(name));
    const bool emptied = items.empty() && found == names.size();
    fill();
    return emptied;
}

bool RunStdMap(const std::vector<CString>& names) {
    std::map<std::string, std::string, CaseBlindLess> items;
    auto fill = [&] {
        for (const CString& name : names)
            items.emplace(static_cast<LPCSTR>(name), static_cast<LPCSTR>(name));
    };
    fill();
    size_t found = 0;
    for (const CString& name : names) {
        CString upper = name;
        upper.MakeUpper();
        found += items.count(static_cast<LPCSTR>(upper));
    }
    for (const CString& name : names)
        items.erase(static_cast<LPCSTR>(name));
    const bool emptied = items.empty() && found == names.size();
    fill();
    return emptied;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::vector<CString> names = MakeNames(count);
    CRef<CCmdTarget> engine = CRef<CCmdTarget>::Adopt(new CCmdTarget());
    CRef<CError> error = CRef<CError>::Adopt(new CError("CAB Engine"));
    CRef<CCABFile> cabinet = CRef<CCABFile>::Adopt(new CCABFile(*engine, *error));

    // The runs alternate so that both meet the same load; the best time counts.
    double collection = 1e30, indexed = 1e30, baseline = 1e30;
    bool sound = true;
    for (int i = 0; i < runs; ++i) {
        collection = std::min(collection, Seconds([&] { sound = RunCollection(*cabinet, names) && sound; }));
        indexed = std::min(indexed, Seconds([&] { sound = RunIndexedMap(names) && sound; }));
        baseline = std::min(baseline, Seconds([&] { sound = RunStdMap(names) && sound; }));
    }
    if (!sound) {
        std::fprintf(stderr, "a run lost items\n");
        return 1;
    }
    std::printf("%zu items filled, searched, emptied, filled and released; best thread time of %d runs\n", count,
                runs);
    std::printf("std::map of the same keys %.3f s\n", baseline);
    std::printf("indexed map %.3f s | indexed map/std::map %.2fx\n", indexed, indexed / baseline);
    std::printf("collection %.3f s | collection/std::map %.2fx\n", collection, collection / baseline);
    return 0;
}
