// The packed Italian normaliser dictionary and rule programs: ids follow the order of the
// records, the records the programs name are those of their keys, the classes the rules test are
// carried by the records they are meant for, and every program is there.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "lang/italian/norm_classes.h"
#include "lang/italian/norm_module.h"
#include "pipeline/norm_lexicon.h"
#include "support/cp1252.h"

namespace it {
namespace {

using vlmr::test::ToCp1252;

// The record whose key is exactly `key` (case included); NULL when none.
const vlmr::NormLexiconEntry* Record(const std::string& key) {
  uint32_t first = 0;
  const uint32_t count =
      vlmr::FindNormEntries(kItalianNormLexicon, key.data(), static_cast<uint32_t>(key.size()), &first);
  for (uint32_t i = first; i < first + count; ++i) {
    const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(kItalianNormLexicon, i);
    if (e->KeyLength() == key.size() && std::memcmp(e->Key(), key.data(), key.size()) == 0) return e;
  }
  return nullptr;
}

TEST(ItalianNormDictionary, IdsFollowTheOrderOfTheRecords) {
  ASSERT_TRUE(vlmr::InitNormLexicon(kItalianNormLexicon));
  EXPECT_GT(kItalianNormLexicon.recordCount, 700u);
  for (uint32_t i = 0; i < kItalianNormLexicon.recordCount; ++i) {
    const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(kItalianNormLexicon, i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Id(), i + 1) << e->Key();
  }
}

TEST(ItalianNormDictionary, ProgramsNameTheRecordsOfTheirKeys) {
  const vlmr::test::ProgramEntries source =
      vlmr::test::ReadProgramEntries(__FILE__, "../../../lang/italian/norm_programs.it");
  ASSERT_TRUE(source.opened);
  ASSERT_TRUE(source.malformed.empty()) << source.malformed.front();
  for (const vlmr::test::ProgramEntry& entry : source.entries) {
    const std::string& key = entry.key;
    const uint32_t id = entry.id;
    const vlmr::NormLexiconEntry* e = Record(key);
    ASSERT_NE(e, nullptr) << key;
    EXPECT_EQ(e->Id(), id) << key;
  }
  EXPECT_EQ(source.entries.size(), 33u);
  const vlmr::NormLexiconEntry* apostrophe = Record("'");
  ASSERT_NE(apostrophe, nullptr);
  EXPECT_EQ(apostrophe->Id(), kApostropheEntryId);
}

// Every record of the source: found by its key in the packed dictionary with its id, list and
// expansion; a record of a list has an expansion, a class-only record adds a class.
TEST(ItalianNormDictionary, EveryRecordOfTheSourceIsPacked) {
  std::string here = __FILE__;
  here.resize(here.rfind('/'));
  std::ifstream in(here + "/../../../lang/italian/norm_dictionary.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  uint32_t records = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '"') continue;
    const size_t close = line.find('"', 1);
    const std::string key = ToCp1252(line.substr(1, close - 1));
    ++records;
    const vlmr::NormLexiconEntry* e = Record(key);
    ASSERT_NE(e, nullptr) << line;
    EXPECT_EQ(e->Id(), std::stoul(line.substr(line.find(" id=") + 4))) << line;
    const size_t list = line.find(" list=");
    const uint32_t listId = list == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(line.substr(list + 6)));
    EXPECT_EQ(e->OwnListId(), listId) << line;
    const size_t quote = line.find('"', close + 1);
    const std::string expansion =
        quote == std::string::npos ? "" : ToCp1252(line.substr(quote + 1, line.rfind('"') - quote - 1));
    EXPECT_STREQ(e->Expansion(), expansion.c_str()) << line;
    const vlmr::ClassSet added = e->AddClasses();
    bool anyClass = false;
    for (int32_t c = 0; c < 96; ++c) anyClass = anyClass || vlmr::HasClass(c, &added);
    if (listId != 0) {
      EXPECT_FALSE(expansion.empty() && key != "S") << line;  // S is read by the vocabulary
    } else {
      EXPECT_TRUE(anyClass || key == "'") << line;
    }
  }
  EXPECT_EQ(records, kItalianNormLexicon.recordCount);
}

struct Expansion {
  const char* key;
  uint32_t list;
  const char* expansion;
};

TEST(ItalianNormDictionary, ExpandsTheEverydayRecords) {
  const Expansion cases[] = {
      {"December", 3, "dicembre"},   {"Sat", 3, "sabato"},          {"gio", 5, "gioved\xEC"},
      {"mar", 5, "marted\xEC"},      {"sett", 6, "settembre"},      {"lug", 6, "luglio"},
      {"AG", 10, "Agrigento"},       {"VV", 10, "Vibo Valentia"},   {"AQ", 10, "L'Aquila"},
      {"c.so", 10, "corso"},         {"v.le", 10, "viale"},         {"$", 11, "dollaro"},
      {"\xA3", 11, "sterlina"},      {"DOS", 14, "dosse"},          {"km", 15, "chilometro"},
      {"pag", 15, "pagina"},         {"-", 18, "meno"},             {"/", 18, "barra"},
      {"dott.ssa", 20, "dottoressa"}, {"sig.ra", 20, "signora"},    {"ecc", 22, "eccetera"},
      {":-)", 22, "Smajl."},         {":-(", 22, "Uffa!"},          {";-)", 22, "Strizatina d'occhio."},
      {"file", 22, "fajl"},          {"tel", 22, "telefono"},       {"s.p.a", 22, "societ\xE0 per azioni"},
  };
  for (const Expansion& c : cases) {
    const vlmr::NormLexiconEntry* e = Record(c.key);
    ASSERT_NE(e, nullptr) << c.key;
    EXPECT_EQ(e->OwnListId(), c.list) << c.key;
    EXPECT_STREQ(e->Expansion(), c.expansion) << c.key;
  }
}

struct Classes {
  const char* key;
  int32_t classes[4];  // 0 ends the list
};

// The classes the rule programs test are carried by the words they are meant for.
TEST(ItalianNormDictionary, RecordsCarryTheClassesTheRulesTest) {
  const Classes cases[] = {
      {"may", {3, 6, 0}},          {"Friday", {3, 5, 0}},       {"mar", {5, 6, 22, 93}},
      {"agosto", {6, 0}},          {"corso", {4, 0}},            {"Agrigento", {47, 0}},
      {"AL", {47, 93, 0}},     {"v", {10, 14, 0}},           {"/", {18, 0}},
      {"km", {15, 37, 79, 93}},    {"pag", {15, 38, 82, 0}},     {"m", {15, 50, 79, 0}},
      {"\xB0", {22, 30, 79, 93}},  {"\xAA", {30, 82, 0}},        {"mattina", {35, 40, 0}},
      {"scorso", {41, 43, 0}},     {"il", {42, 0}},              {"domani", {44, 0}},
      {"(+", {21, 46, 0}},         {"circa", {49, 0}},           {"alle", {52, 0}},
      {"h", {53, 82, 0}},          {"Celsius", {56, 0}},         {"per", {59, 0}},
      {"Carlo", {60, 21, 0}},      {"Antonio", {61, 0}},         {"Stefano", {62, 0}},
      {"Maria", {63, 0}},          {"della", {86, 0}},           {"egr", {20, 80, 0}},
      {"S", {21, 0}},              {"s", {15, 21, 0}},
  };
  for (const Classes& c : cases) {
    const vlmr::NormLexiconEntry* e = Record(c.key);
    ASSERT_NE(e, nullptr) << c.key;
    const vlmr::ClassSet set = e->AddClasses();
    for (int32_t cls : c.classes) {
      if (cls == 0) break;
      EXPECT_TRUE(vlmr::HasClass(cls, &set)) << c.key << " class " << cls;
    }
  }
  // Province codes are matched in capitals only: al is the preposition.
  const vlmr::NormLexiconEntry* al = Record("al");
  ASSERT_NE(al, nullptr);
  const vlmr::ClassSet set = al->AddClasses();
  EXPECT_FALSE(vlmr::HasClass(47, &set));
}

TEST(ItalianNormPrograms, EveryClassWithAProgramHasOne) {
  const int classes[] = {2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25};
  uint32_t words = 0;
  int present = 0;
  for (int c = 0; c < 96; ++c) {
    if (kItalianNormPrograms[c] == nullptr) continue;
    ++present;
    words += kItalianNormPrograms[c]->size;
    EXPECT_EQ(kItalianNormPrograms[c]->words[kItalianNormPrograms[c]->size - 1], 0) << c;
  }
  EXPECT_EQ(present, 21);
  for (int c : classes) EXPECT_NE(kItalianNormPrograms[c], nullptr) << c;
  EXPECT_EQ(kItalianNormPrograms[25]->size, 1u);  // no rules
  // The rules as written come to 1992 words; the currency class that the digit program's
  // cardinal rule also looks for adds one; the telephone rules, each split in two by whether a
  // hyphen follows the group, and the group after a slash bring it to 2027.
  EXPECT_EQ(words, 2027u);
}

}  // namespace
}  // namespace it
