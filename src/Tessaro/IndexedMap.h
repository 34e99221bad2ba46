// Named entries kept in insertion order and found by name without regard to case.
//
// Entries live in slots that never move while the map is in use; an erased
// entry leaves an empty slot behind, and a count tree over the slots turns a
// slot into a position and back in O(log n). The index, a hash of the keys
// folded without case, maps a key to its slot, so nothing is renumbered on
// erase, and each slot knows whether the index names it, so an erase finds
// no entry of the index that is not its own. The index keeps slot numbers
// only: a key is stored once, in its slot. Once empty slots outnumber the
// entries they are squeezed out in one pass, which keeps every operation amortised
// O(log n). Iterators stay valid until the next insertion or erase.
//
// Entries may be kept apart by their exact spelling (emplace_spelling): keys
// that differ only in case are then twins, each found by its own spelling;
// another spelling finds the first of them. The index names the first, and a
// ring of the twins in their order, kept only while there are twins, gives
// the next one when it goes.
#pragma once

#include "platform/Text.h"
#include "platform/TextFolding.h"

#include <bit>
#include <cstddef>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace case_blind {

inline int FoldAscii(unsigned char byte) { return byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte; }

inline const unsigned char* Bytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

// _mbsicmp's answer. Keys are mostly ASCII, so the common prefix of ASCII
// characters is folded here; from the first other byte on the rest is left to
// _mbsicmp, which folds character by character and so agrees on the prefix.
inline int Compare(const char* first, const char* second) {
    const unsigned char* a = Bytes(first);
    const unsigned char* b = Bytes(second);
    for (; *a < 0x80 && *b < 0x80; ++a, ++b) {
        const int foldedA = FoldAscii(*a), foldedB = FoldAscii(*b);
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
        if (foldedA == 0)
            return 0;
    }
    return _mbsicmp(a, b);
}

inline bool IsBelow(int comparison) { return comparison < 0; }
inline bool IsSame(int comparison) { return comparison == 0; }

// A relation of texts by their case-blind comparison. Texts are compared by
// their characters, without a string made for them.
template <bool (*Holds)(int)>
struct Relation {
    using is_transparent = void;

    bool operator()(const std::string& first, const std::string& second) const {
        return Holds(Compare(first.c_str(), second.c_str()));
    }
    bool operator()(const std::string& first, const char* second) const {
        return Holds(Compare(first.c_str(), second));
    }
    bool operator()(const char* first, const std::string& second) const {
        return Holds(Compare(first, second.c_str()));
    }
};

}  // namespace case_blind

// _mbsicmp's order and equality.
using CaseBlindLess = case_blind::Relation<case_blind::IsBelow>;
using CaseBlindEqual = case_blind::Relation<case_blind::IsSame>;

// A hash of the folded bytes, so that texts equal under _mbsicmp hash alike:
// ASCII bytes fold one by one, the rest from the first other byte on is
// folded as FoldedText folds it (a character outside ASCII may fold into it).
struct CaseBlindHash {
    using is_transparent = void;

    size_t operator()(const std::string& text) const { return Hash(text.c_str()); }
    size_t operator()(const char* text) const { return Hash(text); }

private:
    static size_t Hash(const char* text) {
        size_t hash = kOffsetBasis;
        const unsigned char* byte = case_blind::Bytes(text);
        for (; *byte != 0 && *byte < 0x80; ++byte)
            hash = Mix(hash, static_cast<unsigned char>(case_blind::FoldAscii(*byte)));
        if (*byte != 0) {
            for (const char folded : FoldedText(reinterpret_cast<const char*>(byte)))
                hash = Mix(hash, static_cast<unsigned char>(folded));
        }
        return hash;
    }
    // FNV-1a.
    static constexpr size_t kOffsetBasis = 14695981039346656037ull;
    static size_t Mix(size_t hash, unsigned char byte) { return (hash ^ byte) * 1099511628211ull; }
};

template <class T>
class CIndexedMap {
public:
    using Entry = std::pair<std::string, T>;

