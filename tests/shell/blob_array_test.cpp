// The shell's owned-block array and task-memory buffer. These two are plain containers, so the
// test compiles their source in directly instead of reaching them through an engine library.
#include "shell/blob_array.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/com.h"

using vlmr::BlobArray;
using vlmr::TaskBuffer;

TEST(BlobArray, AppendCopiesAndGrowsByHalf) {
  BlobArray a;
  EXPECT_EQ(a.Capacity(), 0u);
  char byte = 'x';
  EXPECT_FALSE(a.Append(nullptr, 3));
  EXPECT_FALSE(a.Append(&byte, 0));
  EXPECT_EQ(a.Count(), 0u);
  const uint32_t expected[] = {1, 3, 3, 6, 6, 6, 10, 10, 10, 10, 16};
  for (uint32_t i = 0; i < 11; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "b%u", i);
    ASSERT_TRUE(a.Append(text, static_cast<uint32_t>(std::strlen(text) + 1)));
    text[0] = '?';  // the array holds its own copy
    EXPECT_EQ(a.Capacity(), expected[i]) << i;
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(a.DataAt(10)), "b10");
  EXPECT_EQ(a.LengthAt(10), 4u);
  EXPECT_EQ(a.LengthAt(11), 0u);
  EXPECT_EQ(a.DataAt(11), nullptr);
}

TEST(BlobArray, RemoveKeepsOrder) {
  BlobArray a;
  for (char c : {'a', 'b', 'c'}) ASSERT_TRUE(a.Append(&c, 1));
  EXPECT_FALSE(a.RemoveAt(3));
  EXPECT_TRUE(a.RemoveAt(1));
  ASSERT_EQ(a.Count(), 2u);
  EXPECT_EQ(a.DataAt(0)[0], 'a');
  EXPECT_EQ(a.DataAt(1)[0], 'c');
  EXPECT_TRUE(a.RemoveAt(0));
  EXPECT_TRUE(a.RemoveAt(0));
  EXPECT_EQ(a.Count(), 0u);
  EXPECT_EQ(a.Capacity(), 3u);  // the item storage stays
}

TEST(TaskBuffer, GrowsTo256PastWhatIsNeeded) {
  TaskBuffer b;
  b.AppendByte(1);
  EXPECT_EQ(b.capacity, 257u);
  for (int i = 1; i < 257; ++i) b.AppendByte(static_cast<uint8_t>(i));
  EXPECT_EQ(b.capacity, 257u);
  b.AppendByte(0);  // the 258th byte
  EXPECT_EQ(b.capacity, 514u);
  EXPECT_EQ(b.length, 258u);
  EXPECT_EQ(b.data[256], 0);
  CoTaskMemFree(b.data);  // the taker frees the block with the task allocator
}

TEST(TaskBuffer, WideAndNarrowForms) {
  TaskBuffer b;
  const uint8_t bigEndian[] = {0x00, 0x41, 0x02, 0x54, 0x00, 0x00, 0x00, 0x42};
  b.AppendBigEndianWide(bigEndian);
  b.AppendWideChar(0);
  b.AppendNarrowChar(0x0152);  // not a byte: nothing
  b.AppendNarrowChar(0x00E9);
  b.AppendString("ab");
  const uint8_t expected[] = {0x41, 0x00, 0x54, 0x02, 0x00, 0x00, 0xE9, 'a', 'b'};
  ASSERT_EQ(b.length, sizeof expected);
  EXPECT_EQ(std::memcmp(b.data, expected, sizeof expected), 0);
  CoTaskMemFree(b.data);
  EXPECT_EQ(vlmr::StrLen("Bonjour"), 7u);
  EXPECT_EQ(vlmr::StrLen(""), 0u);
}
