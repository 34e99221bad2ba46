#include "platform/Collections.h"

#include <cstring>
#include <stdexcept>

struct CStringList::Node : __POSITION {
    Node* next = nullptr;
    Node* prev = nullptr;
    CString data;
};

CStringList::CStringList(int blockSize)
{
    (void)blockSize;  // allocation blocks are the allocator's business here
}

CStringList::~CStringList()
{
    RemoveAll();
}

CStringList::Node* CStringList::NodeAt(POSITION position)
{
    if (position == nullptr)
        throw std::invalid_argument("null list position");
    return static_cast<Node*>(position);
}

CString& CStringList::GetHead() { return NodeAt(m_head)->data; }
const CString& CStringList::GetHead() const { return NodeAt(m_head)->data; }
CString& CStringList::GetTail() { return NodeAt(m_tail)->data; }
const CString& CStringList::GetTail() const { return NodeAt(m_tail)->data; }

CString CStringList::RemoveHead()
{
    CString text = GetHead();
    RemoveAt(m_head);
    return text;
}

CString CStringList::RemoveTail()
{
    CString text = GetTail();
    RemoveAt(m_tail);
    return text;
}

POSITION CStringList::AddHead(const CString& text)
{
    return Link(text, nullptr, m_head);
}

POSITION CStringList::AddTail(const CString& text)
{
    return Link(text, m_tail, nullptr);
}

void CStringList::AddHead(const CStringList* list)
{
    for (POSITION position = list->GetTailPosition(); position != nullptr;)
        AddHead(list->GetPrev(position));
}

void CStringList::AddTail(const CStringList* list)
{
    for (POSITION position = list->GetHeadPosition(); position != nullptr;)
        AddTail(list->GetNext(position));
}

void CStringList::RemoveAll()
{
    while (m_head != nullptr) {
        Node* next = m_head->next;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
}

POSITION CStringList::GetHeadPosition() const { return m_head; }
POSITION CStringList::GetTailPosition() const { return m_tail; }

CString& CStringList::GetNext(POSITION& position)
{
    Node* node = NodeAt(position);
    position = node->next;
    return node->data;
}

const CString& CStringList::GetNext(POSITION& position) const
{
    Node* node = NodeAt(position);
    position = node->next;
    return node->data;
}

CString& CStringList::GetPrev(POSITION& position)
{
    Node* node = NodeAt(position);
    position = node->prev;
    return node->data;
}

const CString& CStringList::GetPrev(POSITION& position) const
{
    Node* node = NodeAt(position);
    position = node->prev;
    return node->data;
}

CString& CStringList::GetAt(POSITION position) { return NodeAt(position)->data; }
const CString& CStringList::GetAt(POSITION position) const { return NodeAt(position)->data; }

void CStringList::SetAt(POSITION position, const CString& text)
{
    NodeAt(position)->data = text;
}

void CStringList::RemoveAt(POSITION position)
{
    Node* node = NodeAt(position);
    (node->prev != nullptr ? node->prev->next : m_head) = node->next;
    (node->next != nullptr ? node->next->prev : m_tail) = node->prev;
    delete node;
    --m_count;
}

POSITION CStringList::InsertBefore(POSITION position, const CString& text)
{
    if (position == nullptr)
        return AddHead(text);
    Node* at = NodeAt(position);
    return Link(text, at->prev, at);
}

POSITION CStringList::InsertAfter(POSITION position, const CString& text)
{
    if (position == nullptr)
        return AddTail(text);
    Node* at = NodeAt(position);
    return Link(text, at, at->next);
}

POSITION CStringList::Link(const CString& text, Node* prev, Node* next)
{
    Node* node = new Node;
    node->data = text;
    node->prev = prev;
    node->next = next;
    (prev != nullptr ? prev->next : m_head) = node;
    (next != nullptr ? next->prev : m_tail) = node;
    ++m_count;
    return node;
}

POSITION CStringList::Find(LPCSTR text, POSITION startAfter) const
{
    Node* node = startAfter == nullptr ? m_head : NodeAt(startAfter)->next;
    for (; node != nullptr; node = node->next) {
        if (std::strcmp(node->data, text) == 0)
            return node;
    }
    return nullptr;
}

POSITION CStringList::FindIndex(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    Node* node = m_head;
    while (index-- > 0)
        node = node->next;
    return node;
}
