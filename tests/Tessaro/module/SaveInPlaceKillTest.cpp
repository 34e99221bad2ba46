// Saving a cabinet over itself, as the editor does, and stopping the save
// hard: a child process opens the cabinet through the engine module, changes
// it and saves it in place, and its event sink kills it at a chosen event.
// The old cabinet must then be whole: every old file on the disks unchanged
// and every file of the cabinet reading back as before. A save that aborts or
// fails leaves the disks exactly as they were.
#include "SaveClient.h"

#include "Tessaro40.h"

#include "platform/CmdTarget.h"
#include "platform/ConnectionPointContainer.h"
#include "platform/Dispatch.h"
#include "platform/String.h"
#include "platform/ConnectionPoint.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace save_client;
namespace fs = std::filesystem;

using IConnectionPointContainerPtr = _com_ptr_t<IConnectionPointContainer, &IID_IConnectionPointContainer>;
using IConnectionPointPtr = _com_ptr_t<IConnectionPoint, &IID_IConnectionPoint>;

// The cabinet's event interface.
constexpr IID kCABFileEvents = {0xBDABF302, 0xE74B, 0x446B, {0x81, 0xDE, 0x7F, 0x0E, 0xAD, 0xD3, 0x44, 0xBF}};
enum Event : DISPID {
    eventTransferProgress = Tessaro40::ICABFileEvents::TransferProgress,
    eventStartTransferFile = Tessaro40::ICABFileEvents::StartTransferFile,
    eventStartBuildCABFile = Tessaro40::ICABFileEvents::StartBuildCABFile,
    eventAbortProc = Tessaro40::ICABFileEvents::AbortProc,
};

// Disks of 64 KB: the cabinet takes three volumes.
constexpr LONG kDiskSize = 64 * 1024;
// The cabinet's disk 1, where its header lies.
constexpr const char* kDisk1 = "disk1";

// Counts the events; at the chosen one (the n-th of its kind, 1 the first)
// kills its own process or answers AbortProc true from then on.
class CStopSink : public CCmdTarget {
public:
    enum Stop { kill, abort };
    CStopSink(DISPID event, int nth, Stop stop) : m_event(event), m_nth(nth), m_stop(stop) {}

