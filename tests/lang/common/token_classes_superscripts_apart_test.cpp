#include "lang/common/token_classes_superscripts_apart.h"

#include <gtest/gtest.h>

#include "lang/common/char_class_builders.h"
#include "pipeline/text_front_end.h"

namespace common {
namespace {

// The builder's table with the ordinal indicators as letters, but for the multiplication and
// division signs, which are letters, and the superscripts two and three, which stay signs (they
// close the unit's word as its delimiter); $ and % start a token of their own.
TEST(TokenClassesSuperscriptsApart, AreTheBuildersWithTheSignsAsLetters) {
  constexpr auto withSuperscripts = MakeTokenCharClasses("\x8C\x9C\xAA\xBA\xB2\xB3");
  for (int c = 0; c < 256; ++c) {
    if (c == 0xD7 || c == 0xF7) {
      EXPECT_NE(TokenClassesSuperscriptsApart[c] & vlmr::TOKEN_LETTER, 0) << c;
      EXPECT_EQ(TokenClassesSuperscriptsApart[c] & vlmr::TOKEN_SYMBOL, 0) << c;
    } else if (c == 0xB2 || c == 0xB3) {
      EXPECT_EQ(TokenClassesSuperscriptsApart[c] & vlmr::TOKEN_LETTER, 0) << c;
      EXPECT_NE(withSuperscripts[c] & vlmr::TOKEN_LETTER, 0) << c;
    } else {
      EXPECT_EQ(TokenClassesSuperscriptsApart[c], withSuperscripts[c]) << c;
    }
  }
  EXPECT_NE(TokenClassesSuperscriptsApart['$'] & vlmr::TOKEN_STARTER, 0);
  EXPECT_NE(TokenClassesSuperscriptsApart['%'] & vlmr::TOKEN_STARTER, 0);
  EXPECT_NE(TokenClassesSuperscriptsApart[0xDE] & vlmr::TOKEN_LETTER, 0);
}

}  // namespace
}  // namespace common