    template <bool Const>
    class Iterator {
        using Map = std::conditional_t<Const, const CIndexedMap, CIndexedMap>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const Entry*, Entry*>;
        using reference = std::conditional_t<Const, const Entry&, Entry&>;

        Iterator() = default;
        Iterator(Map* map, size_t slot) : m_map(map), m_slot(slot) {}
        template <bool C = Const, class = std::enable_if_t<C>>
        Iterator(const Iterator<false>& other) : m_map(other.m_map), m_slot(other.m_slot) {}

        reference operator*() const { return *m_map->m_slots[m_slot]; }
        pointer operator->() const { return &**this; }
        Iterator& operator++() {
            m_slot = m_map->NextLive(m_slot + 1);
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        // Moves by positions, as on an array of the entries.
        Iterator operator+(difference_type steps) const {
            return m_map->template IteratorAt<Const>(static_cast<size_t>(Position() + steps));
        }
        difference_type operator-(const Iterator& other) const { return Position() - other.Position(); }
        bool operator==(const Iterator& other) const { return m_slot == other.m_slot; }
        bool operator!=(const Iterator& other) const { return m_slot != other.m_slot; }

    private:
        friend class CIndexedMap;
        template <bool>
        friend class Iterator;

        difference_type Position() const { return static_cast<difference_type>(m_map->PositionOf(m_slot)); }

        Map* m_map = nullptr;
        size_t m_slot = 0;
    };

    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    CIndexedMap() = default;
    // Iterators hold the map's address, so a copy or move must not take them along.
    CIndexedMap(const CIndexedMap&) = delete;
    CIndexedMap& operator=(const CIndexedMap&) = delete;

    // While set, every insertion appends, so positions follow the order of
    // insertion even for keys that differ only in case; the index then names
    // the latest entry of a key.
    void SetAppendAlways(bool appendAlways) { m_appendAlways = appendAlways; }

    T& operator[](LPCSTR key) { return try_emplace(key).first->second; }

    // The entry of the key, or a new one at the end with a value-initialised
    // T; whether it is new. One search of the index, and an entry made in it
    // for a new key.
    std::pair<iterator, bool> try_emplace(LPCSTR key) {
        const auto found = m_index.find(key);
        const bool present = found != m_index.end();
        if (present && !m_appendAlways)
            return {{this, SpelledSlot(*found, key)}, false};
        const size_t slot = AppendSlot(key);
        if (present) {
            m_indexed[*found] = false;
            m_index.erase(found);
        }
        m_index.insert(slot);
        m_indexed.push_back(true);
        return {{this, slot}, true};
    }

    // The entry of exactly this spelling, or a new one at the end, also when
    // an entry's key differs from it only in case (not with SetAppendAlways).
    std::pair<iterator, bool> emplace_spelling(LPCSTR key) {
        const auto found = m_index.find(key);
        if (found == m_index.end())
            return try_emplace(key);
        const size_t first = *found;
        const size_t spelled = SpelledSlot(first, key);
        if (m_slots[spelled]->first == key)
            return {{this, spelled}, false};
        const size_t slot = AppendSlot(key);
        m_indexed.push_back(false);
        JoinTwins(first, slot);
        return {{this, slot}, true};
    }

    iterator find(LPCSTR key) { return {this, SlotOf(key)}; }
    const_iterator find(LPCSTR key) const { return {this, SlotOf(key)}; }

    // Later entries move down one position, their order kept. An index entry
    // that names an earlier or later duplicate stays as it is. Answers the
    // entry that now holds the erased one's position.
    iterator erase(iterator position) {
        const size_t slot = position.m_slot;
        const std::optional<size_t> nextTwin = LeaveTwins(slot);
        if (m_indexed[slot]) {
            m_index.erase(slot);
            if (nextTwin) {
                m_index.insert(*nextTwin);
                m_indexed[*nextTwin] = true;
            }
        }
        m_indexed[slot] = false;
        const size_t next = PositionOf(slot);
        m_slots[slot].reset();
        AddCount(slot, -1);
        --m_size;
        if (m_slots.size() - m_size > m_size && m_slots.size() > kSqueezeFrom)
            Squeeze();
        return IteratorAt<false>(next);
    }

