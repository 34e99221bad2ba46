#include "platform/ComCall.h"
#include "platform/ConnectionPointContainer.h"
#include "platform/Dispatch.h"
#include "platform/Ref.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr IID DIID_IEvents = {0x2A4B6C8D, 0x1E2F, 0x4A5B, {0x9C, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B, 0x5C, 0x6D}};
constexpr IID IID_IOther = {0x2A4B6C8E, 0x1E2F, 0x4A5B, {0x9C, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B, 0x5C, 0x6D}};
using IConnectionPointPtr = _com_ptr_t<IConnectionPoint, &IID_IConnectionPoint>;
using IEnumConnectionsPtr = _com_ptr_t<IEnumConnections, &IID_IEnumConnections>;

int liveObjects = 0;

class CSource : public CCmdTarget {
public:
    CSource() { ++liveObjects; }

    // Calls Ping on every sink; a failing sink does not stop the others.
    void Fire()
    {
        CRef<CSource> keep(this);
        for (const IUnknownPtr& sink : m_events.Sinks()) {
            try {
                ComMethod(IDispatchPtr(sink.GetInterfacePtr()), 1);
            } catch (const _com_error&) {
            }
        }
    }

    IUnknown* GetInterface(REFIID iid) override
    {
        return iid == IID_IConnectionPointContainer ? &m_container : CCmdTarget::GetInterface(iid);
    }

    CConnectionPoint m_events{*this, DIID_IEvents};
    CConnectionPoint m_anyDispatch{*this, IID_IOther, CConnectionPoint::SinkCheck::Dispatch};
    CConnectionPointContainer m_container{*this, {&m_events, &m_anyDispatch}};

protected:
    ~CSource() override { --liveObjects; }
};

class CSink : public CCmdTarget {
public:
    explicit CSink(bool answersEvents = true) : m_answersEvents(answersEvents) { ++liveObjects; }

    static const disp::DispTable& Dispatch()
    {
        static const auto table = disp::table<CSink>(CCmdTarget::Dispatch(), disp::method(u"Ping", 1, &CSink::Ping));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    IUnknown* GetInterface(REFIID iid) override
    {
        return iid == DIID_IEvents && m_answersEvents ? GetIDispatch(FALSE) : CCmdTarget::GetInterface(iid);
    }

    void Ping()
    {
        ++m_calls;
        if (m_onPing)
            m_onPing();
    }

    int m_calls = 0;
    std::function<void()> m_onPing;

protected:
    ~CSink() override { --liveObjects; }

private:
    bool m_answersEvents;
};

class ConnectionPointTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        first = nullptr;
        second = nullptr;
        source = nullptr;
        EXPECT_EQ(liveObjects, 0);
    }

    DWORD Advise(CSink* sink)
    {
        DWORD cookie = 0;
        EXPECT_EQ(source->m_events.Advise(sink->GetIDispatch(FALSE), &cookie), S_OK);
        return cookie;
    }

    CRef<CSource> source = CRef<CSource>::Adopt(new CSource);
    CRef<CSink> first = CRef<CSink>::Adopt(new CSink);
    CRef<CSink> second = CRef<CSink>::Adopt(new CSink);
};

TEST_F(ConnectionPointTest, ASinkThatUnadvisesItselfWhileCalledIsSafe)
{
    DWORD cookie = Advise(first.Get());
    Advise(second.Get());
    first->m_onPing = [&] { EXPECT_EQ(source->m_events.Unadvise(cookie), S_OK); };
    first = nullptr;  // the connection holds the only reference now
    source->Fire();
    EXPECT_EQ(second->m_calls, 1);
    source->Fire();
    EXPECT_EQ(second->m_calls, 2);
    EXPECT_EQ(liveObjects, 2);
}

TEST_F(ConnectionPointTest, FiringUsesTheSinksConnectedWhenItBegan)
{
    DWORD secondCookie = 0;
    Advise(first.Get());
    first->m_onPing = [&] { source->m_events.Unadvise(secondCookie); };
    secondCookie = Advise(second.Get());
    source->Fire();
    EXPECT_EQ(second->m_calls, 1);
    source->Fire();
    EXPECT_EQ(first->m_calls, 2);
    EXPECT_EQ(second->m_calls, 1);
}

TEST_F(ConnectionPointTest, ASinkThatDropsTheSourceWhileCalledIsSafe)
{
    Advise(first.Get());
    Advise(second.Get());
    CSource* raw = source.Detach();
    first->m_onPing = [&] { raw->Release(); };
    raw->Fire();
    EXPECT_EQ(second->m_calls, 1);
    EXPECT_EQ(first->m_calls, 1);
}

TEST_F(ConnectionPointTest, CookiesCountUpAndAreNeverReused)
{
    DWORD one = Advise(first.Get());
    DWORD two = Advise(second.Get());
    EXPECT_EQ(one, 1u);
    EXPECT_EQ(two, 2u);
    EXPECT_EQ(source->m_events.Unadvise(two), S_OK);
    EXPECT_EQ(source->m_events.Unadvise(two), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(Advise(second.Get()), 3u);
}

TEST_F(ConnectionPointTest, AdviseChecksTheSinkAsThePointAsks)
{
    CRef<CSink> plain = CRef<CSink>::Adopt(new CSink(false));
    DWORD cookie = 7;
    EXPECT_EQ(source->m_events.Advise(plain->GetIDispatch(FALSE), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(source->m_events.Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(source->m_anyDispatch.Advise(plain->GetIDispatch(FALSE), &cookie), S_OK);
    EXPECT_EQ(source->m_anyDispatch.Sinks().size(), 1u);
}

TEST_F(ConnectionPointTest, EnumeratedConnectionsSurviveUnadvise)
{
    DWORD one = Advise(first.Get());
    Advise(second.Get());
    IEnumConnectionsPtr connections;
    ASSERT_EQ(source->m_events.EnumConnections(&connections), S_OK);
    source->m_events.Unadvise(one);
    first = nullptr;

    CONNECTDATA data[3];
    ULONG fetched = 0;
    EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].dwCookie, one);
    for (ULONG i = 0; i < fetched; ++i)
        data[i].pUnk->Release();
}

TEST_F(ConnectionPointTest, TheContainerFindsItsPointsAndThePointsKeepTheSourceAlive)
{
    IConnectionPointContainerPtr container(static_cast<IDispatch*>(source.Get()));
    ASSERT_TRUE(container);
    IConnectionPointPtr point;
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &point), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(DIID_IEvents, &point), S_OK);
    IConnectionPointContainerPtr back;
    ASSERT_EQ(point->GetConnectionPointContainer(&back), S_OK);
    EXPECT_EQ(back.GetInterfacePtr(), container.GetInterfacePtr());
    IID iid{};
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(iid == DIID_IEvents);

    container = nullptr;
    back = nullptr;
    source = nullptr;
    EXPECT_EQ(liveObjects, 3);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(first->GetIDispatch(FALSE), &cookie), S_OK);
    point = nullptr;
    EXPECT_EQ(liveObjects, 2);
}

}  // namespace
