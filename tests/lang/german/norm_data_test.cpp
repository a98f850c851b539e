// The packed German normaliser dictionary and rule programs: the rule count of every program,
// the record ids that the programs name, ids in the order of the records (3 and 771 left out),
// every record found by its key, and the readings of the records the rules lean on.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "lang/german/norm_module.h"
#include "lang/german/norm_tables.h"
#include "pipeline/token_classify.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/norm_rules.h"
#include "support/cp1252.h"

namespace de {
namespace {

using vlmr::test::ToCp1252;

// Each rule's first word is its own length in words, so adding it to the offset lands on the next
// rule. With words {3, a, b, 2, c, 0} the offset goes 0, 3, 5 and stops at the 0, giving 2 rules.
// The size is tested before the word is read, so a program without a closing 0 still ends in
// bounds.
int RuleCount(const vlmr::NormRuleProgram* p) {
  // -1 keeps an absent program apart from one that is present but empty, which counts 0.
  if (p == nullptr) return -1;
  int n = 0;
  for (uint32_t at = 0; at < p->size && p->words[at] != 0; at += p->words[at]) ++n;
  return n;
}

// Walks all 96 program slots, so a program that turns up in a slot missing from the map fails as
// surely as one with the wrong count.
TEST(GermanNormPrograms, EveryProgramHasItsRules) {
  const std::map<int, int> expected = {{2, 1},   {3, 4},   {5, 8},   {6, 9},   {9, 16},  {11, 5},  {12, 6},
                                       {13, 4},  {14, 4},  {15, 3},  {16, 9},  {17, 5},  {18, 1},  {19, 16},
                                       {20, 13}, {21, 2},  {22, 4},  {23, 18}, {24, 1},  {26, 1}};
  int total = 0;
  for (int c = 0; c < 96; ++c) {
    const auto it = expected.find(c);
    // Slot 10 may be null (-1) or hold an empty program (0); both pass, but one rule would not.
    if (c == 10) {
      EXPECT_LE(RuleCount(kGermanNormPrograms[c]), 0);
    } else if (it == expected.end()) {
      EXPECT_EQ(kGermanNormPrograms[c], nullptr) << c;
    } else {
      EXPECT_EQ(RuleCount(kGermanNormPrograms[c]), it->second) << c;
      total += it->second;
    }
  }
  // The sum is taken from the map, not from the programs, so it guards the map itself: a row keyed
  // outside 0 to 95 would never be visited, and this total would then fall short of 130.
  EXPECT_EQ(total, 130);
}

// Starting from 0 and demanding a strictly greater id each time rules out id 0, duplicates and
// records out of order in one comparison.
TEST(GermanNormDictionary, IdsFollowTheOrderAndSkipTheRuleIds) {
  ASSERT_TRUE(vlmr::InitNormLexicon(kGermanNormLexicon));
  // Without a lower bound an empty dictionary would pass, since the loop would have nothing to
  // check.
  EXPECT_GT(kGermanNormLexicon.recordCount, 500u);
  uint32_t previous = 0;
  for (uint32_t i = 0; i < kGermanNormLexicon.recordCount; ++i) {
    const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(kGermanNormLexicon, i);
    ASSERT_NE(e, nullptr);
    EXPECT_GT(e->Id(), previous) << e->Key();
    EXPECT_NE(e->Id(), 3u);
    EXPECT_NE(e->Id(), 771u);
    previous = e->Id();
  }
}

// Every record is found by a search for its own key.
TEST(GermanNormDictionary, EveryRecordIsFoundByItsKey) {
  // The lexicon must be initialised before it is searched; the ASSERT leaves the test at once if
  // that fails.
  ASSERT_TRUE(vlmr::InitNormLexicon(kGermanNormLexicon));
  for (uint32_t i = 0; i < kGermanNormLexicon.recordCount; ++i) {
    const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(kGermanNormLexicon, i);
    uint32_t first = 0;
    const uint32_t count = vlmr::FindNormEntries(kGermanNormLexicon, e->Key(), e->KeyLength(), &first);
    // The search yields a run of records, not a single one, so the test asks that record i lie
    // within it: first 10 and count 2 cover records 10 and 11.
    EXPECT_TRUE(count > 0 && first <= i && i < first + count) << e->Key();
  }
}

// Compares the key and id pairs read from the rule source with the built dictionary, so a
// renumbered record shows up here. The source is opened at run time by a path relative to this
// file and must be present then.
TEST(GermanNormDictionary, ProgramsNameTheRecordsOfTheirKeys) {
  const vlmr::test::ProgramEntries source =
      vlmr::test::ReadProgramEntries(__FILE__, "../../../lang/german/norm_programs.de");
  ASSERT_TRUE(source.opened);
  // The front element is read only when the assertion fails, which is when the list has one.
  ASSERT_TRUE(source.malformed.empty()) << source.malformed.front();
  for (const vlmr::test::ProgramEntry& entry : source.entries) {
    const std::string& key = entry.key;
    const uint32_t id = entry.id;
    uint32_t first = 0;
    const uint32_t count =
        vlmr::FindNormEntries(kGermanNormLexicon, key.data(), static_cast<uint32_t>(key.size()), &first);
    bool found = false;
    // A key may have several records, so the whole run is searched for the id; a count of 0 leaves
    // found false.
    for (uint32_t i = first; i < first + count; ++i) {
      const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(kGermanNormLexicon, i);
      if (e->Id() == id) found = true;
    }
    EXPECT_TRUE(found) << key << " " << id;
  }
  // Guards against a source that opens but gives few or no entries, which the loop above would let
  // through.
  EXPECT_GT(source.entries.size(), 30u);
}

struct Expected {
  const char* key;
  uint32_t list;
  const char* expansion;
  // Tested for membership, so the record may give further classes. It need not equal the list:
  // "Dr" has list 23 and class 77.
  int cls;  // a class the record gives
};

// Keys are Windows-1252 bytes, as in "\x80" for the euro sign and "da\xDF".
TEST(GermanNormDictionary, RecordsTheRulesLeanOn) {
  const Expected cases[] = {
      {"std", 9, "Stunde", 55},       {"min", 9, "Minute", 55},
      {"km", 9, "Kilometer", 9},      {"\x80", 14, "Euro", 14},
      {"DM", 14, "Mark", 14},         {"z.B", 23, "zum Beispiel", 23},
      {"usw", 23, "und so weiter", 23}, {"bzw", 23, "beziehungsweise", 23},
      {"Str", 23, "Strasse", 23},     {"Nr", 23, "Nummer", 23},
      {"Dr", 23, "Doktor", 77},       {"Hbf", 23, "Hauptbahnhof", 23},
      {"Tel", 23, "Telefon", 31},     {"December", 3, "Dezember", 6},
      {"Monday", 3, "Montag", 5},     {"okt", 6, "Oktober", 11},
      {"Mo", 5, "Montag", 5},         {"mo", 5, "montags", 5},
      {"Uhr", 0, "", 12},             {"am", 0, "", 57},
      {"der", 0, "", 59},             {"Berlin", 0, "", 32},
      {"Fax", 0, "", 31},             {"da\xDF", 23, "dass", 23},
  };
  ASSERT_TRUE(vlmr::InitNormLexicon(kGermanNormLexicon));
  for (const Expected& c : cases) {
    uint32_t first = 0;
    const uint32_t n = static_cast<uint32_t>(std::strlen(c.key));
    const uint32_t count = vlmr::FindNormEntries(kGermanNormLexicon, c.key, n, &first);
    const vlmr::NormLexiconEntry* match = nullptr;
    for (uint32_t i = first; i < first + count; ++i) {
      const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(kGermanNormLexicon, i);
      // Picks the exact spelling out of the run: "Mo" must give "Montag" and "mo" must give
      // "montags". Comparing lengths first keeps memcmp inside both keys.
      if (e->KeyLength() == n && std::memcmp(e->Key(), c.key, n) == 0) match = e;
    }
    ASSERT_NE(match, nullptr) << c.key;
    EXPECT_EQ(match->OwnListId(), c.list) << c.key;
    EXPECT_STREQ(match->Expansion(), c.expansion) << c.key;
    const vlmr::ClassSet add = match->AddClasses();
    EXPECT_TRUE(vlmr::HasClass(c.cls, &add)) << c.key;
  }
}

// The fold returns the first byte and writes the second through its argument, with 0 for no second
// byte. So 0xDF gives 's' and 's', while 0x80 comes back unchanged with 0.
TEST(GermanNormFold, KeepsTheEuroAndFoldsTypographicSigns) {
  struct Fold {
    uint8_t in, first, second;
  };
  const Fold cases[] = {{0x80, 0x80, 0},  {0x93, '"', 0},  {0x94, '"', 0}, {0x92, '\'', 0}, {0x96, '-', 0},
                        {0x97, '-', 0},   {0x85, '.', '.'}, {0xDF, 's', 's'}, {'a', 'a', 0},  {0xB2, 0xB2, 0}};
  for (const Fold& f : cases) {
    // The argument is overwritten by the call, so each case needs a fresh copy.
    uint8_t io = f.in;
    EXPECT_EQ(FoldForLookup(&io), f.first) << int(f.in);
    EXPECT_EQ(io, f.second) << int(f.in);
  }
}

}  // namespace
}  // namespace de

