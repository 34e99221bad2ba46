#include "DescriptorImage.h"
#include "MemberIds.h"
#include "ModelFixture.h"
#include "model/PlatformInfo.h"

// The platform mask lives in the descriptor head: HighPart at 54, LowPart at 58.
class PlatformInfoTest : public ModelTest {
protected:
    CRef<CPlatformInfo> platform = NewPlatformInfo();

    CRef<CPlatformInfo> NewPlatformInfo() { return CRef<CPlatformInfo>::Adopt(new CPlatformInfo(*cabinet)); }
    static std::vector<BYTE> Save(CPlatformInfo& info) {
        return BuildDescriptorImage([&](CMediaDir& builder) { EXPECT_EQ(0u, info.WriteRecord(builder)); });
    }
};

TEST_F(PlatformInfoTest, MembersAnswerTheirNames) {
    ExpectMemberIds(platform.Get(), {{u"LowPart", 0}, {u"HighPart", 1}, {u"XCABEngine", 1000}, {u"Parent", 1001},
                                     {u"CABFile", 1002}});
    EXPECT_EQ(_variant_t(LONG(0)), ComGet(platform.Get(), 0));
    EXPECT_EQ(_variant_t(LONG(0)), ComGet(platform.Get(), 1));
}

struct PlatformMask {
    LONG low;
    LONG high;
};

void PrintTo(const PlatformMask& mask, std::ostream* out) { *out << mask.low << ' ' << mask.high; }

class PlatformMaskTest : public PlatformInfoTest, public ::testing::WithParamInterface<PlatformMask> {};

TEST_P(PlatformMaskTest, PartsAreStoredInTheHeadAndLoadedBack) {
    ComPut(platform.Get(), 0, GetParam().low);
    ComPut(platform.Get(), 1, GetParam().high);
    const std::vector<BYTE> image = Save(*platform);
    EXPECT_EQ(DWORD(GetParam().low), LoadLE<DWORD>(image.data() + 58));
    EXPECT_EQ(DWORD(GetParam().high), LoadLE<DWORD>(image.data() + 54));

    CRef<CPlatformInfo> loaded = NewPlatformInfo();
    loaded->Load(ViewOf(image));
    EXPECT_EQ(_variant_t(GetParam().low), ComGet(loaded.Get(), 0));
    EXPECT_EQ(_variant_t(GetParam().high), ComGet(loaded.Get(), 1));
    EXPECT_EQ(image, Save(*loaded));
}

INSTANTIATE_TEST_SUITE_P(Masks, PlatformMaskTest,
                         ::testing::Values(PlatformMask{osIndependent, 0}, PlatformMask{osWinXP, 5},
                                           PlatformMask{cpuIntel | osWinServer2003, LONG(0x80000000)},
                                           PlatformMask{-1, -1}));
