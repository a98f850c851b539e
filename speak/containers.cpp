/*
 * Implements the driver's containers on top of malloc and realloc. ByteBlock is the growable base:
 * BlockPool records its slabs in one, and PointerArray keeps its pointers in another. Both trees
 * take their nodes from a BlockPool made at the first insertion, so single nodes are not freed and
 * deleting the pool releases them together. Failed allocations come back as FALSE or null and
 * leave the stored contents as they were.
 */
#include "speak/containers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace speak {

namespace {
// Adding 3 and clearing the two low bits gives the next multiple of 4: 5 becomes 8, and 8 stays 8.
size_t RoundUp4(size_t n) { return (n + 3) & ~static_cast<size_t>(3); }
}  // namespace

// ---- ByteBlock -----------------------------------------------------------------------------------
ByteBlock::~ByteBlock() { std::free(data_); }

BOOL ByteBlock::Grow(size_t n) {
    if (capacity_ >= n) return TRUE;
    // The extra half and 256 bytes keep repeated small requests from reallocating each time: n =
    // 1000 gives 1756.
    size_t grown = n + n / 2 + 256;
    // When realloc fails the old block stays valid, so data_ is replaced only after the check.
    // Success may move the block, which ends the life of pointers that Reserve handed out earlier.
    void* block = std::realloc(data_, grown);
    if (block == nullptr) return FALSE;
    data_ = static_cast<BYTE*>(block);
    capacity_ = grown;
    return TRUE;
}

void* ByteBlock::Reserve(size_t n) {
    size_t start = RoundUp4(used_);
    if (!Grow(start + n)) return nullptr;
    used_ = RoundUp4(start + n);
    // A capacity below the rounded count can only lack the padding bytes, never handed out.
    return data_ + start;
}

// ---- BlockPool -----------------------------------------------------------------------------------
BlockPool::~BlockPool() {
    // The table holds the slab pointers without gaps, since each was reserved at a size that is a
    // multiple of 4. The member itself is destroyed only after this body.
    auto** slabs = reinterpret_cast<BYTE**>(slabs_.Data());
    for (size_t i = 0; i < slabCount_; ++i) std::free(slabs[i]);
}

void* BlockPool::Alloc(size_t n) {
    if (n == 0) return nullptr;
    n = RoundUp4(n);
    // A request that does not fit abandons the rest of the slab: with 1000 of 1024 bytes used,
    // asking for 40 starts a new slab and leaves 24 unused. A request above 1024 gets a slab of
    // just its size.
    if (current_ == nullptr || slabSize_ - usedInSlab_ < n) {
        size_t size = std::max(n, kMinSlab);
        auto* slab = static_cast<BYTE*>(std::malloc(size));
        if (slab == nullptr) return nullptr;
        auto* slot = static_cast<BYTE**>(slabs_.Reserve(sizeof(BYTE*)));
        if (slot == nullptr) {
            // The destructor frees only recorded slabs, so one that cannot be recorded is freed
            // here, with the current slab still in use.
            std::free(slab);
            return nullptr;
        }
        *slot = slab;
        ++slabCount_;
        current_ = slab;
        usedInSlab_ = 0;
        slabSize_ = size;
    }
    void* result = current_ + usedInSlab_;
    usedInSlab_ += n;
    return result;
}

// ---- StringTree ----------------------------------------------------------------------------------
struct StringTree::Node {
    Node* left;
    Node* right;
    int32_t value;
    char key[1];  // the key characters and their terminator
};

StringTree::~StringTree() { delete pool_; }

