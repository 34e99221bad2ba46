#include "FileCabinet.h"

#include "model/FileItem.h"

#include "platform/Ole.h"

namespace {

constexpr WORD kDosDate = ((2001 - 1980) << 9) | (2 << 5) | 3;  // 2001-02-03
constexpr WORD kDosTime = (12 << 11) | (34 << 5) | (56 / 2);   // 12:34:56

// DISPIDs of IFileItem.
enum : DISPID {
    idName = 0,
    idDirectory = 1,
    idFileName = 2,
    idVersion = 3,
    idAttributes = 4,
    idSize = 5,
    idSizeInLib = 6,
    idDateTime = 7,
    idMD5 = 8,
    idExtractTo = 9,
    idLangID = 10,
    idSizeHigh = 11,
    idSizeInLibHigh = 12,
    idIdentification = 13,
    idShortDateFormat = 14,
    idLongDateFormat = 15,
    idData = 16,
};

// The stored facts of the sample: app.exe with a version, a digest, a stored
// size and attributes R and A; readme.txt plain. Both dated kDosDate/kDosTime.
void SampleFacts(DWORD index, CMediaDir::FileDescriptorBytes& descriptor) {
    BYTE* bytes = descriptor.data();
    Store(bytes, FileDescriptor::DosDate, kDosDate);
    Store(bytes, FileDescriptor::DosTime, kDosTime);
    Store(bytes, FileDescriptor::Attributes, DWORD{0});
    if (index != 0)
        return;
    for (BYTE i = 0; i < 16; ++i)
        bytes[FileDescriptor::Digest.at + i] = i;
    Store(bytes, FileDescriptor::VersionMS, DWORD{0x00010002});
    Store(bytes, FileDescriptor::VersionLS, DWORD{0x00030004});
    Store(bytes, FileDescriptor::StoredSize, ULONGLONG{3});
    Store(bytes, FileDescriptor::Attributes, DWORD{attrReadonly | attrArchive});
}

class FileItemTest : public FileModelTest {
protected:
    void SetUp() override {
        FileModelTest::SetUp();
        IDispatch* group = AddGroup("Program");
        AddFile(group, "bin\\app.exe", "src/app.exe", "hello", 7);
        AddFile(group, "readme.txt", "src/readme.txt", "abc");
        loaded = SaveAndLoad(SampleFacts);
    }
    IDispatch* LoadedItem(const char* name) { return Keep(ComGet(Files(Group(*loaded, "Program")), 5, name)); }

