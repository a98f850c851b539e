// The Spanish prosody stage, on real text through stages 1 and 2 and on hand-built Phonetic
// nodes: pauses, durations, allophones, pitch, the phoneme collection, explicit prosody and the
// minor breaks of slow speech.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lang/spanish/prosody.h"
#include "lang/spanish/prosody_tables.h"
#include "pipeline/node_pool.h"
#include "prosody_fixture.h"

namespace es_test {
namespace {

using vlmr::NodeKind;

// ---------------------------------------------------------------------------------------------
// Pauses at punctuation.

struct PauseCase {
  int rate;
  const char* nodes;
  uint8_t mark;
  std::vector<uint32_t> pauses;
};

TEST(SpanishProsodyPauses, ByRateLevel) {
  const PauseCase cases[] = {
      // 17 x (100 / 4) / 100 = 4, four times: one piece.
      {16, "&KA*SA,&KA*SA.", ',', {16}},
      // 17 x (1350 / 4) / 100 = 57: 228 frames in pieces of at most 50.
      {0, "&KA*SA,&KA*SA.", ',', {46, 46, 46, 45, 45}},
      // 35 x 25 / 100 = 8: 32 frames, a third first.
      {16, "&KA*SA.", '.', {10, 22}},
      {16, "&KA*SA?", '?', {10, 22}},
      // 35 x 337 / 100 = 117: 468 frames, held to 300; the first piece a third.
      {0, "&KA*SA.", '.', {100, 50, 50, 50, 50}},
      {19, "&KA*SA,&KA*SA.", ',', {5, 5}},
      {19, "&KA*SA.", '.', {5, 5}},
      {25, "&KA*SA.", '.', {5, 5}},
      // A `)` adds nothing above rate level 5; at level 5: 7 x (467 / 4) / 100 = 8, 32 frames.
      {6, "&KA*SA)&KA*SA.", ')', {}},
      {5, "&KA*SA)&KA*SA.", ')', {32}},
      // Other punctuation: 7 x 25 / 100 = 1, 4 frames.
      {16, "&KA*SA!&KA*SA.", '!', {4}},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(std::string(c.nodes) + " at rate level " + std::to_string(c.rate));
    Stage3Run run;
    run.SetRate(c.rate);
    run.Nodes(c.nodes);
    EXPECT_EQ(run.PausesBefore(c.mark), c.pauses);
    for (const OutNode& n : run.Segments()) {
      if (n.IsPause()) {
        EXPECT_EQ(n.second, 2);
      }
    }
    EXPECT_TRUE(run.StagesEmpty());
    EXPECT_EQ(vlmr::CheckNodePool(run.ctx()), nullptr);
  }
}

// Real text gives the same pauses.
TEST(SpanishProsodyPauses, FromText) {
  Stage3Run run;
  run.SetRate(16);
  run.Text("casa, casa.");
  EXPECT_EQ(run.PausesBefore(','), (std::vector<uint32_t>{16}));
  EXPECT_EQ(run.PausesBefore('.'), (std::vector<uint32_t>{10, 22}));
}

// ---------------------------------------------------------------------------------------------
// The phoneme collection of a `Phoneme` run.

TEST(SpanishProsodyCollection, CasaGivesItsSymbolsWithTheStressDigit) {
  StringSink sink;
  Stage3Run run;
  es::SetPhonemeSink(run.ctx(), &sink);
  es::ResetProsodyStage(run.ctx());  // the sink stays
  run.ctx().collectPhonemes = 1;
  run.Text("casa.");
  EXPECT_EQ(sink.text, "&KA1SA.");
  EXPECT_EQ(run.PhonemeSymbols(), "K A S A");
}

TEST(SpanishProsodyCollection, NothingWithoutTheRunFlag) {
  StringSink sink;
  Stage3Run run;
  es::SetPhonemeSink(run.ctx(), &sink);
  run.Text("casa.");
  EXPECT_EQ(sink.text, "");
}

// ---------------------------------------------------------------------------------------------
// Durations.

// The frames of the n-th phoneme segment.
uint32_t FramesOf(const Stage3Run& run, size_t n) {
  const std::vector<OutNode> p = run.Phonemes();
  return n < p.size() ? p[n].value : 0;
}

struct DurationCase {
  const char* nodes;
  size_t phoneme;  // index among the phoneme segments
  int rate;
  uint32_t frames;
};

// At rate level 12 the rate factor is (103 / 2) / 50, which keeps the values below 25 frames;
// at level 0 it is (300 / 2) / 50 = 3.
TEST(SpanishProsodyDurations, Table) {
  const DurationCase cases[] = {
      {"&KASA*,&KA*SA.", 3, 12, 16},       // stressed A before `,`
      {"&KASA*,&KA*SA.", 3, 0, 48},
      {"&PALA*BrA.", 1, 12, 10},           // unstressed A inside the word
      {"&KA*SA.", 3, 12, 12},              // unstressed A at the group's end
      {"&KA*SA.", 1, 12, 14},              // stressed A inside the word
      {"&KA*SA.", 2, 12, 12},              // S before a vowel: 130 x 92 / 100 = 119, 12
      {"&KA*SA.", 2, 0, 36},
      {"&KA*SA.", 0, 0, 36},               // K before a vowel: 12 frames
      {"&ME*S.", 2, 12, 12},               // S before `.`: 130 x 7 / 10 = 91, 9, + 3
      {"&PE*rO.", 2, 0, 2},                // a tap keeps its 2 frames at every rate
      {"&PE*rO.", 2, 25, 2},
      {"&MA*rRRr.", 1, 12, 16},            // the vowel before a final r ends its group
      {"&BUE*NO.", 1, 12, 20},             // a stressed diphthong
      {"&KA*SA&BIE*N.", 5, 12, 16},        // a stressed diphthong i before N: 20 x 8 / 10
  };
  for (const DurationCase& c : cases) {
    SCOPED_TRACE(std::string(c.nodes) + " phoneme " + std::to_string(c.phoneme) + " rate " +
                 std::to_string(c.rate));
    Stage3Run run;
    run.SetRate(c.rate);
    run.Nodes(c.nodes);
    EXPECT_EQ(FramesOf(run, c.phoneme), c.frames) << run.PhonemeSymbols();
  }
}

// No segment is shorter than 2 frames; durations never grow with the rate level.
TEST(SpanishProsodyDurations, NeverGrowWithTheRateLevel) {
  for (int r = 1; r <= es::kMaxRateLevel; ++r) {
    EXPECT_LE(es::DurationRatePercent(r), es::DurationRatePercent(r - 1)) << r;
    EXPECT_LE(es::PauseRatePercent(r), es::PauseRatePercent(r - 1)) << r;
  }
  std::vector<uint32_t> previous;
  for (int r = 0; r <= es::kMaxRateLevel; ++r) {
    Stage3Run run;
    run.SetRate(r);
    run.Text("el perro de san roque, no tiene rabo. \xBFpor qu\xE9?");
    std::vector<uint32_t> frames;
    for (const OutNode& n : run.Segments()) {
      EXPECT_GE(n.value, 2u) << "rate " << r << " symbol " << n.symbol;
      frames.push_back(n.value);
    }
    if (!previous.empty() && previous.size() == frames.size()) {
      for (size_t k = 0; k < frames.size(); ++k) EXPECT_LE(frames[k], previous[k]) << "rate " << r << " segment " << k;
    }
    previous = frames;
  }
}

// Two equal consonants in a row become one segment of at most 55 frames, with the first one's
// pitch; a boundary between two N or two L goes first.
TEST(SpanishProsodyDurations, GeminatesMerge) {
  Stage3Run run;
  run.SetRate(0);
  run.Nodes("&A*SSA.");  // 130 x 7 / 10 -> 9 x 3 = 27, then 12 x 3 = 36: 63, held to 55
  EXPECT_EQ(run.PhonemeSymbols(), "A S A");
  EXPECT_EQ(FramesOf(run, 1), 55u);

  Stage3Run el;
  el.SetRate(12);
  el.Nodes("&EL&LA*dO.");
  EXPECT_EQ(el.PhonemeSymbols(), "E L A d O");
  // The first L, in a word of three syllables: 120 x 84 / 100 = 100, 10 frames; the second,
  // before a vowel: 120 x 56 / 100 = 67, 7 frames.
  EXPECT_EQ(FramesOf(el, 1), 17u);
}

// ---------------------------------------------------------------------------------------------
// Allophones and diphthongs.

struct AllophoneCase {
  const char* text;
  const char* segments;
};

TEST(SpanishProsodyAllophones, Words) {
  const AllophoneCase cases[] = {
      {"un banco.", "U N B A ~ K O"},
      {"tengo.", "T E ~ G O"},
      {"tres.", "T r R r E S"},
      {"bueno.", "B p N O"},
      {"aire.", "a r E"},
      {"d\xED" "a.", "D I A"},
      {"muy bien.", "M q B i N"},
      {"la boca.", "L A B O K A"},
      {"el dedo.", "E L D E d O"},  // a D after `&` stays a stop
      {"alcohol.", "A L K O L"},
      {"leer.", "L E E r R r"},  // the two R of the final r are one geminate
  };
  for (const AllophoneCase& c : cases) {
    Stage3Run run;
    run.Text(c.text);
    EXPECT_EQ(run.PhonemeSymbols(), c.segments) << c.text;
  }
}

// The merged diphthong takes the stress of its stressed part, and with it the marks of the
// stressed syllable.
TEST(SpanishProsodyAllophones, StressedDiphthongs) {
  StringSink sink;
  Stage3Run run;
  run.CollectInto(sink);
  run.Text("bueno.");
  EXPECT_EQ(sink.text, "&Bp1NO.");
  const std::vector<OutNode> p = run.Phonemes();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_NE(p[0].flags & vlmr::NODE_MARK_20, 0u);  // the onset B
  EXPECT_NE(p[1].flags & vlmr::NODE_MARK_20, 0u);
  EXPECT_EQ(p[2].flags & vlmr::NODE_MARK_20, 0u);
  EXPECT_EQ(p[3].flags & vlmr::NODE_MARK_20, 0u);
  for (const OutNode& n : p) EXPECT_EQ(n.flags & vlmr::NODE_STRESS_MASK, 0u);
}

// CIUDAD in phonetic input with the stress on the U (an apostrophe before it): the I before it makes the stressed `k`. The
// allophone rules run on phonetic input only with N bit 0x100.
TEST(SpanishProsodyAllophones, CiudadInPhoneticInput) {
  for (uint32_t nBits : {0x100u, 0u}) {
    StringSink sink;
    Stage3Run run;
    run.SetNBits(nBits);
    run.CollectInto(sink);
    run.Text("\x1b[1ISI'UDAD.\x1b[0I");
    if (nBits != 0) {
      EXPECT_EQ(run.PhonemeSymbols(), "S k d A d");
      EXPECT_NE(sink.text.find("k1"), std::string::npos) << sink.text;
      EXPECT_NE(run.Phonemes().at(1).flags & vlmr::NODE_MARK_20, 0u);
    } else {
      EXPECT_EQ(run.PhonemeSymbols(), "S I U D A D");
      EXPECT_NE(sink.text.find("U1"), std::string::npos) << sink.text;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Pitch.

TEST(SpanishProsodyPitch, QuestionEndsHigherThanStatement) {
  for (const char* words : {"casa", "la casa es grande", "tiene un perro"}) {
    Stage3Run statement;
    statement.Text(std::string(words) + ".");
    Stage3Run question;
    question.Text(std::string(words) + "?");
    const std::vector<OutNode> s = statement.Phonemes();
    const std::vector<OutNode> q = question.Phonemes();
    ASSERT_EQ(s.size(), q.size()) << words;
    // The last stressed vowel: the last segment with the stressed-syllable mark that is a vowel.
    size_t last = s.size();
    for (size_t k = 0; k < s.size(); ++k) {
      if ((s[k].flags & vlmr::NODE_MARK_20) != 0 && es::HasFeature(s[k].symbol, es::FEA_VOWEL)) last = k;
    }
    ASSERT_LT(last, s.size()) << words;
    EXPECT_GT(q[last].second, s[last].second) << words;
  }
}

TEST(SpanishProsodyPitch, StaysInRangeAndFollowsTheVoiceCharacter) {
  const char* text = "\xBF" "D\xF3nde est\xE1 el tel\xE9" "fono? No lo s\xE9, pero la casa es muy grande.";
  // 50-200 Hz up to the 85 Hz voice; a higher voice's range scaled by its pitch / 85, with its
  // movements: the 190 Hz voice speaks within 111-447 Hz and reaches above 200 Hz.
  struct Range {
    int pitch, low, high;
  } ranges[] = {{40, 25, 100}, {85, 25, 100}, {190, 111 / 2, 447 / 2}, {300, 176 / 2, 255}};
  for (const Range& r : ranges) {
    Stage3Run run;
    for (auto& c : run.ctx().pool.cursors) c.pitchHz = r.pitch;
    run.Text(text);
    ASSERT_FALSE(run.Phonemes().empty());
    int highest = 0;
    for (const OutNode& n : run.Phonemes()) {
      EXPECT_GE(n.second, r.low) << r.pitch;
      EXPECT_LE(n.second, r.high) << r.pitch;
      highest = std::max<int>(highest, n.second);
    }
    if (r.pitch > 85) {
      EXPECT_GT(highest, 100) << r.pitch;
    }
  }
  Stage3Run monotone;
  monotone.ctx().character = 2;
  monotone.Text(text);
  for (const OutNode& n : monotone.Phonemes()) {
    EXPECT_EQ(n.second, 85 / 2);
    EXPECT_EQ(n.character, 2);
  }
  Stage3Run whisper;
  whisper.ctx().character = 1;
  whisper.Text(text);
  for (const OutNode& n : whisper.Phonemes()) EXPECT_EQ(n.second, 0);
}

// ---------------------------------------------------------------------------------------------
// Explicit prosody, markers and minor breaks.

// A pause written with 300 frames is held to 50, and takes the pause pitch 50.
TEST(SpanishProsodyMarks, ExplicitPauseIsHeldToFifty) {
  Stage3Run run;
  run.Nodes("&KA*SA [300]&KA*SA.");
  const std::vector<OutNode> s = run.Segments();
  const auto blank = std::find_if(s.begin(), s.end(), [](const OutNode& n) { return n.IsPause() && n.second == 50; });
  ASSERT_NE(blank, s.end());
  EXPECT_EQ(blank->value, 50u);
  // A blank without a length: 7 frames at the rate level's pause percentage (134 at level 13).
  Stage3Run plain;
  plain.Nodes("&KA*SA &KA*SA.");
  const std::vector<OutNode> p = plain.Segments();
  const auto pause = std::find_if(p.begin(), p.end(), [](const OutNode& n) { return n.IsPause() && n.second == 50; });
  ASSERT_NE(pause, p.end());
  EXPECT_EQ(pause->value, 9u);
}

// The stress markers of phonetic input stress the vowel before them and are gone.
TEST(SpanishProsodyMarks, StressMarkers) {
  StringSink sink;
  Stage3Run run;
  run.CollectInto(sink);
  run.Nodes("&KA1SA&PE\"rO&TE2MA.");
  EXPECT_EQ(sink.text, "&KA1SA&PE1rO&TE2MA.");
  for (const OutNode& n : run.Out()) {
    EXPECT_TRUE(n.symbol != '"' && n.symbol != '1' && n.symbol != '2') << n.symbol;
  }
}

// Only a `Q` marker marks the phoneme after it (F0 dip, no release); the diphthong `q` does not.
TEST(SpanishProsodyMarks, QMarkerMarksTheNextPhoneme) {
  Stage3Run run;
  run.Nodes("&FUI*&KA*SA.");
  for (const OutNode& n : run.Phonemes()) EXPECT_EQ(n.flags & vlmr::NODE_MARK_40, 0u) << n.symbol;

  Stage3Run marked;
  marked.Nodes("&KA*QSA.");
  const std::vector<OutNode> p = marked.Phonemes();
  ASSERT_EQ(marked.PhonemeSymbols(), "K A S A");
  EXPECT_EQ(p[1].flags & vlmr::NODE_MARK_40, 0u);
  EXPECT_NE(p[2].flags & vlmr::NODE_MARK_40, 0u);
  EXPECT_EQ(p[3].flags & vlmr::NODE_MARK_40, 0u);
}

// Below a `v` of 9, a `%` after a word that began with `&` gets a `)` when the rate's pattern has
// the bit of the process-wide counter; at the default rate nothing.
TEST(SpanishProsodyMarks, MinorBreaksFollowThePattern) {
  std::string words;
  for (int k = 0; k < 20; ++k) words += "&KA*SA%PE*rO";
  const uint32_t start = es::MinorBreakCount();
  Stage3Run slow;
  slow.Nodes("{v5}" + words + ".");
  std::string got;
  std::string want;
  bool pending = false;
  for (const OutNode& n : slow.Out()) {
    if (n.kind != NodeKind::Phonetic) continue;
    if (n.symbol == ')') pending = true;
    if (n.symbol == '%') {
      got += pending ? '1' : '0';
      pending = false;
    }
  }
  for (uint32_t k = 0; k < 20; ++k) want += ((es::MinorBreakPattern(5) >> ((start + k) % 16)) & 1) ? '1' : '0';
  EXPECT_EQ(got, want);
  EXPECT_EQ(es::MinorBreakCount(), start + 20);
  EXPECT_FALSE(slow.PausesBefore(')').empty());

  Stage3Run normal;
  normal.Nodes(words + ".");
  for (const OutNode& n : normal.Out()) EXPECT_NE(n.symbol, ')');
}

// A `%` after a word begun by `&`, more than five words after the last break, between word
// classes 3 or 4, gets a `,` when the cursor's P setting is 1; the `,` ends the unit and has its
// pause.
TEST(SpanishProsodyMarks, AutomaticComma) {
  std::string words;
  for (int k = 0; k < 6; ++k) words += "&<3>KA*SA";
  for (int p : {1, 0}) {
    Stage3Run run;
    run.SetRate(16);
    for (auto& c : run.ctx().pool.cursors) c.p = p;
    run.Nodes(words + "%<4>PE*rO.");
    const std::vector<uint32_t> pauses = run.PausesBefore(',');
    if (p == 1) {
      EXPECT_EQ(pauses, (std::vector<uint32_t>{16}));
    } else {
      EXPECT_TRUE(pauses.empty());
    }
  }
  // Other word classes get none.
  Stage3Run other;
  other.Nodes("&KA*SA&KA*SA&KA*SA&KA*SA&KA*SA&KA*SA%PE*rO.");
  for (const OutNode& n : other.Out()) EXPECT_NE(n.symbol, ',');
}

// More than 14 non-Phonetic nodes in a row end the unit with a `C` command; an `x` gets a `C`
// after it.
TEST(SpanishProsodyMarks, ForcedUnitEnds) {
  std::string commands;
  for (int k = 0; k < 20; ++k) commands += "{i}";
  Stage3Run run;
  run.Nodes("&KA*SA" + commands + "&KA*SA.");
  std::string order;
  for (const OutNode& n : run.Out()) {
    if (n.kind == NodeKind::Command) order += static_cast<char>(n.symbol);
  }
  EXPECT_EQ(order, std::string(15, 'i') + "C" + std::string(5, 'i'));
  EXPECT_EQ(run.PhonemeSymbols(), "K A S A K A S A");

  Stage3Run x;
  x.Nodes("&KA*SA{x}&KA*SA.");
  order.clear();
  for (const OutNode& n : x.Out()) {
    if (n.kind == NodeKind::Command) order += static_cast<char>(n.symbol);
  }
  EXPECT_EQ(order, "xC");
}

// A `Q` marker with nothing before it becomes a blank, and still marks the phoneme after it.
TEST(SpanishProsodyMarks, LeadingQMarkerBecomesAPause) {
  Stage3Run run;
  run.Nodes("Q&KA*SA.");
  const std::vector<OutNode> s = run.Segments();
  ASSERT_GE(s.size(), 2u);
  EXPECT_TRUE(s[0].IsPause());
  EXPECT_EQ(s[1].symbol, 'K');
  EXPECT_NE(s[1].flags & vlmr::NODE_MARK_40, 0u);
}

// ---------------------------------------------------------------------------------------------
// Whole runs.

// Text fed one byte per step gives the same segments as text fed whole.
TEST(SpanishProsodyRuns, BytewiseEqualsWhole) {
  const char* texts[] = {
      "la casa es grande.",
      "\xBF" "D\xF3nde est\xE1 el tel\xE9" "fono? No lo s\xE9, pero la ciudad es muy bonita.",
      "el perro de san roque no tiene rabo porque ram\xF3n rodr\xEDguez se lo ha cortado",
      "un banco, tres buenos amigos y una guitarra; cuidado con el hielo!",
      "\x1b[1IKA1SA PE\"rO\x1b[0I y nada m\xE1s.",
  };
  for (const char* text : texts) {
    Stage3Run whole;
    whole.Text(text);
    Stage3Run bytewise;
    bytewise.Text(text, true);
    EXPECT_FALSE(whole.Segments().empty()) << text;
    EXPECT_TRUE(whole.Segments() == bytewise.Segments())
        << text << "\n" << whole.PhonemeSymbols() << "\n" << bytewise.PhonemeSymbols();
    EXPECT_TRUE(whole.StagesEmpty()) << text;
    EXPECT_TRUE(bytewise.StagesEmpty()) << text;
  }
}

}  // namespace
}  // namespace es_test
