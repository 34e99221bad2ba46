// The cabinet object as a script reaches it: its members and their DISPIDs,
// a new cabinet's state, the fields read and written as they are, the GUIDs
// and the media password with their refusals, and its report.
#include "MemberIds.h"
#include "ModelFixture.h"

#include "ReportStrings.h"
#include "EngineStrings.h"
#include "model/CABFile.h"

#include <string>

namespace {

class CABFileTest : public ModelTest {
protected:
    IDispatch* Cabinet() { return cabinet->GetIDispatch(FALSE); }
    CString GUID(int16_t index) { return Text(Get(Cabinet(), u"GUID", index)); }
    // The engine error number and the error object's source of a failing call.
    template <class Work>
    std::pair<int, CString> Refusal(Work work) {
        const int number = Failure(work).first;
        return {number, Text(ComGet(error->GetIDispatch(FALSE), 3))};
    }
};

TEST_F(CABFileTest, MembersAnswerTheirDispids) {
    ExpectMemberIds(Cabinet(), {{u"Style", 1}, {u"FileGroups", 2}, {u"Name", 3}, {u"Path", 4}, {u"TextSubs", 6},
                                {u"Languages", 9}, {u"PlatformInfo", 10}, {u"Version", 11}, {u"Report", 12},
                                {u"NewPassword", 15}, {u"GUID", 16}, {u"ProductName", 17}, {u"EngineVersionMS", 18},
                                {u"EngineVersionLS", 19}, {u"EngineURL", 20}, {u"MediaInfo", 21},
                                {u"EngineOption", 22}, {u"ARPInfo", 23}, {u"XCABEngine", 1000}, {u"Parent", 1001}});
}

TEST_F(CABFileTest, AnswersItsInterfaceAndTheEventContainer) {
    IUnknown* found = nullptr;
    ASSERT_EQ(cabinet->QueryInterface(IID_ICABFile, reinterpret_cast<void**>(&found)), S_OK);
    EXPECT_EQ(found, Cabinet());
    found->Release();
    ASSERT_EQ(cabinet->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&found)), S_OK);
    found->Release();
}

TEST_F(CABFileTest, ANewCabinetIsEmptyAndUnnamed) {
    EXPECT_EQ(Text(Get(Cabinet(), u"Name")), "");
    EXPECT_EQ(Text(Get(Cabinet(), u"Path")), "");
    EXPECT_EQ(static_cast<LONG>(Get(Cabinet(), u"Version")), 0);
    EXPECT_EQ(static_cast<LONG>(Get(Cabinet(), u"Style")), 0);
    EXPECT_EQ(Text(Get(Cabinet(), u"EngineURL")), EngineString(IDS_DEFAULT_ENGINE_URL));
    for (int16_t index = guidProject; index <= guidCAB; ++index)
        EXPECT_EQ(GUID(index), "00000000-0000-0000-0000-000000000000");
    for (const char16_t* collection : {u"FileGroups", u"TextSubs", u"Languages"})
        EXPECT_EQ(static_cast<LONG>(Get(Object(Get(Cabinet(), collection)), u"Count")), 0) << CString(collection);
    EXPECT_EQ(Object(Get(Cabinet(), u"Parent")), engine->GetIDispatch(FALSE));
}

// Each child is the cabinet's one object, and the cabinet is its parent.
TEST_F(CABFileTest, ChildrenAreTheCabinetsOwn) {
    for (const char16_t* child : {u"FileGroups", u"TextSubs", u"Languages", u"PlatformInfo", u"MediaInfo", u"ARPInfo"}) {
        const _variant_t first = Get(Cabinet(), child);
        const _variant_t second = Get(Cabinet(), child);
        EXPECT_EQ(Object(first), Object(second)) << CString(child);
        EXPECT_EQ(Object(Get(Object(first), u"Parent")), Cabinet()) << CString(child);
    }
}

TEST_F(CABFileTest, ReadOnlyMembersRefuseAPut) {
    for (const char16_t* member : {u"FileGroups", u"Name", u"Path", u"Version", u"Report", u"MediaInfo"}) {
        const auto [number, message] = Failure([&] { ComPut(Cabinet(), IdOf(Cabinet(), member), I4(1)); });
        EXPECT_EQ(message, "Unable to write read-only property.") << CString(member);
    }
}

struct FieldCase {
    const char16_t* member;
    _variant_t value;
};

class CABFileFieldTest : public CABFileTest, public ::testing::WithParamInterface<FieldCase> {};

