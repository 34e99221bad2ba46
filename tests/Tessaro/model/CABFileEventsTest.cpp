// The cabinet as an event source: sinks connected through its connection
// point container, called in order, their failures passed over and the last
// answer to AbortProc kept; a sink may disconnect, or let the cabinet go,
// from inside its handler.
#include "ModelFixture.h"

#include "model/CABFile.h"

#include "platform/WeakRef.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using IConnectionPointContainerPtr = _com_ptr_t<IConnectionPointContainer, &IID_IConnectionPointContainer>;
using IConnectionPointPtr = _com_ptr_t<IConnectionPoint, &IID_IConnectionPoint>;

// A sink that answers IDispatch only, never the event interface's identifier,
// and writes each event it gets into a shared log.
class CEventSink : public CCmdTarget {
public:
    CEventSink(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    static const disp::DispTable& Dispatch() {
        using C = CEventSink;
        static const auto table = disp::table<C>(
            CCmdTarget::Dispatch(), disp::method(u"TransferProgress", 1, &C::TransferProgress),
            disp::method(u"StartTransferComponent", 2, &C::StartTransferComponent),
            disp::method(u"StartTransferFileGroup", 3, &C::StartTransferFileGroup),
            disp::method(u"StartTransferFile", 4, &C::StartTransferFile),
            disp::method(u"StartBuildCABFile", 5, &C::StartBuildCABFile), disp::method(u"AbortProc", 6, &C::AbortProc));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    // What AbortProc answers: a value as it is, or a failure when empty.
    std::function<_variant_t()> m_answer = [] { return _variant_t(false); };
    // Runs inside every handler, after the log entry.
    std::function<void()> m_during;

protected:
    ~CEventSink() override = default;

    void Note(const std::string& event) {
        m_log.push_back(m_name + " " + event);
        if (m_during)
            m_during();
    }
    void TransferProgress(int32_t toTransfer, int32_t transferred) {
        Note("TransferProgress " + std::to_string(toTransfer) + "/" + std::to_string(transferred));
    }
    void StartTransferComponent(const CString& name) { Note("StartTransferComponent " + std::string(name)); }
    void StartTransferFileGroup(const CString& name) { Note("StartTransferFileGroup " + std::string(name)); }
    void StartTransferFile(const CString& name) { Note("StartTransferFile " + std::string(name)); }
    void StartBuildCABFile(const CString& name) { Note("StartBuildCABFile " + std::string(name)); }
    _variant_t AbortProc() {
        Note("AbortProc");
        return m_answer();
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// A sink of a few events only: StartTransferFile and AbortProc, or
// TransferProgress alone.
template <bool Answers>
class CPartialSink : public CEventSink {
public:
    using CEventSink::CEventSink;

    static const disp::DispTable& Dispatch() {
        using C = CPartialSink;
        static const auto table =
            Answers ? disp::table<C>(CCmdTarget::Dispatch(), disp::method(u"StartTransferFile", 4, &C::StartTransferFile),
                                     disp::method(u"AbortProc", 6, &C::AbortProc))
                    : disp::table<C>(CCmdTarget::Dispatch(), disp::method(u"TransferProgress", 1, &C::TransferProgress));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CPartialSink() override = default;
};
using CAnsweringSink = CPartialSink<true>;
using CSilentSink = CPartialSink<false>;

class CABFileEventsTest : public ModelTest {
protected:
    std::vector<std::string> log;

    template <class Sink = CEventSink>
    CRef<CEventSink> NewSink(const std::string& name) {
        return CRef<CEventSink>::Adopt(new Sink(name, log));
    }

    // The point found through the cabinet's container, as a client finds it.
    static IConnectionPointPtr EventPoint(CCABFile& of) {
        IConnectionPointContainerPtr container(of.GetIDispatch(FALSE));
        EXPECT_TRUE(container);
        IConnectionPointPtr point;
        EXPECT_EQ(container->FindConnectionPoint(DIID_ICABFileEvents, &point), S_OK);
        return point;
    }
    DWORD Connect(CEventSink& sink, CCABFile* of = nullptr) {
        DWORD cookie = 0;
        EXPECT_EQ(EventPoint(of ? *of : *cabinet)->Advise(sink.GetIDispatch(FALSE), &cookie), S_OK);
        return cookie;
    }
    void Disconnect(DWORD cookie, CCABFile* of = nullptr) {
        EXPECT_EQ(EventPoint(of ? *of : *cabinet)->Unadvise(cookie), S_OK);
    }

    LONG Abort() { return cabinet->FireEvent(eventAbortProc); }
    void FireEveryEvent() {
        cabinet->FireEvent(eventTransferProgress, {_variant_t(LONG{10}, VT_I4), _variant_t(LONG{4}, VT_I4)});
        cabinet->FireEvent(eventStartTransferComponent, {_variant_t("Main")});
        cabinet->FireEvent(eventStartTransferFileGroup, {_variant_t("Program")});
        cabinet->FireEvent(eventStartTransferFile, {_variant_t("app.exe")});
        cabinet->FireEvent(eventStartBuildCABFile, {_variant_t("media1.hdr")});
        cabinet->FireEvent(eventAbortProc);
    }
};

TEST_F(CABFileEventsTest, ADispatchOnlySinkConnectsAndGetsEveryEventWithItsArguments) {
    CRef<CEventSink> sink = NewSink("s");
    Connect(*sink);
    FireEveryEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"s TransferProgress 10/4", "s StartTransferComponent Main",
                                             "s StartTransferFileGroup Program", "s StartTransferFile app.exe",
                                             "s StartBuildCABFile media1.hdr", "s AbortProc"}));
}

TEST_F(CABFileEventsTest, ASinkThatImplementsSomeEventsGetsThoseAndTheOthersGoOn) {
    CRef<CEventSink> partial = NewSink<CAnsweringSink>("p");
    CRef<CEventSink> full = NewSink("f");
    Connect(*partial);
    Connect(*full);
    partial->m_answer = [] { return _variant_t(true); };
    FireEveryEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"f TransferProgress 10/4", "f StartTransferComponent Main",
                                             "f StartTransferFileGroup Program", "p StartTransferFile app.exe",
                                             "f StartTransferFile app.exe", "f StartBuildCABFile media1.hdr",
                                             "p AbortProc", "f AbortProc"}));
}

