// Whole French words through stage 2 (hand-built Letter nodes as stage 1 leaves them), the user
// lexicon hook, emphasis, phonetic input and malformed words.
#include "lang/french/word_stage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pipeline/errors.h"
#include "word_stage_fixture.h"

namespace fr {
namespace {

using vlmr::NodeKind;

class FrenchWordTest : public test::FrenchWordFixture {};
using vlmr::SegmentNode;

struct WordCase {
  const char* name;
  const char* words;   // as stage 1 presents them: capitals, accents as digits, @ for '
  const char* phonemes;  // handed on to stage 3, each stressed phoneme followed by its level
};

class WholeWordTest : public test::FrenchWordFixture, public ::testing::WithParamInterface<WordCase> {};

TEST_P(WholeWordTest, PhonemesWithStress) {
  AddWords(GetParam().words);
  AddEnd();
  RunStage2();
  EXPECT_EQ(Stage3Phonemes(), GetParam().phonemes);
  EXPECT_EQ(vlmr::CheckNodePool(ctx()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    French, WholeWordTest,
    ::testing::Values(WordCase{"Chat", "CHAT", "&CA2"}, WordCase{"Eau", "EAU", "&O2"},
                      WordCase{"Oiseau", "OISEAU", "&WAZO2"}, WordCase{"Femme", "FEMME", "&FA2M"},
                      WordCase{"Second", "SECOND", "&S@Gc2"}, WordCase{"Monsieur", "MONSIEUR", "&M@SYQ2"},
                      WordCase{"Ville", "VILLE", "&VI2L"}, WordCase{"Fille", "FILLE", "&FI2Y"},
                      WordCase{"LesAmisLiaison", "LES AMIS", "%LE2&ZAMI2"},
                      WordCase{"NeufAnsFBecomesV", "NEUF ANS", "&Nq2V&b2"},
                      WordCase{"PetitEnfant", "PETIT ENFANT", "&P@TI2&TbFb2"},
                      WordCase{"JeNeSaisPas", "JE NE SAIS PAS", "%J@2%N@2&Se2%Pa2"},
                      WordCase{"ElidedLAmi", "L@AMI", "&LAMI2"},
                      WordCase{"Aujourdhui", "AUJOURD@HUI", "&OJuRDhI2"},
                      WordCase{"PluralOfDictionaryWord", "PETITS AMIS", "&P@TI2&ZAMI2"},
                      WordCase{"PluralBeforeConsonant", "PETITS CHATS", "&P@TI2&CA2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Words the letter-to-sound rules misread, as the exception dictionary gives them: a final s
// sounded or silent, a silent final p, -um read as un, w read v, gn read g n, t read t before
// ie and s before ien, x read s and z, loanwords, an h aspire that stops liaison, and function
// words whose latent consonant links.
INSTANTIATE_TEST_SUITE_P(
    Dictionary, WholeWordTest,
    ::testing::Values(WordCase{"ParisSilentS", "PARIS", "&PARI2"},
                      WordCase{"AlbatrosSoundedS", "ALBATROS", "&ALBATRo2S"},
                      WordCase{"CoupSilentP", "COUP", "&Ku2"},
                      WordCase{"ParfumNasalUn", "PARFUM", "&PARFd2"},
                      WordCase{"WagonWithV", "WAGON", "&VAGc2"},
                      WordCase{"DiagnosticGN", "DIAGNOSTIC", "&DYAGNoSTI2K"},
                      WordCase{"SoutienWithT", "SOUTIEN", "&SuTYi2"},
                      WordCase{"PatienceWithS", "PATIENCE", "&PASYb2S"},
                      WordCase{"BruxellesXReadS", "BRUXELLES", "&BRUSe2L"},
                      WordCase{"DeuxiemeXReadZ", "DEUXIE2ME", "&DQZYe2M"},
                      WordCase{"ScooterLoanword", "SCOOTER", "&SKuTq2R"},
                      WordCase{"HAspireStopsLiaison", "LES HIPPIES", "%LE2&IPI2"},
                      WordCase{"VerbLinksBeforeVowel", "PARLENT ENCORE", "&PA2RL&TbKo2R"},
                      WordCase{"QuantLinksWithT", "QUANT A2", "%Kb2%TA2"},
                      WordCase{"LongLinksWithK", "UN LONG HIVER", "%d2&Lc2&KIVe2R"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrenchWordTest, ElisionGivesClassAndValue) {
  AddWords("L@AMI");
  AddEnd();
  RunStage2();
  SegmentNode* b = Stage3Boundary(0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->second, WC_DEFINITE);
  EXPECT_EQ(b->value, 1u);
}

TEST_F(FrenchWordTest, EmphasisAndDeemphasisSetTheStressLevel) {
  Add(NodeKind::Letter, '&');
  Add(NodeKind::Letter, '~');
  AddWords("CHAT");  // its own & first: the ~ word ends at it
  AddEnd();
  RunStage2();
  // The `~` word has no letters: it is refused and dropped; CHAT goes through normally.
  EXPECT_EQ(Stage3Phonemes(), "&CA2");
}

TEST_F(FrenchWordTest, TildeAfterTheBoundaryGivesLevelThree) {
  Add(NodeKind::Letter, '&');
  Add(NodeKind::Letter, '~');
  for (char c : std::string("CHAT")) Add(NodeKind::Letter, static_cast<uint8_t>(c));
  Add(NodeKind::Letter, '&');
  Add(NodeKind::Letter, '`');
  for (char c : std::string("CHAT")) Add(NodeKind::Letter, static_cast<uint8_t>(c));
  AddEnd();
  RunStage2();
  EXPECT_EQ(Stage3Phonemes(), "&CA3&CA1");
}

TEST_F(FrenchWordTest, PhoneticInputTakesItsStressDigits) {
  for (char c : std::string("PA1PA")) Add(NodeKind::Phonetic, static_cast<uint8_t>(c));
  AddEnd();
  RunStage2();
  EXPECT_EQ(Stage3Phonemes(), "&PA2PA");
}

int g_errors[64];
void CountError(int code) {
  if (code >= 0 && code < 64) ++g_errors[code];
}

TEST_F(FrenchWordTest, MalformedWordsAreReportedAndDropped) {
  std::memset(g_errors, 0, sizeof g_errors);
  vlmr::SetPipelineErrorObserver(CountError);
  Add(NodeKind::Letter, '&');
  Add(NodeKind::Letter, '9');  // not a letter the word stage reads
  AddWords("EAU");
  Add(NodeKind::Letter, '&');
  Add(NodeKind::Letter, 'E');
  Add(NodeKind::Letter, '#');
  AddWords("CHAT");
  AddEnd();
  RunStage2();
  vlmr::SetPipelineErrorObserver(nullptr);
  EXPECT_EQ(Stage3Phonemes(), "&O2&CA2");
  EXPECT_EQ(g_errors[ERROR_WORD_NO_BOUNDARY], 1);
  EXPECT_EQ(g_errors[ERROR_WORD_BAD_LETTER], 1);
}

// A small in-memory user lexicon, keyed the way stage 1 presents words.
struct LexEntry {
  const char* word;
  const char* pronunciation;
};
constexpr LexEntry kLexicon[] = {{"aujourd'hui", "OJuRDhI1"}, {"peut-\xEAtre", "PQTeTR@"}, {"zut", "ZUT"}};

bool TestLexicon(vlmr::EngineContext& ctx) {
  vlmr::StageCursor& cur = ctx.Cursor(vlmr::STAGE_2);
  std::string key;
  for (SegmentNode* x = cur.work1;; x = x->next) {
    key += static_cast<char>(x->symbol);
    if (x == cur.work2) break;
  }
  for (const LexEntry& e : kLexicon) {
    char entryKey[64];
    vlmr::MakeWordKey(*ctx.lang, e.word, entryKey, sizeof entryKey);
    if (key != entryKey) continue;
    FrenchWordStage& st = WordStageState(ctx);
    const bool atFirst = cur.work1 == st.shared.curFirst;
    const bool atLast = cur.work2 == st.shared.curLast;
    SegmentNode* before = cur.work1->prev;
    for (SegmentNode* x = cur.work1;;) {
      SegmentNode* next = x->next;
      const bool end = x == cur.work2;
      vlmr::FreeNode(ctx, x, vlmr::NODE_AFTER);
      if (end) break;
      x = next;
    }
    SegmentNode* prev = before;
    SegmentNode* first = nullptr;
    bool stressed = false;
    for (const char* p = e.pronunciation; *p != 0; ++p) {
      if (*p == '1') {
        prev->SetStress(2);
        stressed = true;
        continue;
      }
      prev = vlmr::AllocNode(ctx, prev, vlmr::NODE_AFTER, NodeKind::Phonetic, static_cast<uint8_t>(*p));
      if (first == nullptr) first = prev;
    }
    if (!stressed) {
      for (SegmentNode* x = first;; x = x->next) {
        if (HasFeature(x->symbol, FEA_VOWEL)) {
          x->SetStress(2);
          break;
        }
        if (x == prev) break;
      }
    }
    cur.work1 = first;
    cur.work2 = prev;
    if (atFirst) st.shared.curFirst = first;
    if (atLast) st.shared.curLast = prev;
    return true;
  }
  return false;
}

class UserLexiconTest : public test::FrenchWordFixture {
 protected:
  void SetUp() override {
    FrenchWordFixture::SetUp();
    vlmr::SetUserLexiconHook(TestLexicon);
  }
  void TearDown() override { vlmr::SetUserLexiconHook(nullptr); }
};

TEST_F(UserLexiconTest, WordsWithApostropheOrHyphenMatchAndAreStressedOnce) {
  AddWords("AUJOURD@HUI PEUTE3TRE ZUT");
  AddEnd();
  RunStage2();
  // aujourd'hui: stressed where the user put the 1 and nowhere else; peut-etre: on its first
  // vowel only; zut: the lexicon replaced it, the dictionary and letter rules never saw it.
  EXPECT_EQ(Stage3Phonemes(), "&OJuRDhI2&PQ2TeTR@&ZU2T");
}

TEST(MakeWordKey, FoldsLikeStageOne) {
  const vlmr::LanguageModule lang = test::FrenchWordLanguage();
  char key[64];
  vlmr::MakeWordKey(lang, "aujourd'hui", key, sizeof key);
  EXPECT_STREQ(key, "AUJOURD@HUI");
  vlmr::MakeWordKey(lang, "peut-\xEAtre", key, sizeof key);
  EXPECT_STREQ(key, "PEUTE3TRE");
  vlmr::MakeWordKey(lang, "\xC7" "a", key, 3);
  EXPECT_STREQ(key, "C5");
}

}  // namespace
}  // namespace fr
