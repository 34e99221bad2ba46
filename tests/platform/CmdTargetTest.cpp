#include "platform/CmdTarget.h"
#include "platform/Ref.h"
#include "platform/WeakRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

constexpr IID IID_INode = {0x6E0D1A10, 0x1B2C, 0x4D3E, {0x8F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76}};

int liveNodes = 0;

class CNode : public CCmdTarget {
public:
    CNode() { ++liveNodes; }

    IUnknown* GetInterface(REFIID iid) override
    {
        return iid == IID_INode ? GetIDispatch(FALSE) : CCmdTarget::GetInterface(iid);
    }

protected:
    ~CNode() override { --liveNodes; }
};

// A child keeps its parent weakly and the parent keeps the child strongly.
class CParent;

class CChild : public CNode {
public:
    explicit CChild(CParent* parent) : m_parent(parent) {}
    CParent* Parent() const { return m_parent.Get(); }

private:
    CWeakRef<CParent> m_parent;
};

class CParent : public CNode {
public:
    CParent() : m_child(CRef<CChild>::Adopt(new CChild(this))) {}
    CChild* Child() const { return m_child.Get(); }

private:
    CRef<CChild> m_child;
};

// Takes and drops a reference to itself while it is torn down.
class CReentrant : public CNode {
protected:
    ~CReentrant() override
    {
        AddRef();
        Release();
    }
};

class CmdTargetTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_EQ(liveNodes, 0);
        EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);
    }
};

TEST_F(CmdTargetTest, AnObjectDeletesItselfOnItsLastReleaseInAnyOrder)
{
    std::array<int, 3> order = {0, 1, 2};
    do {
        CNode* node = new CNode;
        std::array<IUnknown*, 3> references{};
        references[0] = node->GetIDispatch(FALSE);
        ASSERT_EQ(node->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&references[1])), S_OK);
        ASSERT_EQ(node->QueryInterface(IID_INode, reinterpret_cast<void**>(&references[2])), S_OK);
        EXPECT_EQ(AfxDllCanUnloadNow(), S_FALSE);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(liveNodes, 1);
            references[static_cast<size_t>(order[static_cast<size_t>(i)])]->Release();
        }
        EXPECT_EQ(liveNodes, 0);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(CmdTargetTest, QueryInterfaceAnswersTheClassList)
{
    CRef<CNode> node = CRef<CNode>::Adopt(new CNode);
    void* answer = &node;
    EXPECT_EQ(node->QueryInterface(IID_IClassFactory, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(node->QueryInterface(IID_IDispatch, nullptr), E_POINTER);
    ASSERT_EQ(node->QueryInterface(IID_INode, &answer), S_OK);
    EXPECT_EQ(answer, node->GetIDispatch(FALSE));
    node->Release();
}

TEST_F(CmdTargetTest, WeakParentLinksTellWhenTheParentIsGone)
{
    CParent* parent = new CParent;
    CRef<CChild> child(parent->Child());
    EXPECT_EQ(child->Parent(), parent);
    parent->Release();
    EXPECT_EQ(liveNodes, 1);
    EXPECT_EQ(child->Parent(), nullptr);
}

TEST_F(CmdTargetTest, ChildAndParentDieTogetherWhenTheChildGoesFirst)
{
    CParent* parent = new CParent;
    {
        CRef<CChild> child(parent->Child());
    }
    EXPECT_EQ(liveNodes, 2);
    parent->Release();
}

TEST_F(CmdTargetTest, ALockedWeakReferenceKeepsItsTargetForTheWork)
{
    CNode* node = new CNode;
    CWeakRef<CNode> weak(node);
    {
        CRef<CNode> locked = weak.Lock();
        node->Release();
        EXPECT_EQ(weak.Get(), node);
    }
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_FALSE(weak.Lock());
    EXPECT_EQ(CWeakRef<CNode>().Get(), nullptr);
}

TEST_F(CmdTargetTest, ReferencesTakenDuringTeardownDoNotDeleteTwice)
{
    (new CReentrant)->Release();
}

struct CForeign final : IDispatch {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

TEST_F(CmdTargetTest, FromIDispatchFindsOnlyCommandTargets)
{
    CRef<CNode> node = CRef<CNode>::Adopt(new CNode);
    EXPECT_EQ(CCmdTarget::FromIDispatch(node->GetIDispatch(FALSE)), node.Get());
    CForeign foreign;
    EXPECT_EQ(CCmdTarget::FromIDispatch(&foreign), nullptr);
    EXPECT_EQ(CCmdTarget::FromIDispatch(nullptr), nullptr);
}

}  // namespace
