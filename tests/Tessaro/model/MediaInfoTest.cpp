/*
 * Checks the media information record as automation properties and as stored bytes. A typical test
 * puts values by DISPID, saves to an image, reads the raw record with RecordOf and then loads the
 * image into a second object to compare. The list of old versions gets the most attention: it goes
 * in as a SAFEARRAY of varying shape, is stored as a count and a table of texts, and comes out as
 * a 1-based array of BSTRs. Altered images cover bad counts, a missing record and older cabinet
 * formats.
 */
#include "MemberIds.h"
#include "SingleRecordTest.h"
#include "SafeArray.h"
#include "model/MediaInfo.h"

#include <optional>
#include <vector>

namespace {

enum : DISPID {
    idMediaFormat = 0,
    idLogFileMode = 1,
    // The five texts from here to idAppExe have consecutive numbers, 2 to 6, and a test reaches
    // them as idVersion + i.
    idVersion = 2,
    idAppExe = 6,
    idOldVerCount = 7,
    idOldVersionsToUpdate = 8,
    idSetOldVers = 9,
    idEnabledIServices = 10,
    idTARGETDIR = 11,
};

using Texts = std::vector<CString>;

// A one-dimensional array of elementType (VT_BSTR or VT_VARIANT holding
// texts) with lower bound lower; a null entry stays a null text.
_variant_t TextArray(LONG lower, std::vector<const char*> texts, VARTYPE elementType = VT_BSTR) {
    SAFEARRAY* array = SafeArrayCreateVector(elementType, lower, static_cast<ULONG>(texts.size()));
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
        // SafeArrayPutElement takes indexes in the array's own bounds: with a lower bound of -5
        // the first text goes to index -5.
        LONG index = lower + i;
        _bstr_t text(texts[i]);
        // SafeArrayPutElement wants the BSTR itself for a text array but a pointer to the VARIANT
        // for a variant array. It copies the element in both cases, so text and element may be
        // freed at the end of each turn.
        if (elementType == VT_BSTR) {
            SafeArrayPutElement(array, &index, text.GetBSTR());
        } else {
            _variant_t element(text);
            SafeArrayPutElement(array, &index, &element);
        }
    }
    VARIANT value{};
    value.vt = VT_ARRAY | elementType;
    value.parray = array;
    // Passing false hands the array over instead of copying it, so the returned variant destroys
    // it.
    return _variant_t(value, false);
}

}  // namespace

// The media information record, whose offset a save keeps at descriptor 646.
class MediaInfoTest : public SingleRecordTest<CMediaInfo, CABDescriptor::MediaInfo, MediaInfoRecord::Size> {
protected:
    // The list as OldVersionsToUpdate hands it out, checked to be 1-based texts;
    // nothing without a list.
    static std::optional<Texts> Listed(CMediaInfo& media) {
        const _variant_t list = ComGet(&media, idOldVersionsToUpdate);
        // An empty variant means that no list was set, which is not the same as a list with no
        // texts.
        if (list.vt == VT_EMPTY)
            return std::nullopt;
        EXPECT_EQ(VT_ARRAY | VT_BSTR, list.vt);
        vn::safe_array<BSTR> texts;
        texts.CopyFrom(list.parray);
        EXPECT_EQ(1, texts.LowerBound());
        Texts listed;
        // The upper bound is inclusive. An array without elements has the bounds 1 and 0, so the
        // loop does not run.
        for (LONG i = 1; i <= texts.UpperBound(); ++i)
            listed.push_back(CString(static_cast<const char*>(_bstr_t(texts[i]))));
        return listed;
    }
    static Texts StoredOldVersions(const CRecordView& record) {
        // Reads the texts from the stored bytes and not through CMediaInfo, so a mistake made
        // alike in saving and loading would still show.
        const CRecordView table = record.Table(MediaInfoRecord::OldVersions, record.Get(MediaInfoRecord::OldVerCount),
                                               kTableEntrySize);
        Texts stored;
        for (DWORD i = 0; i < table.GetCount(kTableEntrySize); ++i)
            stored.push_back(table.String(TableEntry(i)));
        return stored;
    }
};

TEST_F(MediaInfoTest, MembersAnswerTheirNames) {
    ExpectMemberIds(info.Get(), {{u"MediaFormat", 0}, {u"LogFileMode", 1}, {u"Version", 2}, {u"DisplayVersion", 3},
                                 {u"ProductName", 4}, {u"CompanyName", 5}, {u"AppExe", 6}, {u"OldVerCount", 7},
                                 {u"OldVersionsToUpdate", 8}, {u"SetOldVers", 9}, {u"EnabledIServices", 10},
                                 {u"TARGETDIR", 11}, {u"XCABEngine", 1000}, {u"Parent", 1001}, {u"CABFile", 1002},
                                 {u"Report", 1006}});
}

TEST_F(MediaInfoTest, NewInformationHasItsStartingValues) {
    EXPECT_EQ(_variant_t(LONG(0)), ComGet(info.Get(), idMediaFormat));
    // The log file mode is the one number here that starts at 1 and not at 0.
    EXPECT_EQ(_variant_t(LONG(1)), ComGet(info.Get(), idLogFileMode));
    EXPECT_EQ(_variant_t(LONG(0)), ComGet(info.Get(), idOldVerCount));
    EXPECT_EQ(_variant_t(LONG(0)), ComGet(info.Get(), idEnabledIServices));
    for (DISPID text : {2, 3, 4, 5, 6, 11})
        EXPECT_EQ("", Text(ComGet(info.Get(), text))) << text;
    EXPECT_EQ(std::nullopt, Listed(*info));

    const CRecordView record = RecordOf(Save(*info));
    EXPECT_EQ(1u, record.Get(MediaInfoRecord::LogFileMode));
    EXPECT_EQ(0u, record.Get(MediaInfoRecord::OldVerCount));
    EXPECT_EQ(0u, record.Get(MediaInfoRecord::OldVersions)) << "no table without old versions";
}

TEST_F(MediaInfoTest, FieldsAreStoredAtTheirOffsetsAndLoadedBack) {
    ComPut(info.Get(), idMediaFormat, LONG(3));
    // A negative value is kept bit for bit: -2 is read from the record as 0xFFFFFFFE and comes
    // back from a load as -2.
    ComPut(info.Get(), idLogFileMode, LONG(-2));
    ComPut(info.Get(), idEnabledIServices, LONG(0x12345678));
    const char* texts[] = {"1.2.3", "1.2 Beta", "Tool", "Ann & Co", "tool.exe"};
    for (DISPID i = 0; i < 5; ++i)
        ComPut(info.Get(), idVersion + i, texts[i]);
    ComPut(info.Get(), idTARGETDIR, "<PROGRAMFILES>\\Tool");
    ComMethod(info.Get(), idSetOldVers, TextArray(1, {"1.0", "1.1", "1.2"}));

    const std::vector<BYTE> image = Save(*info);
    const CRecordView record = RecordOf(image);
    EXPECT_EQ(3u, record.Get(MediaInfoRecord::MediaFormat));
    EXPECT_EQ(0xFFFFFFFEu, record.Get(MediaInfoRecord::LogFileMode));
    // In the same order as texts, so that one index serves both arrays.
    const RefField stored[] = {MediaInfoRecord::Version, MediaInfoRecord::DisplayVersion,
                               MediaInfoRecord::ProductName, MediaInfoRecord::CompanyName, MediaInfoRecord::AppExe};
    for (DWORD i = 0; i < 5; ++i)
        EXPECT_STREQ(texts[i], record.String(stored[i]));
    EXPECT_EQ(0x12345678u, record.Get(MediaInfoRecord::EnabledIServices));
    EXPECT_STREQ("<PROGRAMFILES>\\Tool", record.String(MediaInfoRecord::TARGETDIR));
    EXPECT_EQ((Texts{"1.0", "1.1", "1.2"}), StoredOldVersions(record));
    // The 12 reserved bytes must be written as zeros.
    const BYTE* reserved = record.Get(MediaInfoRecord::Reserved44);
    EXPECT_EQ(std::vector<BYTE>(12, 0), std::vector<BYTE>(reserved, reserved + 12));

    CRef<CMediaInfo> loaded = Load(image);
    EXPECT_EQ(_variant_t(LONG(3)), ComGet(loaded.Get(), idMediaFormat));
    EXPECT_EQ(_variant_t(LONG(-2)), ComGet(loaded.Get(), idLogFileMode));
    EXPECT_EQ(_variant_t(LONG(0x12345678)), ComGet(loaded.Get(), idEnabledIServices));
    EXPECT_EQ("tool.exe", Text(ComGet(loaded.Get(), idAppExe)));
    EXPECT_EQ("<PROGRAMFILES>\\Tool", Text(ComGet(loaded.Get(), idTARGETDIR)));
    EXPECT_EQ(_variant_t(LONG(3)), ComGet(loaded.Get(), idOldVerCount));
    EXPECT_EQ((Texts{"1.0", "1.1", "1.2"}), Listed(*loaded));
    // Saving the loaded object again must give the same bytes, which also covers fields not
    // compared one by one above.
    EXPECT_EQ(image, Save(*loaded));
}

