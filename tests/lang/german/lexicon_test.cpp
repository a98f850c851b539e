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

// The phonemes of a word with `1` after the vowel of primary stress (other levels and the
// tertiary marks left out).
std::string Primary(const std::string& text) {
  std::istringstream in(test::ReadWords(&BuiltInDictionaries(), text));
  std::string out, token;
  while (in >> token) {
    if (token == "3") continue;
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
      // The normaliser's spellings of umlauts keep their E: no ending is split off.
      {"schoen", "s p1 N"},
      {"Fuesse", "F y1 S @"},  // Füße: the long vowel before the sharp s written SS
      // A stem's vowel before an ending or suffix reads as in the stem alone.
      {"sagte", "Z a1 K T @"},
      {"m\xF6glich", "M p1 K L I x"},
      {"Ergebnis", "E r G e1 P N I S"},
      // The number speller's ordinals keep the S of their ending.
      {"hundertste", "H U1 N D @ r T S T @"},
      {"siebzig", "Z i1 P c S I x"},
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
  // A continuation that begins with another of its list would never be the one that splits.
  for (const auto* list : {&c.st, &c.sp}) {
    for (const std::string& a : *list) {
      for (const std::string& b : *list) {
        EXPECT_FALSE(a != b && a.compare(0, b.size(), b) == 0) << a << " begins with " << b;
      }
    }
  }
}

// A list entry in the letters stage 1 writes (`[` `\` `]` `^` for the umlauts and sharp s) as
// Windows-1252 text.
std::string Text(const std::string& letters) {
  std::string t;
  for (char c : letters) {
    switch (c) {
      case '[': t += '\xE4'; break;
      case '\\': t += '\xF6'; break;
      case ']': t += '\xFC'; break;
      case '^': t += '\xDF'; break;
      default: t += static_cast<char>(c - 'A' + 'a'); break;
    }
  }
  return t;
}

// The phonemes and boundaries of a word, stress left out.
std::string Boundaries(const std::string& text) {
  std::istringstream in(test::ReadWords(&BuiltInDictionaries(), text, {true, false}));
  std::string out, token;
  while (in >> token) {
    if (token == "3") continue;
    if (!out.empty()) out += ' ';
    out += token[0];
  }
  return out;
}

TEST(GermanCompoundLists, EveryVowelFinalStemStartsACompoundOfItsOwn) {
  dedict::CompoundSource c;
  std::string error;
  ASSERT_TRUE(dedict::ReadCompounds(Source("compounds.txt"), "compounds.txt", c, error)) << error;
  const char vowels[] = {'A', 'I', 'O', 'U'};
  for (int v = 0; v < 4; ++v) {
    ASSERT_FALSE(c.vowelStems[v].empty());
    for (const std::string& reversed : c.vowelStems[v]) {
      const std::string stem = std::string(reversed.rbegin(), reversed.rend()) + vowels[v];
      // KAKAO-FEST, ALIBI-FEST: the part after the stem starts a morpheme of its own.
      const std::string s = Boundaries(Text(stem) + "fest");
      EXPECT_EQ(s.substr(s.size() < 9 ? 0 : s.size() - 9), "[ F E S T") << stem << ": " << s;
    }
  }
}

TEST(GermanCompoundLists, EverySTAndSPContinuationStartsAPartAfterAnS) {
  dedict::CompoundSource c;
  std::string error;
  ASSERT_TRUE(dedict::ReadCompounds(Source("compounds.txt"), "compounds.txt", c, error)) << error;
  ASSERT_FALSE(c.st.empty());
  ASSERT_FALSE(c.sp.empty());
  // BUNDES-STAAT, BUNDES-SPIEL: the S of ST or SP starts the part and reads as in STAAT.
  for (const std::string& e : c.st) {
    EXPECT_NE(Boundaries("Bundesst" + Text(e)).find("S [ s T"), std::string::npos) << e << ": " << Boundaries("Bundesst" + Text(e));
  }
  for (const std::string& e : c.sp) {
    EXPECT_NE(Boundaries("Bundessp" + Text(e)).find("S [ s P"), std::string::npos) << e << ": " << Boundaries("Bundessp" + Text(e));
  }
}

TEST(GermanCompoundLists, EachListLeavesAWordOfItsOwnWhole) {
  // Words that begin like a listed stem, or have an S before ST or SP, but hold no listed part:
  // they read exactly as they do with no compound lists at all.
  GermanDictionaries noLists = BuiltInDictionaries();
  noLists.compounds = CompoundSplitLists{};
  for (const char* text : {"Kanal",        // A: KAN... is not KANADA
                           "Alibaba",      // I: ALI... is not ALIBI
                           "Kontrolle",    // O: KONT... is not KONTO
                           "Gurke",        // U: GUR... is not GURU
                           "Fenster",      // ST: ER is no continuation
                           "Gespenst"}) {  // SP: ENST is no continuation
    EXPECT_EQ(test::ReadWords(&BuiltInDictionaries(), text, {true, false}), test::ReadWords(&noLists, text, {true, false}))
        << text;
  }
  // Where only a list finds the joint, the word reads otherwise without the lists (KINO-ORGEL
  // with a glottal stop, WEISS-STORCH and WEST-SPITZE with the S of STORCH and SPITZE).
  for (const char* text : {"Kinoorgel", "Taxiunternehmen", "Wei\xDF" "storch", "Westspitze"}) {
    EXPECT_NE(test::ReadWords(&BuiltInDictionaries(), text, {true, false}), test::ReadWords(&noLists, text, {true, false}))
        << text;
  }
}

TEST(GermanMorphology, WhatFollowsAPrefixReadsItsSTAsAtAWordStart) {
  // VER is the only morpheme known: STAND becomes a morpheme of its own by its place after the
  // prefix, and its S (taken by the syllable division as the S before a T) reads as in STAND.
  test::FixtureDictionaries f;
  f.AddMorph(MORPH_PREFIX_STEM, {"VER", "", 0, {}, {}});
  f.AddMorph(MORPH_ONSET, {"ST", "", 0, {}, {}});
  f.Rebuild();
  EXPECT_EQ(test::ReadWords(&f.Get(), "Verstand"), "F E r s T A2 N T");
  EXPECT_EQ(test::ReadWords(&f.Get(), "verspielt"), "F E r s P i2 L T");
}

TEST(GermanMorphology, AVowelThatEndsItsMorphemeIsLong) {
  // KINO- is split off by its list: its O ends an open syllable although a consonant cluster
  // follows in the word.
  test::FixtureDictionaries f;
  f.AddVowelStem(2, "NIK");
  f.Rebuild();
  EXPECT_EQ(test::ReadWords(&f.Get(), "Kinokarte"), "K i2 N o K A r T @");
  // Inside a morpheme the cluster still makes the vowel short.
  EXPECT_EQ(test::ReadWords(&f.Get(), "Kinder"), "K I2 N D E r");
}

TEST(GermanMorphology, AStemVowelBeforeAnEndingOrSuffixReadsAsInTheStemAlone) {
  test::FixtureDictionaries f;
  f.AddMorph(MORPH_ENDING, {"TE", "", 0, {}, {}});
  f.AddMorph(MORPH_SUFFIX, {"LICH", "", 0, {}, {}});
  f.AddMorph(MORPH_PREFIX_STEM, {"AB", "", 0x20, {}, {}});
  f.Rebuild();
  // SAG-TE, MOEG-LICH: long as in SAG, MOEG.
  EXPECT_EQ(test::ReadWords(&f.Get(), "sagte"), "Z a2 K T @");
  EXPECT_EQ(test::ReadWords(&f.Get(), "m\xF6glich"), "M p2 K L I x");
  // Before another stem the word's letters still decide: AB-TEIL keeps its short A.
  EXPECT_EQ(test::ReadWords(&f.Get(), "Abteil"), "A2 P T d L");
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
