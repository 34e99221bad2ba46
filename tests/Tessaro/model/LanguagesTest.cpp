/*
 * Checks an ordered list of 32-bit language identifiers, both as automation members and as bytes
 * in a descriptor image. Scripted calls change the list, and Listed reads it back through Count
 * and Item. Save turns a list into an image and Load fills a separate list from one, so the
 * storage tests can compare values, compare bytes or alter the image in between. Failures are
 * expected as engine error numbers, with the list left as it was.
 */
#include "DescriptorImage.h"
#include "MemberIds.h"
#include "ModelFixture.h"
#include "StreamBytes.h"
#include "model/Languages.h"

#include <vector>

namespace {

enum : DISPID { idItemDefault = 0, idCount = 1, idAdd = 2, idRemove = 3, idItem = 4, idRemoveAll = 6 };

}  // namespace

// The language list as a script reaches it, stored in the descriptor head as
// a save stores it: the count at 48, the identifiers' array at 50.
class LanguagesTest : public ModelTest {
protected:
    // The base class members are built first, so cabinet exists here and outlives the list that
    // refers to it.
    CRef<CLanguages> languages = CRef<CLanguages>::Adopt(new CLanguages(*cabinet));

    // Takes numbers and hides the inherited AddAll, which takes names.
    void AddAll(std::initializer_list<int32_t> identifiers) {
        for (int32_t identifier : identifiers)
            ComMethod(languages.Get(), idAdd, LONG(identifier));
    }
    std::vector<LONG> Listed() {
        std::vector<LONG> listed;
        const LONG count = ComGet(languages.Get(), idCount);
        // Positions start at 1, so the last valid one equals the count.
        for (LONG i = 1; i <= count; ++i)
            listed.push_back(ComGet(languages.Get(), idItem, i));
        return listed;
    }
    static std::vector<BYTE> Save(CLanguages& list) {
        return BuildDescriptorImage([&](CMediaDir& builder) {
            // The array is written first because its offset is needed for the head.
            const DWORD identifiers = list.WriteRecord(builder);
            // The cast would turn a count of 65536 into 0, so a list that long has to be refused
            // by WriteRecord before this point.
            builder.Set(0, CABDescriptor::LanguageCount, static_cast<WORD>(list.GetCount()));
            builder.Set(0, CABDescriptor::Languages, identifiers);
        });
    }
    CRef<CLanguages> Load(const std::vector<BYTE>& image) {
        // A new list on the same cabinet, so nothing in the result can come from languages itself.
        CRef<CLanguages> loaded = CRef<CLanguages>::Adopt(new CLanguages(*cabinet));
        loaded->Load(ViewOf(image));
        return loaded;
    }
};

TEST_F(LanguagesTest, MembersAnswerTheirNames) {
    // "Item" and "_Item" have different DISPIDs, 4 and 0, though both look up by position.
    ExpectMemberIds(languages.Get(), {{u"Count", idCount}, {u"Add", idAdd}, {u"Remove", idRemove},
                                      {u"Item", idItem}, {u"_Item", idItemDefault}, {u"RemoveAll", idRemoveAll},
                                      {u"XCABEngine", 1000}, {u"Parent", 1001}, {u"CABFile", 1002},
                                      {u"Report", 1006}});
}

TEST_F(LanguagesTest, ListKeepsOrderAndDuplicates) {
    // Identifiers are kept as given, with no check that they name a language: a repeated 9, the
    // largest LONG and a negative value all stay.
    AddAll({English, German, French_Standard, English, 0x7FFFFFFF, -1});
    EXPECT_EQ((std::vector<LONG>{9, 7, 1036, 9, 0x7FFFFFFF, -1}), Listed());
    EXPECT_EQ(_variant_t(LONG(9)), ComGet(languages.Get(), idItemDefault, LONG(1))) << "the default value is Item";
    EXPECT_EQ(_variant_t(LONG(-1)), ComGet(languages.Get(), idItemDefault, LONG(6)));

    // Remove goes by position, not by identifier: the first 9 leaves and the later one stays. That
    // leaves five entries, so position 5 is now the -1.
    ComMethod(languages.Get(), idRemove, LONG(1));
    EXPECT_EQ((std::vector<LONG>{7, 1036, 9, 0x7FFFFFFF, -1}), Listed()) << "later ones move down";
    ComMethod(languages.Get(), idRemove, LONG(5));
    EXPECT_EQ((std::vector<LONG>{7, 1036, 9, 0x7FFFFFFF}), Listed());
    ComMethod(languages.Get(), idRemoveAll);
    EXPECT_EQ(_variant_t(LONG(0)), ComGet(languages.Get(), idCount));
    EXPECT_THROW(ComPut(languages.Get(), idCount, LONG(3)), _com_error) << "Count is read-only";
}

