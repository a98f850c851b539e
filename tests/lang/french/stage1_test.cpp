// The French stage-1 program over real text: stage 0 makes the nodes, the French rule machine
// turns them into Letter words, Phonetic words and phrase marks, and the tests read what went on
// to stage 2.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lang/french/alphabet.h"
#include "lang/french/french_module.h"
#include "lang/french/stage1.h"
#include "pipeline/engine_context.h"
#include "pipeline/rings.h"
#include "support/pipeline_runner.h"
#include "support/stage1_dump.h"
#include "stage2_reading.h"
#include "support/stub_language.h"

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

vlmr::LanguageModule FrenchStage1Module() {
  vlmr::LanguageModule m = vlmr::test::StubLanguage();
  m.RunTextRules = fr::RunTextRules;
  m.textRules = &fr::TextRuleTable();
  m.FoldAccent = fr::FoldAccent;
  m.PronounceableSymbols = fr::PronounceableSymbols.data();
  m.PhoneticFeatureTable = fr::PhoneticFeatureTable.data();
  return m;
}

class FrenchStage1 : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = FrenchStage1Module();
    ctx_ = std::make_unique<EngineContext>(module_);
    vlmr::SetEngineDefaults(*ctx_);
  }

  // Sends Windows-1252 text with the end-of-text codes through the parser, then runs stage 0 and
  // stage 1 until neither has anything left to do.
  void Run(const std::string& text, uint32_t nBitsOn = 0) {
    if (nBitsOn != 0) {
      for (auto& c : ctx_->pool.cursors) c.nBits |= nBitsOn;
    }
    vlmr::test::PutParseText(*ctx_, text);
    vlmr::test::PutEndOfText(*ctx_);
    vlmr::test::SettleStage1(*ctx_, fr::RunTextRules);
  }

  // The nodes handed on to stage 2, commands and the end-of-text `]` left out: Letter runs as
  // L[...], Phonetic runs as P[...], a boundary with a word class as &14 or &17.
  std::string Dump() const { return vlmr::test::DumpStage2(*ctx_, vlmr::test::DUMP_BOUNDARY_CLASS); }

  // Nothing is left behind in stage 1.
  bool Stage1Empty() const { return vlmr::test::Stage1Empty(*ctx_); }

  vlmr::LanguageModule module_{};
  std::unique_ptr<EngineContext> ctx_;
};

struct DumpCase {
  const char* text;
  uint32_t nBits;
  const char* expected;
};