    static const disp::DispTable& Dispatch() {
        using C = CStopSink;
        static const auto table = disp::table<C>(CCmdTarget::Dispatch(),
                                                 disp::method(u"TransferProgress", 1, &C::TransferProgress),
                                                 disp::method(u"StartTransferFile", 4, &C::StartTransferFile),
                                                 disp::method(u"StartBuildCABFile", 5, &C::StartBuildCABFile),
                                                 disp::method(u"AbortProc", 6, &C::AbortProc));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    std::map<DISPID, int> m_seen;
    bool m_aborting = false;

protected:
    ~CStopSink() override = default;

private:
    void TransferProgress(int32_t, int32_t) { Seen(eventTransferProgress); }
    void StartTransferFile(const CString&) { Seen(eventStartTransferFile); }
    void StartBuildCABFile(const CString&) { Seen(eventStartBuildCABFile); }
    bool AbortProc() {
        Seen(eventAbortProc);
        return m_aborting;
    }
    void Seen(DISPID event) {
        if (++m_seen[event] != m_nth || event != m_event)
            return;
        if (m_stop == kill)
            raise(SIGKILL);
        m_aborting = true;
    }

    DISPID m_event;
    int m_nth;
    Stop m_stop;
};

class SaveInPlaceKill : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "Main", {"Program", "Help"});
        const IDispatchPtr loose = AddComponent(cabinet, "Loose", {"Data"});
        ComPut(loose, compDataAsFiles, true);
        ComPut(loose, compFolderOnCDROM, "data");
        AddFiles(cabinet, m_old);
        SaveAs(cabinet, std::string(kDisk1) + "\\media", NewLayout(kDisk1, kDiskSize));
        m_oldFiles = DiskFiles();
        ASSERT_TRUE(m_oldFiles.count("Disk3/media3.cab")) << "the cabinet spans three disks";
        ASSERT_TRUE(m_oldFiles.count("Disk3/data/table.dat")) << "a plain file beside the volumes";
        m_newSources = {{"Program", {{"app.exe", Source(Noise(45000, 7))}, {"new\\added.txt", Source("added")}}},
                        {"Data", {{"table.dat", Source("new table")}}}};
    }

    // Every file of the disk folders by its path below the root.
    std::map<std::string, std::string> DiskFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_root)) {
            const std::string name = fs::relative(entry.path(), m_root).string();
            if (entry.is_regular_file() && name.rfind("sources/", 0) != 0 && name.rfind("extracted/", 0) != 0)
                files[name] = ReadNative(entry.path());
        }
        return files;
    }

    // The old cabinet opened afresh, changed (a file replaced, one added, one
    // removed, a plain file replaced) and saved in place, with sink connected.
    void ChangeAndSave(CStopSink* sink, const std::function<void()>& beforeSave = {}) {
        IDispatchPtr cabinet = Open(std::string(kDisk1) + "\\media1.hdr");
        for (const auto& [group, files] : m_newSources)
            for (const auto& [name, source] : files)
                ComMethod(Files(cabinet, group.c_str()), filesAdd, name.c_str(), source.c_str());
        ComMethod(Files(cabinet, "Help"), filesRemove, "help.txt");
        IConnectionPointContainerPtr container(cabinet);
        IConnectionPointPtr point;
        container->FindConnectionPoint(kCABFileEvents, &point);
        DWORD cookie = 0;
        point->Advise(sink->GetIDispatch(FALSE), &cookie);
        if (beforeSave)
            beforeSave();
        ComMethod(cabinet, cabSave, NewLayout(kDisk1, kDiskSize));
    }

    // The old files all still there, each as it was; the old cabinet reads
    // back whole.
    void ExpectOldCabinet() {
        const auto now = DiskFiles();
        for (const auto& [name, content] : m_oldFiles) {
            const auto found = now.find(name);
            ASSERT_NE(found, now.end()) << name;
            EXPECT_TRUE(found->second == content) << name << " changed";
        }
        ExpectContents(Open(std::string(kDisk1) + "\\media1.hdr"), m_old);
    }

    void ExpectDisksAsTheyWere() {
        EXPECT_EQ(Names(DiskFiles()), Names(m_oldFiles));
        ExpectOldCabinet();
    }

    static std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
        std::vector<std::string> names;
        for (const auto& [name, content] : files)
            names.push_back(name);
        return names;
    }

    // A child saves and is killed at the nth event; its wait status.
    int SaveKilledAt(DISPID event, int nth) {
        const pid_t child = fork();
        if (child == 0) {
            const CRef<CStopSink> sink = CRef<CStopSink>::Adopt(new CStopSink(event, nth, CStopSink::kill));
            try {
                ChangeAndSave(sink.Get());
            } catch (...) {
                _exit(2);
            }
            _exit(3);  // the save ran to its end: the point was never reached
        }
        int status = 0;
        EXPECT_NE(child, -1);
        EXPECT_EQ(waitpid(child, &status, 0), child);
        return status;
    }

    const Contents m_old = {
        {"Program", {{"app.exe", Noise(40000, 1)}, {"big.bin", Noise(90000, 2)}, {"readme.txt", "read me"}}},
        {"Help", {{"help.txt", std::string(5000, 'h')}, {"index.txt", "index"}}},
        {"Data", {{"table.dat", "old table"}}}};
    // Per group, each new file's name and source path.
    std::map<std::string, std::map<std::string, std::string>> m_newSources;
    std::map<std::string, std::string> m_oldFiles;
};

// Where the child is stopped.
struct KillPoint {
    const char* name;
    DISPID event;
    int nth;
};

void PrintTo(const KillPoint& point, std::ostream* out) { *out << point.name; }

class SaveInPlaceKillAt : public SaveInPlaceKill, public ::testing::WithParamInterface<KillPoint> {};

// The next open also removes what the killed save made.
TEST_P(SaveInPlaceKillAt, LeavesTheOldCabinetWhole) {
    const KillPoint& point = GetParam();
    const int status = SaveKilledAt(point.event, point.nth);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    ExpectOldCabinet();
    EXPECT_EQ(Names(DiskFiles()), Names(m_oldFiles));
}

