// IConnectionPointContainer of a command target over its connection points.
// Like the points, the container is a member of its owner and shares the
// owner's reference count; the owner answers IID_IConnectionPointContainer
// with it from GetInterface:
//
//     CConnectionPoint m_events{*this, DIID_IThingEvents};
//     CConnectionPointContainer m_container{*this, {&m_events}};
#pragma once

#include "platform/ConnectionPoint.h"

#include <initializer_list>
#include <vector>

class CConnectionPointContainer final : public IConnectionPointContainer {
public:
    CConnectionPointContainer(CCmdTarget& owner, std::initializer_list<CConnectionPoint*> points);
    CConnectionPointContainer(const CConnectionPointContainer&) = delete;
    CConnectionPointContainer& operator=(const CConnectionPointContainer&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    // CONNECT_E_NOCONNECTION for an interface without a point.
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

private:
    CCmdTarget& m_owner;
    std::vector<CConnectionPoint*> m_points;
};
