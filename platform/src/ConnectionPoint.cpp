#include "platform/ConnectionPoint.h"

#include "platform/EnumSnapshot.h"

#include <algorithm>

namespace {

struct ConnectionItems {
    using Interface = IEnumConnections;
    static constexpr const IID& iid = IID_IEnumConnections;
    using Item = std::pair<IUnknownPtr, DWORD>;
    using Out = CONNECTDATA;

    static HRESULT Copy(const Item& item, Out& out)
    {
        out.pUnk = item.first;
        out.pUnk->AddRef();
        out.dwCookie = item.second;
        return S_OK;
    }
    static void Clear(Out& out) { out.pUnk->Release(); }
};

}  // namespace

CConnectionPoint::CConnectionPoint(CCmdTarget& owner, REFIID iid, SinkCheck check)
    : m_owner(owner), m_iid(iid), m_check(check)
{
}

// Sinks are let go one by one, each out of the list before it is released,
// so a sink that calls back while it goes finds a consistent list.
CConnectionPoint::~CConnectionPoint()
{
    while (!m_connections.empty()) {
        CRef<IUnknown> sink = std::move(m_connections.back().sink);
        m_connections.pop_back();
    }
}

HRESULT CConnectionPoint::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

ULONG CConnectionPoint::AddRef()
{
    return m_owner.AddRef();
}

ULONG CConnectionPoint::Release()
{
    return m_owner.Release();
}

HRESULT CConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (iid == nullptr)
        return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (container == nullptr)
        return E_POINTER;
    return m_owner.QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
}

HRESULT CConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (cookie == nullptr)
        return E_POINTER;
    *cookie = 0;
    if (sink == nullptr)
        return E_POINTER;
    IUnknown* accepted = nullptr;
    REFIID wanted = m_check == SinkCheck::Dispatch ? IID_IDispatch : m_iid;
    if (FAILED(sink->QueryInterface(wanted, reinterpret_cast<void**>(&accepted))))
        return CONNECT_E_CANNOTCONNECT;
    m_connections.push_back(Connection{++m_lastCookie, CRef<IUnknown>::Adopt(accepted)});
    *cookie = m_lastCookie;
    return S_OK;
}

HRESULT CConnectionPoint::Unadvise(DWORD cookie)
{
    auto found = std::find_if(m_connections.begin(), m_connections.end(),
                              [&](const Connection& connection) { return connection.cookie == cookie; });
    if (found == m_connections.end())
        return CONNECT_E_NOCONNECTION;
    CRef<IUnknown> sink = std::move(found->sink);
    m_connections.erase(found);
    return S_OK;
}

HRESULT CConnectionPoint::EnumConnections(IEnumConnections** connections)
{
    if (connections == nullptr)
        return E_POINTER;
    std::vector<ConnectionItems::Item> items;
    for (const Connection& connection : m_connections)
        items.emplace_back(connection.sink.Get(), connection.cookie);
    *connections = CEnumSnapshot<ConnectionItems>::Create(std::move(items));
    return *connections != nullptr ? S_OK : E_OUTOFMEMORY;
}

std::vector<IUnknownPtr> CConnectionPoint::Sinks() const
{
    std::vector<IUnknownPtr> sinks;
    for (const Connection& connection : m_connections)
        sinks.emplace_back(connection.sink.Get());
    return sinks;
}
