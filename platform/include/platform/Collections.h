// The framework's object base and its string and number collections.
#pragma once

#include "platform/Object.h"
#include "platform/String.h"

#include <stdexcept>
#include <vector>

// An opaque place in a list; null means none.
struct __POSITION {};
using POSITION = __POSITION*;

// A doubly linked list of strings; positions stay valid until their element is removed.
class CStringList : public CObject {
public:
    explicit CStringList(int blockSize = 10);
    CStringList(const CStringList&) = delete;
    CStringList& operator=(const CStringList&) = delete;
    ~CStringList() override;

    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    CString& GetHead();
    const CString& GetHead() const;
    CString& GetTail();
    const CString& GetTail() const;
    CString RemoveHead();
    CString RemoveTail();

    POSITION AddHead(const CString& text);
    POSITION AddTail(const CString& text);
    void AddHead(const CStringList* list);
    void AddTail(const CStringList* list);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    CString& GetNext(POSITION& position);
    const CString& GetNext(POSITION& position) const;
    CString& GetPrev(POSITION& position);
    const CString& GetPrev(POSITION& position) const;
    CString& GetAt(POSITION position);
    const CString& GetAt(POSITION position) const;
    void SetAt(POSITION position, const CString& text);
    void RemoveAt(POSITION position);
    POSITION InsertBefore(POSITION position, const CString& text);
    POSITION InsertAfter(POSITION position, const CString& text);

    // Exact search after startAfter (from the head when null); null when absent.
    POSITION Find(LPCSTR text, POSITION startAfter = nullptr) const;
    // The position of the 0-based index; null when out of range.
    POSITION FindIndex(int index) const;

private:
    struct Node;
    static Node* NodeAt(POSITION position);
    POSITION Link(const CString& text, Node* prev, Node* next);
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};

// A growable array; the framework's CStringArray and CDWordArray share this one implementation.
template <class TYPE, class ARG_TYPE>
class CArrayOf : public CObject {
public:
    CArrayOf() = default;
    CArrayOf(const CArrayOf&) = delete;
    CArrayOf& operator=(const CArrayOf&) = delete;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    void SetSize(int newSize, int growBy = -1)
    {
        (void)growBy;
        m_items.resize(static_cast<size_t>(newSize < 0 ? 0 : newSize));
    }
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    const TYPE& GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
    TYPE& GetAt(int index) { return m_items.at(static_cast<size_t>(index)); }
    void SetAt(int index, ARG_TYPE value) { m_items.at(static_cast<size_t>(index)) = value; }
    TYPE& ElementAt(int index) { return m_items.at(static_cast<size_t>(index)); }
    const TYPE& operator[](int index) const { return GetAt(index); }
    TYPE& operator[](int index) { return GetAt(index); }
    TYPE* GetData() { return m_items.data(); }
    const TYPE* GetData() const { return m_items.data(); }

    void SetAtGrow(int index, ARG_TYPE value)
    {
        if (index >= GetSize())
            SetSize(index + 1);
        SetAt(index, value);
    }
    int Add(ARG_TYPE value)
    {
        m_items.push_back(value);
        return GetUpperBound();
    }
    int Append(const CArrayOf& other)
    {
        const int first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArrayOf& other)
    {
        if (this != &other)
            m_items = other.m_items;
    }
    void InsertAt(int index, ARG_TYPE value, int count = 1)
    {
        if (index < 0 || count < 0)
            throw std::out_of_range("array index out of range");
        if (index > GetSize())
            SetSize(index);
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), value);
    }
    void InsertAt(int startIndex, const CArrayOf* other)
    {
        if (startIndex < 0)
            throw std::out_of_range("array index out of range");
        if (startIndex > GetSize())
            SetSize(startIndex);
        m_items.insert(m_items.begin() + startIndex, other->m_items.begin(), other->m_items.end());
    }
    void RemoveAt(int index, int count = 1)
    {
        CheckRange(index, count);
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }

private:
    void CheckRange(int index, int count) const
    {
        if (index < 0 || count < 0 || count > GetSize() - index)
            throw std::out_of_range("array index out of range");
    }

    std::vector<TYPE> m_items;
};

class CStringArray : public CArrayOf<CString, const CString&> {};
class CDWordArray : public CArrayOf<DWORD, DWORD> {};
