// The German stage-1 program over real text: stage 0 makes the nodes, the German rule machine
// turns them into Letter words, Phonetic words and phrase marks, and the tests read what went on
// to stage 2. Every text is also fed one character per step, which must give the same nodes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lang/german/alphabet.h"
#include "lang/german/stage1.h"
#include "pipeline/engine_context.h"
#include "pipeline/rings.h"
#include "platform/codepage.h"
#include "support/pipeline_runner.h"
#include "support/stage1_dump.h"
#include "support/stub_language.h"

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

constexpr uint32_t N0 = 1 << 0;  // spell every word
constexpr uint32_t N1 = 1 << 1;  // read punctuation
constexpr uint32_t N2 = 1 << 2;  // digits one by one
constexpr uint32_t N3 = 1 << 3;  // read blanks
constexpr uint32_t N4 = 1 << 4;  // a dash before a digit is minus
constexpr uint32_t N6 = 1 << 6;  // spell words without vowels or lower case
constexpr uint32_t N12 = 1 << 12;

// The German stage 1 on the stub language's other stages.
vlmr::LanguageModule GermanStage1Module() {
  vlmr::LanguageModule m = vlmr::test::StubLanguageWithVoices(9);
  m.RunTextRules = de::RunTextRules;
  m.textRules = &de::TextRuleTable();
  m.FoldAccent = de::FoldAccent;
  m.PronounceableSymbols = de::PronounceableSymbols.data();
  m.PhoneticFeatureTable = de::PhoneticFeatureTable.data();
  m.phoneticFeaturePlanes = de::kFeaturePlanes;
  return m;
}

class GermanStage1 : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }

  void Reset() {
    ctx_ = std::make_unique<EngineContext>(module_);
    vlmr::SetEngineDefaults(*ctx_);
  }

  // N bits switched on and off for every stage, as the N control sequence does.
  void SetNBits(uint32_t on, uint32_t off) {
    for (auto& c : ctx_->pool.cursors) c.nBits = (c.nBits | on) & ~off;
  }

  void PhoneticInput() {
    for (auto& c : ctx_->pool.cursors) c.i = 1;
    ctx_->phonemeInput = 1;
  }

  // Runs stage 0 and stage 1 until neither has anything left to do.
  void Settle() { vlmr::test::SettleStage1(*ctx_, de::RunTextRules); }

  // Sends Windows-1252 text and the end-of-text codes through the parser, whole.
  void Run(const std::string& text) {
    vlmr::test::PutParseText(*ctx_, text);
    Finish();
  }

  // The same, one character per step.
  void RunPiecewise(const std::string& text) {
    for (char c : text) {
      vlmr::PutParseChar(*ctx_, static_cast<uint8_t>(c));
      vlmr::ReadInputSymbols(*ctx_);
      while (de::RunTextRules(*ctx_)) {
      }
    }
    Finish();
  }

  void Finish() {
    vlmr::test::PutEndOfText(*ctx_);
    Settle();
  }

  // The nodes handed on to stage 2, commands and the end-of-text `]` left out: Letter runs as
  // L[...], Phonetic runs as P[...].
  std::string Dump() const { return vlmr::test::DumpStage2(*ctx_); }

  // The index-th node handed on (commands and `]` counted as Dump skips them).
  const SegmentNode* NodeAt(int index) const {
    const vlmr::StageCursor& s2 = ctx_->pool.cursors[vlmr::STAGE_2];
    int k = 0;
    for (const SegmentNode* n = s2.first; n != nullptr; n = n == s2.last ? nullptr : n->next) {
      if (n->Kind() == NodeKind::Command || (n->Kind() == NodeKind::Phonetic && n->symbol == ']')) continue;
      if (k++ == index) return n;
    }
    return nullptr;
  }

  bool Stage1Empty() const { return vlmr::test::Stage1Empty(*ctx_); }

  vlmr::LanguageModule module_ = GermanStage1Module();
  std::unique_ptr<EngineContext> ctx_;
};

struct DumpCase {
  const char* text;
  uint32_t nOn;
  const char* expected;
  uint32_t nOff = 0;
};