    CRef<CCABFile> loaded;
};

struct MemberCase {
    DISPID id;
    _variant_t expected;
};
void PrintTo(const MemberCase& member, std::ostream* out) { *out << "DISPID " << member.id; }

class FileItemMembers : public FileItemTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(FileItemMembers, AnswerFromTheStoredDescriptor) {
    const MemberCase& member = GetParam();
    const _variant_t value = ComGet(LoadedItem("BIN\\APP.EXE"), member.id);
    EXPECT_EQ(value, member.expected) << "DISPID " << member.id;
}

DATE SampleDate() {
    double date = 0;
    DosDateTimeToVariantTime(kDosDate, kDosTime, &date);
    return date;
}

INSTANTIATE_TEST_SUITE_P(
    ByDispid, FileItemMembers,
    ::testing::Values(MemberCase{idName, "bin\\app.exe"}, MemberCase{idDirectory, "bin"},
                      MemberCase{idFileName, "app.exe"}, MemberCase{idVersion, "1.2.3.4"},
                      MemberCase{idAttributes, I4(33)}, MemberCase{idSize, I4(5)}, MemberCase{idSizeInLib, I4(3)},
                      MemberCase{idDateTime, _variant_t(SampleDate(), VT_DATE)},
                      MemberCase{idMD5, "03020100-0504-0706-0809-0a0b0c0d0e0f"}, MemberCase{idLangID, I4(1024)},
                      MemberCase{idSizeHigh, I4(0)}, MemberCase{idSizeInLibHigh, I4(0)},
                      MemberCase{idShortDateFormat, "02-03-01"}, MemberCase{idLongDateFormat, "02-03-2001"},
                      MemberCase{idData, I4(7)}));

TEST_F(FileItemTest, AFileWithoutVersionHasAnEmptyVersionAndARootFileNoBackslash) {
    IDispatch* readme = LoadedItem("readme.txt");
    EXPECT_EQ(Text(ComGet(readme, idVersion)), "");
    EXPECT_EQ(Text(ComGet(readme, idName)), "readme.txt");
    EXPECT_EQ(Text(ComGet(readme, idDirectory)), "");
}

TEST_F(FileItemTest, ANewCabinetShowsNoDigest) {
    IDispatch* added = Keep(ComGet(Files(Group(*cabinet, "Program")), 5, I4(1)));
    EXPECT_EQ(Text(ComGet(added, idMD5)), "");
}

TEST_F(FileItemTest, ReadOnlyMembersRefuseAPut) {
    IDispatch* item = LoadedItem("readme.txt");
    for (DISPID id : {idName, idDirectory, idFileName, idVersion, idSize, idSizeInLib, idMD5, idLangID, idSizeHigh,
                      idSizeInLibHigh, idIdentification, idShortDateFormat, idLongDateFormat, idData}) {
        EXPECT_THROW(ComPut(item, id, I4(1)), _com_error) << "DISPID " << id;
    }
    ComPut(item, idAttributes, I4(6));
    EXPECT_EQ(ComGet(item, idAttributes), I4(6));
}

TEST_F(FileItemTest, DateTimeKeepsTwoSecondStepsAndIgnoresDatesDosCannotHold) {
    IDispatch* item = LoadedItem("readme.txt");
    double date = 0;
    DosDateTimeToVariantTime(((2010 - 1980) << 9) | (7 << 5) | 14, (8 << 11) | (9 << 5) | 5, &date);
    ComPut(item, idDateTime, _variant_t(date + 1.0 / 86400, VT_DATE));
    EXPECT_EQ(ComGet(item, idDateTime), _variant_t(date, VT_DATE));
    EXPECT_EQ(Text(ComGet(item, idLongDateFormat)), "07-14-2010");
    ComPut(item, idDateTime, _variant_t(2.0, VT_DATE));  // 1900-01-01
    EXPECT_EQ(ComGet(item, idDateTime), _variant_t(date, VT_DATE));
}

// A made-up file item: it answers IFileItem and hands out whatever number it
// is given as its Identification.
class CForgedItem : public CCmdTarget {
public:
    explicit CForgedItem(int32_t identification) : m_identification(identification) {}
    static const disp::DispTable& Dispatch() {
        static const auto table =
            disp::table<CForgedItem>(CCmdTarget::Dispatch(), disp::get(u"Identification", 13, &CForgedItem::Get));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    IUnknown* GetInterface(REFIID iid) override {
        return iid == IID_IFileItem ? GetIDispatch(FALSE) : CCmdTarget::GetInterface(iid);
    }

private:
    int32_t Get() { return m_identification; }
    int32_t m_identification;
};

TEST_F(FileItemTest, CloneListsTheSameItemElsewhere) {
    IDispatch* item = LoadedItem("bin\\app.exe");
    IDispatch* other = Files(Keep(Call(Groups(*loaded), u"Add", "Other")));
    ComMethod(other, 4, item);
    EXPECT_EQ(ComGet(other, 1), I4(1));
    EXPECT_EQ(Object(ComGet(other, 5, "BIN\\app.exe")), item);
    EXPECT_EQ(Object(ComGet(Files(Group(*loaded, "Program")), 5, "bin\\app.exe")), item);
}

TEST_F(FileItemTest, CloneRefusesWhatIsNoLiveFileItem) {
    IDispatch* files = Files(Group(*loaded, "Program"));
    const LONG live = ComGet(LoadedItem("readme.txt"), idIdentification);
    LONG stale = 0;
    {
        IDispatch* goneFiles = Files(AddGroup("Gone"));
        const _variant_t gone = ComMethod(goneFiles, 6, "gone.txt", "", I4(0));
        stale = ComGet(Object(gone), idIdentification);
        ComMethod(goneFiles, 3, "gone.txt");
    }
    EXPECT_EQ(CFileItem::FromIdentification(static_cast<DWORD>(stale)), nullptr);
    for (const int32_t number : {static_cast<int32_t>(live), static_cast<int32_t>(stale), 0, -1}) {
        const CRef<CForgedItem> forged = CRef<CForgedItem>::Adopt(new CForgedItem(number));
        EXPECT_EQ(Failure([&] { ComMethod(files, 4, forged->GetIDispatch(FALSE)); }).first, errInvalidArgument);
    }
    EXPECT_EQ(Failure([&] { ComMethod(files, 4, Group(*loaded, "Program")); }).first, errInvalidArgument);
    EXPECT_EQ(ComGet(files, 1), I4(2));
}

TEST_F(FileItemTest, IdentificationsDifferPerItem) {
    EXPECT_NE(ComGet(LoadedItem("readme.txt"), idIdentification), ComGet(LoadedItem("bin\\app.exe"), idIdentification));
}

TEST_F(FileItemTest, ReportLinesOfASmallGroup) {
    const std::string expected =
        "\r\n>Program<\r\n\r\n"
        "\t\tSize of Files:   \t\t             8\r\n"
        "\r\n\r\n\t\tFile                                                    Date        Time         Size         "
        "Version            Attributes    MD5                                     Source file\r\n"
        "\t\t------------------------------------------------------  ----------  -----------  -----------  "
        "-----------------  ------------  --------------------------------------  "
        "------------------------------------------------\r\n"
        "\t\t\"bin\\app.exe\"                                           02/03/01       12:34:56            5  "
        "\"1.2.3.4\"          \"RA\"          \"03020100-0504-0706-0809-0a0b0c0d0e0f\"  \"\"\r\n"
        "\t\t\"readme.txt\"                                            02/03/01       12:34:56            3  "
        "\"\"                 \"\"            \"00000000-0000-0000-0000-000000000000\"  \"\"\r\n";
    IDispatch* report = Keep(ComGet(Group(*loaded, "Program"), 1006));
    EXPECT_EQ(std::string(Text(ComGet(report, 0))), expected);
    // Items made or not, the lines are the same.
    LoadedItem("readme.txt");
    EXPECT_EQ(std::string(Text(ComGet(Keep(ComGet(Group(*loaded, "Program"), 1006)), 0))), expected);
}

TEST_F(FileItemTest, AnAddedFileReportsItsSourceInLowerCase) {
    IDispatch* item = AddFile(Group(*loaded, "Program"), "New.TXT", "src/New.TXT", "four");
    ComPut(item, idDateTime, _variant_t(SampleDate(), VT_DATE));
    ComPut(item, idAttributes, I4(0));
    CString source = Home("src/New.TXT").c_str();
    source.MakeLower();
    CString expected;
    expected.Format("\t\t%-56s%-10s%13s%13I64d  %-19s%-14s%-40s%s\r\n", "\"new.txt\"", "02/03/01", "12:34:56", 4LL,
                    "\"\"", "\"\"", "\"00000000-0000-0000-0000-000000000000\"",
                    static_cast<LPCSTR>("\"" + source + "\""));
    EXPECT_EQ(Text(ComGet(Keep(ComGet(item, 1006)), 0)), expected);
}

TEST_F(FileItemTest, ExtractingAnAddedFileCopiesItsSourceOverAnExistingFile) {
    IDispatch* item = AddFile(Group(*cabinet, "Program"), "x.txt", "src/x.txt", "fresh");
    Write("out/x.txt", "old content");
    ComMethod(item, idExtractTo, Home("out/x.txt").c_str());
    EXPECT_EQ(Read("out/x.txt"), "fresh");
}

TEST_F(FileItemTest, AFailedCopyReportsAndKeepsTheDestination) {
    IDispatch* item = AddFile(Group(*cabinet, "Program"), "x.txt", "src/x.txt", "fresh");
    std::filesystem::remove(Native("src/x.txt"));
    Write("out/x.txt", "old content");
    const auto [number, message] = Failure([&] { ComMethod(item, idExtractTo, Home("out/x.txt").c_str()); });
    EXPECT_EQ(number, errOpenFileRead);
    EXPECT_EQ(message, ("Could not open file '" + Native("src/x.txt") + "' for reading").c_str());
    EXPECT_EQ(Read("out/x.txt"), "old content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Native("out")), {}), 1);
}

TEST_F(FileItemTest, AnEntryWithoutDataExtractsNothing) {
    IDispatch* folder = Keep(ComMethod(Files(Group(*cabinet, "Program")), 2, "docs\\", ""));
    ComMethod(folder, idExtractTo, Home("out/docs").c_str());
    EXPECT_FALSE(Exists("out/docs"));
    EXPECT_EQ(Text(ComGet(folder, idName)), "docs\\");
}

TEST_F(FileItemTest, AFailedStoredExtractionLeavesNoHalfFile) {
    Write("out/app.exe", "old content");
    EXPECT_NE(Failure([&] { ComMethod(LoadedItem("bin\\app.exe"), idExtractTo, Home("out/app.exe").c_str()); }).first,
              0);
    EXPECT_EQ(Read("out/app.exe"), "old content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Native("out")), {}), 1);
}

TEST_F(FileItemTest, ExtractingNeedsOneAccessibleComponent) {
    const CRef<CTestComponent> first = NewComponent("First", {"Program"});
    const CRef<CTestComponent> second = NewComponent("Second", {"Program"});
    IDispatch* item = Keep(ComGet(Files(Group(*cabinet, "Program")), 5, "readme.txt"));
    first->SetAccessible(false);
    MakeFolder("out");
    ComMethod(item, idExtractTo, Home("out/r.txt").c_str());
    EXPECT_EQ(Read("out/r.txt"), "abc");
    second->SetAccessible(false);
    const auto [number, message] = Failure([&] { ComMethod(item, idExtractTo, Home("out/s.txt").c_str()); });
    EXPECT_EQ(number, errComponentAccessDenied);
    EXPECT_EQ(message, "Access to feature(s) denied: First, Second");
    EXPECT_FALSE(Exists("out/s.txt"));
}

}  // namespace
