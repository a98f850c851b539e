#include "lang/common/fill_examples.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace common {
namespace {

// A list box that inserts each string where the message says.
class RecordingLists final : public ExampleLists {
 public:
  void InsertString(int listId, int index, const char* text) override {
    ++inserts;
    std::vector<std::string>& list = lists[listId];
    ASSERT_GE(index, 0);
    ASSERT_LE(static_cast<size_t>(index), list.size());
    list.insert(list.begin() + index, text);
  }
  std::map<int, std::vector<std::string>> lists;
  int inserts = 0;
};

TEST(FillExamples, InsertsEveryRowAtTheTopOfItsList) {
  const char* const vowels[] = {" A     Ala", " a     AIre"};
  const char* const letters[] = {" \xF1"};
  const ExampleList lists[] = {{1051, vowels, 2}, {1060, letters, 1}};
  const ExampleTable table = {lists, 2};
  RecordingLists dialog;
  EXPECT_EQ(FillExamples(dialog, table), 0);
  EXPECT_EQ(dialog.lists.size(), 2u);
  EXPECT_EQ(dialog.lists[1051], (std::vector<std::string>{" a     AIre", " A     Ala"}));
  EXPECT_EQ(dialog.lists[1060], (std::vector<std::string>{" \xF1"}));
  RecordingLists empty;
  EXPECT_EQ(FillExamples(empty, ExampleTable{nullptr, 0}), 0);
  EXPECT_EQ(empty.inserts, 0);
}

}  // namespace
}  // namespace common
