/*
 * Builds three language modules, one per variant, by copying the stub language and replacing its
 * stage 3, stage 4, ring and reset functions and its tables. Stage 3 turns Phonetic nodes into
 * timed Segments. For such a segment the rules then compute targets, fill one transition per track
 * and draw the tracks into the frame ring. What differs between variants sits in three constant
 * descriptions, reached through the module's frameTracks pointer. The modules are built on first
 * use and stay in place, so engines can keep references to them.
 */
#include "test_language.h"

#include "lang/tracks/arith.h"
#include "lang/tracks/tables.h"
#include "pipeline/control_command.h"
#include "pipeline/engine_context.h"
#include "support/stub_language.h"

namespace tracks::test {

using namespace vlmr;

namespace {

// Zero belongs to no set, since the search stops at the terminator. Being constexpr, the function
// can fill the tables below at compile time.
constexpr bool IsIn(const char* set, uint8_t c) {
  for (; c != 0 && *set != '\0'; ++set) {
    if (static_cast<uint8_t>(*set) == c) return true;
  }
  return false;
}
constexpr bool IsVowel(uint8_t c) { return IsIn("aeiouAEIOU", c); }
constexpr const char* kVoicedConsonants = "bdgjlmnrvwyz";
constexpr const char* kStops = "ptkbdg";
constexpr const char* kClosures = "ptkbdgmn";
constexpr const char* kBreaks = ".,?!]";

struct SymbolTable {
  // Indexed directly by the symbol, so it covers codes 0 to 127. A blank keeps 0, as do other
  // signs outside the letters, digits and break symbols.
  uint8_t bits[128];
  constexpr SymbolTable() : bits{} {
    for (int c = 0; c < 128; ++c) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      const bool digit = c >= '0' && c <= '9';
      if (letter || digit || IsIn(kBreaks, static_cast<uint8_t>(c))) bits[c] = 3;
    }
  }
};
constexpr SymbolTable kPronounceable{};

// The highest plane in use is 4, from code 0x0408. A feature code with a higher plane would write
// past the array, which stops the constexpr tables from compiling.
constexpr int PLANES = 5;
struct FeatureTable {
  uint8_t planes[PLANES * 128];
  constexpr explicit FeatureTable(FeatureCode breakSymbol) : planes{} {
    // The high byte of a code picks the plane and the low byte the bit. TEST_CLOSURE 0x0201 for
    // 'p' (112) sets bit 1 in byte 2 * 128 + 112 = 368. Bits are ORed in because features share
    // planes: 'b' is voiced and a stop, which gives 0x04 | 0x20 = 0x24 in plane 0.
    auto set = [this](FeatureCode f, uint8_t c) { planes[(f >> 8) * 128 + c] |= static_cast<uint8_t>(f & 255); };
    for (int i = 0; i < 128; ++i) {
      const uint8_t c = static_cast<uint8_t>(i);
      if (IsVowel(c)) set(TEST_VOWEL, c);
      if (IsVowel(c) || IsIn(kVoicedConsonants, c)) set(TEST_VOICED, c);
      if (IsIn(kStops, c)) set(TEST_STOP, c);
      if (IsIn(kClosures, c)) set(TEST_CLOSURE, c);
      if (c == ' ' || c == 'h') set(TEST_PAUSE_OR_GLOTTAL, c);
      // The break feature is a parameter because its place differs: plane 4 for German and
      // Italian, but plane 3 for Spanish, next to the pause feature.
      if (IsIn(kBreaks, c)) set(breakSymbol, c);
    }
  }
};
constexpr FeatureTable kFeaturesGermanItalian{TEST_BREAK_GERMAN_ITALIAN};
constexpr FeatureTable kFeaturesSpanish{TEST_BREAK_SPANISH};

constexpr CurveTable kSpanishCurves = MakeCurveTable(144);

// Stage 3: every Phonetic node but a break symbol becomes a timed Segment.
bool TestRunProsodyStage(EngineContext& ctx) {
  StageCursor& c = ctx.Cursor(STAGE_3);
  if (!BeginStage(ctx, c)) return EndStage(ctx);
  for (SegmentNode* n = c.scan; n != nullptr; n = NextNode(ctx, n)) {
    if (n->Kind() == NodeKind::Phonetic && !IsIn(kBreaks, n->symbol)) {
      n->SetKind(NodeKind::Segment);
      n->value = static_cast<uint32_t>(vlmr::test::StubSegmentFrames(n->symbol));
      // Halved to fit a byte; TestTargets doubles it again. 120 Hz travels as 60 and returns as
      // 120, while an odd 85 returns as 84.
      n->second = static_cast<uint8_t>(c.pitchHz / 2);
      n->character = static_cast<uint8_t>(ctx.character);
      n->SetStress(0);
      // The node is reused, so marks from its Phonetic life are cleared before the stress mark is
      // set anew.
      n->flags &= ~(NODE_MARK_20 | NODE_MARK_40);
      if (n->symbol >= 'A' && n->symbol <= 'Z') n->flags |= NODE_MARK_20;
    } else if (n->Kind() == NodeKind::Command) {
      // Commands are applied in scan order, so a pitch or character change reaches the nodes after
      // it and not those already timed.
      ApplyControlCommand(ctx, n);
    }
  }
  c.boundary = nullptr;
  return EndStage(ctx);
}

void RunRules(EngineContext& ctx, bool prepare) {
  TrackState& S = StateOf(ctx);
  const TrackLanguage& lang = LanguageOf(ctx);
  const SegmentNode* cur = CurrentSegment(ctx);
  const SegmentNode* prev = PreviousSegment(ctx);
  if (S.afterCommandFrames) {
    // Starts normally lie the lead before the ends, which lets a segment redraw the tail of the
    // one before. After command frames that overlap is dropped, once, by moving the starts up to
    // the ends.
    for (int k = 0; k < TRACKS; ++k) S.trackStart[k] = S.trackEnd[k];
    S.afterCommandFrames = 0;
  }
  int32_t targets[TRACKS];
  TestTargets(cur->symbol, cur->second, lang.trackDefaults, targets);
  const int32_t frames = static_cast<int32_t>(cur->value);
  for (int k = 0; k < TRACKS; ++k) {
    TrackTransition& t = S.transitions[k];
    // Relies on the formant and bandwidth tracks being numbered without a gap from P_F1 to P_B3.
    const bool formant = k >= P_F1 && k <= P_B3;
    t.shape = 7;
    t.backwardTCon = 3;
    t.forwardTCon = formant ? 6 : 2;
    t.frameCount = frames;
    // Formants meet halfway at the boundary: from 400 to a target of 700 they pass 550. The other
    // tracks hold their current value up to it and change afterwards.
    t.backwardTarget = formant ? (S.currentValue[k] + targets[k]) / 2 : S.currentValue[k];
    t.startValue = S.currentValue[k];
    t.endTarget = targets[k];
  }
  if (prepare) PrepareTransitions(ctx);
  // Applies where voicing stops, as from 'a' to 't'. A digit counts as well, since it has no
  // voiced bit. The rule values are set before the call because it receives nothing but the
  // context.
  if (!HasFeature(ctx, cur, lang.voiced) && HasFeature(ctx, prev, lang.voiced)) {
    S.rules.onsetFrames = 2;
    S.rules.aspirationTarget = 30;
    ShapeVoicelessOnset(ctx);
  }
  // Drawing comes last, so that it sees the transitions after both preparation and onset shaping.
  for (int k = 0; k < TRACKS; ++k) DrawTrack(ctx, k);
}

void RunRulesWithPreparation(EngineContext& ctx) { RunRules(ctx, true); }
void RunRulesWithoutPreparation(EngineContext& ctx) { RunRules(ctx, false); }

// The fields are positional, so a new one must be added at the same place in all three
// descriptions. Neighbouring flags would swap without a compile error. The 12 and 10 are the
// prefilled frames and the hold mark expected after a reset.
constexpr TrackLanguage kGerman{
    RunRulesWithPreparation, TrackDefaults, &TransitionCurveTable,
    12, 10, 19,
    /*releaseFarAhead=*/true, /*pausesBeforeFrameCommand=*/false, /*keepHoldMarkOnSegment=*/true,
    /*wideToneBandwidths=*/true, /*reportBandwidthTargets=*/false, /*shapeOneBlendsBackward=*/false,
    " sf", "tk",
    /*lengtheningSkipsMark40=*/false, /*lengtheningSkipsPauses=*/true,
    TEST_VOWEL, TEST_VOICED, TEST_STOP, TEST_CLOSURE, TEST_PAUSE_OR_GLOTTAL, TEST_BREAK_GERMAN_ITALIAN};

constexpr TrackLanguage kItalian{
    RunRulesWithPreparation, TrackDefaultsItalian, &TransitionCurveTable,
    22, -1, 20,
    false, true, false,
    false, true, false,
    nullptr, nullptr,
    true, false,
    TEST_VOWEL, TEST_VOICED, TEST_STOP, TEST_CLOSURE, TEST_PAUSE_OR_GLOTTAL, TEST_BREAK_GERMAN_ITALIAN};

constexpr TrackLanguage kSpanish{
    RunRulesWithoutPreparation, TrackDefaults, &kSpanishCurves,
    12, -1, 19,
    false, true, false,
    true, true, true,
    nullptr, nullptr,
    false, false,
    TEST_VOWEL, TEST_VOICED, TEST_STOP, TEST_CLOSURE, TEST_PAUSE_OR_GLOTTAL, TEST_BREAK_SPANISH};

SynthData MakeSynth() {
  // Works on a copy, so the stub language's own data keeps its neutral frame.
  SynthData d = *vlmr::test::StubLanguage().synth;
  d.neutralFrame = NeutralFrame;
  return d;
}

LanguageModule MakeModule(Variant v) {
  LanguageModule m = vlmr::test::StubLanguage();
  m.RunProsodyStage = TestRunProsodyStage;
  m.RunSynthesisByRule = RunSynthesisByRule;
  m.FrameRingControl = FrameRingControl;
  m.ResetTrackState = ResetTrackState;
  m.ResetFrameRings = ResetFrameRings;
  m.PronounceableSymbols = kPronounceable.bits;
  m.PhoneticFeatureTable = v == Variant::Spanish ? kFeaturesSpanish.planes : kFeaturesGermanItalian.planes;
  m.phoneticFeaturePlanes = PLANES;
  // Static because the modules keep a pointer to it; one copy serves all three.
  static const SynthData synth = MakeSynth();
  m.synth = &synth;
  m.frameTracks = &TestDescription(v);
  return m;
}

}  // namespace

const char* VariantName(Variant v) {
  switch (v) {
    case Variant::German: return "German";
    case Variant::Italian: return "Italian";
    case Variant::Spanish: return "Spanish";
  }
  return "?";
}

const TrackLanguage& TestDescription(Variant v) {
  switch (v) {
    case Variant::Italian: return kItalian;
    case Variant::Spanish: return kSpanish;
    default: return kGerman;
  }
}

const LanguageModule& TestLanguage(Variant v) {
  // The order must match the enum, whose value is the index. There is no fallback as in
  // TestDescription, so v has to be one of the three variants.
  static const LanguageModule modules[3] = {MakeModule(Variant::German), MakeModule(Variant::Italian),
                                            MakeModule(Variant::Spanish)};
  return modules[static_cast<int>(v)];
}

void TestTargets(uint8_t symbol, uint8_t second, const uint8_t* defaults, int32_t* t) {
  // All tracks start from the defaults and the branches below overwrite some of them. Voiceless
  // stops, digits and blanks match no branch and keep the defaults apart from P_F0.
  for (int k = 0; k < TRACKS; ++k) t[k] = TrackByteToUnit(k, defaults[k]);
  t[P_F0] = second * 2;
  auto formants = [t](int32_t f1, int32_t f2, int32_t f3) {
    t[P_F1] = f1;
    t[P_F2] = f2;
    t[P_F3] = f3;
  };
  switch (symbol | 0x20) {  // upper-case vowels as lower-case ones
    case 'a': formants(700, 1220, 2500); break;
    case 'e': formants(450, 1900, 2550); break;
    case 'i': formants(290, 2250, 2900); break;
    case 'o': formants(480, 860, 2450); break;
    case 'u': formants(320, 780, 2250); break;
    default: break;
  }
  if (IsVowel(symbol)) {
    t[P_AV] = 56;
    t[P_B1] = 80;
    t[P_B2] = 100;
    t[P_B3] = 160;
    return;
  }
  // From here the symbol is compared as it is, without folding case, so an upper-case consonant
  // keeps the defaults.
  if (IsIn("lrwyj", symbol)) {
    t[P_AV] = 50;
    formants(340, symbol == 'l' ? 1100 : 1300, 2500);
  } else if (IsIn("mn", symbol)) {
    t[P_AV] = 46;
    t[P_FN] = 260;
    formants(280, symbol == 'm' ? 1000 : 1500, 2400);
  } else if (IsIn("bdg", symbol)) {
    t[P_AV] = 36;
    formants(250, symbol == 'b' ? 900 : (symbol == 'd' ? 1600 : 1800), 2400);
  } else if (IsIn("vz", symbol)) {
    t[P_AV] = 40;
    t[P_AF] = 45;
    formants(300, 1500, 2600);
  } else if (IsIn("fscqx", symbol)) {
    t[P_AF] = 55;
    t[P_A6] = symbol == 's' ? 70 : 50;
    formants(400, 1600, 2700);
  } else if (symbol == 'h') {
    t[P_AH] = 40;
  }
}

}  // namespace tracks::test
