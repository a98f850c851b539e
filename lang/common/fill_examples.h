// The examples dialog's lists, filled from rows given as data: each engine that binds it gives
// its own rows, so this file holds no language's table.
#pragma once

#include <cstdint>

namespace common {

// The dialog side: inserts `text` (Windows-1252) at `index` of list box `listId`.
class ExampleLists {
 public:
  virtual void InsertString(int listId, int index, const char* text) = 0;

 protected:
  ~ExampleLists() = default;
};

// One list box and the strings that go into it, in the order in which they are inserted.
struct ExampleList {
  int listId;
  const char* const* rows;
  uint32_t rowCount;
};

struct ExampleTable {
  const ExampleList* lists;
  uint32_t listCount;
};

// Inserts every row of every list, in table order, each at index 0 of its list (so a list shows
// its rows in the reverse of the order given). Returns 0.
int FillExamples(ExampleLists& dialog, const ExampleTable& table);

}  // namespace common
