/*
 * Checks the growth, alignment and lookup rules of the containers, using exact sizes and counts.
 * The byte block and the pool hand out memory on 4-byte boundaries. The two trees map a key to an
 * integer and replace the value of a key set twice, while the pointer array owns the heap blocks
 * given to it.
 */
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "speak/containers.h"

namespace speak {
namespace {

TEST(ByteBlock, GrowsByHalfPlus256AndReservesOnFourByteBoundaries) {
    ByteBlock block;
    ASSERT_TRUE(block.Grow(100));
    EXPECT_EQ(block.Capacity(), 100u + 50u + 256u);
    ASSERT_TRUE(block.Grow(50));  // already large enough
    EXPECT_EQ(block.Capacity(), 406u);

    ByteBlock reserved;
    auto* a = static_cast<BYTE*>(reserved.Reserve(3));
    std::memcpy(a, "ab", 3);
    auto* b = static_cast<BYTE*>(reserved.Reserve(5));
    EXPECT_EQ(b - a, 4);
    // 3 rounds up to 4 and 5 to 8, 12 in all.
    EXPECT_EQ(reserved.Used(), 12u);
    auto* c = static_cast<BYTE*>(reserved.Reserve(1000));  // a reallocation keeps the contents
    ASSERT_NE(c, nullptr);
    // Read through Data(), because growing may move the block and leave a and b dangling.
    EXPECT_STREQ(reinterpret_cast<char*>(reserved.Data()), "ab");
}

TEST(BlockPool, LargeRequestsGetTheirOwnSlab) {
    BlockPool pool;
    EXPECT_EQ(pool.Alloc(0), nullptr);
    ASSERT_NE(pool.Alloc(5000), nullptr);
    EXPECT_EQ(pool.CurrentSlabSize(), 5000u);
    ASSERT_NE(pool.Alloc(3), nullptr);
    // The 5000-byte slab is full, so a small request opens one of the usual size.
    EXPECT_EQ(pool.CurrentSlabSize(), 1024u);
    EXPECT_EQ(pool.SlabCount(), 2u);
    auto* x = static_cast<BYTE*>(pool.Alloc(3));
    auto* y = static_cast<BYTE*>(pool.Alloc(8));
    EXPECT_EQ(y - x, 4);  // rounded up to 4
    EXPECT_EQ(pool.SlabCount(), 2u);
}

TEST(StringTree, SetReplacesAndGetFindsEveryKey) {
    StringTree tree;
    // A missing key gives 0, so a stored 0 looks the same as no entry.
    EXPECT_EQ(tree.Get("absent"), 0);
    // Includes bytes above 0x7F and a key that is a prefix of another.
    const char* keys[] = {"m", "b", "z", "\xE9t\xE9", "a", "mm"};
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(tree.Set(keys[i], i + 1));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tree.Get(keys[i]), i + 1) << keys[i];
    ASSERT_TRUE(tree.Set("b", 42));
    EXPECT_EQ(tree.Get("b"), 42);
    EXPECT_EQ(tree.NodeCount(), 6u);
    EXPECT_EQ(tree.Get("c"), 0);
}

TEST(IntTree, SetReplacesAndGetFindsEveryKey) {
    IntTree tree;
    // Both ends of the unsigned range, which a signed comparison would order differently.
    const uint32_t keys[] = {50, 10, 0xFFFFFFFFu, 0, 70};
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(tree.Set(keys[i], -(i + 1)));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tree.Get(keys[i]), -(i + 1));
    ASSERT_TRUE(tree.Set(10, 7));
    EXPECT_EQ(tree.Get(10), 7);
    EXPECT_EQ(tree.NodeCount(), 5u);
    EXPECT_EQ(tree.Get(11), 0);
}

TEST(PointerArray, HoldsAndFreesItsPointers) {
    PointerArray array;
    void* out = nullptr;
    EXPECT_FALSE(array.Get(0, &out));
    // Blocks come from malloc because the array frees them itself.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(array.Append(std::malloc(8)));
    EXPECT_EQ(array.Count(), 100u);
    void* replacement = std::malloc(16);
    ASSERT_TRUE(array.Set(99, replacement));
    ASSERT_TRUE(array.Get(99, &out));
    EXPECT_EQ(out, replacement);
    // Index 100 equals the count: Set replaces entries but never extends the array.
    EXPECT_FALSE(array.Set(100, nullptr));
    EXPECT_FALSE(array.Get(100, &out));
    // Destruction frees every block (the sanitizer build checks it).
}

}  // namespace
}  // namespace speak
