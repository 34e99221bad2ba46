/*
 * Keeps object pointers in a doubly linked list whose positions are the addresses of its nodes.
 * Additions go through Link and single removals through RemoveAt, which keep m_head, m_tail and
 * m_count in step; RemoveAll resets the three itself. NodeAt turns a position back into a node and
 * throws on null, so reading the head or tail of an empty list throws as well. The list owns its
 * nodes but not the objects, which it never deletes.
 */
#include "platform/ObList.h"

#include "platform/Archive.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)

struct CObList::Node : __POSITION {
    Node* next = nullptr;
    Node* prev = nullptr;
    CObject* data = nullptr;
};

CObList::CObList(int) {}

CObList::~CObList() { RemoveAll(); }

// Only null is caught: the position must belong to a node still in a list, because RemoveAt and
// RemoveAll free the nodes.
CObList::Node* CObList::NodeAt(POSITION position) {
    if (position == nullptr) throw std::invalid_argument("null list position");
    return static_cast<Node*>(position);
}

CObject*& CObList::GetHead() { return NodeAt(m_head)->data; }
CObject* CObList::GetHead() const { return NodeAt(m_head)->data; }
CObject*& CObList::GetTail() { return NodeAt(m_tail)->data; }
CObject* CObList::GetTail() const { return NodeAt(m_tail)->data; }

CObject* CObList::RemoveHead() {
    // Read first, since RemoveAt deletes the node; on an empty list this throws before anything
    // changes.
    CObject* object = GetHead();
    RemoveAt(m_head);
    return object;
}

CObject* CObList::RemoveTail() {
    CObject* object = GetTail();
    RemoveAt(m_tail);
    return object;
}

POSITION CObList::AddHead(CObject* object) { return Link(object, nullptr, m_head); }
POSITION CObList::AddTail(CObject* object) { return Link(object, m_tail, nullptr); }

void CObList::AddHead(CObList* list) {
    // Walks backwards because each object goes to the front: adding C D to A B gives D A B, then C
    // D A B. The other list keeps its nodes.
    for (POSITION position = list->GetTailPosition(); position != nullptr;) AddHead(list->GetPrev(position));
}

void CObList::AddTail(CObList* list) {
    for (POSITION position = list->GetHeadPosition(); position != nullptr;) AddTail(list->GetNext(position));
}

POSITION CObList::GetHeadPosition() const { return m_head; }
POSITION CObList::GetTailPosition() const { return m_tail; }

void CObList::RemoveAll() {
    while (m_head != nullptr) {
        // Saved before the delete, after which the node can no longer be read.
        Node* next = m_head->next;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
}

CObject*& CObList::GetNext(POSITION& position) {
    Node* node = NodeAt(position);
    // Moves on before answering, so the caller may remove the node just visited and continue;
    // position becomes null after the last node.
    position = node->next;
    return node->data;
}

CObject* CObList::GetNext(POSITION& position) const { return const_cast<CObList*>(this)->GetNext(position); }

CObject*& CObList::GetPrev(POSITION& position) {
    Node* node = NodeAt(position);
    position = node->prev;
    return node->data;
}

CObject* CObList::GetPrev(POSITION& position) const { return const_cast<CObList*>(this)->GetPrev(position); }

CObject*& CObList::GetAt(POSITION position) { return NodeAt(position)->data; }
CObject* CObList::GetAt(POSITION position) const { return NodeAt(position)->data; }
void CObList::SetAt(POSITION position, CObject* object) { NodeAt(position)->data = object; }

void CObList::RemoveAt(POSITION position) {
    // Each neighbour is joined to the other, or m_head or m_tail takes the missing neighbour's
    // place. Removing the only node leaves both null.
    Node* node = NodeAt(position);
    (node->prev != nullptr ? node->prev->next : m_head) = node->next;
    (node->next != nullptr ? node->next->prev : m_tail) = node->prev;
    delete node;
    --m_count;
}

POSITION CObList::InsertBefore(POSITION position, CObject* object) {
    // Without a position the object goes to the front; InsertAfter puts it at the end.
    if (position == nullptr) return AddHead(object);
    Node* at = NodeAt(position);
    return Link(object, at->prev, at);
}

POSITION CObList::InsertAfter(POSITION position, CObject* object) {
    if (position == nullptr) return AddTail(object);
    Node* at = NodeAt(position);
    return Link(object, at, at->next);
}

// The two nodes must be adjacent. A null prev makes the new node the head and a null next the
// tail, so on an empty list it becomes both.
POSITION CObList::Link(CObject* object, Node* prev, Node* next) {
    Node* node = new Node;
    node->data = object;
    node->prev = prev;
    node->next = next;
    (prev != nullptr ? prev->next : m_head) = node;
    (next != nullptr ? next->prev : m_tail) = node;
    ++m_count;
    return node;
}

POSITION CObList::Find(CObject* object, POSITION startAfter) const {
    // The search begins behind startAfter, so passing the last answer finds the next duplicate.
    // Pointers are compared, not contents.
    for (Node* node = startAfter != nullptr ? NodeAt(startAfter)->next : m_head; node != nullptr; node = node->next)
        if (node->data == object) return node;
    return nullptr;
}

POSITION CObList::FindIndex(INT_PTR index) const {
    // Valid indexes run from 0 to m_count - 1; the check keeps the walk below from running off the
    // end.
    if (index < 0 || index >= m_count) return nullptr;
    Node* node = m_head;
    while (index-- > 0) node = node->next;
    return node;
}

void CObList::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive.WriteCount(static_cast<DWORD_PTR>(m_count));
        for (Node* node = m_head; node != nullptr; node = node->next) archive << node->data;
        return;
    }
    // The stored count comes first and sets how many objects to read. They are appended to what
    // the list already holds.
    for (DWORD_PTR count = archive.ReadCount(); count > 0; --count) {
        CObject* object = nullptr;
        archive >> object;
        AddTail(object);
    }
}
