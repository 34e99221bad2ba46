// A save's writer and transfer driven by the cabinet's own facts: its events
// reach the sinks connected to the cabinet, an AbortProc answer stops the
// save, and the component's no-split flag is asked as files are written.
#include "ModelFixture.h"

#include "model/CABFileSave.h"
#include "support/CabinetWriting.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using IConnectionPointContainerPtr = _com_ptr_t<IConnectionPointContainer, &IID_IConnectionPointContainer>;
using IConnectionPointPtr = _com_ptr_t<IConnectionPoint, &IID_IConnectionPoint>;

// Notes the files started and whether any progress came; answers AbortProc
// with the abort flag.
class CSaveSink : public CCmdTarget {
public:
    static const disp::DispTable& Dispatch() {
        using C = CSaveSink;
        // Built once and shared by all sinks, on top of the base table. The ids are what the
        // cabinet's events are matched by, so they must stay those of the event interface.
        static const auto table = disp::table<C>(CCmdTarget::Dispatch(),
                                                 disp::method(u"TransferProgress", 1, &C::TransferProgress),
                                                 disp::method(u"StartBuildCABFile", 5, &C::StartBuildCABFile),
                                                 disp::method(u"AbortProc", 6, &C::AbortProc));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    std::vector<std::string> m_built;
    // Stays at -1 until a progress event comes, which tells no progress apart from a progress of
    // 0.
    int32_t m_kBytes = -1;
    bool m_abort = false;

protected:
    ~CSaveSink() override = default;

private:
    void TransferProgress(int32_t, int32_t transferred) { m_kBytes = transferred; }
    void StartBuildCABFile(const CString& name) { m_built.emplace_back(name); }
    bool AbortProc() { return m_abort; }
};

class CABFileSaveTest : public ModelTest {
protected:
    CABFileSaveTest() {
        // Connects the sink the way an outside client does, through the connection point of the
        // event interface. The members are initialised before this body runs, so the sink already
        // exists.
        IConnectionPointContainerPtr container(cabinet->GetIDispatch(FALSE));
        IConnectionPointPtr point;
        container->FindConnectionPoint(DIID_ICABFileEvents, &point);
        DWORD cookie = 0;
        point->Advise(sink->GetIDispatch(FALSE), &cookie);
        cabinet->SetEngineVersionMS(0x00070001);
    }

    static cabinet_writing::Spec OneBigFile() {
        cabinet_writing::Spec spec;
        spec.type = layoutCustom;
        // A disk holds 65536 bytes and the file has 100000. The group's attributes are 0, so the
        // repeated letter is not compressed and the file cannot fit on one disk.
        spec.diskSize = 64 * 1024;
        spec.groups = {{"Data", 0, ""}};
        spec.files = {{"Data", "big.bin", cabinet_writing::Bytes(100000, 'x')}};
        return spec;
    }

    ~CABFileSaveTest() override { std::filesystem::remove_all(m_folder); }

    std::string Native(const std::string& relative) const { return (m_folder / relative).string(); }

    std::filesystem::path m_folder = [] {
        // mkdtemp writes the unique name over the X characters, so it needs a string it can
        // modify. Each test gets its own folder, which the destructor removes.
        std::string pattern = (std::filesystem::temp_directory_path() / "vnsave-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()) ? pattern : "");
    }();
    CRef<CSaveSink> sink = CRef<CSaveSink>::Adopt(new CSaveSink);
};

TEST_F(CABFileSaveTest, TheCabinetsSinksHearTheSave) {
    const cabinet_writing::Spec spec = OneBigFile();
    CCABFileSave facts(*cabinet);
    cabinet_writing::Save save(spec, Native("media"), facts.GetSavedCabinet());
    save.Run();
    EXPECT_EQ(sink->m_built, (std::vector<std::string>{"media1.hdr", "media1.cab", "media2.cab"}));
    // The last progress is in whole kilobytes: 100000 / 1024 is 97.6, cut to 97.
    EXPECT_EQ(sink->m_kBytes, 97);
    CMediaLibraryRead reader;
    reader.Open(save.CabinetPath().c_str(), "");
    // The file lies across both volumes, so equal content shows that its parts are joined again.
    EXPECT_EQ(cabinet_writing::Extract(reader, 0, Native("out")), spec.files[0].content);
}

TEST_F(CABFileSaveTest, TheComponentsNoSplitFlagIsAskedAsFilesAreWritten) {
    CCABFileSave facts(*cabinet);
    cabinet_writing::Save save(OneBigFile(), Native("media"), facts.GetSavedCabinet());
    save.Begin();
    // Set after Begin on purpose: it takes effect only if the save asks the cabinet while writing
    // and does not rely on an earlier copy.
    cabinet->SetNoSplit(true);
    save.Transfer(0);
    EXPECT_EQ(sink->m_built, (std::vector<std::string>{"media1.hdr", "media1.cab"}));
    // The unsplit file overruns the disk by at least 100000 - 65536 = 34464 bytes, so the free
    // space goes below zero and no second volume is started.
    EXPECT_LT(save.Writer().GetFreeSpace(), 0);
}

TEST_F(CABFileSaveTest, ASinkAnsweringAbortStopsTheSave) {
    sink->m_abort = true;
    CCABFileSave facts(*cabinet);
    cabinet_writing::Save save(OneBigFile(), Native("media"), facts.GetSavedCabinet());
    // Stays 0 if the save runs to its end, and the check below then fails.
    LONG number = 0;
    try {
        save.Run();
    } catch (const _Error& error) {
        number = error.Number;
    }
    EXPECT_EQ(number, errAbort);
}

}  // namespace
