// Stored names as other writers left them, met by a client of the engine
// module: bytes of other code pages, which pass the wide texts as they are,
// and names that differ only in case, which are files of their own.
#include "SaveClient.h"

#include "support/OwnProcessTest.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace save_client;

constexpr DISPID kItemName = 0;

// A name as a client passes it: a BSTR of these wide characters.
_variant_t WideName(const std::u16string& name) { return _variant_t(_bstr_t(reinterpret_cast<LPCWSTR>(name.c_str()))); }

std::u16string WideText(const _variant_t& value) {
    return value.vt == VT_BSTR ? std::u16string(reinterpret_cast<const char16_t*>(value.bstrVal), SysStringLen(value.bstrVal))
                               : std::u16string();
}

class StoredNameBytes : public SaveTest {
protected:
    // disk/media1.hdr with the group Program of these files, whose names are
    // then changed in the header's bytes, from and to of the same length.
    IDispatchPtr Saved(const Contents& files, const std::vector<std::pair<std::string, std::string>>& patches) {
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "Main", {"Program"});
        AddFiles(cabinet, files);
        SaveAs(cabinet, "work\\media", NewLayout("disk"));
        cabinet = nullptr;
        for (const auto& [from, to] : patches)
            PatchFile("disk/media1.hdr", from, to);
        return Open("disk\\media1.hdr");
    }

    std::u16string NameAt(IDispatch* files, LONG position) {
        return WideText(ComGet(Dispatch(ComGet(files, filesItem, position)), kItemName));
    }
};

// A name written where the ANSI code page was 1252 or 932 holds bytes that are
// no UTF-8: each comes through the wide texts as the surrogate U+DC00 plus the
// byte, is found by that name, extracted to a file of those bytes, removed,
// and kept byte for byte by a save.
TEST_F(StoredNameBytes, BytesOfOtherCodePagesComeThroughAsTheyAre) {
    IDispatchPtr cabinet = Saved({{"Program", {{"cafQ.txt", "1252"}, {"WWWW\\RRRR.txt", "932"}, {"z.txt", "last"}}}},
                                 {{"cafQ", "caf\xE9"}, {"WWWW", "\x93\xFA\x96\x7B"}, {"RRRR", "\x83\x65\x83\x58"}});
    const Contents stored = {
        {"Program", {{"caf\xE9.txt", "1252"}, {"\x93\xFA\x96\x7B\\\x83\x65\x83\x58.txt", "932"}, {"z.txt", "last"}}}};
    ExpectContents(cabinet, stored);
    const IDispatchPtr files = Files(cabinet, "Program");
    std::vector<std::u16string> names;
    for (LONG position = 1; position <= 3; ++position)
        names.push_back(NameAt(files, position));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"caf\xDCE9.txt", u"z.txt", u"\xDC93\xDCFA\xDC96{\\\xDC83" u"e\xDC83X.txt"}));

    const std::string extracted = "out/caf\xE9.txt";
    ComMethod(Dispatch(ComGet(files, filesItem, WideName(u"caf\xDCE9.txt"))), fileExtractTo, Place(extracted).c_str());
    EXPECT_EQ(ReadNative(m_root / extracted), "1252");

    SaveAs(cabinet, "work\\media", NewLayout("again"));
    ExpectContents(Open("again\\media1.hdr"), stored);
    ComMethod(files, filesRemove, WideName(u"caf\xDCE9.txt"));
    EXPECT_EQ(ComGet(files, filesCount).lVal, 2);
}

// Where the ANSI code page is 1252, the same name reads as text, found
// without regard to case as any name.
TEST_F(StoredNameBytes, ReadAsTextWhereTheAnsiCodePageIs1252) {
    EXPECT_EQ(RunTestInOwnProcess("StoredNameBytes.DISABLED_ReadIn1252", {"VN_ANSI_CODE_PAGE=1252"}), 0);
}

TEST_F(StoredNameBytes, DISABLED_ReadIn1252) {
    ASSERT_EQ(GetACP(), 1252u);
    IDispatchPtr cabinet = Saved({{"Program", {{"cafQ.txt", "1252"}}}}, {{"cafQ", "caf\xE9"}});
    const IDispatchPtr files = Files(cabinet, "Program");
    EXPECT_EQ(NameAt(files, 1), u"caf\u00E9.txt");
    const std::string extracted = "out/caf\xE9.txt";
    ComMethod(Dispatch(ComGet(files, filesItem, WideName(u"CAF\u00C9.txt"))), fileExtractTo, Place(extracted).c_str());
    EXPECT_EQ(ReadNative(m_root / extracted), "1252");
}

// A.txt and a.txt are two files: each name finds its own, another spelling
// the first, a save keeps both, and a removal takes only the one named.
TEST_F(StoredNameBytes, NamesThatDifferOnlyInCaseAreFilesOfTheirOwn) {
    IDispatchPtr cabinet = Saved({{"Program", {{"A.txt", "upper"}, {"b.txt", "lower"}}}}, {{"b.txt", "a.txt"}});
    const Contents stored = {{"Program", {{"A.txt", "upper"}, {"a.txt", "lower"}}}};
    ExpectContents(cabinet, stored);
    const IDispatchPtr files = Files(cabinet, "Program");
    EXPECT_EQ(NameAt(files, 1), u"A.txt");
    EXPECT_EQ(NameAt(files, 2), u"a.txt");
    ComMethod(Dispatch(ComGet(files, filesItem, "A.TXT")), fileExtractTo, Place("out/other.txt").c_str());
    EXPECT_EQ(ReadNative(m_root / "out/other.txt"), "upper");

    SaveAs(cabinet, "work\\media", NewLayout("again"));
    ExpectContents(Open("again\\media1.hdr"), stored);
    ComMethod(files, filesRemove, "a.txt");
    ExpectContents(cabinet, {{"Program", {{"A.txt", "upper"}}}});
}

}  // namespace