class FrenchStage1Dumps : public FrenchStage1, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(FrenchStage1Dumps, ReadsTheText) {
  Run(GetParam().text, GetParam().nBits);
  EXPECT_EQ(Dump(), GetParam().expected) << GetParam().text;
  EXPECT_TRUE(Stage1Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrenchStage1Dumps,
    ::testing::Values(
        // vingt et un, with the number words' boundaries carrying word class 14.
        DumpCase{"Il a 21 ans.", 0, "L[&IL&A]P[&14Vi:T_%E&14d:N_]L[&ANS]P[.]"},
        DumpCase{"1er", 0, "P[&14PR@MYE:]"},
        DumpCase{"2e 2\xE8me 2i\xE8me", 0, "P[&14DQZYe:M@&14DQZYe:M@&14DQZYe:M@]"},
        DumpCase{"1re", 0, "P[&14PR@MYe:R@]"},
        DumpCase{"21e", 0, "P[&14Vi:T_%E&14UNYe:M@]"},
        DumpCase{"20e", 0, "P[&14ViTYe:M@]"},
        DumpCase{"?", 0, "P[?]"},
        DumpCase{"?", 2, "P[&PWiDiTERoGASYc:?]"},
        DumpCase{"bcdfg", 0, "L[&B&C&D&F&G]"},
        DumpCase{"14h30", 0, "P[&14KATo:RZ@&q:R&14TRb:T@]"},
        DumpCase{"12h15", 0, "P[&MIDI:%E&KA:R]"},
        // A multiplied cent has a latent z (deux cents ans), cent alone a latent t (cent ans).
        DumpCase{"1 234,5", 0,
                 "P[&14MI:L&14DQ:Z_&14Sb:Z_&14TRb:T@&14KA:TR@&VIRGU:L@&14Si:K]"},
        DumpCase{"1998", 0, "P[&14MI:L&17Nq:F&14Sb:Z_&14KATR@Vi:&14DIZhI:T]"},
        // onze takes the aspiration mark (le onze, no liaison); quatre-vingts links with z.
        DumpCase{"70 71 80 81 99", 0,
                 "P[&17SWASbTDI:S&14SWASb:T%E&14Hc:Z@&14KATR@Vi:Z_&14KATR@Vi:&14d:N_"
                 "&14KATR@Vi:&14DIZNq:F]"},
        DumpCase{"2000000", 0, "P[&14DQ:Z_&14MILYc:N_]"},
        // mille closes a number with its final e, mil goes on into the next word.
        DumpCase{"2000", 0, "P[&14DQ:Z_&14MI:L@]"},
        DumpCase{"10 000 ans", 0, "P[&17DI:S&14MI:L@]L[&ANS]"},
        DumpCase{"2001", 0, "P[&14DQ:Z_&14MI:L&14d:N_]"},
        DumpCase{"1000e", 0, "P[&14MI:LYe:M@]"},
        // A number that ends on a scale word takes de before what it counts.
        DumpCase{"2 000 000 habitants", 0, "P[&14DQ:Z_&14MILYc:N_&D@]L[&HABITANTS]"},
        DumpCase{"3 000 000 000 euros", 0, "P[&14TRWA:Z_&14MILYA:R&D@]L[&EUROS]"},
        DumpCase{"2000000F", 0, "P[&14DQ:Z_&14MILYc:N_&D@&FRb:]"},
        DumpCase{"$1000000", 0, "P[&14d:N_&14MILYc:N_&D@&DOLA:R]"},
        DumpCase{"2 000 000 d'habitants", 0, "P[&14DQ:Z_&14MILYc:N_]L[&D@HABITANTS]"},
        DumpCase{"2 000 000 de gens", 0, "P[&14DQ:Z_&14MILYc:N_]L[&DE&GENS]"},
        DumpCase{"1 000 000 et plus", 0, "P[&14d:N_&14MILYc:N_]L[&ET&PLUS]"},
        DumpCase{"2 001 000 habitants", 0,
                 "P[&14DQ:Z_&14MILYc:N_&14MI:L@]L[&HABITANTS]"},
        DumpCase{"2000000.", 0, "P[&14DQ:Z_&14MILYc:N_.]"},
        DumpCase{"31 61 91", 0,
                 "P[&14TRb:T@%E&14d:N_&14SWASb:T@%E&14d:N_&14KATR@Vi:&14Hc:Z@]"},
        // The latent t of cent goes before the ending's own t at the word stage: centieme.
        DumpCase{"100e", 0, "P[&14Sb:T_TYe:M@]"},
        DumpCase{"0h30", 0, "P[&MINhI:%E&D@MI:]"},
        DumpCase{"3,14", 0, "P[&14TRWA:Z_&VIRGU:L@&14KATo:RZ@]"},
        DumpCase{"0", 0, "P[&14ZERO:]"},
        DumpCase{"007", 0, "P[&14ZERO:&14ZERO:&14Se:T]"},
        DumpCase{"12", 4, "P[&14d:N_&14DQ:Z_]"},
        DumpCase{"XXIe si\xE8" "cle", 0, "L[&XXIE&SIE2CLE]"},
        DumpCase{"a-t-il", 0, "L[&A&TIL]"},
        DumpCase{"l'homme", 0, "L[&L@HOMME]"},
        DumpCase{"Oui, non", 0, "L[&OUI]P[,]L[&NON]"},
        DumpCase{"J. Dupont", 0, "L[&J&DUPONT]"},
        // Abbreviations (N bit 7): their point ends no sentence, and capitals do not spell them.
        DumpCase{"Bat. 5", 0, "L[&BAT]P[&14Si:K]"},
        DumpCase{"lot. B", 0, "L[&LOT&B]"},
        DumpCase{"BAT. BIT.", 64, "L[&BAT&BIT]P[.]"},
        DumpCase{"Bat.", 1, "L[&B]P[&MAJUSKU:L]L[&A&T]"},
        DumpCase{"c.-\xE0-d.", 0, "P[&SETADI:R]"},
        DumpCase{"le \"y\"", 0, "L[&LE]P[&IGRe:K]"},
        DumpCase{"5 %", 0, "P[&14Si:K&PuRSb:]"},
        DumpCase{"$5", 0, "P[&14Si:K&DOLA:R]"},
        // Ordinals ending on a scale word: millionieme, milliardieme (and no "un" before them).
        DumpCase{"2000000e", 0, "P[&14DQ:Z_&14MILYoNYe:M@]"},
        DumpCase{"le 1 000 000e", 0, "L[&LE]P[&14MILYoNYe:M@]"},
        DumpCase{"3 000 000 000\xE8me", 0, "P[&14TRWA:Z_&14MILYARDYe:M@]"},
        DumpCase{"2000001e", 0, "P[&14DQ:Z_&14MILYc:N_&14UNYe:M@]"},
        DumpCase{"1 001 000 000e", 0, "P[&14d:N_&14MILYA:R&14d:N_&14MILYoNYe:M@]"},
        // Ten to the twelfth is a billion in French.
        DumpCase{"2 000 000 000 000", 0, "P[&14DQ:Z_&14BILYc:N_]"},
        // A written scale word is read with the number; the writer's de stays a word.
        DumpCase{"3 millions d'habitants", 0, "P[&14TRWA:Z_&14MILYc:N_]L[&D@HABITANTS]"},
        DumpCase{"1,5 Milliard.", 0, "P[&14d:N_&VIRGU:L@&14Si:K&14MILYA:R.]"},
        DumpCase{"$3 millions", 0, "P[&14TRWA:Z_&14MILYc:N_&D@&DOLA:R]"},
        DumpCase{"3 millionnaires", 0, "P[&14TRWA:Z_]L[&MILLIONNAIRES]"},
        DumpCase{"2e million", 0, "P[&14DQZYe:M@]L[&MILLION]"},
        // Only the accent digit that folding writes after its letter stays in a word.
        DumpCase{"MP3 B52 gar\xE7on No\xEBl", 0,
                 "L[&M&P]P[&14TRWA:Z_]L[&B]P[&14SiKb:T@&14DQ:Z_]L[&GARC5ON&NOE4L]"},
        // Spelling (N bit 0): an accented letter is no capital.
        DumpCase{"\xE9t\xE9", 1, "L[&E1&T&E1]"},
        DumpCase{"No\xEBl", 1, "L[&N]P[&MAJUSKU:L]L[&O&E4&L]"},
        // Digit by digit (N bit 2): the decimal comma and point are still read.
        DumpCase{"1,5 2.5 3, 4", 4,
                 "P[&14d:N_&VIRGU:L@&14Si:K&14DQ:Z_&PWi:&14Si:K&14TRWA:Z_,&14KA:TR@]"},
        DumpCase{"4h30", 4, "P[&14KA:TR@]L[&H]P[&14TRWA:Z_&14ZERO:]"}));

TEST_F(FrenchStage1, SpellsCapitalsWithMajusculeInSpellingMode) {
  Run("Ab", 1);
  EXPECT_EQ(Dump(), "L[&A]P[&MAJUSKU:L]L[&B]");
}

TEST_F(FrenchStage1, ReadsBlanksWhenAsked) {
  Run("a b", 8);
  EXPECT_EQ(Dump(), "L[&A]P[&eSPA:S@]L[&B]");
}

TEST_F(FrenchStage1, SplitsARunOf48LettersAfter47) {
  std::string run;
  for (int i = 0; i < 48; ++i) run += "abcdefgh"[i % 8];
  Run(run);
  std::string upper;
  for (char c : run.substr(0, 47)) upper += static_cast<char>(c - 32);
  EXPECT_EQ(Dump(), "L[&" + upper + "&H]");
}

TEST_F(FrenchStage1, MarksACapitalisedWordOnItsBoundary) {
  Run("Paris");
  const SegmentNode* first = ctx_->pool.cursors[vlmr::STAGE_2].first;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->symbol, '&');
  EXPECT_NE(first->flags & 0x40, 0u);
}