BOOL StringTree::Set(const char* key, int32_t value) {
    if (key == nullptr) return FALSE;
    // Following the address of the link, not the node, lets the new node be hooked in the same way
    // at the root or below a parent.
    Node** link = &root_;
    while (*link != nullptr) {
        int cmp = std::strcmp(key, (*link)->key);  // compares as unsigned bytes
        if (cmp == 0) {
            (*link)->value = value;
            return TRUE;
        }
        link = cmp > 0 ? &(*link)->right : &(*link)->left;
    }
    if (pool_ == nullptr) {
        pool_ = new (std::nothrow) BlockPool();
        if (pool_ == nullptr) return FALSE;
    }
    size_t length = std::strlen(key);
    // The node is sized for its key: with 8-byte pointers the key starts at offset 20, so "abc"
    // takes 20 + 3 + 1 = 24 bytes.
    auto* node = static_cast<Node*>(pool_->Alloc(offsetof(Node, key) + length + 1));
    if (node == nullptr) return FALSE;
    node->left = nullptr;
    node->right = nullptr;
    node->value = value;
    std::memcpy(node->key, key, length + 1);
    *link = node;
    ++nodes_;
    return TRUE;
}

// A stored value of 0 cannot be told from an absent key.
int32_t StringTree::Get(const char* key) const {
    if (key == nullptr) return 0;
    const Node* node = root_;
    while (node != nullptr) {
        int cmp = std::strcmp(key, node->key);
        if (cmp == 0) return node->value;
        node = cmp > 0 ? node->right : node->left;
    }
    return 0;
}

// ---- IntTree -------------------------------------------------------------------------------------
struct IntTree::Node {
    Node* left;
    Node* right;
    int32_t value;
    uint32_t key;
};

IntTree::~IntTree() { delete pool_; }

// Keys are ordered as unsigned numbers. The tree is not rebalanced, so keys inserted in rising
// order form a chain and a search walks all of it.
BOOL IntTree::Set(uint32_t key, int32_t value) {
    Node** link = &root_;
    while (*link != nullptr) {
        if ((*link)->key == key) {
            (*link)->value = value;
            return TRUE;
        }
        link = (*link)->key < key ? &(*link)->right : &(*link)->left;
    }
    if (pool_ == nullptr) {
        pool_ = new (std::nothrow) BlockPool();
        if (pool_ == nullptr) return FALSE;
    }
    auto* node = static_cast<Node*>(pool_->Alloc(sizeof(Node)));
    if (node == nullptr) return FALSE;
    *node = Node{nullptr, nullptr, value, key};
    *link = node;
    ++nodes_;
    return TRUE;
}

int32_t IntTree::Get(uint32_t key) const {
    const Node* node = root_;
    while (node != nullptr) {
        if (node->key == key) return node->value;
        node = node->key < key ? node->right : node->left;
    }
    return 0;
}

// ---- PointerArray --------------------------------------------------------------------------------
PointerArray::~PointerArray() {
    if (block_ != nullptr) {
        auto** pointers = reinterpret_cast<void**>(block_->Data());
        for (size_t i = 0; i < count_; ++i) std::free(pointers[i]);
    }
    delete block_;
}

BOOL PointerArray::Append(void* pointer) {
    if (block_ == nullptr) {
        block_ = new (std::nothrow) ByteBlock();
        if (block_ == nullptr) return FALSE;
    }
    // Only Grow is used here, so count_ and not the block's used count tells how many slots are
    // filled. With 8-byte pointers the first append gets 8 + 4 + 256 = 268 bytes, room for 33
    // pointers.
    if (!block_->Grow((count_ + 1) * sizeof(void*))) return FALSE;
    reinterpret_cast<void**>(block_->Data())[count_++] = pointer;
    return TRUE;
}

BOOL PointerArray::Get(size_t index, void** out) const {
    // The index test also covers an array without a block, because its count is still 0.
    if (index >= count_ || out == nullptr) return FALSE;
    *out = reinterpret_cast<void**>(block_->Data())[index];
    return TRUE;
}

BOOL PointerArray::Set(size_t index, void* pointer) {
    if (index >= count_) return FALSE;
    void** slot = reinterpret_cast<void**>(block_->Data()) + index;
    // Storing the pointer that is already there must not free it, or the slot would be left
    // dangling.
    if (*slot != pointer) std::free(*slot);
    *slot = pointer;
    return TRUE;
}

}  // namespace speak
