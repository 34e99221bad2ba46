// The framework's list of object pointers. The list holds the pointers, not
// the objects: RemoveAll and the destructor delete nothing.
#pragma once

#include "platform/Collections.h"

#include <stdexcept>

class CObList : public CObject {
    DECLARE_SERIAL(CObList)

public:
    explicit CObList(int blockSize = 10);
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;
    ~CObList() override;

    int GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    CObject*& GetHead();
    CObject* GetHead() const;
    CObject*& GetTail();
    CObject* GetTail() const;
    CObject* RemoveHead();
    CObject* RemoveTail();
    POSITION AddHead(CObject* object);
    POSITION AddTail(CObject* object);
    void AddHead(CObList* list);
    void AddTail(CObList* list);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    CObject*& GetNext(POSITION& position);
    CObject* GetNext(POSITION& position) const;
    CObject*& GetPrev(POSITION& position);
    CObject* GetPrev(POSITION& position) const;
    CObject*& GetAt(POSITION position);
    CObject* GetAt(POSITION position) const;
    void SetAt(POSITION position, CObject* object);
    void RemoveAt(POSITION position);
    POSITION InsertBefore(POSITION position, CObject* object);
    POSITION InsertAfter(POSITION position, CObject* object);
    // The first position after startAfter (from the head when null) holding
    // that very pointer; null when absent.
    POSITION Find(CObject* object, POSITION startAfter = nullptr) const;
    POSITION FindIndex(INT_PTR index) const;

    // The count, then each object as CArchive::WriteObject stores it.
    void Serialize(CArchive& archive) override;

private:
    struct Node;
    static Node* NodeAt(POSITION position);
    POSITION Link(CObject* object, Node* prev, Node* next);
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};
