// Collections with the names the client uses, over the standard containers. A POSITION walks
// a list or map; it stays valid while its element is not removed.
#pragma once
#include <windows.h>

#include <algorithm>
#include <map>
#include <vector>

#include "CString.h"

// Puts MFC-style names over std::vector, std::map and a hand-written doubly linked list. Arrays
// are reached by index, while lists and maps are walked with a POSITION, which is the address of a
// node or map entry cast to a pointer to a type that is only declared here. A walk begins at a
// head, tail or start position and is over when the position becomes null. The typedefs at the end
// fix the element types; their argument types are the form in which callers pass keys and values.
struct ZyPosition;
typedef ZyPosition* POSITION;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    INT_PTR GetSize() const { return (INT_PTR)m_items.size(); }
    INT_PTR GetCount() const { return GetSize(); }
    // Gives -1 for an empty array, so a loop that runs while i <= GetUpperBound() does no pass;
    // this needs the signed size type.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }
    // A negative size counts as 0. Growing adds value-initialized elements (null for pointers, 0
    // for numbers), shrinking drops the tail.
    void SetSize(INT_PTR size) { m_items.resize(size > 0 ? (size_t)size : 0); }
    void RemoveAll() { m_items.clear(); }
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
    // throws too. ElementAt and both [] operators come through here.
    TYPE& GetAt(INT_PTR i) { return m_items.at((size_t)i); }
    const TYPE& GetAt(INT_PTR i) const { return m_items.at((size_t)i); }
    void SetAt(INT_PTR i, ARG_TYPE value) { m_items.at((size_t)i) = value; }
    TYPE& ElementAt(INT_PTR i) { return GetAt(i); }
    TYPE& operator[](INT_PTR i) { return GetAt(i); }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    // The pointer holds only until the array next reallocates, as Add, InsertAt or SetSize may do.
    TYPE* GetData() { return m_items.data(); }
    INT_PTR Add(ARG_TYPE value)
    {
        m_items.push_back(value);
        return GetSize() - 1;
    }
    void SetAtGrow(INT_PTR i, ARG_TYPE value)
    {
        // Writing index 5 of a 2-element array grows it to 6; elements 2 to 4 are
        // value-initialized.
        if (i >= GetSize())
            SetSize(i + 1);
        m_items[(size_t)i] = value;
    }
    void InsertAt(INT_PTR i, ARG_TYPE value, INT_PTR count = 1)
    {
        // An index past the end first pads the array up to i, so the new elements land exactly at
        // i.
        if (i > GetSize())
            SetSize(i);
        m_items.insert(m_items.begin() + i, (size_t)count, value);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        if (i < 0 || i >= GetSize() || count <= 0)
            return;
        // The end is clamped to the size: RemoveAt(3, 10) on 5 elements erases 3 and 4.
        m_items.erase(m_items.begin() + i, m_items.begin() + std::min(GetSize(), i + count));
    }
    void Append(const CArray& other) { m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); }
    void Copy(const CArray& other) { m_items = other.m_items; }

private:
    std::vector<TYPE> m_items;
};

// Owns its nodes, one allocation per element, so inserting or removing one element leaves the
// positions of the others valid. Copying is deleted because two lists would free the same nodes.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
    struct Node {
        Node* prev;
        Node* next;
        TYPE data;
    };
    static Node* N(POSITION pos) { return reinterpret_cast<Node*>(pos); }
    static POSITION P(Node* node) { return reinterpret_cast<POSITION>(node); }

