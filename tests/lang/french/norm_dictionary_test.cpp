// The packed French normaliser dictionary and rule programs: the record ids that the programs
// name belong to the records with those keys, ids follow the order, and every program is there.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "lang/french/norm_module.h"
#include "pipeline/norm_lexicon.h"
#include "support/cp1252.h"

namespace fr {
namespace {

using vlmr::test::ToCp1252;

// Ids follow the records' order and skip the id a lone apostrophe is given, so that no rule that
// names a record takes the apostrophe for it.
TEST(FrenchNormDictionary, IdsFollowTheOrderOfTheRecords) {
  ASSERT_TRUE(vlmr::InitNormLexicon(kFrenchNormLexicon));
  EXPECT_GT(kFrenchNormLexicon.recordCount, 600u);
  uint32_t expected = 1;
  for (uint32_t i = 0; i < kFrenchNormLexicon.recordCount; ++i, ++expected) {
    const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(kFrenchNormLexicon, i);
    ASSERT_NE(e, nullptr);
    if (expected == 683) ++expected;
    EXPECT_EQ(e->Id(), expected) << e->Key();
  }
}

TEST(FrenchNormDictionary, ProgramsNameTheRecordsOfTheirKeys) {
  const vlmr::test::ProgramEntries source =
      vlmr::test::ReadProgramEntries(__FILE__, "../../../lang/french/norm_programs.fr");
  ASSERT_TRUE(source.opened);
  ASSERT_TRUE(source.malformed.empty()) << source.malformed.front();
  for (const vlmr::test::ProgramEntry& entry : source.entries) {
    const std::string& key = entry.key;
    const uint32_t id = entry.id;
    uint32_t first = 0;
    const uint32_t count = vlmr::FindNormEntries(kFrenchNormLexicon, key.data(), static_cast<uint32_t>(key.size()), &first);
    int exact = 0;
    for (uint32_t i = first; i < first + count; ++i) {
      const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(kFrenchNormLexicon, i);
      if (e->KeyLength() == key.size() && std::memcmp(e->Key(), key.data(), key.size()) == 0) {
        ++exact;
        EXPECT_EQ(e->Id(), id) << key;
      }
    }
    EXPECT_EQ(exact, 1) << key;
  }
  EXPECT_EQ(source.entries.size(), 54u);
}

TEST(FrenchNormDictionary, KeysAndExpansionsAreWindows1252) {
  uint32_t first = 0;
  ASSERT_EQ(vlmr::FindNormEntries(kFrenchNormLexicon, "d\xE9" "c", 3, &first), 1u);
  const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(kFrenchNormLexicon, first);
  EXPECT_STREQ(e->Expansion(), "d\xE9" "cembre");
  EXPECT_EQ(e->OwnListId(), 6u);
}

TEST(FrenchNormPrograms, EveryClassWithAProgramHasOne) {
  const int classes[] = {2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26};
  uint32_t words = 0;
  int present = 0;
  for (int c = 0; c < 96; ++c) {
    if (kFrenchNormPrograms[c] == nullptr) continue;
    ++present;
    words += kFrenchNormPrograms[c]->size;
    EXPECT_EQ(kFrenchNormPrograms[c]->words[kFrenchNormPrograms[c]->size - 1], 0) << c;
  }
  EXPECT_EQ(present, 21);
  for (int c : classes) EXPECT_NE(kFrenchNormPrograms[c], nullptr) << c;
  EXPECT_EQ(kFrenchNormPrograms[10]->size, 1u);  // no rules
  EXPECT_EQ(words, 2164u);
}

}  // namespace
}  // namespace fr