// Inline prosody after a symbol of phonetic input: the numbers go into the symbol's node and are
// deleted from the text.
struct PhoneticProsodyCase {
  const char* text;
  const char* expected;
  int index;  // of the symbol in the dump's nodes
  uint8_t second;
  uint32_t value;
  bool relative;
};

class FrenchPhoneticProsody : public FrenchStage1, public ::testing::WithParamInterface<PhoneticProsodyCase> {};

TEST_P(FrenchPhoneticProsody, SetsTheSymbolAndDropsTheNumbers) {
  const PhoneticProsodyCase& pc = GetParam();
  for (auto& c : ctx_->pool.cursors) c.i = 1;
  ctx_->phonemeInput = 1;
  Run(pc.text);
  EXPECT_EQ(Dump(), pc.expected);
  const vlmr::StageCursor& s2 = ctx_->pool.cursors[vlmr::STAGE_2];
  const SegmentNode* n = s2.first;
  for (int k = 0; k < pc.index && n != nullptr; ++k) n = n == s2.last ? nullptr : n->next;
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->second, pc.second) << pc.text;
  EXPECT_EQ(n->value, pc.value) << pc.text;
  EXPECT_EQ((n->flags & 0x80) != 0, pc.relative) << pc.text;
  EXPECT_TRUE(Stage1Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrenchPhoneticProsody,
    ::testing::Values(
        PhoneticProsodyCase{"A150;80!BOJUR", "P[ABOJUR]", 0, 25, static_cast<uint32_t>(-20), true},
        PhoneticProsodyCase{"BO120;30/N", "P[BON]", 1, 60, 30, false},
        PhoneticProsodyCase{"BOJU0!R.", "P[BOJUR.]", 3, static_cast<uint8_t>(-49), 0, true},
        PhoneticProsodyCase{"BO301!N", "P[BON]", 1, 0, 0, true},          // first above 300
        PhoneticProsodyCase{"BOc1 MA", "P[BOc1MA]", 2, 0, 0, false}));     // a stress digit

