#include "tools/ui/VNDataTransferMgr.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/TransferItem.h"
#include "support/VersionImages.h"

#include "platform/Clipboard.h"
#include "platform/ShellDrop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test has a clipboard of its own.
class DataTransfer : public TempTreeTest {
protected:
    void SetUp() override {
        TempTreeTest::SetUp();
        setenv("VN_CLIPBOARD", (m_root / "clipboard").c_str(), 1);
    }
    void TearDown() override {
        for (POSITION position = m_objects.GetHeadPosition(); position != nullptr;) delete m_objects.GetNext(position);
        unsetenv("VN_CLIPBOARD");
        TempTreeTest::TearDown();
    }


    static void PutBytes(UINT format, const Bytes& bytes) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        SetClipboardData(format, block);
        CloseClipboard();
    }

    static Bytes ClipboardBytes(UINT format) {
        Bytes bytes;
        if (!OpenClipboard(nullptr)) return bytes;
        HGLOBAL block = GetClipboardData(format);
        if (block != nullptr) {
            const auto* data = static_cast<const BYTE*>(GlobalLock(block));
            bytes.assign(data, data + GlobalSize(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return bytes;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (POSITION position = m_objects.GetHeadPosition(); position != nullptr;) {
            auto* item = static_cast<CTransferItem*>(m_objects.GetNext(position));
            names.push_back(std::string(static_cast<LPCSTR>(item->m_name)) + "=" + std::to_string(item->m_value));
        }
        return names;
    }

    CVNDataTransferMgr m_manager;
    CObList m_objects;
};

int PutItems(std::initializer_list<std::pair<const char*, DWORD>> items, const char* format) {
    CObList list;
    for (const auto& [name, value] : items) list.AddTail(new CTransferItem(name, value));
    const int result = CVNDataTransferMgr().PutObjectsOnClipboard(list, format);
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) delete list.GetNext(position);
    return result;
}

TEST_F(DataTransfer, ObjectsTravelBetweenProcessesInOrder) {
    EXPECT_EQ(InChild([] { return PutItems({{"first", 1}, {"second", 2}, {"third", 3}}, "MyItems") == 1 ? 0 : 1; }), 0);
    EXPECT_EQ(m_manager.IsClipboardDataAvailable("MyItems"), 1);
    EXPECT_EQ(m_manager.IsClipboardDataAvailable("OtherItems"), 0);
    EXPECT_EQ(m_manager.GetObjectsFromClipboard(m_objects, "OtherItems"), 0);
    EXPECT_TRUE(m_objects.IsEmpty());
    m_objects.AddTail(new CTransferItem("kept", 0));
    ASSERT_EQ(m_manager.GetObjectsFromClipboard(m_objects, "MyItems"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"kept=0", "first=1", "second=2", "third=3"}));

    // The other way round, read by the child.
    ASSERT_EQ(PutItems({{"back", 9}}, "MyItems"), 1);
    EXPECT_EQ(InChild([] {
                  CObList list;
                  const bool read = CVNDataTransferMgr().GetObjectsFromClipboard(list, "MyItems") == 1 &&
                                    list.GetCount() == 1 &&
                                    static_cast<CTransferItem*>(list.GetHead())->m_name == "back";
                  return read ? 0 : 1;
              }),
              0);
}

TEST_F(DataTransfer, ADataSourceOfThisProcessReadsLikeTheClipboard) {
    CObList list;
    CTransferItem item("dragged", 5);
    list.AddTail(&item);
    list.AddTail(&item);  // a second reference to the same object
    COleDataSource source;
    ASSERT_EQ(m_manager.PutObjectsIntoOleDataSource(list, source, "MyItems"), 1);
    COleDataObject data;
    data.Attach(&source);
    EXPECT_EQ(m_manager.IsDataAvailable(data, "MyItems"), 1);
    EXPECT_EQ(m_manager.IsDataAvailable(data, "OtherItems"), 0);
    ASSERT_EQ(m_manager.GetObjectsFromOleDataObject(m_objects, data, "MyItems"), 1);
    ASSERT_EQ(m_objects.GetCount(), 2);
    EXPECT_EQ(m_objects.GetHead(), m_objects.GetTail()) << "one object, referred to twice";
    m_objects.RemoveTail();
}

// Streams from other processes that are not what they claim give 0, leave the
// list as it was and leak nothing.
TEST_F(DataTransfer, MalformedObjectStreamsAreRefused) {
    ASSERT_EQ(PutItems({{"one", 1}, {"two", 2}}, "MyItems"), 1);
    const UINT format = RegisterClipboardFormatA("MyItems");
    const Bytes good = ClipboardBytes(format);
    ASSERT_GT(good.size(), 12u);
    const size_t className = 12 + 6;  // tag, schema, name length, then the name
    ASSERT_EQ(std::string(good.begin() + className, good.begin() + className + 13), "CTransferItem");

    auto changed = [&](size_t offset, uint32_t value) {
        Bytes bytes = good;
        Put32(bytes, offset, value);
        return bytes;
    };
    Bytes unknownClass = good;
    unknownClass[className] = 'X';
    Bytes badReference = good;
    Put16(badReference, 12, 0x8009);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"version 2", changed(4, 2)},
        {"marker 0", changed(0, 0)},
        {"one object more", changed(8, 3)},
        {"a huge count", changed(8, 0xFFFFFFFF)},
        {"unknown class", unknownClass},
        {"reference to no class", badReference},
        {"cut", Bytes(good.begin(), good.end() - 3)},
        {"header only", Bytes(good.begin(), good.begin() + 6)},
        {"empty", Bytes{}},
    };
    m_objects.AddTail(new CTransferItem("kept", 0));
    for (const auto& [name, bytes] : cases) {
        PutBytes(format, bytes);
        EXPECT_EQ(m_manager.GetObjectsFromClipboard(m_objects, "MyItems"), 0) << name;
        EXPECT_EQ(Names(), std::vector<std::string>{"kept=0"}) << name;
    }
    PutBytes(format, good);
    EXPECT_EQ(m_manager.GetObjectsFromClipboard(m_objects, "MyItems"), 1);
    EXPECT_EQ(m_objects.GetCount(), 3);
}

