// The object list's positions: walking, inserting and removing in order.
#include <gtest/gtest.h>

#include <vector>

#include "tsframework.h"

namespace {

// Checks the order and the positions of CObList with four items on the test's stack. The list
// holds pointers to them, and they are declared before it, so they outlive it. Values turns the
// list into numbers, so that one comparison covers the whole order.
class CItem : public CObject {
  public:
    explicit CItem(int v) : value(v) {}
    int value;
};

std::vector<int> Values(const CObList& list) {
    std::vector<int> out;
    // GetNext answers the element at pos and moves pos on, to null after the tail, so the loop
    // header has no step.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        out.push_back(static_cast<CItem*>(list.GetNext(pos))->value);
    }
    return out;
}

TEST(ObjectList, PositionsWalkInsertAndRemoveInOrder) {
    CItem a(1), b(2), c(3), d(4);
    CObList list;
    list.AddTail(&b);
    list.AddHead(&a);
    POSITION at = list.AddTail(&d);
    list.InsertBefore(at, &c);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4}));
    // Indexes count from 0: 2 is the third item, and 4 is already past the end.
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), &c);
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    list.RemoveAt(list.Find(&b));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 4}));
    POSITION back = list.GetTailPosition();
    EXPECT_EQ(list.GetPrev(back), &d);
    EXPECT_EQ(list.GetPrev(back), &c);
    EXPECT_EQ(list.GetPrev(back), &a);
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.RemoveTail(), &d);
    EXPECT_EQ(list.GetCount(), 1);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

} // namespace
