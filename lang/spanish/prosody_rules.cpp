// Spanish prosody stage: the rules for one node (window, allophones, pitch, duration, pauses).
#include <algorithm>
#include <cstring>

#include "lang/spanish/prosody.h"
#include "lang/spanish/prosody_internal.h"
#include "lang/spanish/prosody_tables.h"
#include "lang/tracks/prosody_step.h"
#include "pipeline/engine_context.h"

namespace es {

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;
using vlmr::StageCursor;

// The contour's range: 50-200 Hz for the voices up to 85 Hz; a higher voice's range lies as far
// around its own base pitch (scaled by base / 85), so that it keeps its accents and clause ends.
constexpr int32_t kPitchMin = 50;  // Hz
constexpr int32_t kPitchMax = 200;
constexpr int32_t kRangeBasePitch = 85;
// The step of the phonemes before a clause end: down before `.`, up before the other marks. A
// step of 15 Hz (about 4 semitones between a question and its statement) leaves a short question
// sounding like a statement; these make the question end 6-8 semitones above it.
constexpr int32_t kStatementFall = 40;
// A statement's last vowel falls further than the phonemes before it: in a short sentence the
// stretch before the end is most of the sentence, and its level is then the sentence's middle.
constexpr int32_t kLastVowelFall = 8;
constexpr int32_t kQuestionRise = 30;
constexpr int32_t kQuestionRiseNoVowel = 50;
constexpr int32_t kAccentReach = 20;   // phonetic nodes within which a later stress takes the accent
constexpr int32_t kLaterAccentStep = 6;
constexpr int32_t kMarkAccentStep = 10;
constexpr int32_t kClauseReach = 8;
constexpr int32_t kMaxSegmentFrames = 25;
constexpr int32_t kMinSegmentFrames = 2;
constexpr int32_t kMaxGeminateFrames = 55;
constexpr int32_t kMaxSplitPause = 255;
constexpr int32_t kDefaultPauseFrames = 7;
constexpr int32_t kMaxPunctuationPause = 300;
constexpr int32_t kPausePiece = 50;
constexpr int32_t kFastPauseRate = 19;
constexpr int32_t kFastPauseFrames = 5;
constexpr uint8_t kPauseF0Byte = 2;

// Voice characters.
constexpr int32_t kWhisper = 1;
constexpr int32_t kMonotone = 2;

uint8_t SymbolOf(const SegmentNode* n) { return n != nullptr ? n->symbol : 0; }
bool Has(const SegmentNode* n, uint16_t code) { return n != nullptr && HasFeature(n->symbol, code); }
bool IsPlainVowel(uint8_t s) { return s == 'A' || s == 'E' || s == 'I' || s == 'O' || s == 'U'; }
bool IsBoundary(const SegmentNode* n) { return n != nullptr && (n->symbol == '&' || n->symbol == '%'); }
bool Marked(const SegmentNode* n) { return (n->flags & vlmr::NODE_MARK_20) != 0; }
// A punctuation mark that ends a group (`!` `,` `.` `?`) or a blank.
bool EndsGroup(const SegmentNode* n) { return n != nullptr && (n->symbol == kBlank || HasFeature(n->symbol, FEA_PHRASE_MARK)); }

// The diphthong of a vowel pair, or 0.
uint8_t Diphthong(uint8_t first, uint8_t second) {
  switch (first) {
    case 'I': return second == 'A' ? 'h' : second == 'E' ? 'i' : second == 'O' ? 'j' : second == 'U' ? 'k' : 0;
    case 'U': return second == 'A' ? 'm' : second == 'E' ? 'p' : second == 'I' ? 'q' : second == 'O' ? 't' : 0;
    case 'A': return second == 'I' ? 'a' : second == 'U' ? 'v' : 0;
    case 'E': return second == 'I' ? 'e' : second == 'U' ? 'w' : 0;
    case 'O': return second == 'I' ? 'o' : second == 'U' ? 'u' : 0;
    default: return 0;
  }
}

bool UnstressedHighVowel(const SegmentNode* n) { return (n->symbol == 'I' || n->symbol == 'U') && n->Stress() < 2; }

// The node after the current one belongs to the unit being converted.
bool NextInUnit(EngineContext& ctx) {
  const ProsodyState& st = GetProsodyState(ctx);
  return st.win.next != nullptr && Cur(ctx).scan != st.unitEnd;
}

// `n` absorbs the node after it (`gone`): the stronger stress and either mark 0x20.
void Absorb(EngineContext& ctx, SegmentNode* n, SegmentNode* gone) {
  if (gone->Stress() > n->Stress()) n->SetStress(gone->Stress());
  n->flags |= gone->flags & vlmr::NODE_MARK_20;
  DropNode(ctx, gone, n);
}

// A later stress of at least `level` within `reach` phonetic nodes, before a phrase mark.
bool StressAhead(EngineContext& ctx, int32_t reach, int32_t level) {
  return tracks::ScanForFeature(ctx, 1, reach, level, -static_cast<int32_t>(FEA_PHRASE_MARK), tracks::SCAN_WANT_STRESS);
}

// The phrase mark within `reach` phonetic nodes ahead (NULL: none); whether a vowel lies before it.
const SegmentNode* ClauseEndAhead(EngineContext& ctx, SegmentNode* from, int32_t reach, bool* vowelBefore) {
  *vowelBefore = false;
  SegmentNode* n = from;
  for (int32_t i = 0; i < reach; ++i) {
    n = es::FindNextPhonetic(ctx, n);
    if (n == nullptr) return nullptr;
    if (HasFeature(n->symbol, FEA_PHRASE_MARK)) return n;
    if (HasFeature(n->symbol, FEA_VOWEL)) *vowelBefore = true;
  }
  return nullptr;
}

// Whether the last vowel before the phrase mark ahead of `from` (or `from` itself, when no vowel
// follows it) is stressed.
bool EndsStressed(EngineContext& ctx, SegmentNode* from) {
  const SegmentNode* last = HasFeature(from->symbol, FEA_VOWEL) ? from : nullptr;
  SegmentNode* n = from;
  for (int32_t i = 0; i < kClauseReach; ++i) {
    n = es::FindNextPhonetic(ctx, n);
    if (n == nullptr || HasFeature(n->symbol, FEA_PHRASE_MARK)) break;
    if (HasFeature(n->symbol, FEA_VOWEL)) last = n;
  }
  return last != nullptr && last->Stress() >= 2;
}

void InsertPause(EngineContext& ctx, SegmentNode* before, int32_t frames) {
  if (frames < 1 || !vlmr::InsertionHasRoom(ctx, kMinFreeForInsert)) return;
  SegmentNode* p = vlmr::AllocNode(ctx, before, vlmr::NODE_BEFORE, NodeKind::Segment, kBlank);
  if (p == nullptr) return;
  p->value = static_cast<uint32_t>(frames);
  p->second = kPauseF0Byte;
  p->character = static_cast<uint8_t>(ctx.character);
}

// `frames` as pause segments of at most `piece` frames each, of nearly equal length.
void InsertPausePieces(EngineContext& ctx, SegmentNode* before, int32_t frames, int32_t piece) {
  if (frames <= 0) return;
  const int32_t pieces = (frames + piece - 1) / piece;
  for (int32_t k = 0; k < pieces; ++k) {
    const int32_t share = frames / pieces + (k < frames % pieces ? 1 : 0);
    InsertPause(ctx, before, share);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The window.

void SetSegmentContext(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  SegmentWindow& w = st.win;
  std::memset(static_cast<void*>(&w), 0, sizeof w);
  SegmentNode* n = Cur(ctx).scan;
  w.node = n;
  if (n == nullptr) return;
  w.prev = es::FindPrevPhonetic(ctx, n);
  w.prevSegment = w.prev;
  while (w.prevSegment != nullptr && w.prevSegment->Kind() != NodeKind::Segment)
    w.prevSegment = es::FindPrevPhonetic(ctx, w.prevSegment);
  w.next = es::FindNextPhonetic(ctx, n);
  w.following = es::FindNextPhonetic(ctx, w.next);
  w.symbol = n->symbol;
  w.prevSegmentSymbol = SymbolOf(w.prevSegment);
  w.prevSymbol = SymbolOf(w.prev);
  w.nextSymbol = SymbolOf(w.next);
  w.followingSymbol = SymbolOf(w.following);
  const uint8_t s = n->symbol;
  w.boundary = HasFeature(s, FEA_BOUNDARY);
  w.punctuation = HasFeature(s, FEA_PUNCTUATION);
  w.nasal = HasFeature(s, FEA_NASAL);
  w.phoneme = HasFeature(s, FEA_PHONEME);
  w.sonorant = HasFeature(s, FEA_SONORANT);
  w.closure = HasFeature(s, FEA_CLOSURE);
  w.vowel = HasFeature(s, FEA_VOWEL);
  w.nucleus = HasFeature(s, FEA_VOWEL_NUCLEUS);
  w.prevPunctuation = Has(w.prev, FEA_PUNCTUATION);
  w.nextPunctuation = Has(w.next, FEA_PUNCTUATION);
  w.marked = Marked(n);
}

// ---------------------------------------------------------------------------------------------
// Allophones.

bool MergeVowelPair(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  SegmentWindow& w = st.win;
  SegmentNode* n = w.node;
  if (n == nullptr || !NextInUnit(ctx)) return false;
  const uint8_t c = w.symbol;
  if (IsPlainVowel(c) && w.nextSymbol == c) {
    if (c == 'E' && Has(w.prev, FEA_CONSONANT)) return false;
    Absorb(ctx, n, w.next);
    SetSegmentContext(ctx);
    return true;
  }
  if ((c == 'N' || c == 'L') && IsBoundary(w.next) && w.followingSymbol == c) {
    DropNode(ctx, w.next, n);
    SetSegmentContext(ctx);
    return true;
  }
  return false;
}

void ApplyAllophoneRules(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  SegmentWindow& w = st.win;
  SegmentNode* n = w.node;
  if (!IsPhonetic(n)) return;
  MergeVowelPair(ctx);
  const uint8_t c = w.symbol;
  const uint8_t p = w.prevSymbol;
  const uint8_t x = w.nextSymbol;

  if (c == 'N' && Has(w.next, FEA_VELAR)) {
    n->symbol = '~';
  } else if ((c == 'B' && x != 'S' && x != 'T' && x != 'X') || c == 'D' || c == 'G' || c == 'Y') {
    const bool stop = w.prev == nullptr || HasFeature(p, FEA_PUNCTUATION) || p == '&' || HasFeature(p, FEA_NASAL) ||
                      p == kBlank;
    if (!stop) n->symbol = static_cast<uint8_t>(c - 'A' + 'a');
  } else if (c == 'r' && Has(w.prev, FEA_CONSONANT) && std::strchr("LNRSXZ", p) == nullptr) {
    // A tap after a consonant is a tap cluster: r R r.
    SegmentNode* trill = vlmr::AllocNode(ctx, n, vlmr::NODE_AFTER, NodeKind::Phonetic, 'R');
    SegmentNode* tap = trill != nullptr ? vlmr::AllocNode(ctx, trill, vlmr::NODE_AFTER, NodeKind::Phonetic, 'r') : nullptr;
    if (tap != nullptr) {
      trill->flags |= n->flags & vlmr::NODE_MARK_20;
      tap->flags |= n->flags & vlmr::NODE_MARK_20;
      if (st.unitEnd == n) st.unitEnd = tap;
    }
  } else if (NextInUnit(ctx) && IsPlainVowel(c) && IsPlainVowel(x)) {
    const uint8_t d = Diphthong(c, x);
    const bool glide = UnstressedHighVowel(n) || UnstressedHighVowel(w.next);
    // An I between a boundary and a vowel stays a syllable of its own.
    const bool separate = c == 'I' && IsBoundary(w.prev);
    if (d != 0 && glide && !separate) {
      n->symbol = d;
      Absorb(ctx, n, w.next);
      if (n->Stress() >= 2) MarkStressedSyllable(ctx, n);
    }
  }
  SetSegmentContext(ctx);
}

// ---------------------------------------------------------------------------------------------
// Pitch and duration.

void PhonemeProsody(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  SetSegmentContext(ctx);
  if (st.win.node == nullptr) return;
  if (st.win.symbol != kBlank) {
    MarkAfterQ(ctx);
    AssignPitch(ctx);
  }
  AssignDuration(ctx);
  if (st.win.phoneme && st.win.symbol != kBlank) MergeGeminate(ctx);
}

void MarkAfterQ(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  SegmentNode* n = st.win.node;
  if (n != nullptr && n == st.afterQ) {
    n->flags |= vlmr::NODE_MARK_40;
    st.afterQ = nullptr;
  }
}

void AssignPitch(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  const StageCursor& cur = Cur(ctx);
  const SegmentWindow& w = st.win;
  SegmentNode* n = w.node;
  if (w.punctuation) {
    // A phrase mark lowers what follows and resets the accents.
    st.baseOffset = st.baseOffset * 85 / 100;
    st.accentStep = kMarkAccentStep;
    st.stressedCount = 0;
    return;
  }
  if (!w.phoneme) return;
  // The movements (accents, voicing, the clause end) are counted for the 85 Hz voice and scaled
  // to a higher voice's pitch, as its range is.
  const int32_t scale = std::max(cur.pitchHz, kRangeBasePitch);
  int32_t move = 0;
  bool vowelBefore = false;
  const SegmentNode* end = ClauseEndAhead(ctx, n, kClauseReach, &vowelBefore);
  const bool statementEnd = end != nullptr && end->symbol == '.';
  const int stress = n->Stress();
  if (w.nucleus && stress >= 2) {
    const int32_t weight = stress == 3 ? 2 : 1;
    st.stressedCount += weight;
    if (!StressAhead(ctx, kAccentReach, 2)) {
      // A statement's accent on its very last vowel falls with the end: a sentence ending in a
      // word stressed on its last syllable ends low, not on a raised accent.
      if (!statementEnd || vowelBefore) move += st.accentStep * weight;
      st.accentStep = kLaterAccentStep;
    }
  }
  // A statement ending on a stressed vowel ("café.") keeps the lifts ahead of a stress and on a
  // marked sonorant out of its end: they would raise its last syllable over the fall.
  const bool stressedEnd = statementEnd && EndsStressed(ctx, n);
  if (StressAhead(ctx, 3, 1) && !stressedEnd) move += 15;
  if (!HasFeature(w.symbol, FEA_VOICED)) move -= Has(w.prev, FEA_SONORANT) ? 5 : 10;
  if (w.sonorant && w.marked && !stressedEnd) move += 7;
  if (statementEnd) move -= vowelBefore ? kStatementFall : kStatementFall + kLastVowelFall;
  else if (end != nullptr) move += vowelBefore ? kQuestionRise : kQuestionRiseNoVowel;
  int32_t f = st.baseOffset + cur.pitchHz + move * scale / kRangeBasePitch;
  f = std::clamp(f, kPitchMin * scale / kRangeBasePitch, kPitchMax * scale / kRangeBasePitch);
  int32_t byte = std::min(f / 2, 255);
  if (ctx.character == kWhisper) byte = 0;
  else if (ctx.character == kMonotone) byte = std::clamp(cur.pitchHz / 2, 0, 255);
  n->second = static_cast<uint8_t>(byte);
}

int32_t CountSyllables(EngineContext& ctx, SegmentNode* node, int direction) {
  int32_t count = 0;
  SegmentNode* n = node;
  for (int i = 0; i < vlmr::NODE_POOL_SIZE; ++i) {
    n = direction == 1 ? es::FindNextPhonetic(ctx, n) : es::FindPrevPhonetic(ctx, n);
    if (n == nullptr || IsBoundary(n) || EndsGroup(n) || Has(n, FEA_PUNCTUATION)) break;
    if (HasFeature(n->symbol, FEA_VOWEL_NUCLEUS)) ++count;
  }
  return count;
}

void AssignDuration(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  const SegmentWindow& w = st.win;
  SegmentNode* n = w.node;
  if (n == nullptr || !w.phoneme) return;
  const int32_t rate = Cur(ctx).rateLevel;
  const uint8_t s = w.symbol;
  const uint8_t x = w.nextSymbol;

  if (s == kBlank) {
    // A pause written with its own length keeps it (the explicit prosody puts it back).
    const vlmr::ProsodyOverride& o = vlmr::SharedWordStage(ctx).override;
    if (o.node == n && (o.flags & vlmr::OVERRIDE_DURATION) != 0) return;
    int32_t frames = kDefaultPauseFrames * PauseRatePercent(rate) / 100;
    while (frames > kMaxSplitPause && vlmr::InsertionHasRoom(ctx, kMinFreeForInsert)) {
      InsertPause(ctx, n, kMaxSplitPause);
      frames -= kMaxSplitPause;
    }
    n->value = static_cast<uint32_t>(std::min(frames, kMaxSplitPause));
    return;
  }

  const bool nextVowel = Has(w.next, FEA_VOWEL);
  int32_t frames = 0;
  if (!w.nucleus) {
    int32_t b = IntrinsicDuration[s & 0x7F] * 10;
    const bool unvoiced = !HasFeature(s, FEA_VOICED) && HasFeature(s, FEA_CONSONANT);
    if (unvoiced && s == 'S') {
      if (nextVowel) {
        b = b * 92 / 100;
      } else if (x == '&') {
        if (CountSyllables(ctx, n, 0) + CountSyllables(ctx, n, 1) != 1) b = b * 92 / 100;
      } else {
        b = b * 7 / 10;
      }
    } else if (unvoiced) {
      if (x == 'L' || x == 'R' || x == 'r') b = b * 9 / 10;
      else if (!nextVowel) b = b * 11 / 10;
      // A stop after /s/ or after another stop, in the word or across its boundary, closes for
      // less time than one between vowels; with the full closure the cluster reads as a break.
      const uint8_t before = IsBoundary(w.prev) ? w.prevSegmentSymbol : w.prevSymbol;
      if ((before == 'S' || HasFeature(before, FEA_STOP)) && HasFeature(s, FEA_STOP)) b = b * 8 / 10;
      // A stop before another stop (septiembre, acto, concepto) is held into the second one's
      // closure, unreleased: the two closures together last little longer than one.
      if (HasFeature(s, FEA_STOP) && HasFeature(x, FEA_STOP)) b = b * 5 / 10;
    } else if (s == 'N' || s == 'L') {
      if (nextVowel) b = b * 56 / 100;
      else if (CountSyllables(ctx, n, 0) + CountSyllables(ctx, n, 1) >= 2) b = b * 84 / 100;
    }
    frames = (b + 5) / 10;
  } else if (HasFeature(s, FEA_DIPHTHONG)) {
    frames = w.marked ? 20 : 16;
  } else {
    const bool open = s == 'A' || s == 'O';
    bool groupEnd = EndsGroup(w.next) || EndsGroup(w.following);
    if (!groupEnd && x == 'r') {
      // A final r (r R R r) before a blank or a punctuation mark.
      static constexpr uint8_t kFinalR[] = {'r', 'R', 'R', 'r'};
      SegmentNode* m = w.next;
      size_t k = 0;
      while (k < sizeof kFinalR && m != nullptr && m->symbol == kFinalR[k]) {
        m = es::FindNextPhonetic(ctx, m);
        ++k;
      }
      groupEnd = k == sizeof kFinalR && EndsGroup(m);
    }
    if (groupEnd) frames = w.marked ? 16 : (open ? 12 : 10);
    else if (open) frames = w.marked ? 14 : 10;
    else frames = w.marked ? 12 : 10;
  }

  if (s == 'L' && IsBoundary(w.next)) frames = 10;
  if (s == 'S' && EndsGroup(w.next)) frames += 3;
  if (s == 'N' && Has(w.prev, FEA_VOWEL)) {
    if (x == 'D') frames = 9;
    else if (x == '&') frames = 11;
  }
  if (s == 'b') frames = 6;
  if (s == 'S' && IsBoundary(w.next) && w.followingSymbol == 'X') frames = 9;
  frames = std::min(frames, kMaxSegmentFrames);
  if (s != 'r') {
    frames = (DurationRatePercent(rate) / 2) * frames / 50;
    frames = std::max(frames, kMinSegmentFrames);
  }
  if ((s == 'e' || s == 'i') && x == 'N') frames = frames * 8 / 10;
  n->value = static_cast<uint32_t>(frames);
}

void MergeGeminate(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  const SegmentWindow& w = st.win;
  SegmentNode* n = w.node;
  SegmentNode* p = w.prev;
  if (n == nullptr || p == nullptr || p->Kind() != NodeKind::Segment || p->symbol != n->symbol) return;
  if (!HasFeature(n->symbol, FEA_CONSONANT)) return;
  n->value = static_cast<uint32_t>(std::min<int64_t>(static_cast<int64_t>(p->value) + n->value, kMaxGeminateFrames));
  n->second = p->second;
  n->flags |= p->flags & vlmr::NODE_MARK_20;
  DropNode(ctx, p, n);
  SetSegmentContext(ctx);
}

void InsertPunctuationPause(EngineContext& ctx) {
  SegmentNode* punct = Cur(ctx).scan;
  if (punct == nullptr) return;
  const uint8_t s = punct->symbol;
  const int32_t rate = RateIndex(Cur(ctx).rateLevel);
  if (s == ')' && rate > 5) return;
  if (rate >= kFastPauseRate) {
    InsertPause(ctx, punct, kFastPauseFrames);
    InsertPause(ctx, punct, kFastPauseFrames);
    return;
  }
  const bool sentenceEnd = s == '.' || s == '?';
  const int32_t base = sentenceEnd ? 35 : (s == ',' ? 17 : 7);
  const int32_t a = base * (PauseRatePercent(rate) / 4) / 100;
  const int32_t length = std::min(4 * a, kMaxPunctuationPause);
  int32_t rest = length;
  if (sentenceEnd) {
    InsertPause(ctx, punct, length / 3);
    rest -= length / 3;
  }
  InsertPausePieces(ctx, punct, rest, kPausePiece);
}

}  // namespace es
