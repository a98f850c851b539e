// An examples dialog for tests: a list box per id that inserts each string where the message says.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lang/common/fill_examples.h"

namespace common::test {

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

}  // namespace common::test