struct OldVersions {
    const char* what;
    _variant_t given;
    // No value means that no list is expected, while an empty vector means a list without texts.
    std::optional<Texts> listed;
};

void PrintTo(const OldVersions& given, std::ostream* out) { *out << given.what; }

class MediaInfoOldVersionsTest : public MediaInfoTest, public ::testing::WithParamInterface<OldVersions> {};

// Both ways of setting the list take a 1-based copy of the texts given.
TEST_P(MediaInfoOldVersionsTest, ListIsTakenAsA1BasedCopy) {
    const OldVersions& given = GetParam();
    SCOPED_TRACE(given.what);
    for (DISPID way : {idSetOldVers, idOldVersionsToUpdate}) {
        SCOPED_TRACE(way);
        // Each way starts from a known list, so a call that did nothing would leave "old" behind
        // and fail the comparison.
        ComMethod(info.Get(), idSetOldVers, TextArray(1, {"old"}));
        if (way == idSetOldVers)
            ComMethod(info.Get(), idSetOldVers, given.given);
        else
            ComPut(info.Get(), idOldVersionsToUpdate, given.given);
        EXPECT_EQ(given.listed, Listed(*info));
        const LONG count = given.listed ? LONG(given.listed->size()) : 0;
        EXPECT_EQ(_variant_t(count), ComGet(info.Get(), idOldVerCount));
        // No list and an empty list look the same once stored: both have a count of 0.
        EXPECT_EQ(given.listed.value_or(Texts{}), StoredOldVersions(RecordOf(Save(*info))));
    }
}

// The result only points at value, which must therefore outlive it and every copy made of it.
VARIANT ByReference(VARIANT* value) {
    VARIANT reference{};
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = value;
    return reference;
}

// Global because the test parameter below keeps its address, and copying a VT_BYREF variant copies
// just the pointer.
_variant_t gReferenced = TextArray(1, {"by", "reference"});

// Whatever the lower bound given, 0, 1 or -5, the list comes out counted from 1. A null text turns
// into an empty one. An array without texts still makes a list, while an empty variant takes the
// list away.
INSTANTIATE_TEST_SUITE_P(
    Given, MediaInfoOldVersionsTest,
    ::testing::Values(OldVersions{"1-based texts", TextArray(1, {"1.0", "1.1", "1.2"}), Texts{"1.0", "1.1", "1.2"}},
                      OldVersions{"0-based texts", TextArray(0, {"a", "b"}), Texts{"a", "b"}},
                      OldVersions{"negative lower bound", TextArray(-5, {"a"}), Texts{"a"}},
                      OldVersions{"a null text", TextArray(1, {"a", nullptr}), Texts{"a", ""}},
                      OldVersions{"variants", TextArray(0, {"x", "y"}, VT_VARIANT), Texts{"x", "y"}},
                      OldVersions{"no texts", TextArray(1, {}), Texts{}},
                      OldVersions{"by reference", _variant_t(ByReference(&gReferenced)), Texts{"by", "reference"}},
                      OldVersions{"nothing", _variant_t(), std::nullopt}));

// Anything but an array of texts or variants is refused, the list kept.
TEST_F(MediaInfoTest, ValuesThatAreNoListAreRefused) {
    // Each bound is an element count followed by a lower bound, so this is a 2 by 2 array whose
    // indexes start at 1. It has the right element type but one dimension too many.
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {2, 1}};
    VARIANT square{};
    square.vt = VT_ARRAY | VT_BSTR;
    square.parray = SafeArrayCreate(VT_BSTR, 2, bounds);
    VARIANT numbers{};
    numbers.vt = VT_ARRAY | VT_I4;
    numbers.parray = SafeArrayCreateVector(VT_I4, 1, 2);
    // Its type says array of texts, but its array pointer is null.
    VARIANT noArray{};
    noArray.vt = VT_ARRAY | VT_BSTR;
    // With false the variants take over the arrays made above and destroy them.
    const _variant_t refused[] = {_variant_t("1.0"), _variant_t(LONG(3)), _variant_t(square, false),
                                  _variant_t(numbers, false), _variant_t(noArray, false)};

    ComMethod(info.Get(), idSetOldVers, TextArray(1, {"kept"}));
    for (const _variant_t& value : refused) {
        SCOPED_TRACE(value.vt);
        EXPECT_THROW(ComMethod(info.Get(), idSetOldVers, value), _com_error);
        EXPECT_THROW(ComPut(info.Get(), idOldVersionsToUpdate, value), _com_error);
        // Checked after both attempts for each value, so a refusal that had already cleared the
        // list would show.
        EXPECT_EQ(Texts{"kept"}, Listed(*info));
    }
}