struct BadIndex {
    DISPID member;
    LONG index;
    // The index as the error message must spell it.
    const char* shown;
};

void PrintTo(const BadIndex& bad, std::ostream* out) { *out << "member " << bad.member << " index " << bad.index; }

class LanguagesIndexTest : public LanguagesTest, public ::testing::WithParamInterface<BadIndex> {};

// A position outside 1..Count names itself in the message and changes nothing.
TEST_P(LanguagesIndexTest, PositionsOutsideTheListAreNotFound) {
    AddAll({9, 7, 1036});
    const BadIndex& bad = GetParam();
    const auto [number, message] = Failure([&] { ComMethod(languages.Get(), bad.member, bad.index); });
    EXPECT_EQ(errItemNotInCollection, number);
    // Each case runs on a list of three, so 4 is the first position past the end.
    EXPECT_EQ(CString("Item not found in the collection: '") + bad.shown + "'", message);
    EXPECT_EQ("Languages", Text(ComGet(error.Get(), 3))) << "the error object's Source";
    EXPECT_EQ((std::vector<LONG>{9, 7, 1036}), Listed());
}

// The last index is the smallest LONG. Subtracting 1 from it to get a 0-based position would
// overflow, so the range has to be checked on the index as given.
INSTANTIATE_TEST_SUITE_P(Members, LanguagesIndexTest,
                         ::testing::Values(BadIndex{idItem, 0, "0"}, BadIndex{idItem, 4, "4"},
                                           BadIndex{idItemDefault, -1, "-1"}, BadIndex{idRemove, 0, "0"},
                                           BadIndex{idRemove, 4, "4"},
                                           BadIndex{idRemove, LONG(0x80000000), "-2147483648"}));

TEST_F(LanguagesTest, ListIsStoredAndLoadedInOrder) {
    AddAll({9, 7, 1036, 9, -2});
    const std::vector<BYTE> image = Save(*languages);
    const CRecordView descriptor = ViewOf(image);
    ASSERT_EQ(5, descriptor.Get(CABDescriptor::LanguageCount));
    const CRecordView stored = descriptor.Table(CABDescriptor::Languages, 5, kLanguageSize);
    // Each identifier takes four bytes, low byte first: 1036 is 0x040C and becomes 0C 04 00 00,
    // and -2 becomes FE FF FF FF. Five of them make the 20 bytes.
    EXPECT_EQ(Hex("09 00 00 00 07 00 00 00 0C 04 00 00 09 00 00 00 FE FF FF FF"), Bytes(stored.Bytes(0, 20), stored.Bytes(0, 20) + 20));

    CRef<CLanguages> loaded = Load(image);
    // Listed reads languages, so the loaded list is put in its place.
    languages = loaded;
    EXPECT_EQ((std::vector<LONG>{9, 7, 1036, 9, -2}), Listed());
    EXPECT_EQ(image, Save(*loaded));
}

TEST_F(LanguagesTest, AnEmptyListStoresNoArray) {
    const std::vector<BYTE> image = Save(*languages);
    const CRecordView descriptor = ViewOf(image);
    EXPECT_EQ(0, descriptor.Get(CABDescriptor::LanguageCount));
    // An offset of 0 says that there is no array.
    EXPECT_EQ(0u, descriptor.Get(CABDescriptor::Languages));
    EXPECT_EQ(0, Load(image)->GetCount());
}

// The head counts the identifiers in 16 bits: a longer list fails the save
// instead of reloading cut.
TEST_F(LanguagesTest, AListLongerThanItsCountFailsTheSave) {
    // 65535 is the largest count that 16 bits hold, and it must still survive a save and load.
    for (int i = 0; i < 0xFFFF; ++i)
        languages->Add(i);
    const std::vector<BYTE> image = Save(*languages);
    EXPECT_EQ(0xFFFF, Load(image)->GetCount());

    // One more makes 0x10000, whose low 16 bits are 0: stored that way, the list would reload as
    // empty.
    languages->Add(English);
    try {
        Save(*languages);
        FAIL() << "65536 languages were stored";
    } catch (const _Error& failure) {
        EXPECT_EQ(errInvalidArgument, failure.Number);
    }
    // The failed save leaves the list complete in memory.
    EXPECT_EQ(0x10000, languages->GetCount());
}

TEST_F(LanguagesTest, ACountPastTheDescriptorIsACorruptCabinet) {
    AddAll({9, 7});
    std::vector<BYTE> image = Save(*languages);
    // The stored array has two identifiers, while the altered count asks for 65535 of them, or
    // 262140 bytes.
    StoreLE<WORD>(image.data() + CABDescriptor::LanguageCount.at, 0xFFFF);
    try {
        Load(image);
        FAIL() << "identifiers were read past the descriptor";
    } catch (const _Error& failure) {
        EXPECT_EQ(errCABCorrupted, failure.Number);
    }
}