// Word-by-word mode (p = 0) shows how phonetic input is cut: a `,` mark closes each chunk.
TEST_F(FrenchStage1, PhoneticInputIsCutAtMarksBlanksAndAfter49Symbols) {
  for (auto& c : ctx_->pool.cursors) {
    c.i = 1;
    c.p = 0;
  }
  ctx_->phonemeInput = 1;
  std::string run;
  for (int i = 0; i < 52; ++i) run += "BOJURMAS"[i % 8];
  Run("a?b AB)CD " + run);
  EXPECT_EQ(Dump(), "P[a?,b,AB,CD," + run.substr(0, 49) + "," + run.substr(49) + ",]");
  EXPECT_TRUE(Stage1Empty());
}

TEST_F(FrenchStage1, PhoneticInputBecomesPhoneticNodes) {
  for (auto& c : ctx_->pool.cursors) c.i = 1;
  ctx_->phonemeInput = 1;
  Run("BOJUR. %");
  EXPECT_EQ(Dump(), "P[BOJUR.%]");
}

// Every Letter word the program writes holds only the letters @-Z and the accent digits behind
// its boundary (and the emphasis mark right after it).
TEST_F(FrenchStage1, LetterWordsHoldOnlyFoldedLetters) {
  Run("L'\xE9t\xE9 dernier, \xE0 10h05, j'ai vu 3 chats ~noirs et 1 234 567 \xE9l\xE8ves ; "
      "c'est-\xE0-dire 45,7 % de 2\xE8me ann\xE9" "e... XXIe si\xE8" "cle ! Qu'y a-t-il ? "
      "R\xC9SUM\xC9 : SNCF, M. Dupont (n\xB0" " 5) @ # + = 100F 3.5 peut-\xEAtre \xE7" "a 'tis' \"y\"");
  const vlmr::StageCursor& s2 = ctx_->pool.cursors[vlmr::STAGE_2];
  int letters = 0;
  const SegmentNode* prev = nullptr;
  for (const SegmentNode* n = s2.first; n != nullptr; n = n == s2.last ? nullptr : n->next) {
    if (n->Kind() == NodeKind::Letter) {
      ++letters;
      const uint8_t c = n->symbol;
      const bool folded = (c >= '@' && c <= 'Z') || (c >= '1' && c <= '5') || c == '&' ||
                          (c == '~' && prev != nullptr && prev->symbol == '&');
      EXPECT_TRUE(folded) << "symbol " << static_cast<int>(c);
    }
    prev = n;
  }
  EXPECT_GT(letters, 50);
  EXPECT_TRUE(Stage1Empty());
}