class GermanStage1Dumps : public GermanStage1, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(GermanStage1Dumps, ReadsTheTextWholeAndPiecewise) {
  const DumpCase& dc = GetParam();
  SetNBits(dc.nOn, dc.nOff);
  Run(dc.text);
  EXPECT_EQ(Dump(), dc.expected) << dc.text;
  EXPECT_TRUE(Stage1Empty()) << dc.text;
  Reset();
  SetNBits(dc.nOn, dc.nOff);
  RunPiecewise(dc.text);
  EXPECT_EQ(Dump(), dc.expected) << dc.text << " (one character per step)";
  EXPECT_TRUE(Stage1Empty()) << dc.text;
}

INSTANTIATE_TEST_SUITE_P(
    Words, GermanStage1Dumps,
    ::testing::Values(
        DumpCase{"Haus", 0, "L[&HAUS]"},
        DumpCase{"Stra\xDF" "e", 0, "L[&STRA^E]"},
        DumpCase{"Das Haus.", 0, "L[&DAS&HAUS]P[.]"},
        DumpCase{"Wie geht's?", 0, "L[&WIE&GEHT@S]P[?]"},
        DumpCase{"'Hallo' sagte er!", 0, "L[&HALLO&SAGTE&ER]P[!]"},
        DumpCase{"Hallo, Welt", 0, "L[&HALLO]P[,]L[&WELT]"},
        DumpCase{"M\xFC" "ller \xD6l \xC4pfel", 0, "L[&M]LLER&\\L&[PFEL]"},
        // The emphasis mark before a word; a ~ inside or at the end of a word is the sharp s.
        DumpCase{"~Haus Fu\xDF", 0, "L[&~HAUS&FU^]"},
        // One letter: its name; the point after it goes unless two blanks follow.
        DumpCase{"z.B. so", 0, "P[&cWT&Be]L[&SO]"},
        DumpCase{"Vitamin C.", 0, "L[&VITAMIN]P[&ce.]"},
        DumpCase{"A. B", N1, "P[&a&PU~KT&Be]"},
        // A point directly before a letter is part of an abbreviation.
        DumpCase{"Nr.5", 0, "L[&NR]P[.&FY1NF]"},
        DumpCase{"usw.Ende", 0, "L[&USW&ENDE]"},
        DumpCase{"Ja? Nein!", N1, "L[&JA]P[?&FRa1G@cd2x@N.]L[&NEIN]P[!&f1SRuF@cd2x@N.]"},
        DumpCase{"ja nein", N3, "L[&JA]P[&Ler,]L[&NEIN]"},
        // Spelling every word (N bit 0): capitals A-Z after "gross".
        DumpCase{"Ab", N0, "P[&GRo1S&a&Be,]"},
        DumpCase{"Ab. x", N0, "P[&GRo1S&a&Be.&IQ,]"},
        DumpCase{"\xC4" "h", N0, "P[&h&Ha,]"},
        // Spelling by N bit 6: words without a vowel, words without lower case (a final s
        // joins the last letter's name), unless N bit 12 keeps capitals as words.
        DumpCase{"Pst", N6, "P[&Pe&WS&Te]"},
        DumpCase{"ADAC", N6, "P[&a&De&a&ce]", N12},
        DumpCase{"PKWs PKW's", N6, "P[&Pe&Ka&VeS&Pe&Ka&VeS]", N12},
        DumpCase{"ADAC", N6, "L[&ADAC]"},
        DumpCase{"bcdfg", 0, "L[&BCDFG]"},
        DumpCase{"Hauptstr.", N6, "L[&HAUPTSTR]P[.]"},
        // Signs and punctuation.
        DumpCase{"5 % & 3", 0, "P[&FY1NF&PRocE1NT&UNT&DRd1]"},
        DumpCase{"a@b", 0, "P[&a&h1T&Be]"},
        DumpCase{"(Text) \"so\"", 0, "P[,]L[&TEXT]P[,]L[&SO]P[,]"},
        DumpCase{"Ende) ", 0, "L[&ENDE]P[,]"},
        // The look-ahead reads the folded umlauts as letters.
        DumpCase{"\"\xC4rger\" \"\x80\xDF", 0, "P[,]L[&[RGER]P[,&W1ScWT]"},
        DumpCase{"Ende) .", 0, "L[&ENDE]P[.]"},
        DumpCase{"x: y", N1, "P[&IQ,&DO1PELPU~KT,&Y1PSILoN]"},
        DumpCase{"E-Mail", 0, "P[&e]L[&MAIL]"},
        DumpCase{"a - b -- c", 0, "P[&a&Be,&ce]"},
        DumpCase{"a-b", N1, "P[&a,&BI1ND@sTRIx,&Be]"},
        DumpCase{"-5", 0, "P[,&FY1NF]"},
        DumpCase{"-5", N4, "P[&Mi1NUS&FY1NF]"},
        DumpCase{"#1", 0, "P[&NU1M@r&d1NS]"}));

INSTANTIATE_TEST_SUITE_P(
    Numbers, GermanStage1Dumps,
    ::testing::Values(
        DumpCase{"6", 0, "P[&ZE1KS]"},
        DumpCase{"16", 0, "P[&ZE1xceN]"},
        DumpCase{"21", 0, "P[&d1NUN&cVA1NcIK]"},
        DumpCase{"1998", 0, "P[&Ng1NceN&HU2ND@rT&A1XTUN&Ng1NcIK]"},
        DumpCase{"2000000", 0, "P[&cVd1&MILJoN@N]"},
        DumpCase{"0", 0, "P[&NU1L]"},
        DumpCase{"1", 0, "P[&d1NS]"},
        // Numbers apart by a blank that are no groups of three are read as runs.
        DumpCase{"10 11 12 17", 0, "P[&ce1N,&E1LF,&cVC1LF,&ZI1PceN]"},
        DumpCase{"30 40 99", 0, "P[&DRd1SIK,&Fi1rcIK,&Ng1NUN&Ng1NcIK]"},
        DumpCase{"100", 0, "P[&HU2ND@rT]"},
        DumpCase{"101", 0, "P[&HU2ND@rT&d1NS]"},
        DumpCase{"111", 0, "P[&HU2ND@rT&E1LF]"},
        DumpCase{"200", 0, "P[&cVd1&HU2ND@rT]"},
        DumpCase{"1000", 0, "P[&TfZ@NT]"},
        DumpCase{"1001", 0, "P[&TfZ@NT&d1NS]"},
        DumpCase{"2001", 0, "P[&cVd1&TfZ@NT&d1NS]"},
        DumpCase{"1100", 0, "P[&E1LF&HU2ND@rT]"},
        DumpCase{"1900", 0, "P[&Ng1NceN&HU2ND@rT]"},
        DumpCase{"1901", 0, "P[&Ng1NceN&HU2ND@rT&d1NS]"},
        DumpCase{"2024", 0, "P[&cVd1&TfZ@NT&Fi1rUN&cVA1NcIK]"},
        DumpCase{"101000", 0, "P[&HU2ND@rT&d1N&TfZ@NT]"},
        DumpCase{"1000000", 0, "P[&d1N@&MILJoN]"},
        DumpCase{"1000000000", 0, "P[&d1N@&MILiArD@]"},
        DumpCase{"3000000000", 0, "P[&DRd1&MILiArD@N]"},
        DumpCase{"2000001000", 0, "P[&cVd1&MILiArD@N&d1N&TfZ@NT]"},
        DumpCase{"5000000000000", 0, "P[&FY1NF&BILJoN@N]"},
        DumpCase{"10000000000000000000", 0, "P[&ce1N&TRILJoN@N]"},
        DumpCase{"007", 0, "P[&Zi1B@n]"},
        // Groups of three after points or blanks.
        DumpCase{"1 234 567", 0,
                 "P[&d1N@&MILJoN&cVd1&HU2ND@rT&Fi1rUN&DRd1SIK&TfZ@NT&FY1NF&HU2ND@rT&Zi1B@nUN"
                 "&ZE1xcIK]"},
        DumpCase{"1.100", 0, "P[&TfZ@NT&d1N&HU2ND@rT]"},
        DumpCase{"1.234,5", 0,
                 "P[&TfZ@NT&cVd1&HU2ND@rT&Fi1rUN&DRd1SIK&KO1Ma&FY1NF]"},
        // Decimals: up to two as a number, their leading zeros as null; more one by one.
        DumpCase{"3,14", 0, "P[&DRd1&KO1Ma&Fi1rceN]"},
        DumpCase{"3,05", 0, "P[&DRd1&KO1Ma&NU1L&FY1NF]"},
        DumpCase{"3,14159", 0, "P[&DRd1&KO1Ma&d1NS&Fi1r&d1NS&FY1NF&Ng1N]"},
        DumpCase{"3, 4", 0, "P[&DRd1,&Fi1r]"},
        // Ordinals.
        DumpCase{"3. Mai", 0, "P[&DRI1T@]L[&MAI]"},
        DumpCase{"1. 2. 7. 8. Mal", 0, "P[&e1rST@&cVd1T@&Zi1BT@&A1XTT@]L[&MAL]"},
        DumpCase{"12. 20. 21. 100. 2000. Tag", 0,
                 "P[&cVC1LFT@&cVA1NcIKST@&d1NUN&cVA1NcIKST@&HU2ND@rTST@&cVd1&TfZ@NTST@]L[&TAG]"},
        DumpCase{"2000000. Tag", 0, "P[&cVd1&MILJoNST@]L[&TAG]"},
        DumpCase{"1000000. Tag", 0, "P[&d1N@&MILJoNST@]L[&TAG]"},
        DumpCase{"0. 11.x", 0, "P[&NU1LT@&E1LFT@&IQ]"},
        DumpCase{"Seite 3.  Dann", 0, "L[&SEITE]P[&DRd1.]L[&DANN]"},
        DumpCase{"bis 3.", 0, "L[&BIS]P[&DRd1.]"},
        DumpCase{"5.-", 0, "P[&FY1NF]"},
        DumpCase{"1.000.- Euro", 0, "P[&TfZ@NT]L[&EURO]"},
        DumpCase{"1.000. Ende", 0, "P[&TfZ@NT.]L[&ENDE]"},
        // Digit runs that are no plain number.
        DumpCase{"1.5", 0, "P[&d1NS&PU~KT&FY1NF]"},
        DumpCase{"12.05.2020", 0,
                 "P[&cVC1LF&PU~KT&NU1L&FY1NF&PU~KT&cVd1&TfZ@NT&cVA1NcIK]"},
        DumpCase{"1 23", 0, "P[&d1NS,&DRd1UN&cVA1NcIK]"},
        DumpCase{"1 23", N3, "P[&d1NS&Ler,&DRd1UN&cVA1NcIK]"},
        DumpCase{"3,5", N1, "P[&DRd1&KO1Ma&FY1NF]"},
        DumpCase{"3.", N1, "P[&DRd1&PU~KT]"},
        DumpCase{"1234567890123456789012345", 0,
                 "P[&d1NS&cVd1&DRd1&Fi1r&FY1NF&ZE1KS&Zi1B@n&A1XT&Ng1N&NU1L"
                 "&d1NS&cVd1&DRd1&Fi1r&FY1NF&ZE1KS&Zi1B@n&A1XT&Ng1N&NU1L"
                 "&d1NS&cVd1&DRd1&Fi1r&FY1NF]"},
        DumpCase{"0000000000000000000012.", 0,
                 "P[&NU1L&NU1L&NU1L&NU1L&NU1L&NU1L&NU1L&NU1L&NU1L&NU1L"
                 "&NU1L&NU1L&NU1L&NU1L&NU1L&NU1L&NU1L&NU1L&NU1L&NU1L&d1NS&cVd1T@]"},
        DumpCase{"123", N2, "P[&d1NS&cVd1&DRd1]"},
        // Amounts.
        DumpCase{"$3,50", 0, "P[&DRd1&DO1Lar&UNT&FY1NFcIK&cSE2NTS]"},
        DumpCase{"$1.000", 0, "P[&TfZ@NT&DO1Lar]"},
        DumpCase{"$3,5", 0, "P[&DO1Lar&DRd1&KO1Ma&FY1NF]"},
        DumpCase{"$1.000,05", 0, "P[&TfZ@NT&DO1Lar&UNT&FY1NF&cSE2NTS]"},
        DumpCase{"$ 3", 0, "P[&DO1Lar&DRd1]"},
        DumpCase{"$3", N1, "P[&DO1Lar&DRd1]"}));

INSTANTIATE_TEST_SUITE_P(
    Times, GermanStage1Dumps,
    ::testing::Values(
        DumpCase{"14:30:00", 0, "P[&Fi1rceN&ur&DRd1SIK]"},
        DumpCase{"14:30:15", 0, "P[&Fi1rceN&ur&DRd1SIK&MINu1T@N&FY1NFceN&SEKu1ND@N]"},
        DumpCase{"14:01:01", 0, "P[&Fi1rceN&ur&d1N@&MINu1T@&d1N@&SEKu1ND@]"},
        DumpCase{"14:00:20", 0, "P[&Fi1rceN&ur&cVA1NcIK&SEKu1ND@N]"},
        DumpCase{"14:30 uhr", 0, "P[&Fi1rceN&ur&DRd1SIK]"},
        DumpCase{"14:30 Uhr.", 0, "P[&Fi1rceN&ur&DRd1SIK.]"},
        DumpCase{"14:30 Uhren", 0, "P[&Fi1rceN&ur&DRd1SIK]L[&UHREN]"},
        DumpCase{"8:05h", 0, "P[&A1XT&ur&FY1NF]"},
        DumpCase{"8.15 h. Dann", 0, "P[&A1XT&ur&FY1NFceN]L[&DANN]"},
        DumpCase{"8:15 hat", 0, "P[&A1XT&ur&FY1NFceN]L[&HAT]"},
        DumpCase{"0:00 1:00", 0, "P[&NU1L&ur&d1N&ur]"},
        DumpCase{"14:30", N1, "P[&Fi1rceN,&DO1PELPU~KT,&DRd1SIK]"},
        DumpCase{"14:3", 0, "P[&Fi1rceN,&DRd1]"},
        DumpCase{"14:300", 0, "P[&Fi1rceN,&DRd1&HU2ND@rT]"}));

TEST_F(GermanStage1, MarksACapitalisedWordOnTheNodeBeforeIt) {
  // The folded umlauts have lost their case: the letter after one decides (Bäcker, BÄCKER).
  // Behind an emphasis mark the boundary still carries the mark.
  const std::pair<const char*, bool> cases[] = {
      {"Haus", true},  {"haus", false},        {"HAUS", false}, {"B\xE4" "cker", true},
      {"T\xFCr", true}, {"B\xC4" "CKER", false}, {"\xD6l", true}, {"~Haus", true},
      {"~haus", false},
  };
  for (const auto& [text, capitalised] : cases) {
    Reset();
    Run(text);
    const SegmentNode* boundary = NodeAt(0);
    ASSERT_NE(boundary, nullptr) << text;
    EXPECT_EQ(boundary->symbol, '&') << text;
    EXPECT_EQ(boundary->Kind(), NodeKind::Letter) << text;
    EXPECT_EQ(boundary->second, capitalised ? 10 : 0) << text;
  }
}

// Random text from the characters the routines decide on reads the same whether it arrives
// whole or one character per step, and nothing stays behind.
TEST_F(GermanStage1, RandomTextReadsTheSameWholeAndPiecewise) {
  const std::string alphabet = "aAbZ\xE4\xDF~'0123456789.,:;-$%&()\"!? hHuUrR\x1b[1I";
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(next() % 40);
    for (int k = 0; k < length; ++k) text += alphabet[next() % alphabet.size()];
    const uint32_t nOn = (next() % 4 == 0) ? (1u << (next() % 8)) : 0;
    Reset();
    SetNBits(nOn, 0);
    Run(text);
    const std::string whole = Dump();
    EXPECT_TRUE(Stage1Empty()) << text;
    Reset();
    SetNBits(nOn, 0);
    RunPiecewise(text);
    EXPECT_EQ(Dump(), whole) << text << " N " << nOn;
    EXPECT_TRUE(Stage1Empty()) << text;
  }
}

// A run of 49 letters is read as a word of 48 letters and a word of one.
TEST_F(GermanStage1, SplitsARunOf49LettersAfter48) {
  std::string run;
  for (int i = 0; i < 49; ++i) run += "abcdefgh"[i % 8];
  Run(run);
  std::string upper;
  for (char c : run.substr(0, 48)) upper += static_cast<char>(c - 32);
  EXPECT_EQ(Dump(), "L[&" + upper + "]P[&a]");
}

// Word by word (P 0): each piece ends with a `,` mark unless a sentence mark follows.
TEST_F(GermanStage1, WordByWordEndsEachPieceWithAMark) {
  for (auto& c : ctx_->pool.cursors) c.p = 0;
  Run("Hallo Welt. Um 8:15 Uhr -3");
  EXPECT_EQ(Dump(), "L[&HALLO]P[,]L[&WELT]P[.]L[&UM]P[,&A1XT&ur&FY1NFceN,,&DRd1,]");
}

TEST_F(GermanStage1, UmlautFromAUtf8CommandLineReachesThePipelineAsLatin1) {
  // The driver decodes its UTF-8 argument, the engine converts it to its code page.
  const char* utf8 = "F\xC3\xA4hrt";
  char16_t wide[16] = {};
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 16), 6);
  EXPECT_EQ(wide[1], 0x00E4);
  char narrow[16] = {};
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr), 6);
  EXPECT_EQ(static_cast<uint8_t>(narrow[1]), 0xE4);
  Run(narrow);
  EXPECT_EQ(Dump(), "L[&F[HRT]");
}

// Inline prosody after a symbol of phonetic input: the numbers go into the symbol's node and
// their characters are deleted.
struct ProsodyCase {
  const char* text;
  const char* expected;
  int index;  // of the symbol among the nodes handed on
  uint8_t second;
  uint32_t value;
  bool relative;
};

class GermanPhoneticProsody : public GermanStage1, public ::testing::WithParamInterface<ProsodyCase> {};

TEST_P(GermanPhoneticProsody, SetsTheSymbolAndDropsTheNumbers) {
  const ProsodyCase& pc = GetParam();
  for (int pass = 0; pass < 2; ++pass) {
    Reset();
    PhoneticInput();
    if (pass == 0) {
      Run(pc.text);
    } else {
      RunPiecewise(pc.text);
    }
    EXPECT_EQ(Dump(), pc.expected) << pc.text;
    const SegmentNode* n = NodeAt(pc.index);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->second, pc.second) << pc.text;
    EXPECT_EQ(n->value, pc.value) << pc.text;
    EXPECT_EQ((n->flags & vlmr::NODE_MARK_80) != 0, pc.relative) << pc.text;
    EXPECT_TRUE(Stage1Empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GermanPhoneticProsody,
    ::testing::Values(
        ProsodyCase{"a!150;80!HUS", "P[aHUS]", 0, 25, static_cast<uint32_t>(-20), true},
        ProsodyCase{"HA/120;30/fS", "P[HAfS]", 1, 60, 30, false},
        ProsodyCase{"HAf!0!S.", "P[HAfS.]", 2, static_cast<uint8_t>(-49), 0, true},  // 0 read as 2
        ProsodyCase{"HA!301!f", "P[HAf]", 1, 0, 0, true},                 // first above 300
        ProsodyCase{"HA/120;61/f", "P[HAf]", 1, 0, 0, false},             // second above 60
        ProsodyCase{"d1N! a", "P[d1N! a]", 2, 0, 0, false}));             // `!` alone is a mark

TEST_F(GermanStage1, PhoneticInputIsCutIntoPieces) {
  PhoneticInput();
  for (auto& c : ctx_->pool.cursors) c.p = 0;  // word by word: a `,` mark closes each piece
  std::string run;
  for (int i = 0; i < 52; ++i) run += "HafS"[i % 4];
  Run("a?b HA)CD&ML%N,x " + run);
  EXPECT_EQ(Dump(), "P[a?,b ,HA),CD,&ML,%N,,x ," + run.substr(0, 49) + "," + run.substr(49) + ",]");
  EXPECT_TRUE(Stage1Empty());
}

TEST_F(GermanStage1, PhoneticInputDropsWhatItDoesNotHold) {
  PhoneticInput();
  Run("HA:8fS");
  EXPECT_EQ(Dump(), "P[HAfS]");
}

// The corpus runs through the whole stub pipeline behind the German stage 1; a recording stage 2
// sees every node stage 1 hands on before the stub's stage 2 turns it into phonemes.
std::string* g_handedOn = nullptr;

bool RecordingWordStage(EngineContext& ctx) {
  const vlmr::StageCursor& c = ctx.Cursor(vlmr::STAGE_2);
  if (g_handedOn != nullptr && c.first != nullptr && c.scan == c.first) {
    for (const SegmentNode* n = c.first; n != nullptr; n = n == c.last ? nullptr : n->next) {
      if (n->Kind() == NodeKind::Letter) *g_handedOn += static_cast<char>(n->symbol);
      if (n->Kind() == NodeKind::Phonetic) *g_handedOn += '|';
    }
  }
  return vlmr::test::StubLanguage().RunWordStage(ctx);
}

// Every Letter word the program writes holds only the letters @ to ^ behind its boundary (and
// the emphasis mark right after it), whatever the text; the run ends without a stall.
TEST(GermanStage1Corpus, RunsThroughWithFoldedLettersOnly) {
  const std::string corpus =
      "Der B\xE4" "cker \xF6" "ffnet um 6:30 Uhr; die Stra\xDF" "e ist ~sehr gro\xDF. "
      "Am 3. Oktober 1990 kamen 1.234.567 Menschen (ca. 12,5 %) zusammen! "
      "Es kostet $3,50 oder 4,99 \x80 - mehr nicht?! Geht's dir gut? "
      "Die PKWs, LKW's und U-Bahnen; z.B. Hauptstr. 7 in 12345 Berlin. "
      "Tel.: 030/123 45 67, E-Mail: info@beispiel.de #1 & 2 * 3 = 6 < 7 > 5 ^ _ ` | \\ ~ "
      "\xC0\xC5\xC7\xC9\xD1\xDE\xD7\xF7\xA0\xBF\x85 {[()]} "
      "12.05.2020 14:30:15 8.15 h 1234567890123456789012345. 007 0,05 -3 -- '' ' "
      "\x1b[1NMit Satzzeichen: ja, nein.\x1b[1F \x1b[3NLeer zeichen\x1b[3F Ende. "
      "\x1b[0NBUCHSTABEN\x1b[0F \x1b[6NADAC\x1b[6F \x1b[2N2024\x1b[2F "
      "\x1b[1I\xC4!!3/ HAfS!120;40!\x1b[0I~ ~~a a~ 'ab' \x01\x02\x7f "
      "\xC3\xA4\xC3\xB6 0000000000000000000000000000000000000000. "
      "$ $$1 1.2.3.4 1..2 1,,2 3:4:5 99:99 1.000.000.000.000.000.000 Ende";
  vlmr::LanguageModule module = GermanStage1Module();
  module.RunWordStage = RecordingWordStage;
  for (int copies : {1, 3}) {
    std::string text;
    for (int k = 0; k < copies; ++k) text += corpus;
    std::string handedOn;
    g_handedOn = &handedOn;
    vlmr::test::TestEngine engine(module, 11025);
    ASSERT_EQ(engine.Feed(text), static_cast<int>(text.size()));
    const vlmr::test::RunResult r = engine.RunToEnd(400000, true);
    g_handedOn = nullptr;
    EXPECT_TRUE(r.finished) << copies;
    EXPECT_EQ(r.invariantFailure, nullptr) << copies;
    // Letter words: a boundary, maybe the emphasis mark, then folded letters.
    int letters = 0;
    char prev = '|';
    for (char c : handedOn) {
      if (c != '|') {
        ++letters;
        const bool folded = (c >= '@' && c <= '^') || c == '&' || (c == '~' && prev == '&');
        EXPECT_TRUE(folded) << "symbol " << static_cast<int>(c);
      }
      prev = c;
    }
    EXPECT_GT(letters, 150 * copies);
  }
}

// Any bytes at all, control sequences among them, run through without a stall.
TEST(GermanStage1Corpus, RandomBytesRunThrough) {
  uint32_t seed = 4711;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  const std::string favoured = "0123456789.,:- ~aZ\xE4\x1b[;Ih";
  const vlmr::LanguageModule module = GermanStage1Module();  // the engine keeps a pointer to it
  for (int round = 0; round < 4; ++round) {
    std::string text;
    for (int k = 0; k < 1500; ++k) {
      text += next() % 2 == 0 ? favoured[next() % favoured.size()] : static_cast<char>(next() % 256);
    }
    vlmr::test::TestEngine engine(module, 11025);
    ASSERT_EQ(engine.Feed(text), static_cast<int>(text.size()));
    const vlmr::test::RunResult r = engine.RunToEnd(400000, true);
    EXPECT_TRUE(r.finished) << round;
    EXPECT_EQ(r.invariantFailure, nullptr) << round;
  }
}

}  // namespace
