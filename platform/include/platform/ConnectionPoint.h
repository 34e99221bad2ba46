// One outgoing (event) interface of a command target and the sinks connected
// to it.
//
// A connection point is a member of its owner and shares the owner's life:
// its AddRef and Release are the owner's, so a client that holds the point
// keeps the owner alive. Advise keeps a reference on the sink until Unadvise or
// the owner's destruction; cookies count up from 1 and are never reused.
//
// Firing: take Sinks(), a snapshot in which every sink holds a reference of
// its own, and call each one. A sink that unadvises itself or others during
// its call, or drops the last client reference to the owner, cannot disturb
// the loop; such a caller keeps the owner alive (CRef) for its own use.
#pragma once

#include "platform/CmdTarget.h"
#include "platform/ComClient.h"
#include "platform/Ref.h"

#include <vector>

class CConnectionPoint final : public IConnectionPoint {
public:
    // Which sinks Advise accepts: those answering the event interface, or
    // any that answers IDispatch (for dispatch event interfaces).
    enum class SinkCheck { EventInterface, Dispatch };

    CConnectionPoint(CCmdTarget& owner, REFIID iid, SinkCheck check = SinkCheck::EventInterface);
    ~CConnectionPoint();
    CConnectionPoint(const CConnectionPoint&) = delete;
    CConnectionPoint& operator=(const CConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetConnectionInterface(IID* iid) override;
    // The owner's IConnectionPointContainer.
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // E_POINTER without a sink or cookie slot, CONNECT_E_CANNOTCONNECT when the
    // sink does not answer the interface SinkCheck asks for.
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    // CONNECT_E_NOCONNECTION for a cookie that is not connected.
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;

    REFIID GetIID() const { return m_iid; }
    // The connected sinks, first connected first, each with a reference of its own.
    std::vector<IUnknownPtr> Sinks() const;

private:
    struct Connection {
        DWORD cookie;
        CRef<IUnknown> sink;
    };

    CCmdTarget& m_owner;
    IID m_iid;
    SinkCheck m_check;
    std::vector<Connection> m_connections;
    DWORD m_lastCookie = 0;
};