TEST_F(DataTransfer, FileListsAsDropBlocksOrTheLibrarysOwnFormat) {
    EXPECT_EQ(InChild([] {
                  CStringList files;
                  files.AddTail("C:\\one.txt");
                  files.AddTail("D:\\two words.cab");
                  return CVNDataTransferMgr().PutObjectsOnClipboard(files, "HDROP") == 1 ? 0 : 1;
              }),
              0);
    // Any reader of dropped files sees them.
    const Bytes drop = ClipboardBytes(CF_HDROP);
    ASSERT_EQ(drop.size(), 20u + 11 + 17 + 1);
    EXPECT_EQ(drop[0], 20u);
    EXPECT_EQ(m_manager.IsClipboardDataAvailable("HDROP"), 1);
    CStringList files;
    files.AddTail("earlier");
    ASSERT_EQ(m_manager.GetObjectsFromClipboard(files, "HDROP"), 1);
    ASSERT_EQ(files.GetCount(), 3);
    EXPECT_STREQ(static_cast<LPCSTR>(files.GetTail()), "D:\\two words.cab");
    EXPECT_EQ(m_manager.GetObjectsFromClipboard(files, "VNFileData"), 0) << "not in the library's format";

    CStringList own;
    own.AddTail("C:\\mine.txt");
    ASSERT_EQ(m_manager.PutObjectsOnClipboard(own, "VNFileData"), 1);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP)) << "only readers of VNFileData see it";
    EXPECT_EQ(m_manager.IsClipboardDataAvailable("VNFileData"), 1);
    CStringList read;
    ASSERT_EQ(m_manager.GetObjectsFromClipboard(read, "VNFileData"), 1);
    EXPECT_STREQ(static_cast<LPCSTR>(read.GetHead()), "C:\\mine.txt");

    EXPECT_EQ(m_manager.PutObjectsOnClipboard(own, "hdrop"), 0) << "names are compared exactly";
    EXPECT_EQ(m_manager.GetObjectsFromClipboard(read, "Files"), 0);
}

TEST_F(DataTransfer, AnEmptyFileListIsTheHeaderAndTwoZeros) {
    CStringList none;
    const HGLOBAL block = m_manager.ConvertFileListToHDrop(none);
    ASSERT_EQ(GlobalSize(block), 22u);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    Bytes expected(22, 0);
    expected[0] = 20;
    EXPECT_EQ(Bytes(bytes, bytes + 22), expected);
    GlobalUnlock(block);
    GlobalFree(block);
}

// A drop block on the clipboard whose paths run past it gives what lies
// within it, or nothing.
TEST_F(DataTransfer, DropBlocksThatRunPastTheirEndGiveWhatLiesWithin) {
    Bytes block(20, 0);
    Put32(block, 0, 20);
    for (char each : std::string("C:\\a")) block.push_back(static_cast<BYTE>(each));
    block.push_back(0);
    for (char each : std::string("C:\\unended")) block.push_back(static_cast<BYTE>(each));
    PutBytes(CF_HDROP, block);
    CStringList files;
    ASSERT_EQ(m_manager.GetObjectsFromClipboard(files, "HDROP"), 1);
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_STREQ(static_cast<LPCSTR>(files.GetHead()), "C:\\a");

    Put32(block, 0, 0xFFFFFFF0);
    PutBytes(CF_HDROP, block);
    CStringList none;
    EXPECT_EQ(m_manager.GetObjectsFromClipboard(none, "HDROP"), 1);
    EXPECT_TRUE(none.IsEmpty());
}

// Paths may be as long as the file system allows and hold any bytes it
// does: they come back whole, never cut inside a character.
TEST_F(DataTransfer, LongPathsWithManyByteCharactersComeBackWhole) {
    std::string deep = "/tmp";
    while (deep.size() < 600) deep += "/\xC3\xA9t\xC3\xA9-\xE6\x96\x87\xE4\xBB\xB6";
    const std::string name = deep + "/\xF0\x9F\x93\x84 report \xC3\xBC.txt";
    for (const char* format : {"HDROP", "VNFileData"}) {
        CStringList files;
        files.AddTail(name.c_str());
        files.AddTail("/tmp/short");
        ASSERT_EQ(m_manager.PutObjectsOnClipboard(files, format), 1) << format;
        CStringList back;
        ASSERT_EQ(m_manager.GetObjectsFromClipboard(back, format), 1) << format;
        ASSERT_EQ(back.GetCount(), 2) << format;
        EXPECT_EQ(std::string(static_cast<LPCSTR>(back.GetHead())), name) << format;
        EXPECT_STREQ(static_cast<LPCSTR>(back.GetTail()), "/tmp/short") << format;
    }
}

}  // namespace
