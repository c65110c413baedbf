// CODPtrArray: a growable array of pointers from the C allocator, as the image object keeps
// its GIF frames and tile cache. It frees only its own block, never what the pointers reach.
#pragma once
#include <cstdlib>

class CODPtrArray {
public:
    CODPtrArray() = default;
    virtual ~CODPtrArray() { free(data); }
    CODPtrArray(const CODPtrArray&) = delete;
    CODPtrArray& operator=(const CODPtrArray&) = delete;

    // FALSE when the block cannot grow: the element is then dropped.
    bool Add(void* item)
    {
        if (count == capacity) {
            void* grown = realloc(data, sizeof(void*) * size_t(capacity + kGrowStep));
            if (!grown)
                return false;
            data = static_cast<void**>(grown);
            capacity += kGrowStep;
        }
        data[count++] = item;
        return true;
    }
    int GetCount() const { return count; }
    void* operator[](int i) const { return data[i]; }
    // Forgets the elements and frees the block.
    void RemoveAll()
    {
        free(data);
        data = nullptr;
        count = capacity = 0;
    }

private:
    static constexpr int kGrowStep = 10;
    int capacity = 0;
    int count = 0;
    void** data = nullptr;
};
