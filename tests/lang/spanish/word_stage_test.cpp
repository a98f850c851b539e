// The Spanish word stage over real text: stage 0 makes the nodes, the Spanish stage 1 makes the
// Letter words, the word stage turns them into Phonetic nodes, and the tests read what went on
// to stage 3. Every text is read twice, whole and one byte per step, with the same result.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "lang/spanish/alphabet.h"
#include "lang/spanish/stage1.h"
#include "lang/spanish/word_stage.h"
#include "pipeline/engine_context.h"
#include "pipeline/errors.h"
#include "pipeline/norm_lexicon.h"
#include "pipeline/rings.h"
#include "pipeline/word_stage.h"
#include "support/stub_language.h"

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

vlmr::LanguageModule SpanishWordModule() {
  vlmr::LanguageModule m = vlmr::test::StubLanguage();
  m.RunTextRules = es::RunTextRules;
  m.RunWordStage = es::RunWordStage;
  m.ResetWordStage = es::ResetWordStage;
  m.textRules = &es::TextRuleTable();
  m.FoldAccent = es::FoldAccent;
  m.PronounceableSymbols = nullptr;
  m.PhoneticFeatureTable = es::PhoneticFeatureTable.data();
  m.phoneticFeaturePlanes = es::kFeaturePlanes;
  return m;
}

// Stages 0, 1 and 2 over one engine context; stage 3 holds what it gets.
class WordRun {
 public:
  WordRun() : module_(std::make_unique<vlmr::LanguageModule>(SpanishWordModule())),
              ctx_(std::make_unique<EngineContext>(*module_)) {
    vlmr::SetEngineDefaults(*ctx_);
    for (auto& c : ctx_->pool.cursors) {
      c.nBits = 0;
      c.i = 0;
      c.p = 1;
    }
    es::ResetWordStage(*ctx_);
  }

  void PhoneticInput(bool on) {
    for (auto& c : ctx_->pool.cursors) c.i = on ? 1 : 0;
    ctx_->phonemeInput = on ? 1 : 0;
  }

  // Frees what reaches stage 3 after every step, the way the later stages would, keeping the
  // kind letter and symbol of each node: long texts then never run out of nodes.
  void DrainStage3() { drain_ = true; }
  const std::string& Drained() const { return drained_; }

  void Run(const std::string& text, bool bytewise) {
    const std::string all = text + vlmr::END_OF_TEXT_CODES;
    for (char c : all) {
      vlmr::PutParseChar(*ctx_, static_cast<uint8_t>(c));
      if (bytewise) Steps(1);
    }
    Steps(3);
  }

  // The Phonetic nodes handed on to stage 3, blank-separated; `'` before a node of stress 2 or
  // 3, `_` before one of stress 1. Any node of another kind shows as `?`.
  std::string Dump() const {
    std::string out;
    const vlmr::StageCursor& s3 = ctx_->pool.cursors[vlmr::STAGE_3];
    for (const SegmentNode* n = s3.first; n != nullptr; n = n == s3.last ? nullptr : n->next) {
      if (n->Kind() == NodeKind::Command) continue;
      if (!out.empty()) out += ' ';
      if (n->Kind() != NodeKind::Phonetic) out += '?';
      if (n->Stress() >= 2) out += '\'';
      else if (n->Stress() == 1) out += '_';
      out += static_cast<char>(n->symbol);
    }
    return out;
  }

  bool Stage2Empty() const {
    const vlmr::StageCursor& s2 = ctx_->pool.cursors[vlmr::STAGE_2];
    for (const SegmentNode* n = s2.first; n != nullptr; n = n == s2.last ? nullptr : n->next) {
      if (n->Kind() != NodeKind::Command) return false;
    }
    return true;
  }

  EngineContext& ctx() { return *ctx_; }

  // Runs the stages until none has work `idleRounds` times in a row.
  void Steps(int idleRounds) {
    for (int idle = 0, guard = 0; idle < idleRounds && guard < 100000; ++guard) {
      bool any = vlmr::ReadInputSymbols(*ctx_);
      while (es::RunTextRules(*ctx_)) any = true;
      for (int k = 0; k < 1000 && es::RunWordStage(*ctx_); ++k) any = true;
      if (drain_) Drain();
      idle = any ? 0 : idle + 1;
    }
  }

