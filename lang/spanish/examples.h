// The rows of the examples dialog: the Spanish phonemes with an example word each (the letters of
// the sound in capitals) and the accented letters. The dialog is filled by the shared
// FillExamples, which inserts every row at index 0 of its list in table order; the rows of each
// list are therefore kept last first, so that the dialog shows them top to bottom.
#pragma once

#include "lang/common/fill_examples.h"

namespace es {

using ExampleLists = common::ExampleLists;
using ExampleList = common::ExampleList;
using ExampleTable = common::ExampleTable;

inline constexpr int kExamplesVowelList = 1051;
inline constexpr int kExamplesConsonantList = 1048;
inline constexpr int kExamplesOtherList = 1049;
inline constexpr int kExamplesFirstLetterList = 1060;  // 1060-1066, one accented letter each
inline constexpr int kExamplesLetterListCount = 7;

// The Spanish rows, every list last row first.
const ExampleTable& SpanishExampleTable();

// Fills the lists of the examples dialog with the Spanish rows; returns 0.
int FillExamples(ExampleLists& dialog);

}  // namespace es
