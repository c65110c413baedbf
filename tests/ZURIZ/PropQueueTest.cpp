// The item bar's queue: pushing past full, removing, rotating and popping, as slot contents.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PropQueue.h"

namespace {

// Reads all the slots through Get, empty ones included as 0, so a comparison also catches an id
// left behind the last item.
std::vector<uint32_t> Slots(const CPropQueue& queue)
{
    std::vector<uint32_t> slots;
    for (int i = 0; i < CPropQueue::kSlots; ++i) slots.push_back(queue.Get(i));
    return slots;
}

// One row: the ids pushed into a new queue, the change made to it, and what must be returned and
// left in the slots. An id of 0 can't be used in a row, as it stands for an empty slot.
struct QueueCase {
    const char* what;
    std::vector<uint32_t> pushed;
    std::function<int(CPropQueue&)> change;  // its result
    int result;
    std::vector<uint32_t> slots;
};

}  // namespace

TEST(PropQueue, ChangesLeaveTheirSlots)
{
    const std::vector<QueueCase> cases = {
        {"nine pushes drop the first",
         {2, 3, 4, 5, 6, 7, 8, 9, 10},
         [](CPropQueue& q) { return int(q.Front()); },
         3,
         {3, 4, 5, 6, 7, 8, 9, 10}},
        {"pushing fills the first empty slot",
         {5},
         [](CPropQueue& q) { return q.Push(7); },
         1,
         {5, 7, 0, 0, 0, 0, 0, 0}},
        {"Remove takes only the first of two",
         {4, 6, 4},
         [](CPropQueue& q) { return q.Remove(4); },
         1,
         {6, 4, 0, 0, 0, 0, 0, 0}},
        {"removing a missing id changes nothing",
         {4, 6},
         [](CPropQueue& q) { return q.Remove(9); },
         0,
         {4, 6, 0, 0, 0, 0, 0, 0}},
        {"Rotate moves the front behind the last",
         {2, 3, 4},
         [](CPropQueue& q) {
             // The result is the count, which must stay 3 however the items move: a front item
             // dropped or doubled would change it.
             q.Rotate();
             return q.Count();
         },
         3,
         {3, 4, 2, 0, 0, 0, 0, 0}},
        {"Rotate on one item leaves it",
         {5},
         [](CPropQueue& q) {
             q.Rotate();
             return q.Count();
         },
         1,
         {5, 0, 0, 0, 0, 0, 0, 0}},
        {"Rotate on an empty bar leaves it empty",
         {},
         [](CPropQueue& q) {
             q.Rotate();
             return q.Count();
         },
         0,
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"PopFront on a full bar leaves seven and slot 7 empty",
         {2, 3, 4, 5, 6, 7, 8, 9},
         [](CPropQueue& q) {
             // With all eight slots in use there is no empty slot to move in from behind, so slot
             // 7 has to be cleared explicitly.
             q.PopFront();
             return q.Count();
         },
         7,
         {3, 4, 5, 6, 7, 8, 9, 0}},
        {"PopBack empties the last item",
         {2, 3, 4},
         [](CPropQueue& q) {
             q.PopBack();
             // Back must follow the shortened queue: with 4 gone it gives 3.
             return int(q.Back());
         },
         3,
         {2, 3, 0, 0, 0, 0, 0, 0}},
        {"Clear empties every slot",
         {2, 3},
         [](CPropQueue& q) {
             q.Clear();
             // Front and Back both give 0 on an empty bar, so the sum is 0.
             return int(q.Front() + q.Back());
         },
         0,
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"Get outside the slots is 0",
         {2, 3},
         [](CPropQueue& q) { return int(q.Get(-1) + q.Get(8)); },
         0,
         {2, 3, 0, 0, 0, 0, 0, 0}},
    };
    for (const QueueCase& c : cases) {
        CPropQueue queue;
        // Nine ids, 2 to 10, push out the 2 and leave 3 at the front.
        for (const uint32_t id : c.pushed) queue.Push(id);
        // Must come before the slots are read, because this call makes the change.
        EXPECT_EQ(c.change(queue), c.result) << c.what;
        EXPECT_EQ(Slots(queue), c.slots) << c.what;
    }
}
