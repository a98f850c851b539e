// The Italian stage-1 program over real text: stage 0 makes the nodes, the Italian rule machine
// turns them into Letter words, Phonetic words and phrase marks, and the tests read what went on
// to stage 2. Every text is read twice, whole and one byte per step, with the same result.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/italian/alphabet.h"
#include "lang/italian/stage1.h"
#include "pipeline/engine_context.h"
#include "pipeline/rings.h"
#include "support/pipeline_runner.h"
#include "support/stage1_dump.h"
#include "support/stub_language.h"
#include "pipeline/errors.h"

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

vlmr::LanguageModule ItalianStage1Module() {
  vlmr::LanguageModule m = vlmr::test::StubLanguage();
  m.RunTextRules = it::RunTextRules;
  m.textRules = &it::TextRuleTable();
  m.FoldAccent = it::FoldAccent;
  m.PronounceableSymbols = it::PronounceableSymbols.data();
  m.PhoneticFeatureTable = it::PhoneticFeatureTable.data();
  return m;
}

// Stage 0 and the Italian stage 1 over one engine context; stage 2 holds what it gets.
class Stage1Run {
 public:
  // The context keeps a pointer to the module: the run holds its own copy.
  explicit Stage1Run(const vlmr::LanguageModule& module)
      : module_(std::make_unique<vlmr::LanguageModule>(module)), ctx_(std::make_unique<EngineContext>(*module_)) {
    vlmr::SetEngineDefaults(*ctx_);
  }

