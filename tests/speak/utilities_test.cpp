/*
 * Pins the edge behaviour of the ring buffer, the record list and the IID comparison with inputs
 * small enough to follow by hand. Each test builds its own objects, so no state passes from one to
 * the next. The ring tests drain through ReadAll and check offsets as well as bytes, because the
 * offset shows where a wrap ended.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "speak/com_helpers.h"
#include "speak/record_list.h"
#include "speak/ring_buf.h"

namespace speak {
namespace {

// Reads up to n bytes and trims the string to the count delivered, so a short read compares equal
// to just its data. EXPECT is used because gtest's ASSERT macros need a void function.
std::string ReadAll(CRingBuf& ring, DWORD n) {
    std::string out(n, '\0');
    DWORD count = 0;
    EXPECT_EQ(ring.Read(out.data(), n, &count), S_OK);
    out.resize(count);
    return out;
}

TEST(RingBuf, WriteAndReadWrapAroundTheEnd) {
    CRingBuf ring(8);
    DWORD count = 0;
    ASSERT_EQ(ring.Write("abcdef", 6, &count), S_OK);
    EXPECT_EQ(ReadAll(ring, 6), "abcdef");  // read offset 6, fill 0
    ASSERT_EQ(ring.ReadOffset(), 6u);

    // From offset 6 of 8, V and W fill 6 and 7 and XYZ lands at 0 to 2, so the read ends at (6 +
    // 5) % 8 = 3.
    ASSERT_EQ(ring.Write("VWXYZ", 5, &count), S_OK);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(ReadAll(ring, 10), "VWXYZ");
    EXPECT_EQ(ring.ReadOffset(), 3u);
    // Starting at 99 makes a call that leaves the output untouched fail the check.
    DWORD fill = 99;
    ring.Fill(&fill);
    EXPECT_EQ(fill, 0u);
}

TEST(RingBuf, WriteIsCutToTheFreeSpace) {
    CRingBuf ring(8);
    DWORD count = 0;
    ASSERT_EQ(ring.Write("0123456789", 10, &count), S_OK);
    EXPECT_EQ(count, 8u);
    ASSERT_EQ(ring.Write("x", 1, &count), S_OK);  // full: nothing taken, still S_OK
    EXPECT_EQ(count, 0u);
    DWORD free = 99;
    ring.FreeSpace(&free);
    EXPECT_EQ(free, 0u);
    EXPECT_EQ(ReadAll(ring, 3), "012");
    ring.FreeSpace(&free);
    EXPECT_EQ(free, 3u);
}

TEST(RingBuf, ClearKeepsTheReadOffset) {
    CRingBuf ring(8);
    DWORD count = 0;
    ring.Write("abcdefg", 7, &count);
    // Leaves two bytes unread, so Clear has something to discard.
    ReadAll(ring, 5);
    ring.Clear();
    EXPECT_EQ(ring.ReadOffset(), 5u);
    ring.Write("XYZ", 3, &count);
    // The next write went to offset 5 and wrapped after offset 7.
    EXPECT_EQ(ReadAll(ring, 8), "XYZ");
    EXPECT_EQ(ring.ReadOffset(), 0u);
}

TEST(RecordList, GrowsByHalfAgainAndKeepsOrderOnRemoval) {
    CRecordList list;
    const int values[] = {10, 20, 30, 40};
    const DWORD capacities[] = {12, 24, 24, 48};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(list.AppendCopy(&values[i], sizeof values[i]));
        EXPECT_EQ(list.Capacity(), capacities[i]) << i;
    }
    ASSERT_TRUE(list.RemoveAt(0));
    ASSERT_EQ(list.Count(), 3u);
    for (DWORD i = 0; i < 3; ++i) {
        EXPECT_EQ(*static_cast<int*>(list.DataAt(i)), values[i + 1]);
        EXPECT_EQ(list.SizeAt(i), sizeof(int));
    }
    // Three records remain, so index 3 is the first one past the end.
    EXPECT_FALSE(list.RemoveAt(3));
    EXPECT_EQ(list.DataAt(3), nullptr);
    EXPECT_EQ(list.SizeAt(3), 0u);
}

TEST(RecordList, RecordsAreCopiesAndBadInputChangesNothing) {
    CRecordList list;
    char text[] = "first";
    ASSERT_TRUE(list.AppendCopy(text, sizeof text));
    text[0] = 'X';
    EXPECT_STREQ(static_cast<char*>(list.DataAt(0)), "first");
    EXPECT_FALSE(list.AppendCopy(nullptr, 4));
    EXPECT_FALSE(list.AppendCopy(text, 0));
    EXPECT_FALSE(list.Replace(0, nullptr, 3));
    // Index 1 equals the count: Replace refuses it, whereas InsertCopy appends.
    EXPECT_FALSE(list.Replace(1, "z", 2));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_STREQ(static_cast<char*>(list.DataAt(0)), "first");
}

TEST(RecordList, InsertReplaceAndClone) {
    CRecordList list;
    ASSERT_TRUE(list.AppendCopy("a", 2));
    ASSERT_TRUE(list.AppendCopy("c", 2));
    ASSERT_TRUE(list.InsertCopy(1, "b", 2));
    ASSERT_TRUE(list.InsertCopy(99, "d", 2));  // beyond the count: appended
    // Three bytes with the terminator, replacing a two-byte record, so the size changes too.
    ASSERT_TRUE(list.Replace(0, "A!", 3));
    std::unique_ptr<CRecordList> copy(list.Clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Count(), 4u);
    const char* expected[] = {"A!", "b", "c", "d"};
    for (DWORD i = 0; i < 4; ++i) {
        EXPECT_STREQ(static_cast<char*>(copy->DataAt(i)), expected[i]);
        // Equal text at different addresses shows that the clone has its own records.
        EXPECT_NE(copy->DataAt(i), list.DataAt(i));
    }
}

TEST(ComHelpers, IidsCompareByteForByte) {
    EXPECT_TRUE(IsSameIid(IID_IAudio, IID_IAudio));
    EXPECT_FALSE(IsSameIid(IID_IAudio, IID_IAudioDest));
    IID changed = IID_IAudio;
    // Flips one bit in the last byte, which a comparison that stopped early would miss.
    changed.Data4[7] ^= 1;
    EXPECT_FALSE(IsSameIid(IID_IAudio, changed));
}

}  // namespace
}  // namespace speak
