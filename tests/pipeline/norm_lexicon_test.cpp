// The normaliser dictionary: its index, the search and the matching of records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "pipeline/norm_lexicon.h"

namespace vlmr::test {
// Declared outside the unnamed namespace, because inside it the name would mean a separate object
// with internal linkage and not the one defined in the fixture data.
extern const NormLexicon kFixtureLexicon;  // tests/pipeline/data/norm_fixture.txt

namespace {

// The values are matched to the roles by position. The tests below lean on 83 (transparent,
// cleared by a match), on the group 25, 69, 70, 72 for letter case, and on 73, the condition that
// a full stop as delimiter meets.
constexpr ClassRoles kRoles = {83, 84, 85, 86, 82, 75, {25, 69, 70, 72}, 71, 73};

// French-like folding: e-acute one for one, the ligatures and sharp s into two letters, CR
// dropped.
uint8_t Fold(uint8_t* io) {
  const uint8_t c = *io;
  *io = 0;
  switch (c) {
    case 0xE9: return 'e';
    case 0x9C: *io = 'e'; return 'o';
    case 0x8C: *io = 'E'; return 'O';
    case 0xDF: *io = 's'; return 's';
    case '\r': return 0;
    default: return c;
  }
}

// A token of the given text, classes and delimiter, owning nothing (its text points into the
// string).
struct TestToken {
  explicit TestToken(const std::string& t, std::initializer_list<int> classes = {}, uint8_t delimiter = ' ')
      : text(t) {
    // The pointer goes into this object's own string. A copied TestToken would still point into
    // the original, and changing text afterwards could leave the pointer dangling.
    token.text = text.data();
    token.length = static_cast<uint16_t>(text.size());
    token.delimiter = delimiter;
    token.isWord = 1;
    for (int c : classes) SetClass(c, &token.classes);
  }
  std::string text;
  TextToken token{};
};

int32_t Match(TestToken& t) { return MatchNormLexicon(kFixtureLexicon, kRoles, Fold, &t.token); }

TEST(NormLexiconData, EveryKeyIsFound) {
  ASSERT_TRUE(InitNormLexicon(kFixtureLexicon));
  ASSERT_GT(kFixtureLexicon.recordCount, 0u);
  for (uint32_t i = 0; i < kFixtureLexicon.recordCount; ++i) {
    const NormLexiconEntry* e = GetNormEntry(kFixtureLexicon, i);
    ASSERT_NE(e, nullptr);
    uint32_t first = 0;
    const uint32_t count = FindNormEntries(kFixtureLexicon, e->Key(), e->KeyLength(), &first);
    // Several records may share a key, so the search gives a range. The record must lie inside it,
    // and need not be its first: the second "M" is found at first + 1.
    EXPECT_TRUE(count > 0 && first <= i && i < first + count) << "record " << i << " key " << e->Key();
    if (i > 0) {
      const NormLexiconEntry* p = GetNormEntry(kFixtureLexicon, i - 1);
      // Equal neighbours are allowed, since duplicate keys exist. They have to be adjacent,
      // because a result is only a first index and a count.
      EXPECT_LE(CompareNormKeys(reinterpret_cast<const uint8_t*>(p->Key()), p->KeyLength(),
                                reinterpret_cast<const uint8_t*>(e->Key()), e->KeyLength()),
                0)
          << "records out of order at " << i;
    }
  }
}

TEST(NormLexiconData, RecordFieldsAreReadInPlace) {
  uint32_t first = 0;
  ASSERT_EQ(FindNormEntries(kFixtureLexicon, "M", 1, &first), 2u);
  const NormLexiconEntry* m1 = GetNormEntry(kFixtureLexicon, first);
  const NormLexiconEntry* m2 = GetNormEntry(kFixtureLexicon, first + 1);
  EXPECT_EQ(m1->Id(), 17);
  EXPECT_EQ(m1->OwnListId(), 21u);
  EXPECT_STREQ(m1->Expansion(), "Monsieur");
  EXPECT_EQ(m2->Id(), 18);
  EXPECT_EQ(m2->SecondId(), 5);
  EXPECT_STREQ(m2->Expansion(), "m\xE8tre") << "UTF-8 source becomes Windows-1252";
  // The key "M" with its NUL takes 2 bytes. The expansion takes 6, five characters and a NUL, as
  // the accented letter is a single byte in Windows-1252.
  EXPECT_EQ(m2->RecordLength(), NORM_RECORD_HEADER + 2 + 6);
  const ClassSet c = m1->Conditions();
  EXPECT_TRUE(HasClass(73, &c));
}

TEST(NormLexiconSearch, KeysAreComparedWithoutRegardToCase) {
  // "ED" gives 2 because "Ed" and "ed" are separate records with equal folded keys. "k" and "kgs"
  // show that neither a prefix nor a longer text counts as a hit. The literal for ECOLE with its
  // accent is split after the escape, since C would otherwise be read as another hex digit.
  struct Case {
    std::string key;
    uint32_t count;
  } cases[] = {
      {"kg", 1}, {"KG", 1}, {"m", 2}, {"ED", 2}, {"\xC9" "COLE", 1}, {"\x9C", 1},
      {"Mm", 0}, {"", 0},   {"k", 0}, {"kgs", 0}, {"zzz", 0},          {"\x01", 0},
  };
  for (const Case& c : cases) {
    uint32_t first = 99;
    EXPECT_EQ(FindNormEntries(kFixtureLexicon, c.key.data(), static_cast<uint32_t>(c.key.size()), &first), c.count)
        << c.key;
  }
}

struct MatchCase {
  const char* name;
  std::string text;
  std::vector<int> classes;
  uint8_t delimiter;
  int expectedId;  // 0: no match
};

// GoogleTest finds this by its name and prints the case name in failure messages in place of the
// raw bytes of the struct.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class MatchTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTable, FirstRecordWhoseConditionsHoldWins) {
  const MatchCase& c = GetParam();
  TestToken t(c.text, {}, c.delimiter);
  for (int k : c.classes) SetClass(k, &t.token.classes);
  EXPECT_EQ(Match(t), c.expectedId != 0 ? 1 : 0);
  // An id of 0 doubles as the sign of no match, so a fixture record with id 0 could not be
  // expected here.
  EXPECT_EQ(t.token.entryId, c.expectedId);
  if (c.expectedId == 0) {
    EXPECT_EQ(t.token.entry, nullptr);
  }
}

// For "M", record 17 needs the full stop and record 18 needs class 42; with both present the
// earlier record wins. "ED" finds two records by the search, but both insist on exact case, so
// none matches. A ligature folds to two letters, which changes the length, and the text is
// searched again: 0x9C followed by "uvre" becomes "oeuvre", record 20. The accented word folds one
// for one and gets no second search.
const MatchCase kMatchCases[] = {
    {"PeriodConditionHolds", "M", {}, '.', 17},
    {"FirstOfTwoWins", "M", {42}, '.', 17},
    {"SecondWhenFirstFails", "M", {42}, ' ', 18},
    {"NeitherHolds", "M", {}, ' ', 0},
    {"NoConditionsAlwaysMatch", "kg", {}, ' ', 16},
    {"NoConditionsAnyCaseAnyClass", "KG", {5, 69, 86}, '.', 16},
    {"ExactKey", "Ed", {}, ' ', 12},
    {"ExactKeyOtherRecord", "ed", {}, ' ', 13},
    {"ExactKeyRefusesOtherCase", "ED", {}, ' ', 0},
    {"ExactKeyRefusesMixedCase", "eD", {}, ' ', 0},
    {"CaseGroupFirstMember", "Mme", {69}, ' ', 19},
    {"CaseGroupSecondMember", "MME", {70}, ' ', 19},
    {"CaseGroupUnlistedMember", "Mme", {25}, ' ', 0},
    {"CaseGroupNone", "Mme", {}, ' ', 0},
    {"OneForOneFoldNotSearchedAgain", "\xE9t\xE9", {}, ' ', 0},
    {"TwoLetterFoldSearchedAgain", "\x9C" "uvre", {}, ' ', 20},
    {"CapitalLigatureFolded", "\x8C" "UVRE", {}, ' ', 20},
    {"LigatureKeyAnyCase", "\x9C", {}, ' ', 21},
    {"AccentedCapitals", "\xC9" "COLE", {}, ' ', 14},
    {"Sign", "$", {}, ' ', 10},
    {"DigitsAndLetters", "1er", {}, ' ', 11},
    {"Absent", "chat", {}, ' ', 0},
};

INSTANTIATE_TEST_SUITE_P(Fixture, MatchTable, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NormLexiconMatch, MatchAddsClassesAndClearsTransparent) {
  // The space rules out the first "M" record and class 42 admits the second, whose second id is 5.
  TestToken t("M", {83, 42}, ' ');
  t.token.listId = 9;
  ASSERT_EQ(Match(t), 1);
  EXPECT_EQ(t.token.secondId, 5);
  ASSERT_NE(t.token.entry, nullptr);
  EXPECT_STREQ(t.token.entry->Expansion(), "m\xE8tre");
  EXPECT_TRUE(HasClass(16, &t.token.classes)) << "the record's classes are added";
  EXPECT_TRUE(HasClass(42, &t.token.classes)) << "the token's own classes stay";
  EXPECT_FALSE(HasClass(83, &t.token.classes)) << "a matched token is no longer transparent";
  // A match leaves the list number alone.
  EXPECT_EQ(t.token.listId, 9u);
}

TEST(NormLexiconMatch, TokenWithoutTextNeverMatches) {
  TextToken token{};
  EXPECT_EQ(MatchNormLexicon(kFixtureLexicon, kRoles, Fold, &token), 0);
}

// A hand-made table of one record: "ab" with expansion "x".
struct OneRecord {
  uint8_t bytes[NORM_RECORD_HEADER + 5] = {};
  uint32_t offsets[1] = {sizeof(bytes)};
  uint32_t indexStorage[2] = {};
  // The false leaves the index unbuilt, so the first lookup or InitNormLexicon has to build it.
  NormLexiconIndex index{{}, indexStorage, false};
  NormLexicon lexicon{bytes, sizeof(bytes), offsets, 1, &index};
  OneRecord() {
    bytes[0] = 1;
    bytes[40] = sizeof(bytes);
    bytes[42] = 2;
    // Five bytes: 'a', 'b', NUL, 'x' and the NUL that ends the literal. They fill the space behind
    // the header exactly, so the record length at byte 40 equals the table size.
    std::memcpy(bytes + NORM_RECORD_HEADER, "ab\0x", 5);
  }
};

TEST(NormLexiconIndexTest, BuiltOnceFromTwoThreads) {
  OneRecord table;
  uint32_t found[2] = {};
  // Both lookups may meet the unbuilt index at once. Whichever thread builds it, the other must
  // not search a half-built one and return 0.
  std::thread a([&] { found[0] = FindNormEntries(table.lexicon, "AB", 2, nullptr); });
  std::thread b([&] { found[1] = FindNormEntries(table.lexicon, "ab", 2, nullptr); });
  a.join();
  b.join();
  EXPECT_EQ(found[0], 1u);
  EXPECT_EQ(found[1], 1u);
}

TEST(NormLexiconIndexTest, MalformedTableFindsNothing) {
  OneRecord table;
  table.bytes[40] = 200;  // record length past the end of the table
  EXPECT_FALSE(InitNormLexicon(table.lexicon));
  // After a failed build, lookups return nothing and do not follow the bad length out of the
  // table.
  EXPECT_EQ(FindNormEntries(table.lexicon, "ab", 2, nullptr), 0u);
  EXPECT_EQ(GetNormEntry(table.lexicon, 0), nullptr);

  OneRecord unterminated;
  unterminated.bytes[NORM_RECORD_HEADER + 2] = 'c';  // the key's NUL is missing
  EXPECT_FALSE(InitNormLexicon(unterminated.lexicon));
}

TEST(NormKeyOrder, FoldsWindows1252Letters) {
  struct Pair {
    // The distance between the cases is not constant: 0x20 for 0xC0, 0x10 for 0x8A and 0x60 for
    // 0x9F, so a single offset would not do.
    uint8_t upper, lower;
  } pairs[] = {{'A', 'a'}, {'Z', 'z'}, {0xC0, 0xE0}, {0xDE, 0xFE}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
  for (const Pair& p : pairs) EXPECT_EQ(FoldKeyCase(p.upper), p.lower) << int(p.upper);
  // 0xD7 and 0xF7 are the multiplication and division signs, which lie among the letters exactly
  // 0x20 apart. 0xDF has no capital in this code page, and '@' and '[' are the neighbours of 'A'
  // and 'Z'.
  for (uint8_t c : {uint8_t{0xD7}, uint8_t{0xF7}, uint8_t{0xDF}, uint8_t{'@'}, uint8_t{'['}}) {
    EXPECT_EQ(FoldKeyCase(c), c) << int(c);
  }
  const uint8_t ab[] = {'a', 'b'};
  const uint8_t AB[] = {'A', 'B'};
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(CompareNormKeys(ab, 2, AB, 2), 0);
  EXPECT_LT(CompareNormKeys(ab, 2, abc, 3), 0) << "a prefix sorts first";
  EXPECT_GT(CompareNormKeys(abc, 3, AB, 2), 0);
}

}  // namespace
}  // namespace vlmr::test
