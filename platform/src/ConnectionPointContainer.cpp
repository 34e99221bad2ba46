#include "platform/ConnectionPointContainer.h"

#include "platform/EnumSnapshot.h"

#include <algorithm>

namespace {

using IConnectionPointPtr = _com_ptr_t<IConnectionPoint, &IID_IConnectionPoint>;

struct PointItems {
    using Interface = IEnumConnectionPoints;
    static constexpr const IID& iid = IID_IEnumConnectionPoints;
    using Item = IConnectionPointPtr;
    using Out = IConnectionPoint*;

    static HRESULT Copy(const Item& item, Out& out)
    {
        out = item;
        out->AddRef();
        return S_OK;
    }
    static void Clear(Out& out) { out->Release(); }
};

}  // namespace

CConnectionPointContainer::CConnectionPointContainer(CCmdTarget& owner,
                                                     std::initializer_list<CConnectionPoint*> points)
    : m_owner(owner), m_points(points)
{
}

HRESULT CConnectionPointContainer::QueryInterface(REFIID iid, void** object)
{
    return m_owner.QueryInterface(iid, object);
}

ULONG CConnectionPointContainer::AddRef()
{
    return m_owner.AddRef();
}

ULONG CConnectionPointContainer::Release()
{
    return m_owner.Release();
}

HRESULT CConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (points == nullptr)
        return E_POINTER;
    std::vector<IConnectionPointPtr> items(m_points.begin(), m_points.end());
    *points = CEnumSnapshot<PointItems>::Create(std::move(items));
    return *points != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CConnectionPointContainer::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (point == nullptr)
        return E_POINTER;
    auto found = std::find_if(m_points.begin(), m_points.end(),
                              [&](const CConnectionPoint* candidate) { return candidate->GetIID() == iid; });
    *point = found != m_points.end() ? *found : nullptr;
    if (*point == nullptr)
        return CONNECT_E_NOCONNECTION;
    (*point)->AddRef();
    return S_OK;
}