  void Settings(uint32_t nBits, bool phonetic, int32_t p) {
    for (auto& c : ctx_->pool.cursors) {
      c.nBits |= nBits;
      if (phonetic) c.i = 1;
      if (p >= 0) c.p = p;
    }
    if (phonetic) ctx_->phonemeInput = 1;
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
  // L[...], Phonetic runs as P[...].
  std::string Dump() const { return vlmr::test::DumpStage2(*ctx_); }

  // Appends characters as stage 0 would, without folding (the grave mark cannot come from text).
  void AppendRaw(const std::string& chars) {
    for (char c : chars) vlmr::AppendInputNode(*ctx_, NodeKind::RawChar, static_cast<uint8_t>(c));
  }

  bool Stage1Empty() const { return vlmr::test::Stage1Empty(*ctx_); }
  EngineContext& ctx() { return *ctx_; }

 private:
  // Runs stage 0 and stage 1 until neither has work `idleRounds` times in a row.
  void Steps(int idleRounds) { vlmr::test::SettleStage1(*ctx_, it::RunTextRules, idleRounds); }

  std::unique_ptr<vlmr::LanguageModule> module_;
  std::unique_ptr<EngineContext> ctx_;
};

struct DumpCase {
  const char* text;
  uint32_t nBits;
  const char* expected;
};

class ItalianStage1Dumps : public ::testing::TestWithParam<DumpCase> {
 protected:
  vlmr::LanguageModule module_ = ItalianStage1Module();
};

TEST_P(ItalianStage1Dumps, ReadsTheTextWholeAndBytewise) {
  const DumpCase& c = GetParam();
  for (bool bytewise : {false, true}) {
    Stage1Run run(module_);
    run.Settings(c.nBits, false, -1);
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
constexpr uint32_t kCapitals = 0x1000;  // N bit 12

INSTANTIATE_TEST_SUITE_P(
    Words, ItalianStage1Dumps,
    ::testing::Values(
        DumpCase{"l'amico", 0, "P[%L]L[&AMICO]"},
        DumpCase{"c'\xE8", 0, "P[%ts]L[&E`]"},
        DumpCase{"Ciao, come stai?", 0, "L[&CIAO]P[,]L[&COME&STAI]P[?]"},
        // The verb keeps its stress, the conjunction has none; a, i, o are clitics too.
        DumpCase{"\xE8 e a i o", 0, "L[&E`]P[%E%A%I%O]"},
        DumpCase{"m'ha t'amo s'\xE8 v'era n'ho d'oro", 0,
                 "P[%M]L[&HA]P[%T]L[&AMO]P[%S]L[&E`]P[%V]L[&ERA]P[%N]L[&HO]P[%D]L[&ORO]"},
        // An apostrophe ends a longer word: dell', po'.
        DumpCase{"dell'anno un po'", 0, "L[&DELL&ANNO&UN&PO]"},
        // Grave marks stay after a vowel, go after a consonant; acute accents fold to the mark.
        DumpCase{"perch\xE9 citt\xE0 n\xE8 pi\xF9", 0, "L[&PERCHE`&CITTA`&NE`&PIU`]"},
        DumpCase{"PERCH\xC9", 0, "L[&PERCHE`]"},
        DumpCase{"s\xEC", 0, "L[&SI`]"},
        DumpCase{"U.S.A.", 0, "L[&USA]P[.]"},
        DumpCase{"G. Verdi", 0, "L[&G&VERDI]"},
        DumpCase{"di A. Manzoni", 0, "L[&DI&A&MANZONI]"},      // a vowel initial is no clitic
        DumpCase{"la b.  Poi", 0, "L[&LA&B]P[.]L[&POI]"},     // two blanks: the point ends a sentence
        DumpCase{"bcdfg", 0, "L[&B&C&D&F&G]"},
        DumpCase{"~casa", 0, "L[&~CASA]"},
        DumpCase{"Se\xF1or", 0, "L[&SENJOR]"},
        DumpCase{"(s\xEC)", 0, "P[}]L[&SI`]P[^]"},
        DumpCase{"dice \"ciao\".", 0, "L[&DICE]P[,]L[&CIAO]P[.]"},
        DumpCase{"a: b; c", 0, "P[%A:]L[&B]P[:]L[&C]"},
        DumpCase{"5 % & 3 $", 0, "L[&CINQUE&PERCENTO&E&TRE&DOLLARO]"},
        DumpCase{"casa-famiglia", 0, "L[&CASA&FAMIGLIA]"},
        // Acronyms (N bit 6): two letters or no vowel spelled; three letters by their shape;
        // four or more read when their letter pairs make a word, stressed on the first vowel.
        DumpCase{"RAI", kAcronyms, "L[&R&A&I]"},
        DumpCase{"ONU", kAcronyms, "L[&ONU]"},
        DumpCase{"NATO FIAT", kAcronyms, "L[&NA`TO&FI`AT]"},
        DumpCase{"UE TV", kAcronyms, "L[&U&E&T&V]"},
        DumpCase{"ISTAT", kAcronyms, "L[&I`STAT]"},
        DumpCase{"AAAA", kAcronyms, "L[&A&A&A&A]"},   // a doubled first letter
        DumpCase{"INPS", kAcronyms, "L[&I&N&P&S]"},   // two consonants at the end
        DumpCase{"ANAS", kAcronyms, "L[&A`NAS]"},
        DumpCase{"ONU Onu", 0, "L[&ONU&ONU]"},           // without N bit 6 every word is read
        // A control sequence in the text changes the N bits where it stands (ESC[7N: bit 6).
        DumpCase{"RAI \x1b[7N RAI \x1b[7F RAI", 0, "L[&RAI&R&A&I&RAI]"},
        DumpCase{"ca\x1b[3isa", 0, "L[&CA&SA]"},
        // A grave mark is no capital letter: an accented word in capitals is spelled.
        DumpCase{"CAFF\xC8", kAcronyms, "L[&C&A&F&F&E`]"},
        // Spelling (N bit 0), with "maiuscola" after capitals (N bit 12).
        DumpCase{"casa", kSpell, "L[&C&A&S&A]P[,]"},
        DumpCase{"Re.", kSpell | kCapitals, "L[&R&MAIUSCOLA&E]P[.]"},
        DumpCase{"t\xE8", kSpell, "L[&T&E`]P[,]"},
        // Signs and marks read by name (N bit 1), blanks (N bit 3).
        DumpCase{"Ciao.", kReadMarks, "L[&CIAO]P[.]L[&PUNTO]P[.]"},
        DumpCase{"s\xEC, no", kReadMarks, "L[&SI`]P[,]L[&VIRGOLA]P[,]L[&NO]"},
        DumpCase{"a-b", kReadMarks, "P[%A,]L[&TRATTINO]P[,]L[&B]"},
        DumpCase{"a b", kReadBlanks, "P[%A]L[&SPAZIO&B]"}));

INSTANTIATE_TEST_SUITE_P(
    Numbers, ItalianStage1Dumps,
    ::testing::Values(
        DumpCase{"0", 0, "L[&ZERO]"},
        DumpCase{"7", 0, "L[&SETTE]"},
        DumpCase{"10 13 17 18 19", 0, "L[&DIECI&TREDICI&DICIASSETTE&DICIOTTO&DICIANNOVE]"},
        DumpCase{"21", 0, "L[&VENTUNO]"},
        DumpCase{"28", 0, "L[&VENTOTTO]"},
        DumpCase{"20", 0, "L[&VENTI]"},
        DumpCase{"30", 0, "L[&TRENTA]"},
        DumpCase{"23 33 99 41", 0, "L[&VENTITRE`&TRENTATRE`&NOVANTANOVE&QUARANTUNO]"},
        DumpCase{"100 101 118 200 999", 0,
                 "L[&CENTO&CENTO&UNO&CENTO&DICIOTTO&DUECENTO&NOVECENTO&NOVANTANOVE]"},
        DumpCase{"1000", 0, "L[&MILLE]"},
        DumpCase{"2000", 0, "L[&DUEMILA]"},
        DumpCase{"1998", 0, "L[&MILLE&NOVECENTO&NOVANTOTTO]"},
        DumpCase{"2001 1.001", 0, "L[&DUEMILA&UNO&MILLE&UNO]"},
        DumpCase{"21000 23000 12345", 0,
                 "L[&VENTUNMILA&VENTITREMILA&DODICIMILA&TRECENTO&QUARANTACINQUE]"},
        DumpCase{"1.000.000", 0, "L[&UN&MILIONE]"},
        DumpCase{"2.500.000", 0, "L[&DUE&MILIONI]P[,]L[&CINQUECENTOMILA]"},
        DumpCase{"1.500", 0, "L[&MILLE&CINQUECENTO]"},
        DumpCase{"3.000.000.000", 0, "L[&TRE&MILIARDI]"},
        DumpCase{"1.000.000.000", 0, "L[&UN&MILIARDO]"},
        // Ten to the twelfth is a bilione in Italian.
        DumpCase{"2.000.000.000.000", 0, "L[&DUE&BILIONI]"},
        DumpCase{"1.000.000.000.000", 0, "L[&UN&BILIONE]"},
        DumpCase{"007", 0, "L[&ZERO&ZERO&SETTE]"},
        DumpCase{"123456", 0, "L[&UNO&DUE&TRE&QUATTRO&CINQUE&SEI]"},
        DumpCase{"42", kDigits, "L[&QUATTRO&DUE]"},
        DumpCase{"2,5", 0, "L[&DUE&VIRGOLA&CINQUE]"},
        DumpCase{"3,14", 0, "L[&TRE&VIRGOLA&QUATTORDICI]"},
        DumpCase{"1.5", 0, "L[&UNO]P[,]L[&CINQUE]"},
        DumpCase{"1.5", kReadMarks, "L[&UNO]P[&PU1NTO]L[&CINQUE]"},
        DumpCase{"-5", kMinus, "P[&ME1NO]L[&CINQUE]"},
        DumpCase{"-5", 0, "P[,]L[&CINQUE]"},
        DumpCase{"1 casa", 0, "L[&UN&CASA]"},
        DumpCase{"5'", 0, "L[&CINQUE]P[&MINU1TI]"},
        DumpCase{"1'", 0, "L[&UN]P[&MINU1TO]"},
        DumpCase{"5'30\"", 0, "L[&CINQUE]P[&MINU1TI&E]L[&TRENTA]P[&SEKO1NDI]"},
        DumpCase{"1\"", 0, "L[&UN]P[&SEKO1NDO]"},
        // Ordinals: o and a, typed or folded from the ordinal indicators.
        DumpCase{"3a", 0, "L[&TERZA]"},
        DumpCase{"1\xBA 2\xAA", 0, "L[&PRIMO&SECONDA]"},
        DumpCase{"11o", 0, "L[&UNDICESIMO]"},
        DumpCase{"10a 20o 21o 23a 28o", 0,
                 "L[&DECIMA&VENTESIMO&VENTUNESIMO&VENTITREESIMA&VENTOTTESIMO]"},
        DumpCase{"100o 1000o 2000a", 0, "L[&CENTESIMO&MILLESIMO&DUEMILLESIMA]"},
        DumpCase{"3 ore", 0, "L[&TRE&ORE]"},
        DumpCase{"3ore", 0, "L[&TRE&ORE]"}));

TEST(ItalianStage1, KeepsAGraveMarkAfterAVowelAndDropsOneAfterAConsonant) {
  Stage1Run r(ItalianStage1Module());
  r.AppendRaw("b`a` c`");
  r.Run("", false);
  EXPECT_EQ(r.Dump(), "L[&BA`&C]");
}

TEST(ItalianStage1, SplitsARunOf48LettersAfter47) {
  std::string run;
  for (int i = 0; i < 48; ++i) run += "abcdefgh"[i % 8];
  std::string upper;
  for (char c : run.substr(0, 47)) upper += static_cast<char>(c - 32);
  for (bool bytewise : {false, true}) {
    Stage1Run r(ItalianStage1Module());
    r.Run(run, bytewise);
    EXPECT_EQ(r.Dump(), "L[&" + upper + "&H]");
  }
}

// Phonetic input: the accepted symbols become Phonetic nodes, cut into pieces at marks, blanks,
// boundaries and after 49 symbols (a `,` mark closes each piece in word-by-word mode); blanks
// and rejected symbols are deleted.
TEST(ItalianStage1, PhoneticInputIsCutIntoPieces) {
  std::string run;
  for (int i = 0; i < 52; ++i) run += "KASAMORE"[i % 8];
  for (bool bytewise : {false, true}) {
    Stage1Run r(ItalianStage1Module());
    r.Settings(0, true, 0);
    r.Run("KA1SA.BE&LA%L AB)CD#E " + run, bytewise);
    EXPECT_EQ(r.Dump(), "P[KA1SA.,BE,&LA,%L,AB),CD,E," + run.substr(0, 49) + "," + run.substr(49) + ",]");
    EXPECT_TRUE(r.Stage1Empty());
  }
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

class ItalianPhoneticProsody : public ::testing::TestWithParam<ProsodyCase> {};

TEST_P(ItalianPhoneticProsody, SetsTheSymbolAndDropsTheGroup) {
  const ProsodyCase& pc = GetParam();
  for (bool bytewise : {false, true}) {
    Stage1Run r(ItalianStage1Module());
    r.Settings(0, true, -1);
    r.Run(pc.text, bytewise);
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
    Cases, ItalianPhoneticProsody,
    ::testing::Values(
        ProsodyCase{"A!150;80!KASA", "P[AKASA]", 0, 25, static_cast<uint32_t>(-20), true},
        ProsodyCase{"KA/120;30/SA", "P[KASA]", 1, 60, 30, false},
        ProsodyCase{"KA!0!SA", "P[KASA]", 1, static_cast<uint8_t>(-49), 0, true},
        ProsodyCase{"KA!301!SA", "P[KASA]", 1, 0, 0, true},             // first above 300
        ProsodyCase{"KA!120/SA", "P[KA12SA]", 1, 0, 0, false}));  // marks differ: no group

}  // namespace

namespace {

// Everyday Italian with numbers, signs and control sequences (Windows-1252).
const char* const kCorpus[] = {
    "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, ch\xE9 la diritta via "
    "era smarrita.",
    "L'anno scorso c'erano 1.234.567 abitanti; quest'anno sono 2,5 milioni (circa).",
    "Il 1\xBA maggio \xE8 festa: alle 10:30 partiamo, e alle 12.45 pranziamo all'osteria.",
    "La 3\xAA edizione costa 15,90 \x80 + IVA al 22%... Perch\xE9 no?!",
    "Dov'\xE8 l'ONU? E la NATO, la FIAT, l'ISTAT, la RAI e l'INPS?",
    "Corse i 100 m in 9\"58 e la maratona in 2h 5' 30\"; poi disse \"basta\" e se ne and\xF2.",
    "Citt\xE0, virt\xF9, pi\xF9, gi\xE0, per\xF2, cos\xEC, caff\xE8, PERCH\xC9, \xC8 vero.",
    "Email: mario.rossi@example.it, sito www.comune.roma.it/servizi ~ fine [nota] {a} <b> #1 *2 "
    "_x_ |y| \\z\\ ^w^ `v` $3 &c.",
    "\x1b[7N ONU RAI CGIL BCE USA \x1b[7F e poi \x1b[3i segnalibro \x1b[1;13N Spelling \x1b[1;13F "
    "\x1b[2;3;4;5N punti, spazi - e 3 cifre. \x1b[2;3;4;5F \x1b[64N \x1b[128;23N.",
    "Numeri: 0 007 19 21 28 33 101 999 1000 2001 21000 99999 123456 1.000.000.000.000 1.2.3 "
    "-4 - 5 3,14159 10o 11a 21o 1000o 2000a 1'' 5'30\" 1' 0,5.",
    "G. Garibaldi, U.S.A., e.g., S.p.A., ecc. Fine.  Nuova frase.",
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz lunghissima parola senza fine",
    "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6"
    "\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF\xE0\xFF \xA9\xAE\xB1\xBF\xA1 \x01\x02\x7f fine",
    "\x1b[1I KA1SA!120;80! BE&LA%L \x1b[0I poi testo normale.",
    "' '' ''' \" \"\" , ,, . .. ? ! ; : - -- ( ) [ ] { } ~ ~~ ~a",
};

bool IsWordLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || c == '`'; }

// Checks every Letter word of a dump: `&`, an optional `~`, then capitals and grave marks.
void ExpectLetterWordsFolded(const EngineContext& ctx, const std::string& text) {
  const vlmr::StageCursor& s2 = ctx.pool.cursors[vlmr::STAGE_2];
  const SegmentNode* prev = nullptr;
  for (const SegmentNode* n = s2.first; n != nullptr; n = n == s2.last ? nullptr : n->next) {
    if (n->Kind() == NodeKind::Letter) {
      const uint8_t c = n->symbol;
      const bool prevLetter = prev != nullptr && prev->Kind() == NodeKind::Letter;
      bool ok;
      if (c == '&') {
        ok = true;
      } else if (c == '~') {
        ok = prevLetter && prev->symbol == '&';
      } else {
        ok = prevLetter && IsWordLetter(c) && !(c == '`' && prev->symbol == '&');
      }
      EXPECT_TRUE(ok) << "symbol " << static_cast<int>(c) << " in " << text;
    }
    prev = n;
  }
}

TEST(ItalianStage1Corpus, LetterWordsHoldOnlyCapitalsAndGraveMarksAndNothingStalls) {
  for (const char* text : kCorpus) {
    for (bool bytewise : {false, true}) {
      Stage1Run r(ItalianStage1Module());
      r.Run(text, bytewise);
      EXPECT_TRUE(r.Stage1Empty()) << text;
      EXPECT_EQ(vlmr::CheckNodePool(r.ctx()), nullptr) << text;
      ExpectLetterWordsFolded(r.ctx(), text);
    }
  }
}

// The program hands on only what the word stage can read: without pruning the same nodes go on.
TEST(ItalianStage1Corpus, PruningRemovesNothingTheProgramHandsOn) {
  vlmr::TextRuleOps unpruned = it::TextRuleTable();
  unpruned.prune = false;
  vlmr::LanguageModule withoutPruning = ItalianStage1Module();
  withoutPruning.textRules = &unpruned;
  for (const char* text : kCorpus) {
    Stage1Run pruned(ItalianStage1Module());
    pruned.Run(text, false);
    Stage1Run plain(withoutPruning);
    plain.Run(text, false);
    EXPECT_EQ(plain.Dump(), pruned.Dump()) << text;
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Character classes, letter pairs and the word-shape test.

TEST(ItalianTestCharClass, ClassesOfTheItalianBuild) {
  struct Case {
    int cls;
    uint8_t symbol;
    bool afterLetter;
    bool expected;
  };
  const Case cases[] = {
      {4, 'a', false, true},  {4, 'Z', false, true},   {4, '`', true, true},   {4, '`', false, false},
      {4, '\'', true, false}, {4, '1', false, false},  {5, '0', false, true},  {5, '9', false, true},
      {5, 'a', false, false}, {6, 'q', false, true},   {6, 'Q', false, false}, {7, 'Q', false, true},
      {7, '`', true, false},  {14, 27, false, true},   {14, ' ', false, false}, {19, '.', false, true},
      {19, ',', false, false}, {8, 'a', false, false}, {3, 'a', false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(it::TestCharClass(c.cls, c.symbol, c.afterLetter), c.expected)
        << c.cls << " " << static_cast<int>(c.symbol);
  }
}

TEST(ItalianLetterPairTable, AllowsThePairsOfItalianWords) {
  EXPECT_TRUE(it::LetterPairAllowed('Q', 'U'));
  EXPECT_FALSE(it::LetterPairAllowed('Q', 'A'));
  EXPECT_TRUE(it::LetterPairAllowed('S', 'T'));
  EXPECT_FALSE(it::LetterPairAllowed('S', 'Z'));
  EXPECT_TRUE(it::LetterPairAllowed('Z', 'Q'));
  EXPECT_TRUE(it::LetterPairAllowed('N', 'K'));
  EXPECT_FALSE(it::LetterPairAllowed('A', 'A'));
  for (uint8_t s : {'H', 'J', 'K', 'W', 'X', 'Y'}) {
    for (uint8_t k = 'A'; k <= 'Z'; ++k) EXPECT_FALSE(it::LetterPairAllowed(s, k)) << s << k;
  }
  // Only capitals: any other symbol makes a pair that is not allowed.
  EXPECT_FALSE(it::LetterPairAllowed('E', '`'));
  EXPECT_FALSE(it::LetterPairAllowed('a', 'b'));
  EXPECT_FALSE(it::LetterPairAllowed('[', 'A'));
  // The bit layout: row A, word 2 (letters Q to X), bit 0x80 >> 1 for R.
  EXPECT_NE(it::LetterPairTable[0][2] & 0x40u, 0u);
}

// The word-shape test on hand-made nodes: mark at the first, current node at the last.
struct ShapeCase {
  const char* word;
  bool expected;
  const char* after;  // the nodes after the test
};

class ItalianWordShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ItalianWordShape, DecidesAndMarksTheStress) {
  const ShapeCase& c = GetParam();
  Stage1Run r(ItalianStage1Module());
  EngineContext& ctx = r.ctx();
  r.AppendRaw(c.word);
  vlmr::StageCursor& cur = ctx.pool.cursors[vlmr::STAGE_1];
  ctx.pool.current = &cur;
  cur.work1 = cur.first;
  cur.firstMasked = cur.last;
  EXPECT_EQ(it::TestWordShape(ctx), c.expected) << c.word;
  ctx.pool.current = nullptr;
  std::string after;
  for (const SegmentNode* n = cur.first; n != nullptr; n = n == cur.last ? nullptr : n->next) {
    after += static_cast<char>(n->symbol);
  }
  EXPECT_EQ(after, c.after) << c.word;
}

INSTANTIATE_TEST_SUITE_P(Cases, ItalianWordShape,
                         ::testing::Values(ShapeCase{"NATO", true, "NA`TO"},
                                           ShapeCase{"ISTAT", true, "I`STAT"},
                                           ShapeCase{"CONI", true, "CO`NI"},
                                           ShapeCase{"AAMI", false, "AAMI"},    // doubled first letter
                                           ShapeCase{"INPS", false, "INPS"},    // two final consonants
                                           ShapeCase{"CGIL", false, "CGIL"},    // C G is no pair
                                           ShapeCase{"SPQR", false, "SPQR"},
                                           ShapeCase{"BTPS", false, "BTPS"},
                                           ShapeCase{"STAR", false, "STAR"},    // one vowel: R is none
                                           ShapeCase{"ENE`L", false, "ENE`L"},  // a grave mark is no capital
                                           ShapeCase{"ARAR", true, "A`RAR"}));  // R counts as a consonant only

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Through the whole pipeline (the stub's later stages): long runs that the program reads piece by
// piece never fill the node pool, and every text ends.

TEST(ItalianStage1Pipeline, LongRunsEndWithoutAFullPoolOrAnError) {
  const vlmr::LanguageModule module = ItalianStage1Module();
  std::string ones;
  for (int i = 0; i < 400; ++i) ones += "1,";
  std::string dots;
  for (int i = 0; i < 400; ++i) dots += "2.5.";
  const std::vector<std::string> texts = {
      std::string(3000, '0'),
      std::string(3000, '7'),
      ones,
      dots,
      std::string(2000, '~') + "ciao",
      std::string(2000, 'a') + ".",
      "999.999.999.999.999 " + std::string(200, ' ') + "fine",
      std::string(kCorpus[0]) + kCorpus[1] + kCorpus[5] + kCorpus[9],
  };
  vlmr::test::ExpectLongTextsEndCleanly(module, texts);
}

}  // namespace
