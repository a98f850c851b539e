// The packed Spanish normaliser dictionary: ids follow the order of the records, every record of
// the source round-trips through the packer and the lookup, the lists have their sizes, every
// key a rule names exists with the id the programs use, and the records carry the classes and
// expansions the rules expect.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lang/spanish/norm_classes.h"
#include "lang/spanish/norm_module.h"
#include "pipeline/norm_lexicon.h"
#include "support/cp1252.h"
#include "support/norm_dictionary_source.h"

namespace es {
namespace {

using vlmr::test::ToCp1252;

const vlmr::NormLexiconEntry* Record(const std::string& key) {
  return vlmr::test::FindExactRecord(kSpanishNormLexicon, key);
}

TEST(SpanishNormDictionary, IdsFollowTheOrderOfTheRecords) {
  ASSERT_TRUE(vlmr::InitNormLexicon(kSpanishNormLexicon));
  EXPECT_EQ(kSpanishNormLexicon.recordCount, 535u);
  for (uint32_t i = 0; i < kSpanishNormLexicon.recordCount; ++i) {
    const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(kSpanishNormLexicon, i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Id(), i + 1) << e->Key();
  }
}

// Every record of the source: found by its key with its id, lists and expansion; a record of a
// list has an expansion. The lists have the sizes the programs were written for.
TEST(SpanishNormDictionary, EveryRecordOfTheSourceRoundTrips) {
  ASSERT_TRUE(vlmr::InitNormLexicon(kSpanishNormLexicon));
  bool opened = false;
  const std::vector<vlmr::test::SourceRecord> source =
      vlmr::test::ReadDictionarySource(__FILE__, "../../../lang/spanish/norm_dictionary.txt", &opened);
  ASSERT_TRUE(opened);
  std::map<uint32_t, uint32_t> perList;
  for (const vlmr::test::SourceRecord& r : source) {
    const vlmr::NormLexiconEntry* e = Record(r.key);
    ASSERT_NE(e, nullptr) << r.line;
    EXPECT_EQ(e->Id(), r.id) << r.line;
    EXPECT_EQ(e->ListId(), r.list) << r.line;
    EXPECT_EQ(e->OwnListId(), r.own) << r.line;
    EXPECT_STREQ(e->Expansion(), r.expansion.c_str()) << r.line;
    if (r.list != 0) {
      EXPECT_FALSE(r.expansion.empty()) << r.line;
    }
    ++perList[r.list];
  }
  EXPECT_EQ(source.size(), kSpanishNormLexicon.recordCount);
  const std::map<uint32_t, uint32_t> sizes = {{0, 252}, {3, 26},  {5, 14}, {6, 12},  {9, 62},  {11, 2},  {13, 18},
                                              {16, 1},  {19, 3},  {21, 30}, {22, 2}, {23, 112}, {111, 1}};
  EXPECT_EQ(perList, sizes);
}

// Each `.entry` of the program source names the record of its key, with the id the programs use;
// the apostrophe's id is the one the classifier gives a lone apostrophe.
TEST(SpanishNormDictionary, EveryKeyTheRulesNameExists) {
  const vlmr::test::ProgramEntries source =
      vlmr::test::ReadProgramEntries(__FILE__, "../../../lang/spanish/norm_programs.es");
  ASSERT_TRUE(source.opened);
  ASSERT_TRUE(source.malformed.empty()) << source.malformed.front();
  for (const vlmr::test::ProgramEntry& entry : source.entries) {
    const vlmr::NormLexiconEntry* e = Record(entry.key);
    ASSERT_NE(e, nullptr) << entry.key;
    EXPECT_EQ(e->Id(), entry.id) << entry.key;
  }
  EXPECT_EQ(source.entries.size(), 52u);
  for (const char* key : {"US", "USA", "pr\xF3ximo", "pasado", "el", "del", "las", "Mar\xED" "a", "esc", "ej", "fa"}) {
    EXPECT_NE(Record(key), nullptr) << key;
  }
  const vlmr::NormLexiconEntry* apostrophe = Record("'");
  ASSERT_NE(apostrophe, nullptr);
  EXPECT_EQ(apostrophe->Id(), 3u);
}

TEST(SpanishNormDictionary, ExpandsTheEverydayRecords) {
  const vlmr::test::ExpectedExpansion cases[] = {
      {"December", 3, "diciembre"},     {"Wed", 3, "mi\xE9rcoles"},      {"mi\xE9rc", 5, "mi\xE9rcoles"},
      {"s\xE1" "b", 5, "s\xE1" "bado"}, {"sept", 6, "septiembre"},       {"ene", 6, "en\xE9ro"},
      {"Kg", 9, "kilogramo"},           {"km2", 9, "kil\xF3metros cuadrados"}, {"h", 9, "hora"},
      {"\xB0" "C", 9, "grados cent\xEDgrados"}, {"hrs", 9, "horas"},     {"$", 13, "d\xF3lar"},
      {"ptas", 13, "pesetas"},          {"\xA3", 13, "libra"},           {"ISBN", 16, "i ese be ene"},
      {"-", 19, "menos"},               {"Sr", 21, "se\xF1or"},          {"Dra", 21, "doctora"},
      {"D\xF1" "a", 21, "do\xF1" "a"},  {"Srta", 21, "se\xF1orita"},     {"S", 22, "San"},
      {"@", 22, "arroba"},              {"V", 16, "voltio"},             {":-)", 23, "Sonrisa."},
      {":-(", 23, "Ce\xF1o fruncido."}, {";-)", 23, "Gui\xF1o."},        {"Avda", 23, "avenida"},
      {"Aptdo", 23, "apartado"},        {"EE.UU", 23, "Estados Unidos"}, {"p.ej", 23, "por ejemplo"},
      {"etc", 23, "etc\xE9tera"},       {"f12", 23, "efe doce"},         {"s/n", 23, "sin n\xFAmero"},
      {"%", 23, "por ciento"},          {"\xBD", 23, "un medio"},        {"\xF7", 23, "entre"},
  };
  vlmr::test::ExpectExpansions(kSpanishNormLexicon, std::begin(cases), std::end(cases));
}

// The classes the rule programs test are carried by the words they are meant for.
TEST(SpanishNormDictionary, RecordsCarryTheClassesTheRulesTest) {
  const vlmr::test::ExpectedClasses cases[] = {
      {"April", {3, 6, 0}},          {"mar", {5, 6, 23, 86}},       {"agosto", {6, 42, 0}},
      {"lunes", {5, 42, 0}},         {"calle", {4, 0}},             {"cm2", {9, 85, 0}},
      {"Kg", {9, 35, 55, 0}},        {"h", {9, 35, 74, 55}},        {"pag", {9, 74, 55, 0}},
      {"$", {13, 55, 86, 0}},        {"US", {13, 86, 0}},           {"esc", {13, 23, 0}},
      {"Windows", {16, 0}},          {"/", {19, 0}},                {"D", {21, 86, 0}},
      {"@", {22, 0}},                {"Mar\xED" "a", {27, 0}},      {"univ", {29, 0}},
      {"\xAA", {23, 30, 0}},         {"ma\xF1" "ana", {33, 0}},     {"por", {23, 38, 86, 0}},
      {"fecha", {42, 0}},            {"tel\xE9" "fono", {44, 0}},   {"Madrid", {45, 0}},
      {"aprox", {23, 47, 0}},        {"muchos", {54, 0}},           {"%", {23, 85, 0}},
  };
  vlmr::test::ExpectClasses(kSpanishNormLexicon, std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace es
