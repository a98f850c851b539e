// The packed exception dictionary: the packing of each phase of the key and phoneme cycles, the
// look-up of every entry of both source files, and the keys that are never found.
#include "lang/french/exceptions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "word_stage_fixture.h"

namespace fr {
namespace {

using vlmr::NodeKind;
using vlmr::SegmentNode;

// Packs one entry with the shared helpers.
std::vector<uint8_t> Pack(const std::string& key, const std::string& phonemes, int wordClass, int stress) {
  const int k = static_cast<int>(key.size()) - 1;
  const int n = static_cast<int>(phonemes.size());
  std::vector<uint8_t> e(static_cast<size_t>(DictionaryEntrySize(k, n)), 0);
  e[0] = static_cast<uint8_t>(n | ((wordClass >> 2) << 5));
  e[1] = static_cast<uint8_t>(wordClass & 3);
  for (int i = 1; i <= k; ++i) PackKeyLetter(e.data() + 1, i, DictionaryLetterCode(static_cast<uint8_t>(key[i])));
  if (n == 0) {
    e.back() = static_cast<uint8_t>(stress);
  } else {
    for (int i = 0; i < n; ++i) PackPhoneme(e.data() + 1, k, i, static_cast<uint8_t>(phonemes[i]));
  }
  return e;
}

struct PackCase {
  const char* name;
  const char* key;
  const char* phonemes;
  int wordClass;
  int stress;
  std::vector<uint8_t> bytes;  // worked out by hand from the format
};

class PackTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackTest, BytesFollowTheFormatAndReadBack) {
  const PackCase& c = GetParam();
  const std::vector<uint8_t> e = Pack(c.key, c.phonemes, c.wordClass, c.stress);
  EXPECT_EQ(e, c.bytes);
  const int k = static_cast<int>(std::string(c.key).size()) - 1;
  for (int i = 1; i <= k; ++i) EXPECT_EQ(UnpackKeyLetter(e.data() + 1, i), DictionaryLetterCode(c.key[i]));
  std::string back;
  for (int i = 0; i < (e[0] & 31); ++i) back += static_cast<char>(UnpackPhoneme(e.data() + 1, k, i));
  EXPECT_EQ(back, c.phonemes);
  EXPECT_EQ(DictionaryEntryClass(e.data()), c.wordClass);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, PackTest,
    ::testing::Values(
        // k = 0: the only key byte holds the class bits; the first phoneme is a D in it.
        PackCase{"NoLetterAfterFirst", "A", "A", 11, 0, {0x41, 0x07}},
        // k = 1: the letter in bits 2-6; phonemes start with an A in the next byte; five
        // phonemes run once round the cycle and start it again.
        PackCase{"LetterInBits2To6", "AB", "ABCDE", 0, 0, {0x05, 0x08, 0x01, 0x02, 0x13, 0x05}},
        PackCase{"ClassSplitOverTwoBytes", "AB", "A", 5, 0, {0x21, 0x09, 0x01}},
        // k = 2: the letter in bits 0-4; the first phoneme is a B in bits 6-7 of the last key byte.
        PackCase{"LetterInBits0To4", "ABC", "KA", 0, 0, {0x02, 0x08, 0x03, 0x0B, 0x01}},
        // k = 3: the letter split over two bytes; the first phoneme is a D in the last key byte.
        PackCase{"LetterSplitOverTwoBytes", "ABCD", "Z", 22, 0, {0xA1, 0x0A, 0x23, 0x68}},
        // A class-only entry: the flag byte follows the key.
        PackCase{"ClassOnly", "AB", "", 7, 1, {0x20, 0x0B, 0x01}}),
    [](const auto& info) { return std::string(info.param.name); });

class DictionaryLookupTest : public test::FrenchWordFixture {
 protected:
  // Puts & and the key letters into the stage-2 span as the current word and looks the whole
  // word up. The stage-2 cursor is current, as in a stage step.
  bool Lookup(const std::string& key, bool emphasis = false) {
    vlmr::ResetEngine(ctx());
    ResetWordStage(ctx());
    SegmentNode* boundary = Add(NodeKind::Phonetic, '&');
    SegmentNode* first = nullptr;
    SegmentNode* last = nullptr;
    for (char c : key) {
      last = Add(NodeKind::Letter, static_cast<uint8_t>(c));
      if (first == nullptr) first = last;
    }
    FrenchWordStage& st = WordStageState(ctx());
    st.shared.curBoundary = boundary;
    st.shared.curFirst = first;
    st.shared.curLast = last;
    st.shared.emphasis = emphasis;
    st.wordClass = 0;
    st.dictionaryFlags = 0;
    st.elision = 0;
    vlmr::StageCursor& cur = ctx().Cursor(vlmr::STAGE_2);
    vlmr::BeginStage(ctx(), cur);
    cur.work1 = first;
    cur.work2 = last;
    const bool found = LookupExceptionDictionary(ctx());
    phonemes_.clear();
    if (found && st.dictionaryFlags == 0) {
      for (SegmentNode* x = cur.work1;; x = x->next) {
        phonemes_ += static_cast<char>(x->symbol);
        if (x == cur.work2) break;
      }
    }
    boundarySymbol_ = boundary->symbol;
    ctx().pool.current = nullptr;
    return found;
  }
  std::string phonemes_;
  uint8_t boundarySymbol_ = 0;
};

TEST_F(DictionaryLookupTest, EveryEntryIsFoundWithItsPhonemesAndClass) {
  ASSERT_GT(FrenchExceptionEntryCount, 1000u);
  EXPECT_EQ(FrenchExceptionDictionary.entryCount, FrenchExceptionEntryCount);
  std::set<std::string> files;
  for (uint32_t i = 0; i < FrenchExceptionEntryCount; ++i) {
    const ExceptionSourceEntry& e = FrenchExceptionEntries[i];
    files.insert(e.file);
    SCOPED_TRACE(std::string(e.key) + " (" + e.file + ":" + std::to_string(e.line) + ")");
    ASSERT_TRUE(Lookup(e.key));
    const FrenchWordStage& st = WordStageState(ctx());
    EXPECT_EQ(phonemes_, e.phonemes);
    EXPECT_EQ(st.wordClass, e.wordClass);
    EXPECT_EQ(st.dictionaryFlags, e.stress);
    const bool clitic = e.wordClass != 0 && e.wordClass != 1 && e.wordClass != 13 && e.wordClass != 14 &&
                        e.wordClass != 17 && e.wordClass != 18;
    EXPECT_EQ(boundarySymbol_, clitic ? '%' : '&');
  }
  // Both sources were merged.
  EXPECT_EQ(files, (std::set<std::string>{"exceptions.txt", "exceptions_more.txt"}));
}

TEST_F(DictionaryLookupTest, FunctionWordsHaveTheClassesTheJunctionsExpect) {
  struct Want {
    const char* key;
    uint8_t wordClass;
  };
  for (const Want& w : {Want{"LES", 5}, Want{"UN", 8}, Want{"DE", 10}, Want{"A2", 11}, Want{"EN", 12},
                        Want{"JE", 16}, Want{"NE", 15}, Want{"PAS", 15}, Want{"QUE", 9}, Want{"ET", 2},
                        Want{"DANS", 7}, Want{"EST", 4}, Want{"NOUS", 3}, Want{"SIX", 17}, Want{"PETIT", 18}, Want{"TRE2S", 1},
                        Want{"SERONS", 4}, Want{"AURAIT", 4}, Want{"SAUF", 7}, Want{"DUQUEL", 9},
                        Want{"MAINTS", 8}, Want{"PARLENT", 13}, Want{"QUATREVINGTS", 14}}) {
    SCOPED_TRACE(w.key);
    ASSERT_TRUE(Lookup(w.key));
    EXPECT_EQ(WordStageState(ctx()).wordClass, w.wordClass);
  }
}

// The feminine nouns: sorted for the word stage's search, keyed as the dictionary is, and a
// gender-only line adds no entry to the packed dictionary.
TEST_F(DictionaryLookupTest, FeminineNounsAreSortedKeys) {
  ASSERT_GT(FrenchFeminineNounCount, 150u);
  for (uint32_t i = 1; i < FrenchFeminineNounCount; ++i) {
    EXPECT_LT(std::string(FrenchFeminineNouns[i - 1]), std::string(FrenchFeminineNouns[i]));
  }
  const std::set<std::string> feminine(FrenchFeminineNouns, FrenchFeminineNouns + FrenchFeminineNounCount);
  for (const char* key : {"HEURE", "FOIS", "PAGE", "PERSONNE", "SEMAINE", "ANNE1E", "MINUTE", "SECONDE",
                          "VOITURE", "FEMME", "VILLE", "E1TOILE", "PLACE", "CHOSE", "SOEUR", "FENE3TRE"}) {
    EXPECT_EQ(feminine.count(key), 1u) << key;
  }
  for (const char* key : {"LIVRE", "HOMME", "AN", "TOUR", "POSTE", "ENFANT"}) EXPECT_EQ(feminine.count(key), 0u) << key;
  EXPECT_FALSE(Lookup("HEURE"));     // gender only
  ASSERT_TRUE(Lookup("PERSONNE"));  // an entry that also carries the gender
  EXPECT_EQ(phonemes_, "PeRSoN@");
}

TEST_F(DictionaryLookupTest, SingleLetterWordMatchesItsGroup) {
  ASSERT_TRUE(Lookup("A"));
  EXPECT_EQ(phonemes_, "A");
  EXPECT_EQ(WordStageState(ctx()).wordClass, 4);
  ASSERT_TRUE(Lookup("Y"));
  EXPECT_EQ(phonemes_, "I");
}

TEST_F(DictionaryLookupTest, EmphasisKeepsTheWordOutOfTheClitics) {
  ASSERT_TRUE(Lookup("LES", true));
  EXPECT_EQ(boundarySymbol_, '&');
  EXPECT_EQ(WordStageState(ctx()).wordClass, 0);
}

TEST_F(DictionaryLookupTest, KeysOutsideTheIndexAreNeverFound) {
  EXPECT_FALSE(Lookup("[LES"));   // a boundary inserted after a prefix
  EXPECT_FALSE(Lookup("@LES"));   // an apostrophe first
  EXPECT_FALSE(Lookup("LESX"));   // no such word
  EXPECT_FALSE(Lookup(std::string(34, 'A')));  // more than 33 letters
  EXPECT_FALSE(Lookup(std::string(16, 'L')));  // longer than any key of the letter
}

}  // namespace
}  // namespace fr
