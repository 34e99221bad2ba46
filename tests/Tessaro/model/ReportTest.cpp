#include "ModelFixture.h"

#include "EngineStrings.h"
#include "ReportStrings.h"
#include "model/Report.h"

using ReportTest = ModelTest;

TEST(ReportStrings, AreTheEnginesExactTexts) {
    const CString dashes('-', 54);
    const CString slashes('/', 70);
    const std::pair<UINT, CString> strings[] = {
        {IDS_REPORT_FEATURE_COUNT, "\t\tFeatures:  \t\t\t%10d\r\n"},
        {IDS_REPORT_COMPONENT_COUNT, "\t\tComponents:\t\t\t%10d\r\n"},
        {IDS_REPORT_FILE_COUNT, "\t\tNumber of Files:\t\t%10d\r\n"},
        {IDS_REPORT_FEATURE, "\r\n*%s*\r\n"},
        {IDS_REPORT_COMPONENT_REFS_TITLE, "\r\n\t\tComponent\r\n\t\t" + dashes + "\r\n"},
        {IDS_REPORT_REFERENCE, "\t\t%s\r\n"},
        {IDS_REPORT_COMPONENT, "\r\n>%s<\r\n\r\n"},
        {IDS_REPORT_FEATURE_REFS_TITLE, "\r\n\t\tFeature\r\n\t\t" + dashes + "\r\n"},
        {IDS_REPORT_FILES_SIZE, "\t\tSize of Files:   \t\t%14I64d\r\n"},
        {IDS_REPORT_LIBRARY_SIZE, "\t\tSize in Library:\t\t%14I64d\r\n"},
        {IDS_REPORT_FILES_TITLE,
         "\r\n\r\n\t\tFile" + CString(' ', 52) + "Date" + CString(' ', 8) + "Time" + CString(' ', 9) + "Size" +
             CString(' ', 9) + "Version" + CString(' ', 12) + "Attributes" + CString(' ', 4) + "MD5" +
             CString(' ', 37) + "Source file\r\n\t\t" + dashes + "  " + CString('-', 10) + "  " + CString('-', 11) +
             "  " + CString('-', 11) + "  " + CString('-', 17) + "  " + CString('-', 12) + "  " + CString('-', 38) +
             "  " + CString('-', 48) + "\r\n"},
        {IDS_REPORT_FILE, "\t\t%-56s%-10s%13s%13I64d  %-19s%-14s%-40s%s\r\n"},
        {IDS_REPORT_FEATURES_TITLE, "\r\n\r\n" + slashes + "\r\n" + CString('/', 29) + " Features " +
                                        CString('/', 31) + "\r\n" + slashes + "\r\n"},
        {IDS_REPORT_COMPONENTS_TITLE, "\r\n\r\n" + slashes + "\r\n" + CString('/', 29) + " Components " +
                                          CString('/', 28) + "\r\n" + slashes + "\r\n"},
        {IDS_REPORT_SUMMARY_TITLE,
         slashes + "\r\n" + CString('/', 31) + " Summary " + CString('/', 30) + "\r\n" + slashes + "\r\n\r\n"},
    };
    for (const auto& [id, text] : strings)
        EXPECT_EQ(EngineString(id), text) << id;
}

TEST_F(ReportTest, ReportHoldsTwoReadOnlyTexts) {
    CRef<CReport> report = CRef<CReport>::Adopt(new CReport("body", "head"));
    EXPECT_EQ(IdOf(report.Get(), u"Text"), 0);
    EXPECT_EQ(IdOf(report.Get(), u"Header"), 1);
    EXPECT_EQ(Text(ComGet(report.Get(), 0)), "body");
    EXPECT_EQ(Text(ComGet(report.Get(), 1)), "head");
    for (DISPID id : {0, 1}) {
        try {
            ComPut(report.Get(), id, "other");
            ADD_FAILURE() << id;
        } catch (const _com_error& failure) {
            const _bstr_t description = failure.Description();
            EXPECT_STREQ(static_cast<const char*>(description), "Unable to write read-only property.");
        }
    }
}

// A collection's report: its title and its items' texts one after another.
TEST_F(ReportTest, CollectionReportJoinsItsItems) {
    auto headed = CRef<CTestHeadedItems>::Adopt(new CTestHeadedItems(*cabinet));
    AddAll(headed.Get(), {"One", "Two"});
    _variant_t report = Get(headed.Get(), u"Report");
    EXPECT_EQ(Text(Get(Object(report), u"Text")), "<One><Two>");
    EXPECT_EQ(Text(Get(Object(report), u"Header")), EngineString(IDS_REPORT_FEATURES_TITLE));
}

TEST_F(ReportTest, ReportIsASnapshot) {
    AddAll(items.Get(), {"One"});
    _variant_t report = Get(items.Get(), u"Report");
    AddAll(items.Get(), {"Two"});
    Call(items.Get(), u"Remove", "One");
    EXPECT_EQ(Text(Get(Object(report), u"Text")), "<One>");
    EXPECT_EQ(Text(Get(Object(Get(items.Get(), u"Report")), u"Text")), "<Two>");
}