public:
    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }
    // The list must not be empty here, nor in GetTail, RemoveHead and RemoveTail: the end pointer
    // is followed unchecked.
    TYPE& GetHead() { return m_head->data; }
    TYPE& GetTail() { return m_tail->data; }
    POSITION GetHeadPosition() const { return P(m_head); }
    POSITION GetTailPosition() const { return P(m_tail); }
    POSITION AddHead(ARG_TYPE value) { return InsertBefore(GetHeadPosition(), value); }
    POSITION AddTail(ARG_TYPE value) { return InsertAfter(GetTailPosition(), value); }
    TYPE RemoveHead()
    {
        // Copied out first, because RemoveAt frees the node that holds it.
        TYPE value = m_head->data;
        RemoveAt(P(m_head));
        return value;
    }
    TYPE RemoveTail()
    {
        TYPE value = m_tail->data;
        RemoveAt(P(m_tail));
        return value;
    }
    void RemoveAll()
    {
        while (m_head)
            RemoveAt(P(m_head));
    }
    // Answers the element at pos and moves pos to the next (null after the last).
    TYPE& GetNext(POSITION& pos)
    {
        Node* node = N(pos);
        // pos has moved on before the caller sees the element, so the caller may remove that
        // element and carry on with the walk.
        pos = P(node->next);
        return node->data;
    }
    TYPE& GetPrev(POSITION& pos)
    {
        Node* node = N(pos);
        pos = P(node->prev);
        return node->data;
    }
    TYPE& GetAt(POSITION pos) { return N(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE value) { N(pos)->data = value; }
    void RemoveAt(POSITION pos)
    {
        // A missing neighbour means the node was an end of the list, so m_head or m_tail is moved
        // instead of a neighbour's link.
        Node* node = N(pos);
        (node->prev ? node->prev->next : m_head) = node->next;
        (node->next ? node->next->prev : m_tail) = node->prev;
        delete node;
        --m_count;
    }
    // A null pos inserts at the head.
    POSITION InsertBefore(POSITION pos, ARG_TYPE value)
    {
        Node* next = pos ? N(pos) : m_head;
        // On an empty list next is null and m_tail is null too, so the node gets no neighbours and
        // Link makes it both head and tail.
        Node* node = new Node{next ? next->prev : m_tail, next, value};
        Link(node);
        return P(node);
    }
    // A null pos inserts at the tail.
    POSITION InsertAfter(POSITION pos, ARG_TYPE value)
    {
        Node* prev = pos ? N(pos) : m_tail;
        Node* node = new Node{prev, prev ? prev->next : m_head, value};
        Link(node);
        return P(node);
    }
    POSITION Find(ARG_TYPE value, POSITION after = nullptr) const
    {
        // The search starts behind after, so passing the last hit back in finds the next equal
        // element.
        for (Node* node = after ? N(after)->next : m_head; node; node = node->next) {
            if (node->data == value)
                return P(node);
        }
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const
    {
        // A negative index, or one past the end, gives null.
        Node* node = index >= 0 ? m_head : nullptr;
        for (; node && index > 0; --index)
            node = node->next;
        return P(node);
    }

private:
    void Link(Node* node)
    {
        (node->prev ? node->prev->next : m_head) = node;
        (node->next ? node->next->prev : m_tail) = node;
        ++m_count;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

// Kept in a std::map, so keys need an ordering rather than a hash, and entries stay at their
// address until removed; the positions rely on that.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
    using Items = std::map<KEY, VALUE>;

public:
    INT_PTR GetCount() const { return (INT_PTR)m_items.size(); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_items.empty(); }
    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        // On a miss value is left as the caller had it.
        auto it = m_items.find(key);
        if (it == m_items.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    // Inserts a value-initialized entry when the key is absent; use Lookup to test for a key
    // without adding it.
    VALUE& operator[](ARG_KEY key) { return m_items[key]; }
    void SetAt(ARG_KEY key, ARG_VALUE value) { m_items[key] = value; }
    BOOL RemoveKey(ARG_KEY key) { return m_items.erase(key) != 0; }
    void RemoveAll() { m_items.clear(); }
    // Walks the map in key order; pos stays valid while its entry is not removed.
    POSITION GetStartPosition() const
    {
        return m_items.empty() ? nullptr : reinterpret_cast<POSITION>(const_cast<typename Items::value_type*>(&*m_items.begin()));
    }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        auto* entry = reinterpret_cast<typename Items::value_type*>(pos);
        key = entry->first;
        value = entry->second;
        // The position holds an entry address, not an iterator, so the entry is found again by key
        // to step on, at logarithmic cost.
        auto it = m_items.find(entry->first);
        ++it;
        pos = it == m_items.end() ? nullptr : reinterpret_cast<POSITION>(const_cast<typename Items::value_type*>(&*it));
    }

private:
    Items m_items;
};

typedef CArray<CString, const char*> CStringArray;
typedef CArray<DWORD, DWORD> CDWordArray;
typedef CArray<UINT, UINT> CUIntArray;
typedef CArray<void*, void*> CPtrArray;
typedef CList<void*, void*> CPtrList;
typedef CList<CString, const char*> CStringList;
typedef CMap<WORD, WORD, void*, void*> CMapWordToPtr;
typedef CMap<void*, void*, void*, void*> CMapPtrToPtr;
typedef CMap<CString, const char*, void*, void*> CMapStringToPtr;
typedef CMap<CString, const char*, CString, const char*> CMapStringToString;
