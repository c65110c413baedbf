// CArray, CList and CMap: the walks and edits the controls use.
#include "Containers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// GetNext returns the element and moves pos on, and pos becomes null after the last one. An empty
// list starts with null and gives an empty string.
std::string Joined(CStringList& list)
{
    std::string out;
    for (POSITION pos = list.GetHeadPosition(); pos;) out += list.GetNext(pos).GetString();
    return out;
}

TEST(CList, AddsInsertsAndRemovesInOrder)
{
    CStringList list;
    list.AddTail("b");
    list.AddHead("a");
    // The position stays usable while neighbours are added around it, which gives a b x c d.
    POSITION c = list.AddTail("c");
    list.InsertBefore(c, "x");
    list.InsertAfter(c, "d");
    EXPECT_EQ("abxcd", Joined(list));
    list.RemoveAt(list.Find("x"));
    EXPECT_STREQ("a", list.RemoveHead());
    EXPECT_STREQ("d", list.RemoveTail());
    EXPECT_EQ("bc", Joined(list));
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(nullptr, list.Find("zz"));
    // Two elements are left, so index 2 is just past the end and gives null.
    EXPECT_EQ(nullptr, list.FindIndex(2));
    EXPECT_STREQ("c", list.GetAt(list.FindIndex(1)));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetHeadPosition());
}

TEST(CList, WalksBackwards)
{
    CPtrList list;
    int values[3] = {1, 2, 3};
    for (int& v : values) list.AddTail(&v);
    int sum = 0, first = 0;
    for (POSITION pos = list.GetTailPosition(); pos;) {
        int v = *static_cast<int*>(list.GetPrev(pos));
        // Zero means "not set yet", which works because no value in the array is zero.
        if (!first)
            first = v;
        sum += v;
    }
    EXPECT_EQ(3, first);
    EXPECT_EQ(6, sum);
}

TEST(CArray, GrowsAndShrinks)
{
    CDWordArray a;
    EXPECT_EQ(0, a.Add(10));
    a.Add(30);
    a.InsertAt(1, 20);
    // The array has three elements here. Setting index 4 grows it to five and leaves index 3
    // filled with zero.
    a.SetAtGrow(4, 50);
    ASSERT_EQ(5, a.GetSize());
    EXPECT_EQ(4, a.GetUpperBound());
    EXPECT_EQ(20u, a[1]);
    EXPECT_EQ(0u, a[3]);
    a.RemoveAt(0, 2);
    EXPECT_EQ(30u, a.GetAt(0));
    CDWordArray b;
    b.Copy(a);
    // Append returns the index of the first element it added, which is the old size of 3.
    EXPECT_EQ(3, b.Append(a));
    EXPECT_EQ(6, b.GetSize());
}

TEST(CMap, LooksUpAndWalksEveryEntry)
{
    CMapStringToString map;
    map.SetAt("one", "1");
    map["two"] = "2";
    // The key exists already, so its value is replaced and the count stays at two.
    map.SetAt("one", "uno");
    CString value;
    EXPECT_TRUE(map.Lookup("one", value));
    EXPECT_STREQ("uno", value);
    EXPECT_FALSE(map.Lookup("three", value));
    EXPECT_EQ(2, map.GetCount());
    int seen = 0;
    // The order of the walk is not fixed, so only the number of entries is checked.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key, v;
        map.GetNextAssoc(pos, key, v);
        ++seen;
    }
    EXPECT_EQ(2, seen);
    EXPECT_TRUE(map.RemoveKey("two"));
    EXPECT_FALSE(map.RemoveKey("two"));
}

}  // namespace