// The count follows the list: a put lasts only until the next write.
TEST_F(MediaInfoTest, OldVerCountIsRecomputedOnWrite) {
    ComMethod(info.Get(), idSetOldVers, TextArray(1, {"1", "2", "3"}));
    // The put is accepted although the list has three texts.
    ComPut(info.Get(), idOldVerCount, LONG(7));
    EXPECT_EQ(_variant_t(LONG(7)), ComGet(info.Get(), idOldVerCount));
    EXPECT_EQ(3u, RecordOf(Save(*info)).Get(MediaInfoRecord::OldVerCount));
    // Saving has corrected the property itself, not just the stored field.
    EXPECT_EQ(_variant_t(LONG(3)), ComGet(info.Get(), idOldVerCount));
}

TEST_F(MediaInfoTest, AnOldVersionTablePastTheDescriptorIsACorruptCabinet) {
    ComMethod(info.Get(), idSetOldVers, TextArray(1, {"1", "2"}));
    // The first count needs more than 16 bits. The second is the largest that is not negative as a
    // signed number; one more is the case of the next test.
    for (DWORD count : {0x10000u, 0x7FFFFFFFu}) {
        std::vector<BYTE> image = Save(*info);
        // The field's offset counts from the start of the record, so the record's own offset in
        // the image is added. Each turn alters a newly saved image.
        StoreLE<DWORD>(image.data() + RecordOf(image).GetOffset() + MediaInfoRecord::OldVerCount.at, count);
        try {
            Load(image);
            ADD_FAILURE() << count << " old versions were read past the descriptor";
        } catch (const _Error& failure) {
            EXPECT_EQ(errCABCorrupted, failure.Number);
        }
    }
}

TEST_F(MediaInfoTest, ANegativeStoredCountLoadsNoList) {
    std::vector<BYTE> image = Save(*info);
    // Read as a signed number this is -2147483648. Such a count is taken as no list and not as a
    // corrupt cabinet, and the next save writes 0.
    StoreLE<DWORD>(image.data() + RecordOf(image).GetOffset() + MediaInfoRecord::OldVerCount.at, 0x80000000u);
    CRef<CMediaInfo> loaded = Load(image);
    EXPECT_EQ(std::nullopt, Listed(*loaded));
    EXPECT_EQ(0u, RecordOf(Save(*loaded)).Get(MediaInfoRecord::OldVerCount));
}

struct MediaVersion {
    DWORD format;
    // Whether this format loads the record at all; targetDir has its own expectation because a
    // format can load the record without it.
    bool loaded;
    const char* targetDir;
};

void PrintTo(const MediaVersion& version, std::ostream* out) { *out << "format " << version.format; }

class MediaInfoVersionTest : public MediaInfoTest, public ::testing::WithParamInterface<MediaVersion> {};

// Cabinets above ver60 store media information; TARGETDIR came with ver95.
TEST_P(MediaInfoVersionTest, FormatsDecideWhatIsLoaded) {
    ComPut(info.Get(), idAppExe, "tool.exe");
    ComPut(info.Get(), idTARGETDIR, "C:\\Tool");
    // The saved image holds both texts for every format, so an empty result comes from what
    // loading leaves out.
    std::vector<BYTE> image = Save(*info);
    CRef<CMediaInfo> loaded = LoadIn(GetParam().format, image);
    EXPECT_EQ(GetParam().loaded ? "tool.exe" : "", Text(ComGet(loaded.Get(), idAppExe)));
    EXPECT_EQ(GetParam().targetDir, Text(ComGet(loaded.Get(), idTARGETDIR)));
    // Holds in each case: the stored value and the starting value are both 1.
    EXPECT_EQ(_variant_t(LONG(1)), ComGet(loaded.Get(), idLogFileMode));

    // A record offset of 0 means that there is no record, whatever the format.
    StoreLE<DWORD>(image.data() + CABDescriptor::MediaInfo.at, 0);
    EXPECT_EQ("", Text(ComGet(LoadIn(GetParam().format, image).Get(), idAppExe))) << "no record, starting values";
}

// ver60 + 1 is the lowest format that loads the record, and ver70 shows the record loaded while
// TARGETDIR stays empty.
INSTANTIATE_TEST_SUITE_P(Formats, MediaInfoVersionTest,
                         ::testing::Values(MediaVersion{ver51, false, ""}, MediaVersion{ver60, false, ""},
                                           MediaVersion{ver60 + 1, true, ""}, MediaVersion{ver70, true, ""},
                                           MediaVersion{ver95, true, "C:\\Tool"}));
