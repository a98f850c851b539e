// German stage 3 on hand-built Phonetic nodes: pauses, phrase cuts, pitch, durations, geminates,
// the phoneme collection and minor breaks.
#include "lang/german/prosody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/german/durations.h"
#include "prosody_fixture.h"

namespace {

using de_test::GermanProsody;
using de_test::StringSink;
using vlmr::NodeKind;
using vlmr::SegmentNode;

// ---------------------------------------------------------------------------------------------
// Punctuation pauses.

struct PauseCase {
  char punct;
  int rate;
  std::vector<uint32_t> frames;
};

class PunctuationPause : public GermanProsody, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PunctuationPause, PausesInFrontOfThePunctuation) {
  const PauseCase& c = GetParam();
  SetRate(c.rate);
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed(std::string("&BA'") + c.punct + "&BA'.");
  Run();
  EXPECT_EQ(PausesBefore(nodes[3]), c.frames);
  for (SegmentNode* n = nodes[3]->prev; n->Kind() == NodeKind::Segment && n->symbol == ' '; n = n->prev)
    EXPECT_EQ(n->second, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, PunctuationPause,
    ::testing::Values(PauseCase{'.', 13, {10, 20}}, PauseCase{'?', 13, {10, 20}}, PauseCase{',', 13, {15}},
                      PauseCase{'!', 13, {10}}, PauseCase{')', 13, {}}, PauseCase{')', 6, {}},
                      PauseCase{')', 5, {10}}, PauseCase{'.', 18, {10, 20}},
                      PauseCase{'.', 20, {5, 5}}, PauseCase{'?', 19, {5, 5}}, PauseCase{',', 20, {5, 5}},
                      PauseCase{'!', 25, {5, 5}}, PauseCase{')', 20, {}}));

TEST_F(GermanProsody, MinorBreakGetsNoPause) {
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA']&BA'.");
  Run();
  EXPECT_TRUE(PausesBefore(nodes[3]).empty());
  EXPECT_EQ(nodes[3]->Kind(), NodeKind::Phonetic);
}

// ---------------------------------------------------------------------------------------------
// Pauses written in the text.

struct ExplicitPauseCase {
  uint32_t value;
  uint32_t flags;
  std::vector<uint32_t> frames;
};

class ExplicitPause : public GermanProsody, public ::testing::WithParamInterface<ExplicitPauseCase> {};

TEST_P(ExplicitPause, SplitIntoPiecesOfAtMostHundredFrames) {
  const ExplicitPauseCase& c = GetParam();
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA' BA'.");
  nodes[3]->value = c.value;
  nodes[3]->flags |= c.flags;
  Run();
  std::vector<uint32_t> pauses = PausesBefore(nodes[4]);
  EXPECT_EQ(pauses, c.frames);
  for (SegmentNode* n = nodes[4]->prev; n->Kind() == NodeKind::Segment && n->symbol == ' '; n = n->prev)
    EXPECT_EQ(n->second, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ExplicitPause,
    ::testing::Values(ExplicitPauseCase{250, 0, {100, 100, 50}}, ExplicitPauseCase{30, 0, {30}},
                      ExplicitPauseCase{100, 0, {100}}, ExplicitPauseCase{101, 0, {100, 1}},
                      ExplicitPauseCase{0, 0, {1}},
                      // A pause put for a glottal stop lasts one frame whatever it holds.
                      ExplicitPauseCase{250, vlmr::NODE_MARK_40, {1}}));

TEST_F(GermanProsody, LongPauseWithFewNodesFreeStaysOnePiece) {
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA' BA'.");
  nodes[3]->value = 250;
  // Take all but three free nodes away.
  std::vector<SegmentNode*> held;
  while (ctx().pool.freeCount > 3) held.push_back(vlmr::AllocNode(ctx(), nodes.back(), vlmr::NODE_AFTER, NodeKind::Command, 'Z'));
  Run();
  EXPECT_EQ(nodes[3]->Kind(), NodeKind::Segment);
  EXPECT_EQ(nodes[3]->value, 100u);
}

// ---------------------------------------------------------------------------------------------
// Phrase cuts.

TEST_F(GermanProsody, PhraseOfMoreThan240SymbolsIsCutAtItsLastWordEnd) {
  FrameRingStarted();
  std::string text;
  for (int i = 0; i < 70; ++i) text += "&BAT";  // 280 symbols, no punctuation
  text += ".";
  std::vector<SegmentNode*> nodes = Feed(text);
  vlmr::BeginStage(ctx(), cursor3());
  EXPECT_EQ(de::CutPhrase(ctx()), de::PHRASE_CUT);
  // The 240th symbol is the T of the 60th word: the phrase ends with the 59th word.
  EXPECT_EQ(cursor3().firstMasked, nodes[235]);
  EXPECT_EQ(nodes[236]->symbol, '&');
  vlmr::EndStage(ctx());
  Run();
  std::string expected;
  for (int i = 0; i < 70; ++i) expected += "BAT";
  std::string segments = SegmentSymbols();
  segments.erase(std::remove(segments.begin(), segments.end(), ' '), segments.end());
  EXPECT_EQ(segments, expected);
}

TEST_F(GermanProsody, SentenceEndEndsThePhrase) {
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA'T?&BA'T.");
  vlmr::BeginStage(ctx(), cursor3());
  EXPECT_EQ(de::CutPhrase(ctx()), de::PHRASE_SENTENCE_END);
  EXPECT_EQ(cursor3().firstMasked, nodes[4]);
  vlmr::EndStage(ctx());
}

TEST_F(GermanProsody, CommaEndsThePhraseOnlyInCommaPauseMode) {
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA'T,&BA'T.");
  vlmr::BeginStage(ctx(), cursor3());
  EXPECT_EQ(de::CutPhrase(ctx()), de::PHRASE_SENTENCE_END);
  vlmr::EndStage(ctx());

  de::ResetProsodyStage(ctx());
  de::GetProsodyState(ctx()).commaPauseMode = 1;
  cursor3().boundary = cursor3().scan = cursor3().firstMasked = nodes[0];
  vlmr::BeginStage(ctx(), cursor3());
  EXPECT_EQ(de::CutPhrase(ctx()), de::PHRASE_COMMA);
  EXPECT_EQ(cursor3().firstMasked, nodes[4]);
  vlmr::EndStage(ctx());
}

// ---------------------------------------------------------------------------------------------
// Pitch.

TEST_F(GermanProsody, StatementFallsUnderBase) {
  FrameRingStarted();
  Feed("&LA'MA.");
  Run();
  std::vector<SegmentNode*> v = VoicedSegments();
  ASSERT_EQ(v.size(), 4u);
  // Declination from base + 30; the accent (+30, 145 Hz) starts the fall, which ends 20 Hz
  // under an 85 Hz base and as far in semitones under a higher one: 100 - 20 x 100 / 85 = 77 Hz,
  // 68 Hz under the accent. The fall counts its shape from the accented A on (28 for three
  // voiced segments, the step 68 x 256 / 28 = 621), so that the A is already on its way down:
  // 20/28 and 10/28 of the 68 Hz over 77 Hz.
  EXPECT_EQ(v[0]->second, 130 / 2);
  EXPECT_EQ(v[1]->second, 125 / 2);
  EXPECT_EQ(v[2]->second, 101 / 2);
  EXPECT_EQ(v[3]->second, 77 / 2);
}

TEST_F(GermanProsody, QuestionRisesOverItsLastVoicedSegments) {
  FrameRingStarted();
  Feed("&LA'MA?");
  Run();
  std::vector<SegmentNode*> v = VoicedSegments();
  ASSERT_EQ(v.size(), 4u);
  // A question's rise is three quarters of the 100 Hz base, 75 Hz; it sets in on the voiced
  // onset L of the accented A and spreads by the shape 10, 20, 28, 32 over the four voiced
  // segments (the step 75 x 256 / 32 = 600): + 23, + 46, + 65 and the full + 75 on the
  // declining line 130, 115, 115, 100.
  EXPECT_EQ(v[0]->second, 153 / 2);
  EXPECT_EQ(v[1]->second, 161 / 2);
  EXPECT_EQ(v[2]->second, 180 / 2);
  EXPECT_EQ(v[3]->second, 175 / 2);
}

TEST_F(GermanProsody, WhisperAndMonotone) {
  FrameRingStarted();
  ctx().character = 1;
  Feed("&LA'MA.");
  Run();
  for (SegmentNode* n : VoicedSegments()) {
    EXPECT_EQ(n->second, 0);
    EXPECT_EQ(n->character, 1);
  }
}

TEST_F(GermanProsody, MonotoneKeepsTheBasePitch) {
  FrameRingStarted();
  ctx().character = 2;
  Feed("&LA'MA?");
  Run();
  for (SegmentNode* n : VoicedSegments()) EXPECT_EQ(n->second, 50);
}

TEST_F(GermanProsody, PitchStaysWithinItsLimits) {
  FrameRingStarted();
  SetPitch(390);
  Feed("&LA\"MA!");
  Run();
  for (SegmentNode* n : VoicedSegments()) {
    EXPECT_LE(n->second, 200);
    EXPECT_GE(n->second, 25);
  }
}

// ---------------------------------------------------------------------------------------------
// Durations.

struct DurationCase {
  const char* text;
  int index;  // of the node measured
  int rate;
  uint32_t frames;
};

class SegmentDuration : public GermanProsody, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(SegmentDuration, FramesOfThePercentageModel) {
  const DurationCase& c = GetParam();
  SetRate(c.rate);
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed(c.text);
  Run();
  EXPECT_EQ(nodes[c.index]->Kind(), NodeKind::Segment);
  EXPECT_EQ(nodes[c.index]->value, c.frames);
}

// `a`: 250 ms inherent, 10 ms minimum. Accented and neither phrase- nor word-final: 85 x 85,
// and 125 for a stressed tense vowel -> P = 90; rate 13 (60 %) -> 54 -> (10 + 240 x 54 / 100 + 9)
// / 10 = 14; rate 6 (100 %) -> 23. After a voiceless stop and before a stop: x 140 -> P = 125;
// rate 13 -> 75 -> 19, and the 2 frames of the stop's aspiration over an open vowel -> 21.
// Phrase-final before `.`: 125 x 115 (long, accented, before a pause) x 120 (before punctuation)
// -> 172; rate 13 -> 103 -> 26.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentDuration,
    ::testing::Values(DurationCase{"&Ha'T@N&BA'.", 2, 13, 14}, DurationCase{"&Ha'T@N&BA'.", 2, 6, 23},
                      DurationCase{"&Ta'T@N&BA'.", 2, 13, 21}, DurationCase{"&Ha'.", 2, 13, 26},
                      // Rate 0 (175 %): P = 90 -> 157 -> (10 + 376 + 9) / 10 = 39.
                      DurationCase{"&Ha'T@N&BA'.", 2, 0, 39},
                      // Rate 25 (26 %): 90 -> 23 -> (10 + 55 + 9) / 10 = 7.
                      DurationCase{"&Ha'T@N&BA'.", 2, 25, 7},
                      // `L` (60/10 ms) at rate 0 (175 %): after `P` 75 -> 131 -> 8; after another
                      // stop 50 -> 87 -> 6; after a vowel 100 -> 175 -> 10.
                      DurationCase{"&BA'PL@N&BA'.", 4, 0, 8}, DurationCase{"&BA'BL@N&BA'.", 4, 0, 6},
                      DurationCase{"&BA'AL@N&BA'.", 4, 0, 10},
                      // `N` after `K`: 230 -> 138 -> (10 + 69 + 9) / 10 = 8.
                      DurationCase{"&BA'KN@&BA'.", 4, 13, 8},
                      // `N` before a word boundary: 200 -> 120 -> 7.
                      DurationCase{"&BA'N&BA'.", 3, 13, 7},
                      // `S` (150/20 ms) before punctuation: 130 -> 78 -> (20 + 101 + 9) / 10 = 13.
                      DurationCase{"&BA'S.", 3, 13, 13},
                      // The first half of an emphasised `a`: 85 x 85, stressed tense 125, long
                      // word 95, word-initial 105, next to stress 3 70 -> 62 -> 37 -> (10 + 88
                      // + 9) / 10 = 10.
                      DurationCase{"&Ba\"T.", 2, 13, 10},
                      // A voiceless stop (`T` 170/10 ms) at rate 13 (60 %): after a vowel 100 ->
                      // 60 -> (10 + 96 + 9) / 10 = 11; in a cluster after a fricative (Stadt,
                      // Nacht) 60 -> 36 -> 7, after a stop (Akte) also 7; after a nasal (Ente)
                      // 80 -> 48 -> 9; before a closure that takes its release (mit dem) 70 -> 42
                      // -> 8; after a fricative and before a closure 60 x 70 -> 42 -> 25 -> 5.
                      DurationCase{"&MI'Ta'.", 3, 13, 11}, DurationCase{"&sTa'T.", 2, 13, 7},
                      DurationCase{"&A'XTa.", 3, 13, 7}, DurationCase{"&A'KTa.", 3, 13, 7},
                      DurationCase{"&E'NTa.", 3, 13, 9}, DurationCase{"&MI'T&De'M.", 3, 13, 8},
                      DurationCase{"&I'sT&Da'.", 3, 13, 5},
                      // `K` and `G` are released into `N` (Knie): no shortening, 11 frames.
                      DurationCase{"&KNi'.", 1, 13, 11}));

TEST_F(GermanProsody, EveryPhonemeBecomesASegmentOfAtLeastOneFrame) {
  FrameRingStarted();
  std::string text;
  for (int s = 0; s < 128; ++s) {
    if (s == ' ' || !de::HasSymbolFeature(static_cast<uint8_t>(s), de::FEA_PHONEME)) continue;
    text += "&";
    text += static_cast<char>(s);
    text += "A'";
  }
  text += ".";
  Feed(text);
  Run();
  for (SegmentNode* n : Used()) {
    if (n->Kind() != NodeKind::Segment) continue;
    EXPECT_GE(n->value, 1u) << n->symbol;
    EXPECT_LE(n->value, 55u) << n->symbol;
  }
}

TEST_F(GermanProsody, GeminateStopsAtFiftyFiveFrames) {
  SetRate(0);
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA'T&TA'.");
  nodes[3]->value = 50;  // an explicit length written in the text
  Run();
  EXPECT_EQ(SegmentSymbols(), "BATA  ");
  EXPECT_EQ(nodes[5]->Kind(), NodeKind::Segment);
  EXPECT_EQ(nodes[5]->value, 55u);
}

struct GeminateCase {
  const char* text;
  const char* segments;
};

class Geminate : public GermanProsody, public ::testing::WithParamInterface<GeminateCase> {};

TEST_P(Geminate, RepeatedConsonantIsOneSegment) {
  FrameRingStarted();
  Feed(GetParam().text);
  Run();
  EXPECT_EQ(SegmentSymbols(), GetParam().segments);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Geminate,
    ::testing::Values(GeminateCase{"&HA'S&SA'.", "HASA  "}, GeminateCase{"&HA'S&sA'.", "HAsA  "},
                      GeminateCase{"&HA'Z&SA'.", "HASA  "}, GeminateCase{"&HA'V&FA'.", "HAFA  "},
                      GeminateCase{"&HA'B&PA'.", "HAPA  "},
                      // Not a pair: voiced after voiceless, and nasals.
                      GeminateCase{"&HA'S&ZA'.", "HASZA  "}, GeminateCase{"&HA'N&NA'.", "HANNA  "},
                      // Not after a pause.
                      GeminateCase{"&HA' &SA'.", "HA SA  "}));

// ---------------------------------------------------------------------------------------------
// Phoneme collection and stress-3 doubling.

struct CollectCase {
  std::string text;
  bool collecting;
  std::string collected;
  std::string segments;
};

class Collection : public GermanProsody, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(Collection, PhonemesWithStressBoundariesAndSentenceMarks) {
  const CollectCase& c = GetParam();
  FrameRingStarted();
  StringSink sink;
  de::SetPhonemeSink(ctx(), &sink);
  ctx().collectPhonemes = c.collecting ? 1 : 0;
  Feed(c.text);
  Run();
  EXPECT_EQ(sink.text, c.collected);
  if (!c.segments.empty()) {
    EXPECT_EQ(SegmentSymbols(), c.segments);
  }
}

std::string LongPhrase() {
  std::string text;
  for (int i = 0; i < 70; ++i) text += "&BAT";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Collection,
    ::testing::Values(
        // "Haus."
        CollectCase{"&Hf'S.", true, "&Hf1S.", "HfS  "},
        // A secondary stress gives 2; the morpheme boundary is not collected.
        CollectCase{"&Ha'[Ff`@N?", true, "&Ha1Ff2@N?", "HaFf@N  "},
        CollectCase{"&Hf'S.", false, "", "HfS  "},
        // A phrase cut by its length: every phoneme once.
        CollectCase{LongPhrase() + ".", true, LongPhrase() + ".", ""},
        // An emphasised diphthong is split into its two vowels.
        CollectCase{"&Hf\"S.", true, "&HA1U1S.", "HAUS  "}));

TEST_F(GermanProsody, EmphasisedVowelIsDoubled) {
  FrameRingStarted();
  Feed("&Ba\"T.");
  Run();
  EXPECT_EQ(SegmentSymbols(), "BaaT  ");
  for (SegmentNode* n : Used()) {
    if (n->Kind() == NodeKind::Segment && n->symbol == 'a') {
      EXPECT_EQ(n->Stress(), 3);
    }
  }
}

TEST_F(GermanProsody, TertiaryMarkIsTakenIntoItsVowel) {
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA3T&BA'.");
  Run();
  EXPECT_EQ(AllSymbols().find('3'), std::string::npos);
  EXPECT_NE(nodes[2]->flags & vlmr::NODE_MARK_20, 0u);
}

TEST_F(GermanProsody, TertiaryMarkAtTheEndOfAPhrase) {
  FrameRingStarted();
  std::string text;
  for (int i = 0; i < 59; ++i) text += "&BAT";
  text += "&BA3";  // symbols 237-240: the cut lands on the mark
  text += "&BAT.";
  Feed(text);
  Run();
  EXPECT_EQ(AllSymbols().find('3'), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Minor breaks by word class.

struct BreakCase {
  std::vector<int> classes;  // word class of each word
  std::string expected;      // the words as letters, `]` where a break goes
};

class MinorBreaks : public GermanProsody, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(MinorBreaks, BreaksGoBeforeWordsByClass) {
  const BreakCase& c = GetParam();
  FrameRingStarted();
  std::string text;
  for (size_t i = 0; i < c.classes.size(); ++i) text += "&BA'";
  text += ".";
  std::vector<SegmentNode*> nodes = Feed(text);
  for (size_t i = 0; i < c.classes.size(); ++i) nodes[3 * i]->second = static_cast<uint8_t>(c.classes[i]);
  vlmr::BeginStage(ctx(), cursor3());
  const int32_t t = de::CutPhrase(ctx());
  de::BreakLongPhrases(ctx(), t);
  vlmr::EndStage(ctx());
  std::string words;
  for (SegmentNode* n : Used()) {
    if (n->symbol == '&') words += 'w';
    if (n->symbol == ']') words += ']';
  }
  EXPECT_EQ(words, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, MinorBreaks,
    ::testing::Values(
        // A capitalised word before an article: a break before the article.
        BreakCase{{0, 10, 1, 0}, "ww]ww"},
        // Nothing when the pair is the last one.
        BreakCase{{0, 0, 10, 1}, "wwww"},
        // A capitalised word after class 7-9 breaks at any place, the last one too.
        BreakCase{{0, 0, 8, 10}, "www]w"},
        // No classes: no breaks.
        BreakCase{{0, 0, 0, 0, 0, 0}, "wwwwww"},
        // A class-9 word at the end after class 5 is remembered and taken when it lies three
        // or more words after the break found (the words before it get their own breaks).
        BreakCase{{0, 10, 1, 0, 0, 5, 9}, "ww]wwww]w"}, BreakCase{{0, 10, 1, 0, 5, 9}, "ww]www]w"},
        BreakCase{{0, 0, 10, 1, 5, 9}, "www]www"},
        // Before the main break: after a capitalised word, classes 1-3 and 5-9 take a break too
        // (from the third word on).
        BreakCase{{0, 10, 2, 0, 10, 1, 0}, "ww]www]ww"}));

// ---------------------------------------------------------------------------------------------
// Slow speech and stepping.

TEST_F(GermanProsody, SlowSpeechPutsShortPausesBetweenWords) {
  SetRate(0);
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA'%BA'.");
  Run();
  // The counter's first step reads bit 1 of 0xBF7F: a `)` with its 10-frame pause.
  EXPECT_EQ(AllSymbols(), "&BA )%BA  .");
  EXPECT_EQ(PausesBefore(nodes[3]->prev), (std::vector<uint32_t>{10}));
}

TEST_F(GermanProsody, NoShortPausesAtTheNormalRate) {
  FrameRingStarted();
  Feed("&BA'%BA'.");
  Run();
  EXPECT_EQ(AllSymbols(), "&BA%BA  .");
}

TEST_F(GermanProsody, EarlyStopWhileTheFrameRingIsNearlyEmpty) {
  Feed("&BA'T@N&BA'.");
  // Nothing written yet: the third step of a run stops it, after the boundary and the B.
  EXPECT_TRUE(de::RunProsodyStage(ctx()));
  EXPECT_EQ(SegmentSymbols(), "B");
  // 33 frames beyond the lead: no early stop.
  tracks::StateOf(ctx()).writtenFrame = 45;
  EXPECT_TRUE(de::RunProsodyStage(ctx()));
  EXPECT_EQ(SegmentSymbols(), "BAT@NBA  ");
}

TEST_F(GermanProsody, CommaReleaseClearsTheStressOfPauses) {
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&BA' BA',&BA'.");
  nodes[3]->SetStress(2);
  vlmr::BeginStage(ctx(), cursor3());
  vlmr::EndStage(ctx());
  // The first run stops right after the comma; what comes before it is handed on.
  int runs = 0;
  while (runs < 10 && cursor3().boundary != nodes[6]) {
    de::RunProsodyStage(ctx());
    ++runs;
  }
  EXPECT_EQ(cursor3().boundary, nodes[6]);
  EXPECT_EQ(nodes[3]->Kind(), NodeKind::Segment);
  EXPECT_EQ(nodes[3]->Stress(), 0);
  Run();
  EXPECT_EQ(SegmentSymbols(), "BA BA BA  ");
}

TEST_F(GermanProsody, ResetSetsTheBackEndLead) {
  tracks::StateOf(ctx()).lead = 2;
  de::ResetProsodyStage(ctx());
  EXPECT_EQ(tracks::StateOf(ctx()).lead, 12);
  EXPECT_EQ(de::GetProsodyState(ctx()).phraseType, de::PHRASE_SENTENCE_END);
  EXPECT_EQ(de::GetProsodyState(ctx()).vowelBudget, 180);
  EXPECT_EQ(cursor3().kindMask, vlmr::STAGE3_KIND_MASK);
}

// ---------------------------------------------------------------------------------------------
// Unstressed tense vowels.

struct TenseVowelCase {
  const char* text;  // a word with an unstressed tense vowel, written `#`
  char tense;
  char lax;
};

class UnstressedTenseVowel : public GermanProsody, public ::testing::WithParamInterface<TenseVowelCase> {
 protected:
  // Frames of the vowel written `#` with `vowel` put there, in a fresh stage.
  uint32_t FramesOf(char vowel) {
    SetUp();
    FrameRingStarted();
    std::string text = GetParam().text;
    const size_t at = text.find('#');
    text[at] = vowel;
    size_t node = 0;
    for (size_t i = 0; i < at; ++i) node += std::string("'\"`").find(text[i]) == std::string::npos ? 1 : 0;
    const std::vector<SegmentNode*> nodes = Feed(text);
    Run();
    return nodes[node]->value;
  }
};

// Before the word's stress (Musik, Moment, Telefon) or at the word's end after it (Auto, Kino),
// a tense vowel keeps its quality but is said about as long as its lax partner.
TEST_P(UnstressedTenseVowel, LastsAboutAsLongAsItsLaxPartner) {
  const uint32_t lax = FramesOf(GetParam().lax);
  const uint32_t tense = FramesOf(GetParam().tense);
  EXPECT_LE(tense, lax + 1) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Words, UnstressedTenseVowel,
    ::testing::Values(TenseVowelCase{"&M#Zi'K.", 'u', 'U'},    // Musik
                      TenseVowelCase{"&F#Zi'K.", 'y', 'Y'},    // Physik
                      TenseVowelCase{"&M#ME'NT.", 'o', 'O'},   // Moment
                      TenseVowelCase{"&T#LeFo'N.", 'e', 'E'},  // Telefon, the first e
                      TenseVowelCase{"&TeL#Fo'N.", 'e', 'E'},  // Telefon, the second e
                      TenseVowelCase{"&P#LiTi'K.", 'o', 'O'},  // Politik
                      TenseVowelCase{"&T#Ma'T@.", 'o', 'O'},   // Tomate
                      TenseVowelCase{"&B#Ro'.", 'y', 'Y'},     // Büro
                      TenseVowelCase{"&M#Ny'.", 'e', 'E'},     // Menü
                      TenseVowelCase{"&f'T#.", 'o', 'O'},      // Auto
                      TenseVowelCase{"&Ki'N#.", 'o', 'O'},     // Kino
                      TenseVowelCase{"&Zo'F#.", 'a', 'A'}));   // Sofa

// With the stress, a tense vowel stays longer than its lax partner (Musik: the i).
TEST_F(GermanProsody, StressedTenseVowelOutlastsItsLaxPartner) {
  FrameRingStarted();
  std::vector<SegmentNode*> nodes = Feed("&MuZi'K.");
  Run();
  const uint32_t tense = nodes[4]->value;
  SetUp();
  FrameRingStarted();
  nodes = Feed("&MuZI'K.");
  Run();
  EXPECT_GT(tense, nodes[4]->value + 2);
}

}  // namespace
