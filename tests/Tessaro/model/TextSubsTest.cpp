#include "DescriptorImage.h"
#include "MemberIds.h"
#include "ModelFixture.h"
#include "model/TextSubs.h"

#include <vector>

namespace {

enum : DISPID { idValue = 0, idType = 1, idName = 2 };
enum : DISPID { idItem = 0, idNewEnum = -4, idCount = 1003, idRemove = 1004, idAdd = 1005 };

}  // namespace

// Text substitutions as a script reaches them, stored as a save stores them:
// the hash table whose offset the descriptor head keeps at 634.
class TextSubsTest : public ModelTest {
protected:
    CRef<CTextSubs> textSubs = NewTextSubs();

    CRef<CTextSubs> NewTextSubs() { return CRef<CTextSubs>::Adopt(new CTextSubs(*cabinet)); }
    IDispatch* Add(CTextSubs& collection, const char* name, const char* value = nullptr, LONG type = 0) {
        IDispatch* added = Object(ComMethod(&collection, idAdd, name));
        if (value != nullptr)
            ComPut(added, idValue, value);
        if (type != 0)
            ComPut(added, idType, type);
        return added;
    }
    static std::vector<CString> Names(CTextSubs& collection) {
        std::vector<CString> names;
        const LONG count = ComGet(&collection, idCount);
        for (LONG i = 1; i <= count; ++i)
            names.push_back(Text(ComGet(Object(ComGet(&collection, idItem, i)), idName)));
        return names;
    }
    static std::vector<BYTE> Save(CTextSubs& collection) {
        return BuildDescriptorImage(
            [&](CMediaDir& builder) { builder.Set(0, CABDescriptor::TextSubs, collection.WriteTable(builder)); });
    }
    CRef<CTextSubs> Load(const std::vector<BYTE>& image) {
        CRef<CTextSubs> loaded = NewTextSubs();
        loaded->LoadTable(ViewOf(image), CABDescriptor::TextSubs, 0);
        return loaded;
    }
    static CRecordView TableOf(const std::vector<BYTE>& image) {
        return ViewOf(image).Record(CABDescriptor::TextSubs, TextSubTable::Size);
    }
};

TEST_F(TextSubsTest, MembersAnswerTheirNames) {
    IDispatch* textSub = Add(*textSubs, "Name");
    ExpectMemberIds(textSub, {{u"Value", idValue}, {u"Type", idType}, {u"Name", idName}, {u"XCABEngine", 1000},
                              {u"Parent", 1001}, {u"CABFile", 1002}, {u"Report", 1006}});
    ExpectMemberIds(textSubs.Get(), {{u"Item", idItem}, {u"_NewEnum", idNewEnum}, {u"Count", idCount},
                                     {u"Remove", idRemove}, {u"Add", idAdd}, {u"Parent", 1001}});
}

TEST_F(TextSubsTest, ANewSubstitutionIsPredefinedAndEmpty) {
    IDispatch* textSub = Add(*textSubs, "InstallDir");
    EXPECT_EQ(_variant_t(LONG(textsubPredefind)), ComGet(textSub, idType));
    EXPECT_EQ("", Text(ComGet(textSub, idValue)));
    EXPECT_EQ("InstallDir", Text(ComGet(textSub, idName)));
    EXPECT_THROW(ComPut(textSub, idName, "Other"), _com_error) << "Name is read-only";
    EXPECT_EQ(textSubs.Get(), Object(ComGet(textSub, 1001)));

    ComPut(textSub, idValue, "C:\\Program Files");
    ComPut(textSub, idType, LONG(textsubEnvVar));
    EXPECT_EQ("C:\\Program Files", Text(ComGet(textSub, idValue)));
    EXPECT_EQ(_variant_t(LONG(textsubEnvVar)), ComGet(textSub, idType));

    IDispatchPtr report(Object(ComGet(textSub, 1006)));
    EXPECT_EQ("", Text(ComGet(report, 0)));
    EXPECT_EQ("", Text(ComGet(report, 1)));
}

TEST_F(TextSubsTest, RecordsAndTableFollowTheStoredForm) {
    Add(*textSubs, "A", "alpha", textsubRegistry);
    const std::vector<BYTE> image = Save(*textSubs);
    const CRecordView table = TableOf(image);
    EXPECT_EQ(1u, table.Get(TextSubTable::Count));
    for (DWORD bucket = 0; bucket < kHashBuckets; ++bucket) {
        if (bucket != 'A') {
            EXPECT_EQ(0u, table.Get(TableEntry(1 + bucket))) << bucket;
        }
    }
    const CRecordView node = table.RecordAt(table.Get(TableEntry(1 + 'A')), HashNode::Size);
    EXPECT_STREQ("A", node.String(HashNode::Key));
    EXPECT_EQ(0u, node.Get(HashNode::Next));
    const CRecordView record = node.Record(HashNode::Value, TextSubRecord::Size);
    EXPECT_STREQ("A", record.String(TextSubRecord::Name));
    EXPECT_EQ(DWORD(textsubRegistry), record.Get(TextSubRecord::Type));
    EXPECT_STREQ("alpha", record.String(TextSubRecord::Value));
}