namespace de {
namespace {

TEST(GermanNormTables, CharacterNamesAndVocabulary) {
  struct Name {
    // An int, because codes from 0x80 up would turn negative in a signed char and index before the
    // table.
    int c;
    const char* name;
  };
  const Name names[] = {{32, "Spation"},  {33, "Ausrufungszeichen"}, {47, "Schraegstrich"}, {48, "Null"},
                        {57, "Neun"},     {64, "ett"},  {65, "A  "},  {122, "Z  "},  {92, "umgekehrter strich"},
                        {126, "Tilde"},   {0x80, "Euro"}, {0xA7, "Paragraph"}, {0xBD, "einhalb"}, {0xD7, "mal"},
                        {0xDF, "Eszett"}, {0xF7, "geteilt durch"}, {0xC4, "ae"}, {0xFC, "ue"}, {0xE9, "E  "},
                        {10, ""}};
  for (const Name& n : names) EXPECT_STREQ(CharNameTable[static_cast<size_t>(n.c)], n.name) << n.c;
  // Must hold before the lookups below, as the highest index they use is 29.
  ASSERT_EQ(kVocabularyCount, 30u);
  EXPECT_STREQ(VocabularyTable[3], "Punkt");
  EXPECT_STREQ(VocabularyTable[7], "Uhr");
  EXPECT_STREQ(VocabularyTable[11], "komma");
  EXPECT_STREQ(VocabularyTable[27], " ");
  EXPECT_STREQ(VocabularyTable[28], "Seite");
  EXPECT_STREQ(VocabularyTable[29], "Seiten");
}

TEST(GermanNormTables, OrdinalIndicatorsAreSignsForTheTokeniser) {
  EXPECT_NE(TokenCharClasses[0xAA] & vlmr::TOKEN_SYMBOL, 0);
  EXPECT_EQ(TokenCharClasses[0xAA] & vlmr::TOKEN_LETTER, 0);
  EXPECT_NE(TokenCharClasses[0xBA] & vlmr::TOKEN_SYMBOL, 0);
  // No byte may carry the Roman flag in the German table.
  for (int c = 0; c < 256; ++c) EXPECT_EQ(LangCharClasses[static_cast<size_t>(c)] & vlmr::CHAR_ROMAN, 0) << c;
}

}  // namespace
}  // namespace de
