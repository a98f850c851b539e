/*
 * Fills a recording dialog from a small table of two lists, then compares the rows each list box
 * ends up with, and checks that an empty table inserts nothing.
 */
#include "lang/common/fill_examples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_lists.h"

namespace common {
namespace {

using test::RecordingLists;

TEST(FillExamples, InsertsEveryRowAtTheTopOfItsList) {
  const char* const vowels[] = {" A     Ala", " a     AIre"};
  const char* const letters[] = {" \xF1"};
  const ExampleList lists[] = {{1051, vowels, 2}, {1060, letters, 1}};
  const ExampleTable table = {lists, 2};
  RecordingLists dialog;
  EXPECT_EQ(FillExamples(dialog, table), 0);
  EXPECT_EQ(dialog.lists.size(), 2u);
  // " A" goes in first and " a" is then put above it, so the rows end up reversed.
  EXPECT_EQ(dialog.lists[1051], (std::vector<std::string>{" a     AIre", " A     Ala"}));
  EXPECT_EQ(dialog.lists[1060], (std::vector<std::string>{" \xF1"}));
  RecordingLists empty;
  EXPECT_EQ(FillExamples(empty, ExampleTable{nullptr, 0}), 0);
  EXPECT_EQ(empty.inserts, 0);
}

}  // namespace
}  // namespace common