// Names in buckets of their own, added in bucket order, come back in the same
// order and save to the same bytes.
TEST_F(TextSubsTest, SubstitutionsRoundTripByteForByte) {
    Add(*textSubs, "Unset");
    Add(*textSubs, "ProgramFolder", "C:\\Programs\\Tool", textsubEnvVar);
    Add(*textSubs, "A", "alpha", textsubRegistry);
    Add(*textSubs, "B", "", textsubStd);
    const std::vector<BYTE> image = Save(*textSubs);

    CRef<CTextSubs> loaded = Load(image);
    EXPECT_EQ((std::vector<CString>{"Unset", "ProgramFolder", "A", "B"}), Names(*loaded));
    for (const auto& [name, textSub] : textSubs->GetItems()) {
        SCOPED_TRACE(name);
        IDispatch* copy = Object(ComGet(loaded.Get(), idItem, name.c_str()));
        EXPECT_EQ(ComGet(textSub.Get(), idValue), ComGet(copy, idValue));
        EXPECT_EQ(ComGet(textSub.Get(), idType), ComGet(copy, idType));
    }
    EXPECT_EQ(image, Save(*loaded));
}

struct HashOrder {
    std::vector<const char*> added;
    std::vector<CString> reloaded;
};

void PrintTo(const HashOrder& order, std::ostream* out) {
    for (const char* name : order.added)
        *out << name << ' ';
}

class TextSubsHashOrderTest : public TextSubsTest, public ::testing::WithParamInterface<HashOrder> {};

// By bucket (the sum of the name's bytes as signed values, modulo 71), and
// within a bucket the substitution saved last first.
TEST_P(TextSubsHashOrderTest, SubstitutionsReloadInHashOrder) {
    for (const char* name : GetParam().added)
        Add(*textSubs, name);
    EXPECT_EQ(GetParam().reloaded, Names(*Load(Save(*textSubs))));
}

INSTANTIATE_TEST_SUITE_P(
    Names, TextSubsHashOrderTest,
    ::testing::Values(HashOrder{{"A", "B"}, {"A", "B"}}, HashOrder{{"B", "A"}, {"A", "B"}},
                      // 'A' + 'G' = 136, bucket 65 as 'A' alone.
                      HashOrder{{"A", "AG"}, {"AG", "A"}}, HashOrder{{"AG", "B", "A"}, {"A", "AG", "B"}},
                      // U+00E9 is C3 A9, -61 and -87 as signed bytes: 65 - 148 kept
                      // in 16 bits is 65453, bucket 62, before A's.
                      HashOrder{{"A", "A\xC3\xA9"}, {"A\xC3\xA9", "A"}}));

TEST_F(TextSubsTest, NoSubstitutionsStoreAnEmptyTable) {
    const std::vector<BYTE> image = Save(*textSubs);
    const CRecordView table = TableOf(image);
    EXPECT_EQ(TextSubTable::Size, table.GetSize());
    EXPECT_EQ(288u, TextSubTable::Size);
    const BYTE* bytes = table.Bytes(0, TextSubTable::Size);
    EXPECT_EQ(std::vector<BYTE>(TextSubTable::Size, 0), std::vector<BYTE>(bytes, bytes + TextSubTable::Size));
    EXPECT_EQ(0, Load(image)->GetCount());
}

// Loading walks the buckets; the stored count is not consulted.
TEST_F(TextSubsTest, LoadingIgnoresTheStoredCount) {
    Add(*textSubs, "A");
    Add(*textSubs, "B");
    for (DWORD count : {0u, 1u, 0xFFFFFFFFu}) {
        std::vector<BYTE> image = Save(*textSubs);
        StoreLE<DWORD>(image.data() + TableOf(image).GetOffset(), count);
        EXPECT_EQ((std::vector<CString>{"A", "B"}), Names(*Load(image))) << count;
    }
}

// A chain that names a substitution twice keeps the first it meets.
TEST_F(TextSubsTest, ANameAlreadyLoadedIsSkipped) {
    Add(*textSubs, "A", "first");
    Add(*textSubs, "AG", "second");
    std::vector<BYTE> image = Save(*textSubs);
    // The chain of bucket 65 holds AG, then A: give A's record AG's name.
    const CRecordView table = TableOf(image);
    const CRecordView head = table.RecordAt(table.Get(TableEntry(1 + 'A')), HashNode::Size);
    const CRecordView tail = head.Record(HashNode::Next, HashNode::Size);
    const DWORD secondName = head.Record(HashNode::Value, TextSubRecord::Size).Get(TextSubRecord::Name);
    const DWORD firstRecord = tail.Get(HashNode::Value);
    StoreLE<DWORD>(image.data() + firstRecord + TextSubRecord::Name.at, secondName);

    CRef<CTextSubs> loaded = Load(image);
    ASSERT_EQ((std::vector<CString>{"AG"}), Names(*loaded));
    EXPECT_EQ("second", Text(ComGet(Object(ComGet(loaded.Get(), idItem, LONG(1))), idValue)));
}
