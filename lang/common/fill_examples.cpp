// The examples dialog's lists, filled from a table of rows.
#include "lang/common/fill_examples.h"

namespace common {

namespace {
// List-box message "insert string" puts each string at the index it names.
constexpr int kInsertAtTop = 0;
}  // namespace

int FillExamples(ExampleLists& dialog, const ExampleTable& table) {
  for (uint32_t l = 0; l < table.listCount; ++l) {
    const ExampleList& list = table.lists[l];
    for (uint32_t r = 0; r < list.rowCount; ++r) {
      if (list.rows[r] != nullptr) dialog.InsertString(list.listId, kInsertAtTop, list.rows[r]);
    }
  }
  return 0;
}

}  // namespace common