// A save of another cabinet under the same base path, which never opens the
// old one, removes the files the killed save made, and only those.
TEST_F(SaveInPlaceKill, TheNextSaveRemovesWhatAKilledSaveMade) {
    WriteNative(m_root / "Disk3/CAB0001.tmp", "not the save's");
    const int status = SaveKilledAt(eventStartTransferFile, 6);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto left = DiskFiles();
    EXPECT_GT(left.size(), m_oldFiles.size() + 1) << "the killed save left its files";
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Main", {"Program"});
    AddFiles(cabinet, {{"Program", {{"only.txt", "only"}}}});
    SaveAs(cabinet, std::string(kDisk1) + "\\media", NewLayout(kDisk1, kDiskSize));
    std::vector<std::string> names = Names(DiskFiles());
    EXPECT_EQ(names, (std::vector<std::string>{"Disk2/media2.cab", "Disk3/CAB0001.tmp", "Disk3/data/table.dat",
                                               "Disk3/media3.cab", "disk1/media1.cab", "disk1/media1.hdr"}));
}

INSTANTIATE_TEST_SUITE_P(Points, SaveInPlaceKillAt,
                         ::testing::Values(KillPoint{"HeaderStarted", eventStartBuildCABFile, 1},
                                           KillPoint{"Volume1Started", eventStartBuildCABFile, 2},
                                           KillPoint{"Volume2Started", eventStartBuildCABFile, 3},
                                           KillPoint{"ThirdFileStarted", eventStartTransferFile, 3},
                                           KillPoint{"SecondProgress", eventTransferProgress, 2},
                                           KillPoint{"LastPlainFile", eventStartTransferFile, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// Killed at the last event of the save, after every byte has been written:
// what is left before Finish.
TEST_F(SaveInPlaceKill, KilledAtTheLastEventBeforeFinish) {
    // A save run through counts the events; the old cabinet is then written
    // afresh.
    const CRef<CStopSink> counter = CRef<CStopSink>::Adopt(new CStopSink(0, 0, CStopSink::abort));
    ChangeAndSave(counter.Get());
    TearDown();
    SetUp();
    const int last = counter->m_seen[eventAbortProc];
    ASSERT_GT(last, 0);
    const int status = SaveKilledAt(eventAbortProc, last);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    ExpectOldCabinet();
}

// An abort answered at the k-th question ends the save with errAbort and
// leaves the disks exactly as they were, without a temporary file.
TEST_F(SaveInPlaceKill, AnAbortLeavesTheDisksAsTheyWere) {
    for (int nth : {1, 5}) {
        SCOPED_TRACE(nth);
        const CRef<CStopSink> sink = CRef<CStopSink>::Adopt(new CStopSink(eventAbortProc, nth, CStopSink::abort));
        EXPECT_EQ(ErrorNumber([&] { ChangeAndSave(sink.Get()); }), 138);
        ExpectDisksAsTheyWere();
    }
}

// A new file whose source is gone by the time of the save ends it with the
// reader's error; nothing of the old cabinet is lost.
TEST_F(SaveInPlaceKill, AMissingSourceLeavesTheDisksAsTheyWere) {
    const CRef<CStopSink> sink = CRef<CStopSink>::Adopt(new CStopSink(0, 0, CStopSink::abort));
    std::string source;
    ASSERT_TRUE(ToNativePath(m_newSources["Data"]["table.dat"].c_str(), source));
    EXPECT_EQ(ErrorNumber([&] { ChangeAndSave(sink.Get(), [&] { fs::remove(source); }); }), 133);
    ExpectDisksAsTheyWere();
}

// The save that goes through replaces the cabinet and its plain file.
TEST_F(SaveInPlaceKill, ASaveThatGoesThroughReplacesTheCabinet) {
    const CRef<CStopSink> sink = CRef<CStopSink>::Adopt(new CStopSink(0, 0, CStopSink::abort));
    ChangeAndSave(sink.Get());
    Contents expected = m_old;
    expected["Program"]["app.exe"] = Noise(45000, 7);
    expected["Program"]["new\\added.txt"] = "added";
    expected["Help"].erase("help.txt");
    expected["Data"]["table.dat"] = "new table";
    ExpectContents(Open(std::string(kDisk1) + "\\media1.hdr"), expected);
    const auto now = DiskFiles();
    EXPECT_NE(now.at("Disk3/data/table.dat"), m_oldFiles.at("Disk3/data/table.dat"));
    for (const auto& [name, content] : now)
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace
