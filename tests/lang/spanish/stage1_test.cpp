// The Spanish stage-1 program over real text: stage 0 makes the nodes, the Spanish rule machine
// turns them into Letter words, Phonetic words and phrase marks, and the tests read what went on
// to stage 2. Every text is read twice, whole and one byte per step, with the same result.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lang/spanish/alphabet.h"
#include "lang/spanish/stage1.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "pipeline/rings.h"
#include "support/pipeline_runner.h"
#include "support/stage1_dump.h"
#include "support/stub_language.h"

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

vlmr::LanguageModule SpanishStage1Module() {
  vlmr::LanguageModule m = vlmr::test::StubLanguage();
  m.RunTextRules = es::RunTextRules;
  m.textRules = &es::TextRuleTable();
  m.FoldAccent = es::FoldAccent;
  m.PronounceableSymbols = nullptr;  // nothing is pruned
  m.PhoneticFeatureTable = es::PhoneticFeatureTable.data();
  m.phoneticFeaturePlanes = es::kFeaturePlanes;
  return m;
}

// Stage 0 and the Spanish stage 1 over one engine context; stage 2 holds what it gets.
class Stage1Run {
 public:
  explicit Stage1Run(const vlmr::LanguageModule& module)
      : module_(std::make_unique<vlmr::LanguageModule>(module)),
        ctx_(std::make_unique<EngineContext>(*module_)) {
    vlmr::SetEngineDefaults(*ctx_);
    Settings(0, false, 1);
  }

  void Settings(uint32_t nBits, bool phonetic, int32_t p) {
    for (auto& c : ctx_->pool.cursors) {
      c.nBits = static_cast<decltype(c.nBits)>(nBits);
      c.i = phonetic ? 1 : 0;
      c.p = p;
    }
    ctx_->phonemeInput = phonetic ? 1 : 0;
  }

  // Sends Windows-1252 text and the end-of-text codes, whole or one byte per step.
  void Run(const std::string& text, bool bytewise) {
    if (bytewise) {
      for (char c : text + vlmr::END_OF_TEXT_CODES) {
        vlmr::PutParseChar(*ctx_, static_cast<uint8_t>(c));
        Steps(1);
      }
    } else {
      vlmr::test::PutParseText(*ctx_, text);
      vlmr::test::PutEndOfText(*ctx_);
    }
    Steps(3);
  }

  // The nodes handed on to stage 2, commands and the end-of-text `]` left out: Letter runs as
  // L[...], Phonetic runs as P[...]; a `'` stands before a node of stress level 2.
  std::string Dump() const { return vlmr::test::DumpStage2(*ctx_, vlmr::test::DUMP_STRESS); }

  bool Stage1Empty() const { return vlmr::test::Stage1Empty(*ctx_); }

  // Frees what reaches stage 2 after every step, the way the later stages would, keeping only
  // the kinds and symbols: long texts then never run out of nodes.
  void DrainStage2() { drain_ = true; }
  const std::string& Drained() const { return drained_; }
  EngineContext& ctx() { return *ctx_; }

 private:
  // Runs stage 0 and stage 1 until neither has work `idleRounds` times in a row.
  void Steps(int idleRounds) {
    vlmr::test::SettleStage1(*ctx_, es::RunTextRules, idleRounds, DrainAfterStep, this);
  }

  static void DrainAfterStep(EngineContext&, void* self) {
    auto* run = static_cast<Stage1Run*>(self);
    if (run->drain_) run->Drain();
  }

  void Drain() {
    vlmr::StageCursor& s2 = ctx_->pool.cursors[vlmr::STAGE_2];
    ctx_->pool.current = &s2;
    while (s2.first != nullptr) {
      const SegmentNode* n = s2.first;
      char kind = n->Kind() == NodeKind::Letter ? 'L' : n->Kind() == NodeKind::Phonetic ? 'P' : n->Kind() == NodeKind::Command ? 'C' : '?';
      if (n->Stress() != 0) kind = static_cast<char>(kind + 32);  // l, p: a stressed node
      drained_ += kind;
      drained_ += static_cast<char>(n->symbol);
      vlmr::FreeNode(*ctx_, s2.first, vlmr::NODE_AFTER);
    }
    ctx_->pool.current = nullptr;
  }

  bool drain_ = false;
  std::string drained_;  // kind letter (lower case when stressed) and symbol of every node drained

  std::unique_ptr<vlmr::LanguageModule> module_;
  std::unique_ptr<EngineContext> ctx_;
};

struct DumpCase {
  const char* text;
  uint32_t nBits;
  const char* expected;
  int32_t p = 1;
};

class SpanishStage1Dumps : public ::testing::TestWithParam<DumpCase> {};

TEST_P(SpanishStage1Dumps, ReadsTheTextWholeAndBytewise) {
  const DumpCase& c = GetParam();
  const vlmr::LanguageModule module = SpanishStage1Module();
  for (bool bytewise : {false, true}) {
    Stage1Run run(module);
    run.Settings(c.nBits, false, c.p);
    run.Run(c.text, bytewise);
    EXPECT_EQ(run.Dump(), c.expected) << c.text << (bytewise ? " (one byte per step)" : " (whole)");
    EXPECT_TRUE(run.Stage1Empty()) << c.text;
  }
}

constexpr uint32_t kSpell = 1;          // N bit 0
constexpr uint32_t kReadMarks = 2;      // N bit 1
constexpr uint32_t kDigits = 4;         // N bit 2
constexpr uint32_t kReadBlanks = 8;     // N bit 3
constexpr uint32_t kMinus = 16;         // N bit 4
constexpr uint32_t kAcronyms = 64;      // N bit 6
constexpr uint32_t kAbbreviations = 128;  // N bit 7
constexpr uint32_t kCapitals = 0x1000;  // N bit 12

// The written stress of single words.
INSTANTIATE_TEST_SUITE_P(
    Stress, SpanishStage1Dumps,
    ::testing::Values(
        DumpCase{"casa", 0, "L[&C'ASA]"},
        DumpCase{"papel", 0, "L[&PAP'EL]"},                      // a final L: the last vowel
        DumpCase{"canci\xF3n", 0, "L[&CANCI'ON]"},               // the acute alone
        DumpCase{"rapidamente", 0, "L[&RAP'IDAM'ENTE]"},         // -mente and the stem
        DumpCase{"r\xE1pidamente", 0, "L[&R'APIDAM'ENTE]"},
        DumpCase{"felizmente", 0, "L[&FEL'IZM'ENTE]"},
        DumpCase{"desde", 0, "L[&DESDE]"},                       // an unstressed word
        DumpCase{"a", 0, "L[&A]"},                               // one letter: no stress
        DumpCase{"gracias", 0, "L[&GR'ACIAS]"},
        DumpCase{"auto", 0, "L[&'AUTO]"},
        DumpCase{"farmacia", 0, "L[&FARM'ACIA]"},
        DumpCase{"familia Colombia", 0, "L[&FAM'ILIA&COL'OMBIA]"},
        DumpCase{"agua aire ruido caos", 0, "L[&'AGUA&'AIRE&RU'IDO&C'AOS]"},
        DumpCase{"examen ciudad reloj hay", 0, "L[&EX'AMEN&CIUD'AD&REL'OJ&H'AY]"},
        DumpCase{"el que para durante", 0, "L[&EL&QUE&PARA&DURANTE]"},
        DumpCase{"EL Qu\xC9", 0, "L[&EL&QU'E]"},                  // the acute wins over the list
        DumpCase{"a\xF1o", 0, "L[&'A@O]"},
        DumpCase{"ni\xF1os NI\xD1O", 0, "L[&N'I@OS&N'I@O]"},
        DumpCase{"brr", 0, "P[&B'E&'ErRrRrE&'ErRrRrE]"}));        // no vowel: spelled

// Words, marks and signs.
INSTANTIATE_TEST_SUITE_P(
    Words, SpanishStage1Dumps,
    ::testing::Values(
        DumpCase{"Hola, \xBFqu\xE9 tal?", 0, "L[&H'OLA]P[,]L[&QU'E&T'AL]P[?]"},
        DumpCase{"~casa", 0, "P[,&T'ILdE,]L[&C'ASA]"},
        DumpCase{"'casa", 0, "P[,&ASENTO,]L[&C'ASA]"},
        DumpCase{"`casa", 0, "P[,&AS'ENTO&GR'AbE,]L[&C'ASA]"},
        DumpCase{"casa' rock'n", 0, "L[&C'ASA&R'OCK]P[&'ENE]"},        // apostrophes at a word's end go
        DumpCase{"M\xE9xico", 0, "P[&M'EXIKO]"},                  // list 7
        DumpCase{"oaxaque\xF1" "a software", 0, "P[&UAXAK'EnA&S'OFTUArRRr]"},
        DumpCase{"Oaxaca excelsior hardware", 0, "P[&UAX'AKA&EKS'ELSjrRRr&X'ArRRrdUArRRr]"},
        DumpCase{"a.y", 0, "L[&A&Y]"},                           // an initial's point goes
        DumpCase{"y.  Luego", 0, "L[&Y]P[.]L[&LU'EGO]"},         // two blanks: a sentence end
        DumpCase{"uno. dos? tres! cuatro", 0,
                 "L[&'UNO]P[.]L[&D'OS]P[?]L[&TR'ES]P[.]L[&CU'ATRO]"},
        DumpCase{"casa.sitio", 0, "L[&C'ASA]P[&P'UNTO]L[&S'ITIO]"},
        DumpCase{"(s\xED) \"no\" [ya]", 0, "P[,]L[&S'I]P[,]L[&N'O]P[,]L[&Y'A]P[,]"},
        DumpCase{"# % & * + = @", 0,
                 "P[&N'UMErO&POrRRr&SI'ENTO&'I&ASTEr'ISKO&M'AS&IgU'AL&ArRrRr'ObA]"},
        DumpCase{"< >", 0, "P[&MEN'OrRRr&KE&MAy'OrRRr&KE]"},
        DumpCase{"a; y", 0, "L[&A]P[,]L[&Y]"},
        DumpCase{"a-y", 0, "L[&A&Y]"},
        DumpCase{"\x01\x7f" "casa", 0, "L[&C'ASA]"}));

// Spelling, acronyms, abbreviations and the marks read by name.
INSTANTIATE_TEST_SUITE_P(
    Modes, SpanishStage1Dumps,
    ::testing::Values(
        DumpCase{"CASA", kAcronyms, "P[&S'E&'A&'ESE&'A]"},
        DumpCase{"CASAs", kAcronyms, "L[&C'ASAS]"},
        DumpCase{"A", kAcronyms, "L[&A]"},
        DumpCase{"Casa", kSpell | kCapitals, "P[&S'E&MAy'USKULA,&'A&'ESE&'A,]"},
        DumpCase{"s\xED.", kSpell, "P[&'ESE&ASENTO&'I.]"},
        DumpCase{"\xF1u", kSpell, "P[&'EnE&MAy'USKULA&'U,]"},
        DumpCase{"~a", kSpell, "P[&T'ILdE&'A,]"},
        DumpCase{"g\xFC", kSpell, "P[&X'E&D'IErISIS&'U,]"},
        DumpCase{"E.U.A. no", kAbbreviations, "P[&'E&'U&'A]L[&N'O]"},
        DumpCase{"E.U. no", kAbbreviations, "P[&'E&'U.]L[&N'O]"},
        DumpCase{"Hola.", kReadMarks, "L[&H'OLA]P[.&P'UNTO.]"},
        DumpCase{"s\xED, no", kReadMarks, "L[&S'I]P[,&K'OMA,]L[&N'O]"},
        DumpCase{"a-y", kReadMarks, "L[&A]P[,&GI'ON,]L[&Y]"},
        DumpCase{"a $", kReadMarks, "L[&A]P[&D'OLArRRr]"},
        // The end-of-text codes carry two blanks of their own.
        DumpCase{"a y", kReadBlanks, "L[&A]P[&ESP'ASIO,]L[&Y]P[&ESP'ASIO,&ESP'ASIO,]"},
        DumpCase{"A. Y", kReadMarks, "L[&A]P[&P'UNTO]L[&Y]"},         // an initial's point, named
        DumpCase{"ab\x1b[1Ncd", kSpell, "P[&'A&B'E,&S'E&D'E,]"},         // spelling stops at a command
        DumpCase{"\xA1Hola!", 0, "L[&H'OLA]P[.]"},
        DumpCase{"\"5\"", 0, "P[,&S'INKO,]"},
        DumpCase{"a y", kReadBlanks, "L[&A]P[,&ESP'ASIO,,]L[&Y]P[,&ESP'ASIO,,&ESP'ASIO,,]", 0},
        DumpCase{"uno dos. tres", 0, "L[&'UNO]P[,]L[&D'OS]P[.]L[&TR'ES]P[,]", 0},
        DumpCase{"21 y", 0, "P[&BEINTI,&'UNO,]L[&Y]P[,]", 0}));

// Numbers, amounts and times.
INSTANTIATE_TEST_SUITE_P(
    Numbers, SpanishStage1Dumps,
    ::testing::Values(
        DumpCase{"$1.50", 0, "P[&'UN&D'OLArRRr&I&SINKU'ENTA&SENT'AbOS]"},
        DumpCase{"$2.00", 0, "P[&D'OS&D'OLArES]"},
        DumpCase{"$0.01", 0, "P[&S'ErO&D'OLArES&I&'UN&SENT'AbO]"},
        DumpCase{"$1,000,000", 0, "P[&'UN&MIy'ON&DE&D'OLArES]"},
        DumpCase{"$5 millones", 0, "P[&S'INKO&MIy'ONES&DE&D'OLArES]"},
        DumpCase{"$1.5", 0, "P[&'UN&P'UNTO&S'INKO&D'OLArES]"},
        DumpCase{"$ casa", 0, "P[&D'OLArRRr]L[&C'ASA]"},
        DumpCase{"1,000,000", 0, "P[&'UN&MIy'ON]"},
        DumpCase{"1234567", 0, "P[&'UNO&D'OS&Tr'ES&KU'ATrO&S'INKO&S'EIS&SI'ETE]"},
        DumpCase{"21", 0, "P[&BEINTI&'UNO]"},
        DumpCase{"1:00", 0, "P[&'UNA&EN&P'UNTO]"},
        DumpCase{"1:30", 0, "P[&'UNA&Tr'EINTA]"},
        DumpCase{"12:05", 0, "P[&D'OSE&S'ErO&S'INKO]"},
        DumpCase{"13o.", 0, "P[&DESIMO&TErRRrS'ErO]"},
        DumpCase{"2a.", 0, "P[&SEg'UNDA]"},
        DumpCase{"1er. 9o. 11a.", 0, "P[&PrIM'ErRRr&NOb'ENO&UND'ESIMA]"},
        DumpCase{"0 7 15 20 30 45", 0, "P[&S'ErO&SI'ETE&K'INSE&B'EINTE&Tr'EINTA&KUArENTA&I&S'INKO]"},
        DumpCase{"100 101 200 500", 0, "P[&SI'EN&SIENTO&'UNO&DOSI'ENTOS&KINI'ENTOS]"},
        DumpCase{"1000 2000 21000", 0, "P[&M'IL&DOS&M'IL&BEINTI&UN&M'IL]"},
        DumpCase{"1998", 0, "P[&M'IL&NObESIENTOS&NObENTA&I&'OCO]"},
        DumpCase{"1,234", 0, "P[&M'IL&DOSIENTOS&TrEINTA&I&KU'ATrO]"},
        DumpCase{"100000", 0, "P[&SIEN&M'IL]"},
        DumpCase{"2,000,000,000", 0, "P[&DOS&M'IL&MIy'ONES]"},
        DumpCase{"007", 0, "P[&S'ErO&S'ErO&SI'ETE]"},
        DumpCase{"3.14", 0, "P[&Tr'ES&P'UNTO&'UNO&KU'ATrO]"},
        DumpCase{"1,5", 0, "P[&'UNO,&S'INKO]"},                   // no group of three: a pause
        DumpCase{"12345, 6", 0, "P[&DOSE&M'IL&TrESIENTOS&KUArENTA&I&S'INKO,&S'EIS]"},
        DumpCase{"42", kDigits, "P[&KU'ATrO&D'OS]"},
        DumpCase{"-5", kMinus, "P[&M'ENOS&S'INKO]"},
        DumpCase{"-5", 0, "P[,&S'INKO]"},
        DumpCase{"5:", 0, "P[&S'INKO,]"},
        DumpCase{"$1,000.50", 0, "P[&M'IL&D'OLArES&I&SINKU'ENTA&SENT'AbOS]"},
        DumpCase{"1,0000", 0, "P[&'UNO,&S'ErO&S'ErO&S'ErO&S'ErO]"},          // a fourth digit
        DumpCase{"1,000,a", 0, "P[&'UNO,&S'ErO&S'ErO&S'ErO,]L[&A]"},         // a letter after `,`
        DumpCase{"1,000, y", 0, "P[&M'IL,]L[&Y]"}));                          // the `,` is a sign

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Words in detail.

TEST(SpanishStage1, ADiaeresisBecomesAFlagOnItsU) {
  for (bool bytewise : {false, true}) {
    Stage1Run r(SpanishStage1Module());
    r.Run("ping\xFCino ag\xDC" "ero", bytewise);
    EXPECT_EQ(r.Dump(), "L[&PINGU'INO&AGU'ERO]");
    std::string flagged;
    const vlmr::StageCursor& s2 = r.ctx().pool.cursors[vlmr::STAGE_2];
    for (const SegmentNode* n = s2.first; n != nullptr; n = n == s2.last ? nullptr : n->next) {
      if (n->Kind() == NodeKind::Letter && (n->flags & 0x40) != 0) flagged += static_cast<char>(n->symbol);
    }
    EXPECT_EQ(flagged, "UU");
  }
}

TEST(SpanishStage1, SplitsARunOf48LettersAfter47) {
  std::string run;
  for (int i = 0; i < 48; ++i) run += "bcdfghjk"[i % 8];
  run[46] = 'a';  // the first word's only vowel
  std::string upper;
  for (char c : run.substr(0, 47)) upper += static_cast<char>(c - 32);
  upper.insert(46, "'");
  for (bool bytewise : {false, true}) {
    Stage1Run r(SpanishStage1Module());
    r.Run(run, bytewise);
    EXPECT_EQ(r.Dump(), "L[&" + upper + "]P[&K'A]");  // the 48th letter is spelled: no vowel
    EXPECT_TRUE(r.Stage1Empty());
  }
}

// The written stress on words made by hand: a -MENTE too short for a stem, a stem without vowel,
// a word without vowel.
TEST(SpanishMarkOrthographicStress, HandlesWordsWithoutAStem) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"mente", "L[&M'ENTE]"},
      {"xxxmente", "L[&XXXM'ENTE]"},
      {"lentamente", "L[&L'ENTAM'ENTE]"},
      {"cort\xE9smente", "L[&CORT'ESM'ENTE]"},
      {"ment\xE9", "L[&MENT'E]"},
  };
  for (const Case& c : cases) {
    Stage1Run r(SpanishStage1Module());
    r.Run(c.text, false);
    EXPECT_EQ(r.Dump(), c.expected) << c.text;
  }
}

TEST(SpanishStage1, PreviousVowelStaysInsideTheWord) {
  Stage1Run r(SpanishStage1Module());
  EngineContext& ctx = r.ctx();
  for (char c : std::string("ABCE")) vlmr::AppendInputNode(ctx, NodeKind::RawChar, static_cast<uint8_t>(c));
  const vlmr::StageCursor& s1 = ctx.pool.cursors[vlmr::STAGE_1];
  SegmentNode* a = s1.first;
  SegmentNode* b = a->next;
  SegmentNode* e = s1.last;
  EXPECT_EQ(es::PreviousVowel(e, a), a);
  EXPECT_EQ(es::PreviousVowel(e, b), nullptr);  // the A lies before the word
  EXPECT_EQ(es::PreviousVowel(a, a), nullptr);
  EXPECT_EQ(es::PreviousVowel(nullptr, a), nullptr);
}

TEST(SpanishTestCharClass, ClassesOfTheSpanishBuild) {
  struct Case {
    int cls;
    uint8_t symbol;
    bool expected;
  };
  const Case cases[] = {
      {4, 'a', true},   {4, 'Z', true},   {4, '\'', true},  {4, '`', true},   {4, '~', true},
      {4, '1', false},  {4, '@', false},  {5, '0', true},   {5, '9', true},   {5, 'a', false},
      {6, 'q', true},   {6, 'Q', false},  {6, '~', false},  {7, 'Q', true},   {7, '\'', false},
      {14, 27, true},   {14, ' ', false}, {19, '.', true},  {19, ',', false}, {8, 'a', false},
      {3, 'a', false},  {0, 'a', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(es::TestCharClass(c.cls, c.symbol), c.expected) << c.cls << " " << static_cast<int>(c.symbol);
  }
  for (uint8_t letter : std::string("CFINx")) EXPECT_FALSE(es::IsPassThroughCommand(letter)) << letter;
  for (uint8_t letter : std::string("ABDGMPVaci")) EXPECT_TRUE(es::IsPassThroughCommand(letter)) << letter;
}

// ---------------------------------------------------------------------------------------------
// Phonetic input: the accepted symbols become Phonetic nodes, cut into pieces at marks, blanks,
// boundaries and after 49 symbols (a `,` mark closes each piece in word-by-word mode); symbols
// outside the set are deleted; an apostrophe stresses the symbol after it.
TEST(SpanishStage1, PhoneticInputIsCutIntoPieces) {
  std::string run;
  for (int i = 0; i < 52; ++i) run += "KASAMORE"[i % 8];
  for (bool bytewise : {false, true}) {
    Stage1Run r(SpanishStage1Module());
    r.Settings(0, true, 0);
    r.Run("KA'SA.BE&LA%L AB)CD#E " + run + "\x1b[0I", bytewise);  // phonetic input off
    EXPECT_EQ(r.Dump(), "P[KA'SA.BE,&LA,%L, AB,)CD,E, " + run.substr(0, 49) + "," + run.substr(49) + ",]");
    EXPECT_TRUE(r.Stage1Empty());
  }
}

TEST(SpanishStage1, PhoneticApostrophesBeforeNothingAreDeleted) {
  Stage1Run r(SpanishStage1Module());
  r.Settings(0, true, 1);
  r.Run("'KA'#SA'\x1b[0I", false);
  EXPECT_EQ(r.Dump(), "P['KASA]");
}

// Inline prosody after a phonetic symbol: the numbers go into the symbol's node and are deleted.
struct ProsodyCase {
  const char* text;
  const char* expected;
  int index;  // of the symbol among the handed-on nodes
  uint8_t second;
  uint32_t value;
  bool relative;
};

class SpanishPhoneticProsody : public ::testing::TestWithParam<ProsodyCase> {};

TEST_P(SpanishPhoneticProsody, SetsTheSymbolAndDropsTheGroup) {
  const ProsodyCase& pc = GetParam();
  for (bool bytewise : {false, true}) {
    Stage1Run r(SpanishStage1Module());
    r.Settings(0, true, 1);
    r.Run(std::string(pc.text) + "\x1b[0I", bytewise);
    EXPECT_EQ(r.Dump(), pc.expected) << pc.text;
    const vlmr::StageCursor& s2 = r.ctx().pool.cursors[vlmr::STAGE_2];
    const SegmentNode* n = s2.first;
    for (int k = 0; k < pc.index && n != nullptr; ++k) n = n == s2.last ? nullptr : n->next;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->second, pc.second) << pc.text;
    EXPECT_EQ(n->value, pc.value) << pc.text;
    EXPECT_EQ((n->flags & 0x80) != 0, pc.relative) << pc.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpanishPhoneticProsody,
    ::testing::Values(
        ProsodyCase{"A150;80!KASA", "P[AKASA]", 0, 25, static_cast<uint32_t>(-20), true},
        ProsodyCase{"KA120;30/SA", "P[KASA]", 1, 60, 30, false},
        ProsodyCase{"K'A120/SA", "P[K'ASA]", 1, 60, 0, false},
        ProsodyCase{"KA0!SA", "P[KASA]", 1, static_cast<uint8_t>(-49), 0, true},
        ProsodyCase{"KA301!SA", "P[KASA]", 1, 0, 0, true},             // first above 300
        ProsodyCase{"KA1234567890!SA", "P[KASA]", 1, 0, 0, false},     // more than 9 characters
        ProsodyCase{"KA120SA", "P[KASA]", 1, 0, 0, false}));          // no closing sign

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Generated texts: letters with every mark, digit runs with , . : $ -, signs, control sequences
// and phonetic input, in Windows-1252.

std::string GeneratedText(std::mt19937& rng) {
  static const char* const kWords[] = {
      "casa", "Hola", "qu\xE9", "a\xF1o", "ping\xFCino", "canci\xF3n", "r\xE1pidamente", "desde",
      "M\xC9XICO", "oaxaque\xF1os", "E.U.A.", "Sr.", "y", "o", "ni\xF1" "a", "ARG\xDC\x45LLES",
      "bytes", "www", "construcci\xF3n", "\xA1" "Ay!", "\xBF" "s\xED?", "~", "`", "'", "''",
  };
  static const char kSigns[] = "!\"#$%&()*+,-./:;<=>?@[\\]^_{|}~`'";
  std::uniform_int_distribution<int> pick(0, 99);
  std::string text;
  const int items = 1 + pick(rng) % 40;
  for (int i = 0; i < items; ++i) {
    const int kind = pick(rng);
    if (kind < 25) {
      text += kWords[pick(rng) % (sizeof kWords / sizeof kWords[0])];
    } else if (kind < 40) {  // letters, accented letters and marks
      const int n = 1 + pick(rng) % 9;
      for (int k = 0; k < n; ++k) {
        const int c = pick(rng);
        if (c < 60) text += static_cast<char>('a' + pick(rng) % 26);
        else if (c < 75) text += static_cast<char>('A' + pick(rng) % 26);
        else if (c < 92) text += static_cast<char>(0xC0 + pick(rng) % 64);
        else text += "'`~"[pick(rng) % 3];
      }
    } else if (kind < 60) {  // digit runs with separators
      const int n = 1 + pick(rng) % 5;
      if (pick(rng) < 20) text += '$';
      for (int k = 0; k < n; ++k) {
        const int digits = 1 + pick(rng) % 8;
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + pick(rng) % 10);
        if (k + 1 < n) text += ",.:-"[pick(rng) % 4];
      }
      static const char* const kEndings[] = {"o.", "a.", "er.", " millones", ".5"};
      if (pick(rng) < 15) text += kEndings[pick(rng) % 5];
    } else if (kind < 70) {
      text += kSigns[pick(rng) % (sizeof kSigns - 1)];
    } else if (kind < 85) {
      text += pick(rng) < 80 ? " " : "  ";
    } else if (kind < 93) {  // control sequences: N bits, p, phonetic input on and off, a mark
      const int c = pick(rng) % 6;
      if (c == 0) text += "\x1b[" + std::to_string(1 + pick(rng) % 16) + (pick(rng) < 50 ? "N" : "F");
      if (c == 1) text += "\x1b[" + std::to_string(pick(rng) % 2) + "P";
      if (c == 2) text += "\x1b[1I KA'SA150;80! BE&LA%L, 'O120/\x1b[0I";
      if (c == 3) text += "\x1b[" + std::to_string(pick(rng)) + "i";
      if (c == 4) text += "\x1b[1;" + std::to_string(pick(rng) % 256) + "N";
      if (c == 5) text += pick(rng) < 50 ? "\x1b[1I" : "\x1b[0I";  // phonetic input, maybe to the end
    } else {  // any byte
      text += static_cast<char>(1 + pick(rng) * 255 / 100);
    }
  }
  return text;
}

int g_pipelineErrors = 0;
void CountPipelineError(int) { ++g_pipelineErrors; }

// Every Letter word: `&`, then only capitals and `@`; no character left unread.
void ExpectLetterWordsFolded(const std::string& drained, int textIndex) {
  for (size_t k = 0; k + 1 < drained.size(); k += 2) {
    const char kind = drained[k];
    const uint8_t c = static_cast<uint8_t>(drained[k + 1]);
    EXPECT_NE(kind, '?') << "text " << textIndex;
    if (kind != 'L' && kind != 'l') continue;
    EXPECT_TRUE(c == '&' || (c >= '@' && c <= 'Z')) << "symbol " << static_cast<int>(c) << " in text " << textIndex;
  }
}

TEST(SpanishStage1Corpus, ThousandTextsEndWithFoldedLetterWordsAndNoError) {
  std::mt19937 rng(20261218);
  const vlmr::LanguageModule module = SpanishStage1Module();
  g_pipelineErrors = 0;
  size_t letters = 0;
  size_t phonetic = 0;
  vlmr::SetPipelineErrorObserver(CountPipelineError);
  for (int t = 0; t < 1000; ++t) {
    const std::string text = GeneratedText(rng);
    // Half the texts start with random N bits and word-by-word mode.
    const uint32_t nBits = t % 2 == 0 ? 0 : static_cast<uint32_t>(rng() & 0xFFFF);
    const int32_t p = t % 4 == 1 ? 0 : 1;
    for (bool bytewise : {false, true}) {
      if (bytewise && t % 10 != 0) continue;
      Stage1Run r(module);
      r.Settings(nBits, false, p);
      r.DrainStage2();
      r.Run(text, bytewise);
      EXPECT_TRUE(r.Stage1Empty()) << "text " << t;  // nothing stalls
      EXPECT_EQ(vlmr::CheckNodePool(r.ctx()), nullptr) << "text " << t;
      ExpectLetterWordsFolded(r.Drained(), t);
      for (size_t k = 0; k < r.Drained().size(); k += 2) {
        letters += r.Drained()[k] == 'L' || r.Drained()[k] == 'l';
        phonetic += r.Drained()[k] == 'P' || r.Drained()[k] == 'p';
      }
    }
  }
  vlmr::SetPipelineErrorObserver(nullptr);
  EXPECT_EQ(g_pipelineErrors, 0);  // no call deeper than the stack, no fault of the program
  EXPECT_GT(letters, 20000u);      // the texts give words and readings
  EXPECT_GT(phonetic, 20000u);
}

// Through the whole pipeline (the stub's later stages): long runs never fill the node pool, and
// every text ends.
TEST(SpanishStage1Pipeline, LongRunsEndWithoutAFullPoolOrAnError) {
  const vlmr::LanguageModule module = SpanishStage1Module();
  std::string ones;
  for (int i = 0; i < 300; ++i) ones += "1,";
  std::string groups = "1";
  for (int i = 0; i < 300; ++i) groups += ",000";
  std::string points;
  for (int i = 0; i < 300; ++i) points += "2.5.";
  std::string times;
  for (int i = 0; i < 300; ++i) times += "12:";
  const std::vector<std::string> texts = {
      std::string(1500, '0'),
      std::string(1500, '7'),
      ones,
      groups,
      points,
      times,
      "$" + std::string(1200, '9') + ".99",
      std::string(600, '~') + "casa",
      std::string(600, '\'') + "casa",
      std::string(2000, 'a') + ".",
      std::string(600, 'b'),
      "\x1b[1IKA" + std::string(2000, '1') + "!\x1b[0I",
      "\x1b[1N" + std::string(600, 'x'),
  };
  vlmr::test::ExpectLongTextsEndCleanly(module, texts);
}

}  // namespace

namespace {

// The unstressed words of 2 to 7 letters get no stress; a stressed word of the same letters
// keeps its written accent.
TEST(SpanishMarkOrthographicStress, UnstressedWordsGetNoStress) {
  const char* const kUnstressed =
      "el la al mi ni tu su si de en so me te se lo le os "
      "del que mis tus sus mas con por sin nos los las les san tan aun "
      "pero pues sino ante bajo cabe para cada casi tras cual como "
      "salvo desde entre hacia hasta segun sobre quien donde menos "
      "aunque contra cuanto porque cuando "
      "excepto incluso durante";
  std::string expected = "L[";
  int words = 0;
  std::string word;
  for (const char* p = kUnstressed;; ++p) {
    if (*p == ' ' || *p == '\0') {
      std::string upper;
      for (char c : word) upper += static_cast<char>(c - 32);
      expected += "&" + upper;
      ++words;
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  expected += "]";
  EXPECT_EQ(words, 63);
  Stage1Run r(SpanishStage1Module());
  r.DrainStage2();
  r.Run(kUnstressed, false);
  std::string dump = "L[";
  for (size_t k = 0; k + 1 < r.Drained().size(); k += 2) {
    if (r.Drained()[k] == 'L') dump += r.Drained()[k + 1];
    EXPECT_NE(r.Drained()[k], 'l') << "a stressed " << r.Drained()[k + 1];
  }
  dump += "]";
  EXPECT_EQ(dump, expected);
  const DumpCase stressed[] = {
      {"\xE9l t\xFA s\xED m\xE1s a\xFAn qui\xE9n d\xF3nde", 0, "L[&'EL&T'U&S'I&M'AS&A'UN&QUI'EN&D'ONDE]"},
      {"elote salvavidas", 0, "L[&EL'OTE&SALVAV'IDAS]"},  // longer words are no list words
  };
  for (const DumpCase& c : stressed) {
    Stage1Run one(SpanishStage1Module());
    one.Run(c.text, false);
    EXPECT_EQ(one.Dump(), c.expected) << c.text;
  }
}

}  // namespace

namespace {

// InsertRuleSymbol: before the word start, or appended as the span's last (and first) node when
// there is none; `#` and `*` go in as they are; a stressed node gets level 2.
TEST(SpanishInsertRuleSymbol, InsertsBeforeTheWordStartOrAtTheEnd) {
  Stage1Run r(SpanishStage1Module());
  EngineContext& ctx = r.ctx();
  vlmr::StageCursor& s1 = ctx.pool.cursors[vlmr::STAGE_1];
  ctx.pool.current = &s1;
  SegmentNode* a = es::InsertRuleSymbol(ctx, NodeKind::Phonetic, '#', true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(s1.first, a);
  EXPECT_EQ(s1.last, a);
  EXPECT_EQ(a->symbol, '#');
  EXPECT_EQ(a->Stress(), 2);
  EXPECT_EQ(a->flags & 0x08, 0u);  // level 2: bit 3 clear, bit 4 set
  EXPECT_NE(a->flags & 0x10, 0u);
  SegmentNode* b = es::InsertRuleSymbol(ctx, NodeKind::Letter, '*', false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(s1.last, b);
  EXPECT_EQ(b->Stress(), 0);
  EXPECT_EQ(b->Kind(), NodeKind::Letter);
  s1.scan = b;  // a word start: the next node goes before it
  SegmentNode* c = es::InsertRuleSymbol(ctx, NodeKind::Phonetic, 'X', false);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->next, b);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(s1.last, b);
  es::InsertStressedString(ctx, "&D'OS'", NodeKind::Phonetic);  // a `'` at the end stresses nothing
  std::string span;
  for (const SegmentNode* n = s1.first; n != nullptr; n = n == s1.last ? nullptr : n->next) {
    if (n->Stress() == 2) span += '\'';
    span += static_cast<char>(n->symbol);
  }
  EXPECT_EQ(span, "'#X&D'OS*");
  ctx.pool.current = nullptr;
}

}  // namespace