// Taken as given, with no check.
TEST_P(CABFileFieldTest, ReadsBackWhatWasWritten) {
    ComPut(Cabinet(), IdOf(Cabinet(), GetParam().member), GetParam().value);
    EXPECT_EQ(Get(Cabinet(), GetParam().member), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Fields, CABFileFieldTest,
                         ::testing::Values(FieldCase{u"Style", I4(-7)}, FieldCase{u"ProductName", _variant_t("Tool")},
                                           FieldCase{u"EngineVersionMS", I4(0x00090005)},
                                           FieldCase{u"EngineVersionLS", I4(-1)},
                                           FieldCase{u"EngineOption", I4(3)},
                                           FieldCase{u"EngineURL", _variant_t("no address at all")}));

TEST_F(CABFileTest, AGUIDIsWrittenInEitherCaseAndReadInLowerCase) {
    ComPut(Cabinet(), 16, int16_t{guidBuild}, "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
    EXPECT_EQ(GUID(guidBuild), "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
    EXPECT_EQ(GUID(guidProject), "00000000-0000-0000-0000-000000000000");
}

struct GUIDRefusal {
    const char* name;
    bool put;
    int16_t index;
    const char* text;
    int number;
    const char* source;
};

void PrintTo(const GUIDRefusal& c, std::ostream* out) { *out << c.name; }

class CABFileGUIDRefusalTest : public CABFileTest, public ::testing::WithParamInterface<GUIDRefusal> {};

TEST_P(CABFileGUIDRefusalTest, IsRefused) {
    const GUIDRefusal& c = GetParam();
    const auto [number, source] = Refusal([&] {
        if (c.put)
            ComPut(Cabinet(), 16, c.index, c.text);
        else
            ComGet(Cabinet(), 16, c.index);
    });
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(GUID(guidRelease), "00000000-0000-0000-0000-000000000000");
}

constexpr const char* kValidGUID = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";

INSTANTIATE_TEST_SUITE_P(
    Cases, CABFileGUIDRefusalTest,
    ::testing::Values(GUIDRefusal{"GetBelowRange", false, -1, "", errInvalidArgument, "GetGUID"},
                      GUIDRefusal{"GetAboveRange", false, 5, "", errInvalidArgument, "GetGUID"},
                      GUIDRefusal{"PutAboveRange", true, 5, kValidGUID, errInvalidArgument, "SetGUID"},
                      GUIDRefusal{"PutTheCabinetsOwn", true, guidCAB, kValidGUID, errGUIDReadOnly, "SetGUID"},
                      GUIDRefusal{"PutWithBraces", true, guidRelease, "{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}",
                                  errInvalidGUID, "SetGUID"},
                      GUIDRefusal{"PutNoGUID", true, guidRelease, "release", errInvalidGUID, "SetGUID"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CABFileTest, AnInvalidGUIDNamesItsIndex) {
    EXPECT_EQ(Failure([&] { ComPut(Cabinet(), 16, int16_t{guidMedia}, "x"); }).second, "Invalid GUID 2 format");
}

TEST_F(CABFileTest, NewPasswordNeedsTheOldOneAndAtMost256Characters) {
    const std::string longest(256, 'p');
    ComMethod(Cabinet(), 15, "", longest.c_str());
    EXPECT_EQ(cabinet->GetMediaPassword(), longest.c_str());
    EXPECT_EQ(Refusal([&] { ComMethod(Cabinet(), 15, "", "other"); }),
              (std::pair<int, CString>{errMediaPassword, "NewPassword"}));
    EXPECT_EQ(Refusal([&] { ComMethod(Cabinet(), 15, longest.c_str(), (longest + "q").c_str()); }),
              (std::pair<int, CString>{errInvalidArgument, "NewPassword"}));
    EXPECT_EQ(cabinet->GetMediaPassword(), longest.c_str());
    ComMethod(Cabinet(), 15, longest.c_str(), "");
    EXPECT_EQ(cabinet->GetMediaPassword(), "");
}

TEST_F(CABFileTest, TheReportIsASnapshotOfSummaryFeaturesAndGroups) {
    AddAll(Object(Get(Cabinet(), u"FileGroups")), {"Program", "Help"});
    IDispatch* features = Object(Get(Cabinet(), u"Components"));
    AddAll(features, {"Main", "Extras"});
    AddAll(Object(Get(Object(Call(features, u"Item", "Main")), u"SubComponents")), {"Docs"});
    const _variant_t report = Get(Cabinet(), u"Report");
    AddAll(Object(Get(Cabinet(), u"FileGroups")), {"Later"});
    const CString header = Text(ComGet(Object(report), 1));
    const CString text = Text(ComGet(Object(report), 0));
    EXPECT_EQ(header, EngineString(IDS_REPORT_SUMMARY_TITLE) + "\t\tFeatures:  \t\t\t         3\r\n" +
                          "\t\tComponents:\t\t\t         2\r\n\t\tNumber of Files:\t\t         0\r\n" +
                          "\r\n\r\n\t\tMain\r\n\t\t\tDocs\r\n\t\tExtras\r\n");
    const CString noGroups = "\r\n\t\tComponent\r\n\t\t------------------------------------------------------\r\n";
    const CString noFiles = "\t\tSize of Files:   \t\t             0\r\n" + EngineString(IDS_REPORT_FILES_TITLE);
    EXPECT_EQ(text, EngineString(IDS_REPORT_FEATURES_TITLE) + "\r\n*Main*\r\n" + noGroups + "\r\n*Main\\Docs*\r\n" +
                        noGroups + "\r\n*Extras*\r\n" + noGroups + EngineString(IDS_REPORT_COMPONENTS_TITLE) +
                        "\r\n>Program<\r\n\r\n" + noFiles + "\r\n>Help<\r\n\r\n" + noFiles);
}

}  // namespace
