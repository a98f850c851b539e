// The module's own German dictionaries through the real stages 1 and 2: everyday words, function
// words, loanwords, names and the normaliser's spellings read as standard German says them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tools/dedict_pack/dedict_source.h"
#include "word_fixture.h"

namespace de {
namespace {

// The phonemes of a word with `1` after the vowel of primary stress (other levels left out).
std::string Primary(const std::string& text) {
  std::istringstream in(test::ReadWords(&BuiltInDictionaries(), text));
  std::string out, token;
  while (in >> token) {
    if (!out.empty()) out += ' ';
    out += token[0];
    if (token.size() > 1 && token[1] == '2') out += '1';
  }
  return out;
}

TEST(GermanLexicon, EverydayWordsReadAsStandardGerman) {
  const struct {
    const char* text;  // Windows-1252
    const char* phonemes;
  } cases[] = {
      {"das", "D A1 S"},
      {"mit", "M I1 T"},
      {"Fuchs", "F U1 K S"},
      {"wachsen", "V A1 K S n"},
      {"lustig", "L U1 S T I x"},
      {"K\xF6nig", "K p1 N I x"},
      {"Bahnhof", "B a1 N H o F"},
      {"Abend", "a1 B @ N T"},
      {"Arbeit", "A1 r B d T"},
      {"M\xE4" "dchen", "M h1 T x @ N"},
      {"ankommen", "A1 N K O M @ N"},
      {"verkaufen", "F E r K f1 F n"},
      {"Student", "s T u D E1 N T"},
      {"Musik", "M u Z i1 K"},
      {"Universit\xE4t", "u N i V E r Z i T h1 T"},
      {"Theater", "T e a1 T r"},
      {"Chor", "K o1 r"},
      {"Chemie", "x e M i1"},
      {"Garage", "G a R a1 z @"},
      {"Chance", "s w1 S @"},
      {"Restaurant", "R E S T o R w1"},
      {"Computer", "K O M P J u1 T r"},
      {"Ingenieur", "I N z e N J p1 r"},
      {"M\xFCnchen", "M Y1 N x @ N"},
      {"dreissig", "D R d1 S I x"},
      {"fuenf", "F Y1 N F"},
      {"zwoelf", "c S V C1 L F"},
      {"Maerz", "M W1 r c S"},
  };
  for (const auto& c : cases) EXPECT_EQ(Primary(c.text), c.phonemes) << c.text;
}

TEST(GermanLexicon, AGlottalStopGoesBeforeTheStressedStemAfterAnUnstressedPrefix) {
  for (const char* word : {"Verein", "beenden"}) {
    const std::string s = test::ReadWords(&BuiltInDictionaries(), word, {true, true});
    const size_t glottal = s.find("[ _! ");
    ASSERT_NE(glottal, std::string::npos) << word << ": " << s;
    // The vowel right after the glottal stop carries the primary stress.
    EXPECT_EQ(s.substr(glottal + 6, 2), "2^") << word << ": " << s;
  }
}

TEST(GermanLexicon, TheNormalisersSpellingsReadAsTheLettersThemselves) {
  // Keys with umlauts and sharp s match the words written with the letters and with ae, oe, ue,
  // ss alike.
  EXPECT_EQ(Primary("Maedchen"), Primary("M\xE4" "dchen"));
  EXPECT_EQ(Primary("Muenchen"), Primary("M\xFCnchen"));
  EXPECT_EQ(Primary("drei\xDFig"), Primary("dreissig"));
  EXPECT_EQ(Primary("Maerz"), Primary("M\xE4rz"));
}

TEST(GermanLexicon, AnEntryWithPhonemesAlsoGivesItsWordClass) {
  test::GermanWords module(&BuiltInDictionaries());
  vlmr::EngineContext ctx(module.Module());
  vlmr::SetEngineDefaults(ctx);
  const struct {
    const char* cells;
    int cls;
  } cases[] = {{"DAS", 1}, {"MIT", 3}, {"WAS", 4}, {"HAT", 5}, {"NICHT", 6}, {"DASS", 8}};
  for (const auto& c : cases) {
    LoadWordCells(ctx, c.cells);
    LookupExceptionWord(ctx, FIRST_CELL, GermanState(ctx).cells.end);
    EXPECT_EQ(GermanState(ctx).wordAttribute, c.cls) << c.cells;
  }
}

std::string Source(const std::string& name) {
  std::ifstream in(std::string(VLMR_SOURCE_DIR) + "/lang/german/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GermanLexicon, NoDictionaryHoldsAKeyTwice) {
  for (const char* name :
       {"morph_onsets.txt", "morph_codas.txt", "morph_endings.txt", "morph_stems.txt", "morph_suffixes.txt"}) {
    dedict::MorphFile f;
    std::string error;
    ASSERT_TRUE(dedict::ReadMorphFile(Source(name), name, f, error)) << error;
    std::set<std::string> keys;
    for (const dedict::MorphSource& m : f.entries) EXPECT_TRUE(keys.insert(m.key).second) << name << ": " << m.key;
  }
  dedict::CompoundSource c;
  std::string error;
  ASSERT_TRUE(dedict::ReadCompounds(Source("compounds.txt"), "compounds.txt", c, error)) << error;
  std::set<std::string> stems;
  for (int v = 0; v < 4; ++v) {
    for (const std::string& s : c.vowelStems[v]) EXPECT_TRUE(stems.insert(std::to_string(v) + s).second) << s;
  }
}

TEST(GermanLexicon, CellKeysSpellUmlautsAndSharpSAsTheirTwoCells) {
  std::string key;
  ASSERT_TRUE(dedict::CellKey("Stra\xC3\x9F" "e", key));
  EXPECT_EQ(key, "STRASSE");
  ASSERT_TRUE(dedict::CellKey("\xC3\xA4\xC3\xB6\xC3\xBC", key));
  EXPECT_EQ(key, "AEOEUE");
  EXPECT_FALSE(dedict::CellKey("\xC3\xA9t\xC3\xA9", key));
}

}  // namespace
}  // namespace de
