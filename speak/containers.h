// General containers of the driver's utility library: a growable byte block, a block pool for
// many small allocations, binary search trees with string and integer keys whose nodes live in
// the pool, and a growable array of owned pointers.
#pragma once

#include "platform/wintypes.h"

namespace speak {

class ByteBlock {
public:
    ByteBlock() = default;
    ~ByteBlock();
    ByteBlock(const ByteBlock&) = delete;
    ByteBlock& operator=(const ByteBlock&) = delete;

    // Makes the capacity at least n (n + n/2 + 256 when it grows), keeping the contents.
    BOOL Grow(size_t n);
    // Hands out n bytes at the used count rounded up to 4; NULL when growing fails.
    void* Reserve(size_t n);

    BYTE* Data() const { return data_; }
    size_t Capacity() const { return capacity_; }
    size_t Used() const { return used_; }

private:
    BYTE* data_ = nullptr;
    size_t capacity_ = 0;
    size_t used_ = 0;
};

class BlockPool {
public:
    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // n bytes (rounded up to 4) from the current slab, or from a new slab of max(n, 1024) bytes.
    void* Alloc(size_t n);

    size_t SlabCount() const { return slabCount_; }
    size_t CurrentSlabSize() const { return slabSize_; }

    static constexpr size_t kMinSlab = 1024;

private:
    ByteBlock slabs_;  // the slab pointers
    size_t slabCount_ = 0;
    BYTE* current_ = nullptr;
    size_t usedInSlab_ = 0;
    size_t slabSize_ = 0;
};

class StringTree {
public:
    StringTree() = default;
    ~StringTree();
    StringTree(const StringTree&) = delete;
    StringTree& operator=(const StringTree&) = delete;

    BOOL Set(const char* key, int32_t value);
    int32_t Get(const char* key) const;   // 0 when absent
    size_t NodeCount() const { return nodes_; }

private:
    struct Node;
    BlockPool* pool_ = nullptr;
    Node* root_ = nullptr;
    size_t nodes_ = 0;
};

class IntTree {
public:
    IntTree() = default;
    ~IntTree();
    IntTree(const IntTree&) = delete;
    IntTree& operator=(const IntTree&) = delete;

    BOOL Set(uint32_t key, int32_t value);
    int32_t Get(uint32_t key) const;   // 0 when absent
    size_t NodeCount() const { return nodes_; }

private:
    struct Node;
    BlockPool* pool_ = nullptr;
    Node* root_ = nullptr;
    size_t nodes_ = 0;
};

// Owns the heap blocks (malloc) whose pointers it holds.
class PointerArray {
public:
    PointerArray() = default;
    ~PointerArray();
    PointerArray(const PointerArray&) = delete;
    PointerArray& operator=(const PointerArray&) = delete;

    BOOL Append(void* pointer);
    BOOL Get(size_t index, void** out) const;
    // Stores a pointer at an index below the count; the array owns it from then on (the block it
    // replaces is freed).
    BOOL Set(size_t index, void* pointer);
    size_t Count() const { return count_; }

private:
    ByteBlock* block_ = nullptr;
    size_t count_ = 0;
};

}  // namespace speak