TEST_F(FrenchStage1, FeedingByteByByteGivesTheSameNodes) {
  const std::string text = "Il a 21 ans. 1 234,5 et 14h30 ; c'est bcdfg ?";
  Run(text);
  const std::string whole = Dump();
  SetUp();
  for (char c : text) {
    vlmr::PutParseChar(*ctx_, static_cast<uint8_t>(c));
    for (int k = 0; k < 3; ++k) {
      vlmr::ReadInputSymbols(*ctx_);
      while (fr::RunTextRules(*ctx_)) {
      }
    }
  }
  Run("");
  EXPECT_EQ(Dump(), whole);
}

// The inline prosody reader, on hand-made nodes: the symbol, one node, then the numbers.
struct ProsodyCase {
  const char* after;  // the nodes after the symbol A
  bool relative;
  uint8_t second;
  uint32_t value;
};

class FrenchInlineProsody : public FrenchStage1, public ::testing::WithParamInterface<ProsodyCase> {};

TEST_P(FrenchInlineProsody, SetsTheWordStart) {
  const ProsodyCase& pc = GetParam();
  vlmr::StageCursor& cur = ctx_->pool.cursors[vlmr::STAGE_1];
  SegmentNode* a = vlmr::AppendInputNode(*ctx_, NodeKind::RawChar, 'A');
  for (const char* p = pc.after; *p != 0; ++p) vlmr::AppendInputNode(*ctx_, NodeKind::RawChar, static_cast<uint8_t>(*p));
  a->second = 7;
  a->value = 9;
  ctx_->pool.current = &cur;
  EXPECT_EQ(fr::ReadInlineProsody(*ctx_), vlmr::RuleResult::True);
  ctx_->pool.current = nullptr;
  EXPECT_EQ(a->second, pc.second) << pc.after;
  EXPECT_EQ(a->value, pc.value) << pc.after;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrenchInlineProsody,
    ::testing::Values(ProsodyCase{"1150;80! ", true, 25, static_cast<uint32_t>(-20)},
                      ProsodyCase{"1301! ", true, 7, 9},               // first above 300
                      ProsodyCase{"10! ", true, static_cast<uint8_t>(-49), 9},  // 0 read as 2
                      ProsodyCase{"1150;20! ", true, 7, 9},           // second outside 40-160
                      ProsodyCase{"1120;30/ ", false, 60, 30},
                      ProsodyCase{"1120;61/ ", false, 7, 9},
                      ProsodyCase{"1120;30x ", false, 7, 9}));

// The "de" that a scale number takes loses its vowel before a word with a vowel or a mute h, as
// d'habitants, once the word stage has read the next word; an aspirated h keeps it. Stages 1 and
// 2 run for real; stage 3 holds its input, where the test reads the phonemes (boundaries left
// out, a stressed phoneme followed by its level).

struct ElisionCase {
  const char* text;
  const char* phonemes;
};

class FrenchScaleDe : public ::testing::TestWithParam<ElisionCase> {};

TEST_P(FrenchScaleDe, ElidesBeforeAVowel) {
  EXPECT_EQ(fr::test::Stage2Reading(GetParam().text, false, "@~"), GetParam().phonemes)
      << GetParam().text;
}

// The look-ahead for a scale word or for de after a number stops after a few blanks: a long run of
// blanks does not hold the number until the node pool is full.
TEST(FrenchStage1LookAhead, ALongRunOfBlanksAfterANumberDoesNotStall) {
  for (const char* number : {"3", "2000000"}) {
    vlmr::test::TestEngine engine(fr::Module(), 11025);
    const std::string text = std::string(number) + std::string(3000, ' ') + "millions d'habitants.";
    ASSERT_EQ(engine.Feed(text), static_cast<int>(text.size()));
    EXPECT_TRUE(engine.RunToEnd(400000, true).finished) << number;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FrenchScaleDe,
                         ::testing::Values(ElisionCase{"2 000 000 habitants", "DQ2MILYc2DABITb2"},
                                           ElisionCase{"3 000 000 euros", "TRWA2MILYc2DqRO2"},
                                           ElisionCase{"2 000 000 h\xE9ros", "DQ2MILYc2D@ERO2"}));

}  // namespace