    // Room for count more entries, so that a long load grows in one step.
    void reserve(size_t count) {
        m_slots.reserve(m_slots.size() + count);
        m_indexed.reserve(m_indexed.size() + count);
        m_counts.reserve(m_counts.size() + count);
        m_index.reserve(m_index.size() + count);
    }

    void clear() {
        m_slots.clear();
        m_indexed.clear();
        m_counts.clear();
        m_index.clear();
        m_spellings.clear();
        m_twins.clear();
        m_size = 0;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Entry& at(size_t position) { return *m_slots[CheckedSlotAt(position)]; }
    const Entry& at(size_t position) const { return *m_slots[CheckedSlotAt(position)]; }
    iterator begin() { return IteratorAt<false>(0); }
    iterator end() { return {this, m_slots.size()}; }
    const_iterator begin() const { return IteratorAt<true>(0); }
    const_iterator end() const { return {this, m_slots.size()}; }

private:
    // Below this many slots empty ones are not worth a pass.
    static constexpr size_t kSqueezeFrom = 64;

    static size_t LowBit(size_t index) { return index & (~index + 1); }

    // The count-tree node of 1-based index covers the slots
    // (index - LowBit(index), index]; a new slot is live.
    size_t CountOfNewSlot(size_t index) const {
        return 1 + LiveBefore(index - 1) - LiveBefore(index - LowBit(index));
    }

    // Live entries among the first slots slots.
    size_t LiveBefore(size_t slots) const {
        size_t live = 0;
        for (size_t index = slots; index > 0; index -= LowBit(index))
            live += m_counts[index - 1];
        return live;
    }

    void AddCount(size_t slot, int change) {
        for (size_t index = slot + 1; index <= m_counts.size(); index += LowBit(index))
            m_counts[index - 1] += static_cast<size_t>(change);
    }

    // The position a slot's entry has (or the next live entry would have).
    size_t PositionOf(size_t slot) const { return LiveBefore(slot); }

    // The slot of the entry at position; the end slot past the last entry.
    size_t SlotAt(size_t position) const {
        if (position >= m_size)
            return m_slots.size();
        size_t index = 0;
        size_t step = std::bit_floor(m_counts.size());
        for (; step > 0; step >>= 1) {
            if (index + step <= m_counts.size() && m_counts[index + step - 1] <= position) {
                index += step;
                position -= m_counts[index - 1];
            }
        }
        return index;
    }

    size_t CheckedSlotAt(size_t position) const {
        if (position >= m_size)
            throw std::out_of_range("CIndexedMap::at");
        return SlotAt(position);
    }

    template <bool Const>
    Iterator<Const> IteratorAt(size_t position) const {
        using Map = std::conditional_t<Const, const CIndexedMap, CIndexedMap>;
        return {const_cast<Map*>(this), SlotAt(position)};
    }

    size_t NextLive(size_t slot) const {
        while (slot < m_slots.size() && !m_slots[slot])
            ++slot;
        return slot;
    }

    size_t SlotOf(LPCSTR key) const {
        auto found = m_index.find(key);
        return found == m_index.end() ? m_slots.size() : SpelledSlot(*found, key);
    }

    // A new live slot at the end; the caller indexes it.
    size_t AppendSlot(LPCSTR key) {
        const size_t slot = m_slots.size();
        m_slots.emplace_back(std::in_place, key, T{});
        m_counts.push_back(CountOfNewSlot(slot + 1));
        ++m_size;
        return slot;
    }

    // The twin of first's key spelled as key, else first.
    size_t SpelledSlot(size_t first, LPCSTR key) const {
        if (m_spellings.empty() || m_slots[first]->first == key)
            return first;
        const auto spelled = m_spellings.find(key);
        return spelled == m_spellings.end() ? first : spelled->second;
    }

    // slot becomes the last twin of the first's key.
    void JoinTwins(size_t first, size_t slot) {
        if (m_twins.count(first) == 0) {
            m_twins[first] = {first, first};
            m_spellings[m_slots[first]->first] = first;
        }
        const size_t last = m_twins[first].previous;
        m_twins[slot] = {last, first};
        m_twins[last].next = slot;
        m_twins[first].previous = slot;
        m_spellings[m_slots[slot]->first] = slot;
    }

    // Takes the slot out of its twins, if it has any; the twin after it. A
    // twin left alone is a plain entry again.
    std::optional<size_t> LeaveTwins(size_t slot) {
        const auto found = m_twins.find(slot);
        if (found == m_twins.end())
            return std::nullopt;
        const Twins links = found->second;
        m_twins.erase(found);
        m_spellings.erase(m_slots[slot]->first);
        m_twins[links.previous].next = links.next;
        m_twins[links.next].previous = links.previous;
        if (links.next == links.previous) {
            m_twins.erase(links.next);
            m_spellings.erase(m_slots[links.next]->first);
        }
        return links.next;
    }

    // Drops the empty slots; each entry's slot becomes its position.
    void Squeeze() {
        std::vector<size_t> moved(m_slots.size());
        size_t kept = 0;
        for (size_t slot = 0; slot < m_slots.size(); ++slot) {
            if (!m_slots[slot])
                continue;
            moved[slot] = kept;
            if (kept != slot) {
                m_slots[kept] = std::move(m_slots[slot]);
                m_indexed[kept] = m_indexed[slot];
            }
            ++kept;
        }
        m_slots.resize(kept);
        m_indexed.resize(kept);
        m_index.clear();
        for (size_t slot = 0; slot < kept; ++slot) {
            if (m_indexed[slot])
                m_index.insert(slot);
        }
        for (auto& [key, slot] : m_spellings)
            slot = moved[slot];
        std::unordered_map<size_t, Twins> twins;
        for (const auto& [slot, links] : m_twins)
            twins[moved[slot]] = {moved[links.previous], moved[links.next]};
        m_twins = std::move(twins);
        m_counts.resize(kept);
        for (size_t index = 1; index <= kept; ++index)
            m_counts[index - 1] = LowBit(index);
    }

    using Slots = std::vector<std::optional<Entry>>;

    // The index holds slot numbers and finds them by the keys the slots
    // hold, so that no key is kept twice; a key given as text is looked up
    // as it is. Hashed and compared without case.
    struct SlotKeys {
        const Slots* slots;
        const char* Key(size_t slot) const { return (*slots)[slot]->first.c_str(); }
        static const char* Key(const char* key) { return key; }
    };
    struct SlotHash : SlotKeys {
        using is_transparent = void;
        template <class K>
        size_t operator()(const K& key) const {
            return CaseBlindHash()(this->Key(key));
        }
    };
    struct SlotEqual : SlotKeys {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& first, const B& second) const {
            return case_blind::Compare(this->Key(first), this->Key(second)) == 0;
        }
    };
    using Index = std::unordered_set<size_t, SlotHash, SlotEqual>;
    // A twin's neighbours in the ring of its key's twins.
    struct Twins {
        size_t previous;
        size_t next;
    };

    Slots m_slots;
    // Per slot, whether the index names it: not for an empty slot, a twin
    // after the first, nor for a duplicate that a later entry of its key
    // displaced.
    std::vector<char> m_indexed;
    // The count tree (1-based, stored from 0): live slots per node.
    std::vector<size_t> m_counts;
    Index m_index{0, SlotHash{{&m_slots}}, SlotEqual{{&m_slots}}};
    // Only while keys have twins: each twin's slot by its exact spelling, and
    // its ring.
    std::unordered_map<std::string, size_t> m_spellings;
    std::unordered_map<size_t, Twins> m_twins;
    size_t m_size = 0;
    bool m_appendAlways = false;
};
