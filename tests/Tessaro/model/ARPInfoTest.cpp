#include "MemberIds.h"
#include "SingleRecordTest.h"
#include "model/ARPInfo.h"

#include <vector>

namespace {

constexpr DISPID kFirstText = 1;   // URLInfoAbout .. DisplayIcon: 1-8
constexpr DISPID kFirstFlag = 9;   // NoModifyBtn .. SystemComponent: 9-13
constexpr DWORD kFlagCount = 5;

}  // namespace

// The Add/Remove Programs record, whose offset a save keeps at descriptor 650.
class ARPInfoTest : public SingleRecordTest<CARPInfo, CABDescriptor::ARPInfo, ARPRecord::Size> {
protected:
    // The five flags as got through Invoke, bit i for DISPID 9 + i.
    static WORD Flags(CARPInfo& arp) {
        WORD flags = 0;
        for (DWORD i = 0; i < kFlagCount; ++i) {
            const _variant_t flag = ComGet(&arp, kFirstFlag + DISPID(i));
            EXPECT_EQ(VT_BOOL, flag.vt);
            if (flag.boolVal != VARIANT_FALSE)
                flags = WORD(flags | (1u << i));
        }
        return flags;
    }
    static WORD StoredFlags(const std::vector<BYTE>& image) { return RecordOf(image).Get(ARPRecord::Flags); }
};

TEST_F(ARPInfoTest, MembersAnswerTheirNames) {
    ExpectMemberIds(info.Get(), {{u"URLInfoAbout", 1}, {u"Contact", 2}, {u"HelpLink", 3}, {u"HelpTelephone", 4},
                                 {u"Readme", 5}, {u"URLUpdateInfo", 6}, {u"Comments", 7}, {u"DisplayIcon", 8},
                                 {u"NoModifyBtn", 9}, {u"NoRemoveBtn", 10}, {u"CombinedBtns", 11},
                                 {u"NoRepairBtn", 12}, {u"SystemComponent", 13}, {u"XCABEngine", 1000},
                                 {u"Parent", 1001}, {u"CABFile", 1002}, {u"Report", 1006}});
}

TEST_F(ARPInfoTest, TextsAreStoredInOrderAndLoadedBack) {
    const char* texts[ARPRecord::TextCount] = {"http://about", "Ann", "http://help", "555-0100",
                                               "readme.txt", "http://update", "", "app.ico,0"};
    for (DWORD i = 0; i < ARPRecord::TextCount; ++i) {
        EXPECT_EQ("", Text(ComGet(info.Get(), kFirstText + DISPID(i)))) << "new texts are empty";
        ComPut(info.Get(), kFirstText + DISPID(i), texts[i]);
    }
    const std::vector<BYTE> image = Save(*info);
    const CRecordView record = RecordOf(image);
    for (DWORD i = 0; i < ARPRecord::TextCount; ++i)
        EXPECT_STREQ(texts[i], record.String(ARPRecord::Texts[i])) << i;

    CRef<CARPInfo> loaded = Load(image);
    for (DWORD i = 0; i < ARPRecord::TextCount; ++i)
        EXPECT_EQ(texts[i], Text(ComGet(loaded.Get(), kFirstText + DISPID(i)))) << i;
    EXPECT_EQ(image, Save(*loaded));
}

// A flag's put stores TRUE for any non-zero value.
TEST_F(ARPInfoTest, FlagsAreStoredAsTheirBits) {
    EXPECT_EQ(0, StoredFlags(Save(*info))) << "new information stores 0";
    ComPut(info.Get(), 10, LONG(5));
    ComPut(info.Get(), 13, "True");
    EXPECT_EQ(0x0012, Flags(*info));
    EXPECT_EQ(0x0012, StoredFlags(Save(*info)));
    ComPut(info.Get(), 9, true);
    ComPut(info.Get(), 10, LONG(0));
    EXPECT_EQ(0x0011, StoredFlags(Save(*info)));
}

struct LoadedFlags {
    WORD stored;
    WORD flags;       // the five flags after loading
    WORD rewritten;   // the word written back after NoModifyBtn is set
};

void PrintTo(const LoadedFlags& flags, std::ostream* out) { *out << "stored " << flags.stored; }

class ARPFlagsTest : public ARPInfoTest, public ::testing::WithParamInterface<LoadedFlags> {};

// Bits 0-4 follow the flags; bits 5-15 are kept as loaded.
TEST_P(ARPFlagsTest, LoadedFlagsAndKeptBitsAreWrittenBack) {
    std::vector<BYTE> image = Save(*info);
    StoreLE<WORD>(image.data() + RecordOf(image).GetOffset() + ARPRecord::Flags.at, GetParam().stored);
    CRef<CARPInfo> loaded = Load(image);
    EXPECT_EQ(GetParam().flags, Flags(*loaded));
    EXPECT_EQ(GetParam().stored, StoredFlags(Save(*loaded)));
    EXPECT_EQ(image, Save(*loaded));

    ComPut(loaded.Get(), 9, true);
    EXPECT_EQ(GetParam().rewritten, StoredFlags(Save(*loaded)));
}

INSTANTIATE_TEST_SUITE_P(Words, ARPFlagsTest,
                         ::testing::Values(LoadedFlags{0x0000, 0x00, 0x0001}, LoadedFlags{0x00A1, 0x01, 0x00A1},
                                           LoadedFlags{0x00A0, 0x00, 0x00A1}, LoadedFlags{0xFFFE, 0x1E, 0xFFFF},
                                           LoadedFlags{0x001F, 0x1F, 0x001F}));

class ARPInfoVersionTest : public ARPInfoTest, public ::testing::WithParamInterface<std::pair<DWORD, bool>> {};

// Only cabinets of ver95 and later store the information.
TEST_P(ARPInfoVersionTest, FormatsFromVer95LoadTheRecord) {
    const auto [format, loads] = GetParam();
    ComPut(info.Get(), 2, "Ann");
    ComPut(info.Get(), 12, true);
    std::vector<BYTE> image = Save(*info);
    CRef<CARPInfo> loaded = LoadIn(format, image);
    EXPECT_EQ(loads ? "Ann" : "", Text(ComGet(loaded.Get(), 2)));
    EXPECT_EQ(loads ? 0x08 : 0x00, Flags(*loaded));

    StoreLE<DWORD>(image.data() + CABDescriptor::ARPInfo.at, 0);
    EXPECT_EQ("", Text(ComGet(LoadIn(format, image).Get(), 2))) << "no record, starting values";
}

INSTANTIATE_TEST_SUITE_P(Formats, ARPInfoVersionTest,
                         ::testing::Values(std::pair{DWORD(ver60), false}, std::pair{DWORD(ver70), false},
                                           std::pair{DWORD(ver95 - 1), false}, std::pair{DWORD(ver95), true}));
