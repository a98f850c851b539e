// The Italian word stage's rule cases: the grammar of two-reading words, the stem search with
// agreement codes, emphasis, skimming, malformed Letter words and the longest words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hand_word.h"
#include "lang/italian/dictionaries.h"
#include "lang/italian/dictionary_format.h"
#include "lang/italian/letter_to_sound.h"
#include "pipeline/errors.h"

namespace {

using it::test::HandWord;
using it::test::WordsRun;

// ---------------------------------------------------------------------------------------------
// GuessWordClass.

struct GuessCase {
  int row;
  int cls;          // the entry's class
  int nibble;       // its agreement nibble
  int prevClass, prevAgreement, olderClass, olderAgreement;
  bool confirmed;
  int wantClass, wantStress, wantAgreement;
};

class Guess : public ::testing::TestWithParam<GuessCase> {};

TEST_P(Guess, ChoosesTheReading) {
  const GuessCase& c = GetParam();
  HandWord w("&LA");
  it::ItalianWordStage& st = w.state();
  st.dictStress = it::AmbiguousStressByte(c.row, 3, 5);  // confirmed reading 3, other 5
  st.dictClass = it::AmbiguousClassByte(c.row, c.cls);
  st.dictNibble = static_cast<uint8_t>(c.nibble);
  st.prevClass = static_cast<uint8_t>(c.prevClass);
  st.prevAgreement = static_cast<uint8_t>(c.prevAgreement);
  st.olderClass = static_cast<uint8_t>(c.olderClass);
  st.olderAgreement = static_cast<uint8_t>(c.olderAgreement);
  EXPECT_EQ(it::GuessWordClass(w.ctx()), c.confirmed);
  EXPECT_EQ(st.wordClass, c.wantClass);
  EXPECT_EQ(st.stressPosition, c.wantStress);
  EXPECT_EQ(st.agreement, c.wantAgreement);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Guess,
    ::testing::Values(
        // row 6 (39 40 22 e): the previous class confirms
        GuessCase{6, 1, 3, 22, 0, 0, 0, true, 1, 3, 3},
        // e: a previous class 42 with agreement below 4
        GuessCase{6, 1, 3, 42, 3, 0, 0, true, 1, 3, 3},
        GuessCase{6, 1, 3, 42, 4, 0, 0, false, 44, 5, 0},
        // an agreeing class: codes 1 and 2 differ with an odd sum, 3 and 4 are both 3 or more
        GuessCase{6, 1, 1, 40, 2, 0, 0, false, 44, 5, 0},
        GuessCase{6, 1, 3, 40, 4, 0, 0, false, 44, 5, 0},
        GuessCase{6, 1, 1, 40, 3, 0, 0, true, 1, 3, 1},   // 1 and 3: even sum, one below 3
        GuessCase{6, 1, 1, 40, 0, 0, 0, true, 1, 3, 1},   // an unknown code never rejects
        // a class of 13-16 is rejected on any difference when its own code is set
        GuessCase{2, 14, 2, 11, 1, 0, 0, false, 0, 5, 0},
        GuessCase{2, 14, 0, 11, 1, 0, 0, true, 14, 3, 0},
        // row 0: 61 stands for class 1 two words back
        GuessCase{0, 6, 0, 0, 0, 1, 0, true, 6, 3, 0},
        GuessCase{0, 6, 0, 0, 0, 3, 0, false, 44, 5, 0},  // 63 is not in the row
        // fallbacks by row: 22 for rows 12 and 13, 0 for the others
        GuessCase{12, 22, 0, 0, 0, 0, 0, false, 22, 5, 0},
        GuessCase{13, 22, 0, 0, 0, 0, 0, false, 22, 5, 0},
        GuessCase{14, 22, 0, 8, 0, 0, 0, true, 22, 3, 0},
        GuessCase{9, 22, 0, 0, 0, 0, 0, false, 0, 5, 0},
        GuessCase{15, 6, 0, 46, 0, 0, 0, true, 6, 3, 0},
        GuessCase{15, 6, 0, 47, 0, 0, 0, false, 44, 5, 0}));

TEST(GrammarRows, RangesAreWrittenOut) {
  const uint8_t* row0 = it::WordClassGrammarRow(0);
  const std::vector<int> want = {1,  6,  7,  8,  9,  10, 22, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                                 61, 62, 66, 69, 70, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 101};
  std::vector<int> got;
  for (const uint8_t* c = row0; *c != 0; ++c) got.push_back(*c);
  EXPECT_EQ(got, want);
  EXPECT_EQ(it::WordClassGrammarRow(16), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The stem search.

struct Phonetised {
  std::string dump;
  int cls;
  int agreement;
};

Phonetised Phonetise(const std::string& symbols) {
  HandWord w(symbols);
  w.ctx().Cursor(vlmr::STAGE_2).firstMasked = w.first();
  EXPECT_TRUE(it::PhonetiseWord(w.ctx())) << symbols;
  return {w.Dump(), w.state().wordClass, w.state().agreement};
}

TEST(Stems, FinalVowelGivesTheAgreementPlusTheNibble) {
  // giornalist- carries nibble 4 (a noun of either gender): A 3 + 4, I 2 + 4
  const Phonetised a = Phonetise("&GIORNALISTA");
  EXPECT_EQ(a.agreement, 7);
  EXPECT_EQ(a.cls, 6);
  EXPECT_EQ(a.dump, "&JzOrRNALI1STA");  // the trill's vowel comes when the word is finished
  EXPECT_EQ(Phonetise("&GIORNALISTI").agreement, 6);
  // a plain stem: amic- with nibble 0
  EXPECT_EQ(Phonetise("&AMICO").agreement, 1);
  EXPECT_EQ(Phonetise("&AMICA").agreement, 3);
}

TEST(Stems, APronouncedStemMakesTheFinalVowelAPhoneme) {
  HandWord w("&COSE");
  w.ctx().Cursor(vlmr::STAGE_2).firstMasked = w.first();
  w.state().firstLetter = w.at(1);
  w.state().shared.curBoundary = w.first();
  w.state().shared.curLast = w.last();
  ASSERT_TRUE(it::LookUpWord(w.ctx()));
  EXPECT_EQ(w.state().found, 1);
  EXPECT_EQ(w.Dump(), "&Ko1ZE");  // cos- is pronounced with the open o
  EXPECT_EQ(w.last()->Kind(), vlmr::NodeKind::Phonetic);
  EXPECT_EQ(w.last()->symbol, 'E');
  EXPECT_EQ(w.state().agreement, 4);
}

TEST(Stems, AWordEndingInUIsNotSearchedAsAStem) {
  // cos- is a stem; cosu is read by the rules and takes no class
  const Phonetised u = Phonetise("&COSU");
  EXPECT_EQ(u.cls, 0);
  EXPECT_EQ(u.agreement, 0);
  EXPECT_EQ(u.dump, "&KO1ZU");
}

TEST(Stems, TwoLetterWordsAreNotSearchedAsStems) {
  // "co" would be the stem c- with final o
  const Phonetised co = Phonetise("&CO");
  EXPECT_EQ(co.agreement, 0);
}

TEST(Emphasis, LevelThreeAndNoNibble) {
  const Phonetised e = Phonetise("&~GIORNALISTA");
  EXPECT_EQ(e.agreement, 3);
  EXPECT_EQ(e.dump, "&JzOrRNALI3STA");
  // through stage 1: the ~ before a word
  EXPECT_EQ(it::test::Reading("~casa"), "&KA3ZA");
}

// ---------------------------------------------------------------------------------------------
// FinishWord.

TEST(Skim, EveryThirdContentWordIsKept) {
  WordsRun run(it::test::ItalianWords(), 3);
  // content words: gatto cane Marco mangia pasta; the third (Marco) is the one kept
  run.Run("il gatto e il cane di Marco mangia la pasta");
  EXPECT_EQ(run.Phonemes(), "&MA1rR@KO");
}

TEST(Skim, OffKeepsEveryWord) {
  WordsRun run;
  run.Run("il gatto e il cane");
  EXPECT_EQ(run.Classes(), "1 6 17 1 6");  // gatto and cane are nouns
}

// ---------------------------------------------------------------------------------------------
// Malformed and long words.

std::vector<int> g_errors;
void Watch(int code) { g_errors.push_back(code); }

TEST(MalformedWords, ReportedAndReadWithoutStalling) {
  g_errors.clear();
  vlmr::SetPipelineErrorObserver(Watch);
  // every character is a Letter node as it stands: a small letter after `&` (27), a `$` inside a
  // word (28), then a proper word
  static const vlmr::LanguageModule raw = it::test::WordsModule(true);  // the engine keeps a reference
  WordsRun run(raw);
  run.Run("&aMO&CA$SA&PANE");
  vlmr::SetPipelineErrorObserver(nullptr);
  EXPECT_NE(std::find(g_errors.begin(), g_errors.end(), it::ERROR_WORD_NO_BOUNDARY), g_errors.end());
  EXPECT_NE(std::find(g_errors.begin(), g_errors.end(), it::ERROR_WORD_BAD_LETTER), g_errors.end());
  const std::string held = run.Phonemes();
  EXPECT_NE(held.find("&PA1NE"), std::string::npos) << held;
}

TEST(LongWords, FortySevenTrillsConvertWithinTheBuffer) {
  HandWord w("&" + std::string(47, 'R'));
  w.ctx().Cursor(vlmr::STAGE_2).firstMasked = w.first();
  ASSERT_TRUE(it::PhonetiseWord(w.ctx()));
  // the first R is rR, every later one r R r
  std::string want = "&rR";
  for (int i = 1; i < 47; ++i) want += "rRr";
  EXPECT_EQ(w.Dump(), want);
}

TEST(LongWords, ConvertLettersNeverWritesPastItsCapacity) {
  uint8_t symbols[48];
  for (int i = 0; i < 47; ++i) symbols[i] = 'R';
  symbols[47] = '#';
  uint8_t out[16 + 4];
  for (uint8_t& b : out) b = 0xEE;
  EXPECT_EQ(it::ConvertLetters(symbols, 48, out, 16), 16);
  for (int i = 16; i < 20; ++i) EXPECT_EQ(out[i], 0xEE);
}

TEST(LongWords, EighteenLettersAreNeverFound) {
  // contemporaneamente has 18 letters: its look-up fails whatever the dictionaries hold
  HandWord w("&CONTEMPORANEAMENTE");
  EXPECT_FALSE(w.LookUpLetters(it::WordDictionary));
  EXPECT_FALSE(w.LookUpLetters(it::StemDictionary));
}

}  // namespace

namespace {

// A user lexicon that knows one word, casa, said with a voiceless s.
bool CasaLexicon(vlmr::EngineContext& ctx) {
  vlmr::StageCursor& cur = ctx.Cursor(vlmr::STAGE_2);
  std::string word;
  for (vlmr::SegmentNode* n = cur.work1; n != nullptr; n = n->next) {
    word += static_cast<char>(n->symbol);
    if (n == cur.work2) break;
  }
  if (word != "CASA") return false;
  vlmr::SegmentNode* before = cur.work1->prev;
  for (vlmr::SegmentNode* n = cur.work1;;) {
    vlmr::SegmentNode* next = n->next;
    const bool end = n == cur.work2;
    vlmr::FreeNode(ctx, n, vlmr::NODE_AFTER);
    if (end) break;
    n = next;
  }
  vlmr::SegmentNode* at = before;
  for (char c : std::string("KASA")) at = vlmr::AllocNode(ctx, at, vlmr::NODE_AFTER, vlmr::NodeKind::Phonetic, c);
  before->next->next->SetStress(2);
  cur.work1 = before->next;
  cur.work2 = at;
  it::WordStageState(ctx).shared.curLast = at;
  return true;
}

TEST(UserLexicon, ComesBeforeTheDictionaries) {
  vlmr::SetUserLexiconHook(CasaLexicon);
  WordsRun run;
  run.Run("la casa");
  vlmr::SetUserLexiconHook(nullptr);
  EXPECT_EQ(run.Phonemes(), "&LA&KA1SA");
  EXPECT_EQ(run.Classes(), "1 0");
}

TEST(Clitics, ElidedCiTakesTheClassOfTheCliticPronouns) {
  // c'è: stage 1 writes the elided ci as %ts
  WordsRun run;
  run.Run("c'\xE8");
  EXPECT_EQ(run.Classes(), "11 14");
  EXPECT_EQ(run.Phonemes(), "%ts&a1");  // the verb after the elided ci: stressed, open e
}

}  // namespace

namespace {

// FinishWord over a hand-made phonetic word: the window is the whole span.
std::string Finish(const std::string& symbols, int32_t i, uint32_t nBits) {
  HandWord w(symbols);
  for (vlmr::SegmentNode* n = w.first(); n != nullptr; n = n == w.last() ? nullptr : n->next) {
    n->SetKind(vlmr::NodeKind::Phonetic);
  }
  vlmr::StageCursor& s2 = w.ctx().Cursor(vlmr::STAGE_2);
  s2.i = i;
  s2.nBits = nBits;
  w.state().shared.prevBoundary = w.first();
  w.state().shared.prevLast = w.last();
  w.state().shared.curBoundary = nullptr;
  it::FinishWord(w.ctx());
  return w.Dump();
}

TEST(FinishWord, AffixMarksGoAndTrillsGetTheirVowel) {
  EXPECT_EQ(Finish("&T[rRE", 0, 0), "&T@rRE");
  EXPECT_EQ(Finish("&PErR", 0, 0), "&PErR@");
  EXPECT_EQ(Finish("&PIqtSA", 0, 0), "&PIttSA");
}

TEST(FinishWord, PhonemeInputLeavesTrillsAlone) {
  // with the i setting and N bit 8 clear the word is as it was written, but for the marks
  EXPECT_EQ(Finish("&T[rRE", 1, 0), "&TrRE");
  EXPECT_EQ(Finish("&PErR", 1, 0x100), "&PErR@");
}

}  // namespace
