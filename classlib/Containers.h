// CArray, CList and CMap over the standard library, with positions for the list and map
// walks; the typed names (CPtrArray, CStringList, ...) are instances of them. Growing one
// that runs out of memory raises CMemoryException. Header only.
#pragma once
#include "CString.h"
#include "Exceptions.h"

#include <map>
#include <vector>

// An opaque place in a list or map walk; NULL ends the walk.
typedef struct PositionTag* POSITION;

// Array, list and map templates that share one calling style over different storage: a vector, a
// chain of nodes owned by the list, and a sorted std::map. Calls that may allocate run inside
// Guarded. List and map positions are the addresses of nodes or entries cast to POSITION, so one
// stays usable until its own element is removed. Indexes and positions are not checked; callers
// must pass ones that exist, except where a method grows the array or takes NULL.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    INT_PTR GetSize() const { return INT_PTR(items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // -1 for an empty array, so a loop up to and including it runs zero times.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return items.empty(); }
    void SetSize(INT_PTR size, INT_PTR /*growBy*/ = -1)
    {
        // A negative size counts as 0. Added elements are value-initialized: NULL for pointers, 0
        // for numbers.
        classlib_detail::Guarded([&] { items.resize(size_t(size < 0 ? 0 : size)); });
    }
    INT_PTR Add(ARG_TYPE item)
    {
        classlib_detail::Guarded([&] { items.push_back(item); });
        return GetSize() - 1;
    }
    void InsertAt(INT_PTR index, ARG_TYPE item, INT_PTR count = 1)
    {
        classlib_detail::Guarded([&] {
            // Inserting past the end fills the gap first: with size 2 and index 5, the array grows
            // to 5 and one item then makes it 6. The iterator is taken after the resize, which may
            // move the storage.
            if (index > GetSize())
                items.resize(size_t(index));
            items.insert(items.begin() + index, size_t(count), item);
        });
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        items.erase(items.begin() + index, items.begin() + index + count);
    }
    void RemoveAll() { items.clear(); }
    const TYPE& GetAt(INT_PTR index) const { return items[size_t(index)]; }
    TYPE& ElementAt(INT_PTR index) { return items[size_t(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE item) { items[size_t(index)] = item; }
    void SetAtGrow(INT_PTR index, ARG_TYPE item)
    {
        // Writing index 5 in an array of 2 makes its size 6, with elements 2 to 4
        // value-initialized.
        if (index >= GetSize())
            SetSize(index + 1);
        items[size_t(index)] = item;
    }
    TYPE& operator[](INT_PTR index) { return items[size_t(index)]; }
    const TYPE& operator[](INT_PTR index) const { return items[size_t(index)]; }
    // The pointer holds only until the storage is reallocated, as growing may do.
    TYPE* GetData() { return items.data(); }
    const TYPE* GetData() const { return items.data(); }
    INT_PTR Append(const CArray& other)
    {
        // The old size is the index of the first appended element.
        INT_PTR first = GetSize();
        classlib_detail::Guarded([&] { items.insert(items.end(), other.items.begin(), other.items.end()); });
        return first;
    }
    void Copy(const CArray& other)
    {
        classlib_detail::Guarded([&] { items = other.items; });
    }

private:
    std::vector<TYPE> items;
};

// A doubly linked list whose outer links are NULL; head and tail are both NULL exactly when it is
// empty. Link and RemoveAt keep the two ends and the count in step.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
    struct Node {
        Node* next;
        Node* prev;
        TYPE data;
    };

public:
    CList() = default;
    // A memberwise copy would share the nodes, and both destructors would delete them.
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return count; }
    INT_PTR GetSize() const { return count; }
    BOOL IsEmpty() const { return count == 0; }
    POSITION GetHeadPosition() const { return Pos(head); }
    POSITION GetTailPosition() const { return Pos(tail); }
    TYPE& GetHead() { return head->data; }
    TYPE& GetTail() { return tail->data; }
    TYPE& GetAt(POSITION pos) { return At(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return At(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE item) { At(pos)->data = item; }
    // Returns the element at pos and moves pos on, to NULL after the tail. As pos has already left
    // it, the returned element may be removed without breaking the walk.
    TYPE& GetNext(POSITION& pos)
    {
        Node* n = At(pos);
        pos = Pos(n->next);
        return n->data;
    }
    TYPE& GetPrev(POSITION& pos)
    {
        Node* n = At(pos);
        pos = Pos(n->prev);
        return n->data;
    }
    POSITION AddHead(ARG_TYPE item) { return InsertBefore(Pos(head), item); }
    POSITION AddTail(ARG_TYPE item) { return InsertAfter(Pos(tail), item); }
    // The node gets both neighbours before Link touches the chain, so a failed allocation leaves
    // the list as it was. In the list A, B, inserting before B gives next B and prev A.
    POSITION InsertBefore(POSITION pos, ARG_TYPE item)
    {
        Node* at = At(pos);
        // NULL inserts at the head, as AddHead.
        Node* n = classlib_detail::Guarded([&] { return new Node{at ? at : head, at ? at->prev : nullptr, item}; });
        Link(n);
        return Pos(n);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE item)
    {
        Node* at = At(pos);
        // NULL inserts at the tail, as AddTail.
        Node* n = classlib_detail::Guarded([&] { return new Node{at ? at->next : nullptr, at ? at : tail, item}; });
        Link(n);
        return Pos(n);
    }
    TYPE RemoveHead()
    {
        // Copied out first because RemoveAt deletes the node; the list must not be empty.
        TYPE item = head->data;
        RemoveAt(Pos(head));
        return item;
    }
    TYPE RemoveTail()
    {
        TYPE item = tail->data;
        RemoveAt(Pos(tail));
        return item;
    }
    void RemoveAt(POSITION pos)
    {
        // A missing neighbour means the node was at an end, so head or tail takes its place;
        // removing the sole node sets both to NULL.
        Node* n = At(pos);
        (n->prev ? n->prev->next : head) = n->next;
        (n->next ? n->next->prev : tail) = n->prev;
        delete n;
        --count;
    }
    void RemoveAll()
    {
        while (head) RemoveAt(Pos(head));
    }
    // The search starts behind after, so passing the last match back finds the next duplicate.
    POSITION Find(ARG_TYPE item, POSITION after = nullptr) const
    {
        for (Node* n = after ? At(after)->next : head; n; n = n->next)
            if (n->data == item)
                return Pos(n);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const
    {
        Node* n = head;
        for (INT_PTR i = 0; n && i < index; ++i) n = n->next;
        // A negative index skips the loop and leaves n at the head, hence the test; an index past
        // the end has already run n to NULL.
        return index < 0 ? nullptr : Pos(n);
    }

private:
    static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
    static Node* At(POSITION p) { return reinterpret_cast<Node*>(p); }
    // Expects n's own links to be set; points the neighbours, or head and tail at the ends, back
    // to it.
    void Link(Node* n)
    {
        (n->prev ? n->prev->next : head) = n;
        (n->next ? n->next->prev : tail) = n;
        ++count;
    }

    Node* head = nullptr;
    Node* tail = nullptr;
    INT_PTR count = 0;
};

// Entries are kept in the order of KEY's less-than, and walks follow that order. Each key occurs
// once.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
    using Store = std::map<KEY, VALUE>;

public:
    INT_PTR GetCount() const { return INT_PTR(items.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return items.empty(); }
    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        // The key is converted to KEY for the search; value is left untouched when nothing is
        // found.
        auto it = items.find(KEY(key));
        if (it == items.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    // A missing key is inserted with a value-initialized VALUE, so even reading through this adds
    // an entry; Lookup does not.
    VALUE& operator[](ARG_KEY key)
    {
        return classlib_detail::Guarded([&]() -> VALUE& { return items[KEY(key)]; });
    }
    BOOL RemoveKey(ARG_KEY key) { return items.erase(KEY(key)) != 0; }
    void RemoveAll() { items.clear(); }
    POSITION GetStartPosition() const { return items.empty() ? nullptr : Pos(&*items.begin()); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        auto* entry = reinterpret_cast<const typename Store::value_type*>(pos);
        key = entry->first;
        value = entry->second;
        // Keys are unique, so the first greater key is the next entry: with keys 1, 4 and 9, a
        // walk at 4 moves to 9, and at 9 it ends with NULL. The entry at pos must still exist when
        // the call is made, but may be removed afterwards.
        auto next = items.upper_bound(entry->first);
        pos = next == items.end() ? nullptr : Pos(&*next);
    }

private:
    static POSITION Pos(const typename Store::value_type* e)
    {
        return reinterpret_cast<POSITION>(const_cast<typename Store::value_type*>(e));
    }
    Store items;
};

// The pointer containers hold only the addresses; removing an element does not free what it points
// to.
typedef CArray<void*, void*> CPtrArray;
typedef CArray<CString, LPCSTR> CStringArray;
typedef CArray<DWORD, DWORD> CDWordArray;
typedef CArray<UINT, UINT> CUIntArray;
typedef CArray<BYTE, BYTE> CByteArray;
typedef CList<void*, void*> CPtrList;
typedef CList<CString, LPCSTR> CStringList;
typedef CMap<CString, LPCSTR, void*, void*> CMapStringToPtr;
typedef CMap<CString, LPCSTR, CString, LPCSTR> CMapStringToString;
typedef CMap<void*, void*, void*, void*> CMapPtrToPtr;
typedef CMap<WORD, WORD, void*, void*> CMapWordToPtr;
