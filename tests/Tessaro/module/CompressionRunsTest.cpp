// Compression runs as a client meets them: each save and each extraction owns
// its streams, also when one runs inside an event of another.
#include "SaveClient.h"

#include "support/VersionImages.h"

#include <cstdlib>
#include <iterator>
#include <map>
#include <random>

namespace {

using namespace save_client;

// Word-like text that deflate shrinks, different for each seed.
std::string Words(size_t size, unsigned seed) {
    static const char* const words[] = {"setup ", "volume ", "of ", "the ", "cabinet\n", "disk ", "header "};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size)
        text += words[random() % std::size(words)];
    text.resize(size);
    return text;
}

// Saves compress on the saving thread alone (VN_COMPRESS_THREADS=1) or on
// a pool of threads as large as the setting says.
class CompressionRuns : public SaveTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        setenv("VN_COMPRESS_THREADS", GetParam(), 1);
    }
    void TearDown() override {
        unsetenv("VN_COMPRESS_THREADS");
        SaveTest::TearDown();
    }
};

// A sink that extracts from another cabinet at each progress report of a save
// while the save compresses a file of many blocks.
TEST_P(CompressionRuns, AnExtractionInsideASaveEventKeepsBothRunsWhole) {
    IDispatchPtr other = NewCabinet();
    AddComponent(other, "Main", {"Data"});
    const std::string otherContent = Words(100000, 1);
    AddFiles(other, {{"Data", {{"x.txt", otherContent}}}});
    SaveAs(other, "o\\media", NewLayout("other"));
    const IDispatchPtr opened = Open("other\\media1.hdr");
    const IDispatchPtr stored = Dispatch(ComGet(Files(opened, "Data"), filesItem, "x.txt"));

    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program"});
    const Contents files = {{"Program", {{"big.txt", Words(400000, 2)}, {"small.txt", "small"}}}};
    AddFiles(cabinet, files);
    CRef<CEventSink> sink = Sink(cabinet);
    int nested = 0;
    sink->m_onProgress = [&](const std::string& file) {
        if (file != "big.txt")
            return;
        std::filesystem::create_directories(m_root / "nested");
        ComMethod(stored, fileExtractTo, Home("nested/" + std::to_string(++nested)).c_str());
    };

    SaveAs(cabinet, "w\\media", NewLayout("disk"));
    ExpectContents(Open("disk\\media1.hdr"), files);
    ASSERT_GT(nested, 2);
    for (int i = 1; i <= nested; ++i)
        EXPECT_TRUE(ReadNative(m_root / "nested" / std::to_string(i)) == otherContent) << i;
}

// A program's version is read from it when the save reads its first bytes:
// a small and a large program, one stored twice; a file that begins as a
// program and is none, and plain text, have none.
TEST_P(CompressionRuns, TheSaveStoresTheVersionOfEachProgram) {
    const Bytes image = PeImage(false, VersionBlockBytes(0x00010002, 0x00030004, true));
    const std::string program(image.begin(), image.end());
    const Contents files = {{"Program",
                             {{"small.exe", program},
                              {"again.exe", program},
                              {"large.exe", program + std::string(100000, 'p')},
                              {"fake.exe", "MZ" + std::string(200, 'x')},
                              {"text.txt", Words(5000, 7)}}}};
    const std::map<std::string, std::string> versions = {{"small.exe", "1.2.3.4"}, {"again.exe", "1.2.3.4"},
                                                         {"large.exe", "1.2.3.4"}, {"fake.exe", ""},
                                                         {"text.txt", ""}};
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program"});
    AddFiles(cabinet, files);
    SaveAs(cabinet, "w\\media", NewLayout("disk"));
    const IDispatchPtr opened = Open("disk\\media1.hdr");
    ExpectContents(opened, files);
    for (const IDispatchPtr& saved : {cabinet, opened})
        for (const auto& [name, version] : versions)
            EXPECT_EQ(Text(ComGet(Dispatch(ComGet(Files(saved, "Program"), filesItem, name.c_str())), fileVersion)),
                      version)
                << name;
}

size_t ThreadsOfProcess() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                             std::filesystem::directory_iterator()));
}

// An abort in the middle of a file of many blocks ends the save with no thread
// left working for it and nothing left on the disks.
TEST_P(CompressionRuns, AnAbortInsideAFileEndsTheSaveAndItsThreads) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program"});
    AddFiles(cabinet, {{"Program", {{"big.txt", Words(400000, 2)}}}});
    CRef<CEventSink> sink = Sink(cabinet);
    sink->m_abortAfter = 5;
    const size_t threads = ThreadsOfProcess();

    EXPECT_EQ(ErrorNumber([&] { SaveAs(cabinet, "w\\media", NewLayout("disk")); }), 138);
    EXPECT_EQ(ThreadsOfProcess(), threads);
    EXPECT_TRUE(Tree("disk").empty());
    EXPECT_TRUE(Tree("w").empty());
}

// The same cabinet saved by one thread and by a pool: what one thread stores,
// block for block, volume for volume, and the same events in the same order.
struct PoolCase {
    const char* name;
    int32_t engineVersionMS;
    const char* password;
    bool scrambled;
    LONG diskSize;  // 0: one disk of the machine's size
    // Small files besides, more than the pool reads ahead at once; some
    // hold the same bytes, so that their data is shared.
    int smallFiles = 0;

    friend void PrintTo(const PoolCase& row, std::ostream* out) { *out << row.name; }
};

