/*
 * Runs a table of bytes through the fold and checks both results: the letter returned, and the
 * second letter or 0 left in the byte passed in. For 0xC4 these are 'A' and 'E'.
 */
#include "lang/common/fold_for_lookup.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(FoldForLookup, FoldsLatin1LettersForTheSecondSearch) {
  struct Case {
    uint8_t in;
    uint8_t first;
    uint8_t second;
  } cases[] = {
      {'a', 'a', 0},     {'\r', 0, 0},      {0xC4, 'A', 'E'},  {0xE4, 'a', 'e'},  {0xD6, 'O', 'E'},
      {0xFC, 'u', 'e'},  {0xDF, 's', 's'},  {0xE9, 'e', 0},    {0xC7, 'C', 0},    {0xC6, 'A', 0},
      {0xF1, 'n', 0},    {0xD8, 'O', 0},    {0xD0, 0, 0},      {0xD7, 0, 0},      {0xF7, 0, 0},
      {0xFD, 0, 0},      {0xFF, 0, 0},      {0xA3, 0, 0},      {0x80, 0, 0},
  };
  for (const Case& c : cases) {
    // The call overwrites its argument, so a copy keeps c.in for the messages.
    uint8_t io = c.in;
    EXPECT_EQ(FoldForLookup(&io), c.first) << static_cast<int>(c.in);
    EXPECT_EQ(io, c.second) << static_cast<int>(c.in);
  }
}

}  // namespace
}  // namespace common