 private:
  void Drain() {
    vlmr::StageCursor& s3 = ctx_->pool.cursors[vlmr::STAGE_3];
    ctx_->pool.current = &s3;
    while (s3.first != nullptr) {
      const SegmentNode* n = s3.first;
      drained_ += n->Kind() == NodeKind::Phonetic ? 'P' : n->Kind() == NodeKind::Command ? 'C' : '?';
      drained_ += static_cast<char>(n->symbol);
      vlmr::FreeNode(*ctx_, s3.first, vlmr::NODE_AFTER);
    }
    ctx_->pool.current = nullptr;
  }

  bool drain_ = false;
  std::string drained_;
  std::unique_ptr<vlmr::LanguageModule> module_;
  std::unique_ptr<EngineContext> ctx_;
};

// The dump without boundaries, commands and stress marks: the word's phoneme symbols.
std::string Symbols(const std::string& dump) {
  std::string out;
  for (char c : dump) {
    if (c == '&' || c == '\'' || c == '_') continue;
    out += c;
  }
  // Collapse runs of blanks.
  std::string tidy;
  for (char c : out) {
    if (c == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
    tidy += c;
  }
  while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
  return tidy;
}

constexpr int kNotChecked = -1;
constexpr int kNone = -2;

struct WordCase {
  const char* text;
  const char* phonemes;  // Phonetic symbols, blank-separated (boundaries left out)
  // Index among the phonemes of the stressed one; kNotChecked, or kNone for an unstressed word.
  int stressed;
};

class SpanishWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(SpanishWords, BecomePhonemesWholeAndBytewise) {
  const WordCase& c = GetParam();
  for (bool bytewise : {false, true}) {
    WordRun run;
    run.Run(c.text, bytewise);
    const std::string dump = run.Dump();
    const char* how = bytewise ? " (one byte per step)" : " (whole)";
    EXPECT_EQ(Symbols(dump), c.phonemes) << c.text << how << ": " << dump;
    EXPECT_TRUE(run.Stage2Empty()) << c.text << how;
    EXPECT_EQ(vlmr::CheckNodePool(run.ctx()), nullptr) << c.text << how;
    if (c.stressed != kNotChecked) {
      // The stressed phoneme: the n-th symbol (boundaries left out) carries the mark.
      int index = 0;
      std::string marked;
      bool stress = false;
      for (char ch : dump) {
        if (ch == ' ') continue;
        if (ch == '\'') { stress = true; continue; }
        if (ch == '_') continue;
        if (ch == '&') { stress = false; continue; }
        if (stress) marked += std::to_string(index) + ch;
        stress = false;
        ++index;
      }
      const std::string want =
          c.stressed == kNone ? std::string() : std::to_string(c.stressed) + c.phonemes[2 * c.stressed];
      EXPECT_EQ(marked, want) << c.text << how << ": " << dump;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, SpanishWords,
    ::testing::Values(
        WordCase{"casa", "K A S A", 1},
        WordCase{"cielo", "S I E L O", 2},
        WordCase{"zapato", "S A P A T O", 3},
        WordCase{"guerra", "G E r R r R r A", 1},
        WordCase{"guitarra", "G I T A r R r R r A", 3},
        WordCase{"ping\xFCino", "P I N G U I N O", 5},
        WordCase{"huevo", "g U E b O", 2},
        WordCase{"hielo", "Y E L O", 1},
        WordCase{"hablar", "A b L A r R R r", 3},
        WordCase{"llama", "y A M A", 1},
        WordCase{"conllevar", "K O N Y E b A r R R r", 6},
        WordCase{"rosa", "r R r R r O S A", 5},
        WordCase{"honra", "O N r R r R r A", 0},
        WordCase{"pero", "P E r O", kNone},  // an unstressed word,
        WordCase{"dedo", "D E d O", 1},
        WordCase{"desde", "D E Z d E", kNone},  // an unstressed word,
        WordCase{"enviar", "E M B I A r R R r", 4},
        WordCase{"queso", "K E S O", 1},
        WordCase{"gente", "X E N T E", 1},
        WordCase{"chico", "C I K O", 1},
        WordCase{"a\xF1o", "A n O", 0},
        WordCase{"examen", "E K S A M E N", 3},
        WordCase{"taxi", "T A K S I", 1},
        WordCase{"xil\xF3" "fono", "S I L O F O N O", 3},
        WordCase{"rey", "r R r R r E I", 5},
        WordCase{"mar azul", "M A r A S U L", kNotChecked},
        // Further everyday words.
        WordCase{"mar.", "M A r R R r .", kNotChecked},
        WordCase{"mar, azul", "M A r R R r , A S U L", kNotChecked},
        WordCase{"mar hoy", "M A r O I", kNotChecked},
        WordCase{"ser y", "S E r I", kNotChecked},
        WordCase{"ser ya", "S E r R R r y A", kNotChecked},
        WordCase{"alrededor", "A L r R r R r E d E d O r R R r", kNotChecked},
        WordCase{"israel", "I Z r R r R r A E L", kNotChecked},
        // The previous letter counts only inside a word: at a word start B and LL are hard.
        WordCase{"el barco", "E L B A r R R r K O", kNotChecked},
        WordCase{"un vaso", "U N B A S O", kNotChecked},
        WordCase{"el llano", "E L y A N O", kNotChecked},
        WordCase{"ag\xFC" "ero", "A g U E r O", kNotChecked},
        WordCase{"guapo", "G U A P O", kNotChecked},
        WordCase{"lago", "L A g O", kNotChecked},
        WordCase{"quiso", "K I S O", kNotChecked},
        WordCase{"mismo", "M I Z M O", kNotChecked},
        WordCase{"obtener", "O B T E N E r R R r", kNotChecked},
        WordCase{"abrir", "A b r I r R R r", kNotChecked},
        WordCase{"ba\xF1o", "B A n O", kNotChecked},
        WordCase{"jam\xF3n", "X A M O N", kNotChecked},
        WordCase{"wifi", "U I F I", kNotChecked},
        WordCase{"ah", "A", kNotChecked},
        WordCase{"ahora", "A O r A", kNotChecked},
        WordCase{"muy", "M U I", kNotChecked},
        WordCase{"ayer", "A y E r R R r", kNotChecked}));

// Loanwords: the lexicon's pronunciation replaces the letters; the stress lands on a vowel.
INSTANTIATE_TEST_SUITE_P(
    Loanwords, SpanishWords,
    ::testing::Values(
        WordCase{"handicap", "A N D I K A P", 0},
        WordCase{"birdie", "B I r R R r D I", 1},
        WordCase{"eagle", "I G L E", 0},
        WordCase{"hobby", "O B I", 0},
        WordCase{"chef", "C E F", 1},
        WordCase{"baby", "B E b I", 1},
        WordCase{"walkie", "G U O K I", 2},
        // Two lexicon words in one span.
        WordCase{"chef show", "C E F C u", kNotChecked},
        WordCase{"jeep y blues", "C I P I B L U S", kNotChecked}));

// A Latin prefix ending in b before a stem starting with r: the b closes the prefix and the r
// opens its stem, so it is trilled (ab-rogar, ab-rupto, ob-repción, sub-rayar); where b and r
// belong to one syllable the r is a tap (a-brir, o-bre-ro, a-br\xF3-ta-no).
INSTANTIATE_TEST_SUITE_P(
    PrefixBeforeR, SpanishWords,
    ::testing::Values(
        WordCase{"abrogar", "A b r R r R r O g A r R R r", 9},
        WordCase{"abrogaci\xF3n", "A b r R r R r O g A S I O N", 12},
        WordCase{"abrogado", "A b r R r R r O g A d O", 9},
        WordCase{"abrupto", "A b r R r R r U P T O", 7},
        WordCase{"abruptamente", "A b r R r R r U P T A M E N T E", kNotChecked},
        WordCase{"abrupta", "A b r R r R r U P T A", 7},
        WordCase{"obrepci\xF3n", "O b r R r R r E P S I O N", 11},
        WordCase{"obrepticio", "O b r R r R r E P T I S I O", kNotChecked},
        WordCase{"subrepticio", "S U b r R r R r E P T I S I O", kNotChecked},
        WordCase{"subrogado", "S U b r R r R r O g A d O", kNotChecked},
        WordCase{"la abrogaron", "L A A b r R r R r O g A r O N", kNotChecked},
        // b and r in one onset: a tap.
        WordCase{"abrir", "A b r I r R R r", kNotChecked},
        WordCase{"abrazo", "A b r A S O", 3},
        WordCase{"abril", "A b r I L", 3},
        WordCase{"obrero", "O b r E r O", 3},
        WordCase{"obra", "O b r A", 0},
        WordCase{"abr\xF3tano", "A b r O T A N O", 3},
        WordCase{"abrojo", "A b r O X O", 3},
        WordCase{"sobre", "S O b r E", kNone},
        WordCase{"cobre", "K O b r E", 1}));

// A word of 41 letters is never looked up: its letters are read by the rules.
TEST(SpanishLoanwords, LongWordIsReadLetterByLetter) {
  std::string word;
  for (int i = 0; i < 41; ++i) word += 'a';
  for (bool bytewise : {false, true}) {
    WordRun run;
    run.Run(word, bytewise);
    std::string want;
    for (int i = 0; i < 41; ++i) want += i == 0 ? "A" : " A";
    EXPECT_EQ(Symbols(run.Dump()), want);
  }
}

// A key of more than 40 letters is not searched even when the lexicon would hold it: the search
// is asked only for keys of at most 40 letters. A key of 41 letters that begins with a loanword
// is no match either.
TEST(SpanishLoanwords, KeyOfFortyOneLettersIsNotLookedUp) {
  std::string word = "chef";
  while (word.size() < 41) word += 'a';
  WordRun run;
  run.Run(word, false);
  const std::string got = Symbols(run.Dump());
  EXPECT_EQ(got.substr(0, 5), "C E F") << got;
  EXPECT_EQ(got.size(), 40u * 2 - 1) << got;  // 41 letters, CH one phoneme
}

// The records: in the dictionary's order, each well formed, each stressing a vowel.
TEST(SpanishLoanwords, RecordsAreSortedWellFormedAndStressAVowel) {
  const vlmr::NormLexicon& lex = es::LoanwordLexicon();
  ASSERT_EQ(lex.recordCount, es::kLoanwordCount);
  ASSERT_TRUE(vlmr::InitNormLexicon(lex));
  const vlmr::NormLexiconEntry* prev = nullptr;
  for (uint32_t i = 0; i < lex.recordCount; ++i) {
    const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(lex, i);
    ASSERT_NE(e, nullptr);
    const std::string key = e->Key();
    const std::string pron = e->Expansion();
    EXPECT_EQ(e->Id(), i + 1);
    EXPECT_EQ(e->KeyLength(), key.size()) << key;
    EXPECT_EQ(e->RecordLength(), vlmr::NORM_RECORD_HEADER + key.size() + 1 + pron.size() + 1) << key;
    EXPECT_LE(key.size(), static_cast<size_t>(es::kLoanwordMaxKey)) << key;
    if (prev != nullptr) {
      EXPECT_LT(vlmr::CompareNormKeys(reinterpret_cast<const uint8_t*>(prev->Key()), prev->KeyLength(),
                                      reinterpret_cast<const uint8_t*>(e->Key()), e->KeyLength()),
                0)
          << prev->Key() << " before " << key;
    }
    prev = e;
    // Every symbol is a Spanish phoneme; a 1 follows a vowel; without a 1 a vowel is there.
    bool primary = false;
    bool vowel = false;
    for (size_t k = 0; k < pron.size(); ++k) {
      const auto c = static_cast<uint8_t>(pron[k]);
      if (c == '1' || c == '2') {
        ASSERT_GT(k, 0u) << key;
        EXPECT_TRUE(es::HasFeature(static_cast<uint8_t>(pron[k - 1]), es::FEA_VOWEL)) << key << ": " << pron;
        if (c == '1') {
          EXPECT_FALSE(primary) << key;
          primary = true;
        }
        continue;
      }
      EXPECT_NE(es::PhonemeIndex(c), es::kNoPhoneme) << key << ": " << pron;
      if (es::HasFeature(c, es::FEA_VOWEL)) vowel = true;
    }
    EXPECT_TRUE(vowel) << key;
  }
  // The search finds each key and nothing between them.
  for (uint32_t i = 0; i < lex.recordCount; ++i) {
    const vlmr::NormLexiconEntry* e = vlmr::GetNormEntry(lex, i);
    uint32_t first = 99;
    EXPECT_EQ(vlmr::FindNormEntries(lex, e->Key(), e->KeyLength(), &first), 1u) << e->Key();
    EXPECT_EQ(first, i);
  }
  uint32_t first = 0;
  EXPECT_EQ(vlmr::FindNormEntries(lex, "CHE", 3, &first), 0u);
  EXPECT_EQ(vlmr::FindNormEntries(lex, "BOOMS", 5, &first), 0u);
}

TEST(SpanishLoanwords, IndexIsBuiltOnce) {
  es::InitLoanwordIndex();
  EXPECT_TRUE(es::InitLoanwordIndex());
}

// ---------------------------------------------------------------------------------------------
// Marks that stage 1 leaves for the later stages.

// The stress marker `"` of phonetic input reaches stage 3 as a Phonetic node; a phonetic word cut
// into pieces by the steps gets no boundary inside it.
TEST(SpanishWordStage, PhoneticInputKeepsStressMarkersAndWords) {
  std::string whole;
  for (bool bytewise : {false, true}) {
    WordRun run;
    run.PhoneticInput(true);
    run.Run("KASA \"SI PERO\x1b[0I", bytewise);
    const std::string dump = run.Dump();
    EXPECT_NE(dump.find("& K A S A"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\" S I"), std::string::npos) << dump;
    EXPECT_NE(dump.find("& P E R O"), std::string::npos) << dump;
    EXPECT_TRUE(run.Stage2Empty());
    if (bytewise) {
      EXPECT_EQ(dump, whole);
    }
    whole = dump;
  }
}

// The diaeresis flag of a U is read by the G rule and then cleared: later stages give the flag
// another meaning. No node that reaches stage 3 keeps it, not even a U with a diaeresis after
// another letter.
TEST(SpanishWordStage, DiaeresisFlagIsClearedOnceRead) {
  for (const char* text : {"ping\xFCino", "ag\xFC" "ero", "verg\xFC\x65nza", "b\xFC" "ho", "\xFC"}) {
    WordRun run;
    run.Run(text, false);
    const vlmr::StageCursor& s3 = run.ctx().pool.cursors[vlmr::STAGE_3];
    int us = 0;
    for (const SegmentNode* n = s3.first; n != nullptr; n = n == s3.last ? nullptr : n->next) {
      if (n->Kind() != NodeKind::Phonetic) continue;
      EXPECT_EQ(n->flags & vlmr::NODE_MARK_40, 0u) << text << " symbol " << n->symbol;
      us += n->symbol == 'U';
    }
    EXPECT_EQ(us, 1) << text;  // the U is kept and spoken
  }
}

// The H rule: HU before A, E, O is g; HUI is g only after a phoneme; HI before a vowel is Y.
INSTANTIATE_TEST_SUITE_P(
    SilentH, SpanishWords,
    ::testing::Values(
        WordCase{"huir", "U I r R R r", kNotChecked},
        WordCase{"ahuizote", "A g U I S O T E", kNotChecked},
        WordCase{"hueso", "g U E S O", kNotChecked},
        WordCase{"huaraches", "g U A r A C E S", kNotChecked},
        WordCase{"hierba", "Y E r R R r b A", kNotChecked},
        WordCase{"hijo", "I X O", kNotChecked},
        WordCase{"hoy", "O I", kNotChecked},
        WordCase{"buho", "B U O", kNotChecked},
        WordCase{"bah, no", "B A , N O", kNotChecked}));

// ---------------------------------------------------------------------------------------------
// The user lexicon: every word is offered with its key running from its first to its last
// letter, after the loanword lexicon and before the letter rules.

std::string g_keys;

bool RecordKey(EngineContext& ctx) {
  vlmr::StageCursor& cur = ctx.pool.cursors[vlmr::STAGE_2];
  for (SegmentNode* n = cur.work1; n != nullptr; n = n->next) {
    g_keys += static_cast<char>(n->symbol);
    if (n == cur.work2) break;
  }
  g_keys += '|';
  return false;
}

// Reads every word spelt PAN as K K K (the letters rewritten in place).
bool ReplacePan(EngineContext& ctx) {
  vlmr::StageCursor& cur = ctx.pool.cursors[vlmr::STAGE_2];
  std::string key;
  for (SegmentNode* n = cur.work1; n != nullptr; n = n->next) {
    key += static_cast<char>(n->symbol);
    if (n == cur.work2) break;
  }
  if (key != "PAN") return false;
  for (SegmentNode* n = cur.work1;; n = n->next) {
    n->symbol = 'K';
    n->SetKind(NodeKind::Phonetic);
    if (n == cur.work2) break;
  }
  return true;
}

TEST(SpanishWordStage, UserLexiconSeesEachWordWhole) {
  for (bool bytewise : {false, true}) {
    g_keys.clear();
    vlmr::SetUserLexiconHook(RecordKey);
    WordRun run;
    run.Run("la casa grande, chef y mar.", bytewise);
    vlmr::SetUserLexiconHook(nullptr);
    // CHEF is taken by the loanword lexicon first.
    EXPECT_EQ(g_keys, "LA|CASA|GRANDE|Y|MAR|");
    EXPECT_EQ(Symbols(run.Dump()), "L A K A S A G r A N D E , C E F I M A r R R r .");
  }
}

TEST(SpanishWordStage, UserLexiconReplacesAWord) {
  vlmr::SetUserLexiconHook(ReplacePan);
  WordRun run;
  run.Run("pan y pan", false);
  vlmr::SetUserLexiconHook(nullptr);
  EXPECT_EQ(Symbols(run.Dump()), "K K K I K K K");
  EXPECT_TRUE(run.Stage2Empty());
}

// ---------------------------------------------------------------------------------------------
// Generated texts through stages 1 and 2: nothing stalls, the pool holds, and only Phonetic
// nodes of the Spanish alphabet, boundaries, phrase marks and stress markers reach stage 3.

std::string MixedText(std::mt19937& rng) {
  static const char* const kWords[] = {
      "casa", "guerra", "ping\xFCino", "hielo", "huevo", "conllevar", "examen", "rey", "mar",
      "azul", "a\xF1o", "chef", "handicap", "walkman", "hobby", "ahuizote", "hh", "llll", "rrr",
      "xxx", "qu", "gu", "g\xFC", "desde", "MUY", "Hoy", "y", "h", "c", "r", "x", "q",
  };
  std::uniform_int_distribution<int> pick(0, 99);
  std::string text;
  const int items = 1 + pick(rng) % 30;
  for (int i = 0; i < items; ++i) {
    const int kind = pick(rng);
    if (kind < 40) {
      text += kWords[pick(rng) % static_cast<int>(std::size(kWords))];
    } else if (kind < 55) {
      const int n = 1 + pick(rng) % 12;
      for (int k = 0; k < n; ++k) text += static_cast<char>(pick(rng) < 80 ? 'a' + pick(rng) % 26 : 0xC0 + pick(rng) % 64);
    } else if (kind < 75) {
      text += pick(rng) < 70 ? " " : "   ";
    } else if (kind < 85) {
      text += ",.;:?!()\"'-"[pick(rng) % 12];
    } else if (kind < 90) {
      text += std::to_string(pick(rng) * 37);
    } else if (kind < 94) {
      text += pick(rng) < 50 ? "\x1b[1I KA1SA \"BE&LA%L, 'O2\x1b[0I" : "\x1b[1I";
    } else {
      text += static_cast<char>(1 + pick(rng) * 255 / 100);
    }
  }
  return text;
}

int g_errors = 0;
void CountError(int) { ++g_errors; }

TEST(SpanishWordStageCorpus, GeneratedTextsEndCleanly) {
  std::mt19937 rng(34);
  g_errors = 0;
  vlmr::SetPipelineErrorObserver(CountError);
  size_t phonemes = 0;
  for (int t = 0; t < 1000; ++t) {
    const std::string text = MixedText(rng) + "\x1b[0I";
    for (bool bytewise : {false, true}) {
      if (bytewise && t % 10 != 0) continue;
      WordRun run;
      run.DrainStage3();
      run.Run(text, bytewise);
      EXPECT_TRUE(run.Stage2Empty()) << "text " << t;
      EXPECT_EQ(vlmr::CheckNodePool(run.ctx()), nullptr) << "text " << t;
      const std::string& d = run.Drained();
      for (size_t k = 0; k + 1 < d.size(); k += 2) {
        if (d[k] == 'C') continue;
        const auto s = static_cast<uint8_t>(d[k + 1]);
        EXPECT_EQ(d[k], 'P') << "text " << t << " symbol " << static_cast<int>(s);
        const bool known = es::PhonemeIndex(s) != es::kNoPhoneme || es::HasFeature(s, es::FEA_BOUNDARY) ||
                           es::HasFeature(s, es::FEA_PHRASE_MARK) || s == '"' || s == '1' || s == '2';
        EXPECT_TRUE(known) << "text " << t << " symbol " << static_cast<int>(s);
        phonemes += es::PhonemeIndex(s) != es::kNoPhoneme;
      }
    }
  }
  vlmr::SetPipelineErrorObserver(nullptr);
  EXPECT_EQ(g_errors, 0);
  EXPECT_GT(phonemes, 20000u);
}

// A word cut by a step boundary: stage 1 handed on MAR before the word after it was known; the
// final r waits for it and becomes a tap before a vowel.
TEST(SpanishWordStage, FinalRWaitsForTheNextWord) {
  WordRun run;
  for (char c : std::string("mar ")) vlmr::PutParseChar(run.ctx(), static_cast<uint8_t>(c));
  run.Steps(3);
  run.Run("azul", false);
  EXPECT_EQ(Symbols(run.Dump()), "M A r A S U L");
}

}  // namespace