// The answers to AbortProc of the sinks, first connected first; "" for a sink
// that fails, "-" for one that does not implement it.
struct AbortCase {
    const char* name;
    std::vector<std::string> answers;
    LONG expected;
};

void PrintTo(const AbortCase& c, std::ostream* out) { *out << c.name; }

class AbortAnswerTest : public CABFileEventsTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(AbortAnswerTest, TheLastSinkThatAnswersDecides) {
    std::vector<CRef<CEventSink>> sinks;
    for (const std::string& answer : GetParam().answers) {
        CRef<CEventSink> sink = answer == "-" ? NewSink<CSilentSink>("") : NewSink("");
        if (answer == "true" || answer == "false")
            sink->m_answer = [answer] { return _variant_t(answer == "true"); };
        else if (answer == "empty")
            sink->m_answer = [] { return _variant_t(); };
        else if (answer == "text")
            sink->m_answer = [] { return _variant_t("perhaps"); };
        else if (answer == "")
            sink->m_answer = []() -> _variant_t { throw _Error("", errFatal); };
        Connect(*sink);
        sinks.push_back(sink);
    }
    EXPECT_EQ(Abort(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sinks, AbortAnswerTest,
    ::testing::Values(AbortCase{"NoSink", {}, 0}, AbortCase{"OneSaysAbort", {"true"}, 1},
                      AbortCase{"LastSaysGoOn", {"true", "false"}, 0}, AbortCase{"LastSaysAbort", {"false", "true"}, 1},
                      AbortCase{"FailingSinkKeepsTheAnswer", {"true", ""}, 1},
                      AbortCase{"TextThatIsNoBooleanKeepsTheAnswer", {"true", "text"}, 1},
                      AbortCase{"AnEmptyAnswerIsNo", {"true", "empty"}, 0},
                      AbortCase{"ASinkWithoutTheEventKeepsTheAnswer", {"true", "-"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CABFileEventsTest, ASinkThatDisconnectsItselfInItsHandlerLeavesTheRoundWhole) {
    CRef<CEventSink> first = NewSink("1");
    CRef<CEventSink> second = NewSink("2");
    const DWORD firstCookie = Connect(*first);
    const DWORD secondCookie = Connect(*second);
    // The connections hold the only references. The first lets go of itself
    // and of the second; the round still reaches both.
    first->m_during = [&] {
        Disconnect(firstCookie);
        Disconnect(secondCookie);
    };
    const CWeakRef<CEventSink> firstWatch(first.Get()), secondWatch(second.Get());
    first = nullptr;
    second = nullptr;
    cabinet->FireEvent(eventStartTransferFile, {_variant_t("a")});
    EXPECT_EQ(log, (std::vector<std::string>{"1 StartTransferFile a", "2 StartTransferFile a"}));
    log.clear();
    EXPECT_EQ(firstWatch.Get(), nullptr);
    EXPECT_EQ(secondWatch.Get(), nullptr);
    cabinet->FireEvent(eventStartTransferFile, {_variant_t("b")});
    EXPECT_TRUE(log.empty());
}

TEST_F(CABFileEventsTest, TheClientMayReleaseTheCabinetInsideAHandler) {
    CRef<CEventSink> first = NewSink("1");
    CRef<CEventSink> second = NewSink("2");
    Connect(*first);
    Connect(*second);
    CCABFile* raw = cabinet.Detach();
    const CWeakRef<CCABFile> watch(raw);
    first->m_during = [&] {
        first->m_during = nullptr;
        raw->Release();
    };
    EXPECT_EQ(raw->FireEvent(eventAbortProc), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"1 AbortProc", "2 AbortProc"}));
    EXPECT_EQ(watch.Get(), nullptr);
}

TEST_F(CABFileEventsTest, TheCabinetLetsItsSinksGoWhenItGoes) {
    CRef<CEventSink> sink = NewSink("s");
    const CWeakRef<CEventSink> watch(sink.Get());
    Connect(*sink);
    sink = nullptr;
    EXPECT_NE(watch.Get(), nullptr);
    cabinet = nullptr;
    EXPECT_EQ(watch.Get(), nullptr);
}

}  // namespace