class PoolStores : public SaveTest, public ::testing::WithParamInterface<PoolCase> {
protected:
    // Both saves read the same source files, so the descriptors (times
    // among them) are the same.
    void SetUp() override {
        SaveTest::SetUp();
        for (int i = 0; i < GetParam().smallFiles; ++i)
            m_files["Program"]["small" + std::to_string(i) + ".txt"] = Words(static_cast<size_t>(i % 50 * 37), i % 60);
        for (const auto& [name, content] : m_files.at("Program"))
            m_sourcePaths[name] = Source(content);
    }
    void TearDown() override {
        unsetenv("VN_COMPRESS_THREADS");
        SaveTest::TearDown();
    }

    // The save's sink, with the events it saw.
    CRef<CEventSink> SaveWith(const char* threads, const std::string& folder) {
        setenv("VN_COMPRESS_THREADS", threads, 1);
        IDispatchPtr cabinet = NewCabinet();
        ComPut(cabinet, cabEngineVersionMS, GetParam().engineVersionMS);
        if (*GetParam().password)
            ComMethod(cabinet, cabNewPassword, "", GetParam().password);
        const IDispatchPtr main = AddComponent(cabinet, "Main", {"Program"});
        ComPut(main, compEncrypted, GetParam().scrambled);
        for (const auto& [name, path] : m_sourcePaths)
            ComMethod(Files(cabinet, "Program"), filesAdd, name.c_str(), path.c_str());
        CRef<CEventSink> sink = Sink(cabinet);
        SaveAs(cabinet, folder + "\\work\\media", NewLayout(folder + "\\disk1", GetParam().diskSize));
        return sink;
    }

    // Every file the save wrote, its bytes after the 512 bytes of its header
    // (which holds the save's own GUID).
    std::map<std::string, std::string> Written(const std::string& folder) {
        std::map<std::string, std::string> written;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root / folder))
            if (entry.is_regular_file())
                written[std::filesystem::relative(entry.path(), m_root / folder).string()] =
                    ReadNative(entry.path()).substr(512);
        return written;
    }

    Contents m_files = {{"Program",
                         {{"empty.txt", ""},
                          {"one.txt", "1"},
                          {"below.txt", Words(32767, 3)},
                          {"block.txt", Words(32768, 4)},
                          {"above.txt", Words(32769, 5)},
                          {"text.txt", Words(300000, 6)},
                          {"again.txt", Words(300000, 6)},
                          {"random.bin", Random(200000)}}}};

    std::map<std::string, std::string> m_sourcePaths;

private:
    static std::string Random(size_t size) {
        std::mt19937 random(9);
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        return bytes;
    }
};

TEST_P(PoolStores, TheBytesOneThreadStoresWithItsEvents) {
    const CRef<CEventSink> oneThread = SaveWith("1", "one");
    const CRef<CEventSink> pool = SaveWith("4", "pool");
    EXPECT_EQ(pool->m_events, oneThread->m_events);
    EXPECT_EQ(pool->m_progress, oneThread->m_progress);
    EXPECT_EQ(pool->m_asked, oneThread->m_asked);
    const auto one = Written("one");
    const auto pooled = Written("pool");
    ASSERT_EQ(one.size(), pooled.size());
    EXPECT_GE(one.size(), GetParam().diskSize ? 4u : 2u);
    for (const auto& [name, bytes] : one) {
        SCOPED_TRACE(name);
        ASSERT_EQ(pooled.count(name), 1u);
        EXPECT_TRUE(pooled.at(name) == bytes);
    }
    ExpectContents(Open("pool\\disk1\\media1.hdr", *GetParam().password ? GetParam().password : nullptr), m_files);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoolStores,
    ::testing::Values(PoolCase{"Legacy", 0, "", true, 0}, PoolCase{"Keyed", 0x00070001, "secret", true, 0},
                      PoolCase{"NotScrambled", 0, "", false, 0}, PoolCase{"OverDisks", 0, "", true, 100000},
                      PoolCase{"ManySmall", 0x00070001, "secret", true, 0, 600}),
    [](const auto& info) { return std::string(info.param.name); });

// A pool of 4 threads.
class ReadAhead : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        setenv("VN_COMPRESS_THREADS", "4", 1);
    }
    void TearDown() override {
        unsetenv("VN_COMPRESS_THREADS");
        SaveTest::TearDown();
    }
};

// What is read ahead is only a guess: a file changed after the pool read it
// ahead is stored as it is read at its turn, or fails there as a file that
// is gone.
TEST_F(ReadAhead, AFileChangedAfterItWasReadAheadIsStoredAsItIsAtItsTurn) {
    const struct {
        const char* name;
        std::string changed;  // empty: the file is removed
    } cases[] = {{"same size", Words(70000, 8)}, {"grown", Words(90000, 8)}, {"shrunk", Words(5000, 8)}, {"removed", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "Main", {"Program"});
        Contents files = {{"Program", {{"a.txt", Words(100000, 1)}, {"b.txt", Words(70000, 2)}}}};
        AddFiles(cabinet, files);
        const std::filesystem::path b = m_root / "sources" / std::to_string(m_sources);
        CRef<CEventSink> sink = Sink(cabinet);
        bool changed = false;
        sink->m_onProgress = [&](const std::string& file) {
            if (file != "a.txt" || changed)
                return;
            changed = true;
            if (c.changed.empty())
                std::filesystem::remove(b);
            else
                WriteNative(b, c.changed);
        };
        const std::string folder = std::string("out") + std::to_string(&c - cases);
        if (c.changed.empty()) {
            EXPECT_EQ(ErrorNumber([&] { SaveAs(cabinet, folder + "\\work\\media", NewLayout(folder)); }), 133);
            continue;
        }
        SaveAs(cabinet, folder + "\\work\\media", NewLayout(folder));
        files["Program"]["b.txt"] = c.changed;
        ExpectContents(Open(folder + "\\media1.hdr"), files);
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, CompressionRuns, ::testing::Values("1", "4"),
                         [](const auto& info) { return std::string("Threads") + info.param; });

}  // namespace
