// Italian intonation.
#include "lang/italian/intonation.h"

#include "lang/italian/alphabet.h"
#include "lang/italian/prosody_state.h"
#include "lang/tracks/prosody_step.h"
#include "pipeline/engine_context.h"

namespace it {

namespace {

using vlmr::EngineContext;
using vlmr::SegmentNode;

constexpr int kLookAhead = 20;  // nodes the accent searches look at
constexpr int kGlideLimit = 300;  // nodes a glide counts at most
// The rise of a yes/no question's last accent, in tenths of a semitone: from 8 semitones under
// the baseline to 6 over it. A rise of 10 semitones ends 2 over the baseline, under the
// sentence's own accents: the question then ends as low as a statement's middle.
constexpr int32_t kQuestionRise = 140;
// The same accent with fewer than two phonemes after it: it starts this far over the lowered
// phoneme before it, and climbs by the step (tenths of a semitone) on the next.
constexpr int32_t kShortQuestionRise = 120;
constexpr int32_t kShortQuestionStep = 40;
// The glide of a statement's last accent down to the sentence end, in tenths of a semitone. One
// semitone over the syllables after the accent leaves a short sentence ("Sei stanco.") ending
// about its own middle; three make the end heard as a fall.
constexpr int32_t kStatementTailFall = 30;

IntonationState& Tone(EngineContext& ctx) { return GetProsodyState(ctx).tone; }
SegmentNode* Current(EngineContext& ctx) { return ctx.Cursor(vlmr::STAGE_3).scan; }
SegmentNode* Next(EngineContext& ctx, SegmentNode* n) { return n == nullptr ? nullptr : tracks::NextPhoneticOf(ctx, n); }
SegmentNode* Prev(EngineContext& ctx, SegmentNode* n) { return n == nullptr ? nullptr : tracks::PrevPhoneticOf(ctx, n); }
bool Has(const SegmentNode* n, uint16_t code) { return n != nullptr && HasFeature(n->symbol, code); }
bool IsPhoneme(const SegmentNode* n) { return Has(n, FEA_PHONEME); }
bool IsBreak(const SegmentNode* n) { return Has(n, FEA_BREAK_PUNCTUATION); }
bool IsSentenceEnd(const SegmentNode* n) { return Has(n, FEA_BREAK_SYMBOL); }
int Stress(const SegmentNode* n) { return n == nullptr ? 0 : n->Stress(); }

int32_t BasePitch(EngineContext& ctx) { return ctx.Cursor(vlmr::STAGE_3).pitchHz; }

int32_t Limit(EngineContext& ctx, int32_t hz) {
  if (BasePitch(ctx) == 0) return 0;
  return hz < kMinF0 ? kMinF0 : (hz > kMaxF0 ? kMaxF0 : hz);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

int32_t AccentRangeFor(const ProsodyState& st, bool inParenthesis) {
  if (st.questionWord) return 10;
  if (st.exclamation || st.yesNoQuestion || inParenthesis) return 30;
  return 40;
}

// The stressed node `n` (levels 2-3) is the last accent before a node that `end` accepts within
// the look-ahead; that node, else NULL.
SegmentNode* LastAccentBefore(EngineContext& ctx, SegmentNode* n, bool (*end)(const SegmentNode*)) {
  SegmentNode* m = n;
  for (int i = 0; i < kLookAhead; ++i) {
    m = Next(ctx, m);
    if (m == nullptr) return nullptr;
    if (end(m)) return m;
    if (Stress(m) >= 2) return nullptr;
  }
  return nullptr;
}

// The declination segments of the group that begins at the current node.
void LayOutGroup(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  IntonationState& t = st.tone;
  SegmentNode* first = Current(ctx);
  SegmentNode* last = ctx.Cursor(vlmr::STAGE_3).firstMasked;
  const bool question = st.questionWord || st.yesNoQuestion;
  t.positionStep = 6;
  t.accentRange = AccentRangeFor(st, false);
  t.peakShift = t.accentRange + (question ? 30 : 20);

  // The group's end: its sentence end or its last node.
  t.oneWord = 1;
  SegmentNode* end = first;
  bool sentenceEnd = false;
  for (int guard = 0; end != nullptr && end != last && guard < vlmr::NODE_POOL_SIZE; ++guard) {
    SegmentNode* n = Next(ctx, end);
    if (n == nullptr) break;
    end = n;
    if (IsSentenceEnd(n)) {
      sentenceEnd = true;
      break;
    }
    if (Has(n, FEA_BOUNDARY)) t.oneWord = 0;
  }
  int32_t count = 0;
  if (sentenceEnd) {
    t.nextTop = end->symbol == '?' ? 20 : 0;
    if (t.oneWord) t.nextTop = 30;
  } else {
    t.nextTop = 10;
    if (IsPhoneme(end)) count = 1;
  }

  // Backwards to the group's first node, one declination segment per stretch between break
  // punctuation; beyond the last segment the stretches stay in it.
  int k = 0;
  auto close = [&]() {
    t.position = t.positionStep * count;
    t.segmentSlope[k] = t.position <= 400 ? 10 : t.position / 40;
    t.segmentTop[k] = t.nextTop + t.position / t.segmentSlope[k];
  };
  SegmentNode* n = end;
  for (int guard = 0; n != nullptr && n != first && guard < vlmr::NODE_POOL_SIZE; ++guard) {
    n = Prev(ctx, n);
    if (n == nullptr || n == first) break;
    if (IsBreak(n) && k < kDeclinationSegments - 1) {
      close();
      const int32_t top = t.segmentTop[k];
      if (n->symbol == ')' || n->symbol == ',' || n->symbol == '{')
        t.nextTop = top - 5 < 0 ? top : top - 5;
      else if (n->symbol == '^' || n->symbol == '}')
        t.nextTop = top - 20 < 0 ? 0 : top - 20;
      else
        t.nextTop = top;
      ++k;
      count = 0;
    } else if (IsPhoneme(n)) {
      ++count;
    }
  }
  close();
  t.segmentIndex = k;

  if (st.sentenceFirstClass != -1) {
    t.segmentTop[k] = t.inParenthesis ? -20 : 10;
    t.segmentSlope[k] = t.position / 10;
    t.position = 0;
  } else {
    t.position = 0;
    t.contourState = 0;
    t.inParenthesis = 0;
    st.sentenceFirstClass = first->second;
  }
}

void AtBreak(EngineContext& ctx, const SegmentNode* n) {
  ProsodyState& st = GetProsodyState(ctx);
  IntonationState& t = st.tone;
  if (t.segmentIndex > 0) --t.segmentIndex;
  t.position = 0;
  if (n->symbol == '}') t.inParenthesis = 1;
  if (n->symbol == '^') t.inParenthesis = 0;
  if (t.inParenthesis) t.segmentTop[t.segmentIndex] -= 30;
  t.accentRange = AccentRangeFor(st, t.inParenthesis != 0);
  t.peakShift = t.accentRange + 10;
}

// The phoneme before the current node, passing one word boundary.
SegmentNode* PreviousPhoneme(EngineContext& ctx) {
  SegmentNode* p = Prev(ctx, Current(ctx));
  if (Has(p, FEA_BOUNDARY) || Has(p, FEA_JOINED_BOUNDARY)) p = Prev(ctx, p);
  return IsPhoneme(p) ? p : nullptr;
}

// Shifts the previous phoneme's F0 by `shift` tenths; its new F0, or -1 when there is none.
int32_t ShiftPrevious(EngineContext& ctx, int32_t shift) {
  SegmentNode* p = PreviousPhoneme(ctx);
  if (p == nullptr) return -1;
  const int32_t f0 = Limit(ctx, ShiftPitch(p->second * 2, shift));
  p->second = static_cast<uint8_t>(f0 / 2);
  return f0;
}

// Counts the phonemes a glide spreads over.
int32_t GlideLength(EngineContext& ctx, int32_t mode) {
  SegmentNode* n = Current(ctx);
  int32_t count = 0;
  for (int i = 0; i < kGlideLimit; ++i) {
    n = Next(ctx, n);
    if (mode == GLIDE_TWO_PHONEMES) {
      if (n == nullptr || IsBreak(n) || count >= 2) return count;
    } else if (mode == GLIDE_TO_STRESS) {
      if (n == nullptr || IsBreak(n)) return 0;
      if (Stress(n) > 0) return count;
    } else if (mode == GLIDE_TO_BREAK) {
      if (n == nullptr) return -1;  // the span ends first: 0, which becomes -1
      if (IsBreak(n)) return count == 0 ? -1 : (count >= 3 ? 0 : count);
    } else {
      if (n == nullptr) return 0;
      if (tracks::HasFeature(ctx, n, mode, 0)) return count;
    }
    if (IsPhoneme(n)) ++count;
  }
  return 0;
}

void RunState(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  IntonationState& t = st.tone;
  auto B = [&]() { return BaselinePitch(ctx); };
  switch (t.contourState) {
    case 1:
      t.pitch = B();
      t.contourState = 0;
      break;
    case 2:
      t.pitch = ShiftPitch(B(), t.peakShift);
      PlanGlide(ctx, -t.peakShift, GLIDE_TWO_PHONEMES, 3, 0);
      t.peakShift = t.accentRange;
      break;
    case 3:
    case 7:
    case 33:
      AdvanceGlide(ctx, -1, 0);
      break;
    case 4:
      t.pitch = ShiftPitch(B(), 30);
      PlanGlide(ctx, -20, GLIDE_TO_STRESS, 5, 6);
      break;
    case 5:
      AdvanceGlide(ctx, -1, 6);
      break;
    case 6:
      t.pitch = ShiftPitch(t.pitch, -40);
      PlanGlide(ctx, -20, FEA_BREAK_SYMBOL, 7, 0);
      if (t.contourState != 7) t.pitch = ShiftPitch(t.pitch, -20);
      break;
    case 8:
      t.pitch = ShiftPitch(B(), -30);
      PlanGlide(ctx, 60, GLIDE_TO_BREAK, 11, 9);
      break;
    case 9:
      t.pitch = ShiftPitch(t.pitch, -10);
      t.contourState = 10;
      break;
    case 10:
      PlanGlide(ctx, 60, FEA_BREAK_PUNCTUATION, 11, 0);
      break;
    case 11:
    case 22:
    case 25:
    case 27:
      AdvanceGlide(ctx, 1, 0);
      break;
    case 12:
      t.pitch = ShiftPitch(B(), 40);
      PlanGlide(ctx, -10, FEA_BREAK_PUNCTUATION, 13, 14);
      break;
    case 13:
      AdvanceGlide(ctx, -1, 14);
      break;
    case 14:
      t.pitch = ShiftPitch(t.pitch, -15);
      t.contourState = StateByNextBreak(ctx, 15, 0);
      break;
    case 15:
      t.pitch = ShiftPitch(t.pitch, -15);
      t.contourState = 0;
      break;
    case 19:
      t.pitch = ShiftPitch(B(), t.peakShift);
      PlanGlide(ctx, 20, GLIDE_TO_BREAK, 22, 20);
      break;
    case 20:
      t.pitch = ShiftPitch(t.pitch, -t.peakShift / 2);
      t.contourState = 21;
      break;
    case 21:
      t.pitch = ShiftPitch(t.pitch, -t.peakShift / 2);
      PlanGlide(ctx, 60, FEA_BREAK_PUNCTUATION, 22, 0);
      break;
    case 24: {
      // A yes/no question's last accent: from 8 semitones under the baseline up to the `?`.
      t.pitch = ShiftPitch(B(), -80);
      PlanGlide(ctx, kQuestionRise, FEA_BREAK_PUNCTUATION, 25, 0);
      const int32_t planned = t.contourState == 25 ? t.glideSteps : 0;
      if (planned < 2) {
        const int32_t f0 = ShiftPrevious(ctx, -70);
        if (f0 >= 0) {
          t.pitch = ShiftPitch(f0, kShortQuestionRise);
          t.glideStep = ShiftPitch(t.pitch, kShortQuestionStep) - t.pitch;
        }
      }
      break;
    }
    case 26:
      t.pitch = B();
      PlanGlide(ctx, 40, FEA_BREAK_PUNCTUATION, 27, 0);
      break;
    case 28:
      t.pitch = ShiftPitch(B(), t.peakShift + 20);
      t.contourState = StateByNextBreak(ctx, 29, 0);
      break;
    case 29:
    case 31:
      t.pitch = ShiftPitch(B(), -30);
      t.contourState = StateByNextBreak(ctx, t.contourState, 0);
      if (t.contourState == 0) t.pitch = ShiftPitch(t.pitch, -30);
      break;
    case 30:
      if (ShiftPrevious(ctx, t.peakShift + 20) >= 0)
        t.pitch = ShiftPitch(B(), -30);
      else
        t.pitch = ShiftPitch(B(), t.peakShift + 20);
      t.contourState = StateByNextBreak(ctx, 31, 0);
      break;
    case 32:
      t.pitch = ShiftPitch(B(), -30);
      PlanGlide(ctx, -kStatementTailFall, FEA_BREAK_SYMBOL, 33, 0);
      break;
    default:  // 0, 16, 17, 18, 23 and anything out of range: the pitch stays
      break;
  }
}

}  // namespace

int32_t ShiftPitch(int32_t f, int32_t s) {
  int64_t hz = f;
  int32_t n = s / 10;
  const int32_t tenths = s % 10;
  if (n >= 0) {
    for (int32_t k = (n >= 13 ? (n - 1) / 12 : 0); k > 0; --k) {
      hz *= 2;
      n -= 12;
      if (hz > 1000000) hz = 1000000;
    }
    hz = hz * SemitoneRatioTable[n].num / SemitoneRatioTable[n].den;
  } else {
    int32_t m = -n;
    for (int32_t k = (m >= 13 ? (m - 1) / 12 : 0); k > 0; --k) {
      hz /= 2;
      m -= 12;
    }
    hz = hz * SemitoneRatioTable[m].den / SemitoneRatioTable[m].num;
  }
  if (tenths != 0) hz += (hz / 17) * tenths / 10;
  return static_cast<int32_t>(hz);
}

int32_t BaselinePitch(EngineContext& ctx) {
  IntonationState& t = Tone(ctx);
  const int k = Clamp(t.segmentIndex, 0, kDeclinationSegments - 1);
  if (t.segmentSlope[k] == 0) t.segmentSlope[k] = 10;
  const int32_t s = t.segmentTop[k] - t.position / t.segmentSlope[k];
  return Clamp(ShiftPitch(BasePitch(ctx), s), kMinF0, 400);
}

void PlanGlide(EngineContext& ctx, int32_t shift, int32_t mode, int32_t next, int32_t otherwise) {
  IntonationState& t = Tone(ctx);
  const int32_t g = GlideLength(ctx, mode);
  if (g < 1) {
    t.contourState = g == -1 ? 0 : otherwise;
    return;
  }
  t.contourState = next;
  const int32_t total = ShiftPitch(t.pitch, shift) - t.pitch;
  t.glideStep = total / g;
  t.glideRemainder = total % g;
  t.glideSteps = g;
}

void AdvanceGlide(EngineContext& ctx, int32_t sign, int32_t next) {
  IntonationState& t = Tone(ctx);
  t.pitch += t.glideStep;
  // The remainder goes in one-hertz steps toward zero; one of the other sign is left alone.
  while (t.glideRemainder != 0 && (t.glideRemainder > 0) == (sign > 0)) {
    t.glideRemainder -= sign;
    t.pitch += sign;
  }
  if (t.glideSteps-- <= 1) t.contourState = next;
}

int32_t ChooseContour(EngineContext& ctx) {
  const ProsodyState& st = GetProsodyState(ctx);
  SegmentNode* n = Current(ctx);
  for (int i = 0; n != nullptr && !IsPhoneme(n) && i < kGlideLimit; ++i) n = Next(ctx, n);
  if (!IsPhoneme(n)) return 1;
  if (Stress(n) == 0) return Stress(Next(ctx, n)) == 3 ? 28 : 1;
  if (SegmentNode* p = LastAccentBefore(ctx, n, IsBreak)) {
    switch (p->symbol) {
      case '!': return 30;
      case ')':
      case '}': return 19;
      case ',': return 8;
      case '.':
      case ':': return 32;
      case '?': return st.questionWord ? 26 : 24;
      case '^':
      case '{': return 12;
      default: return 2;
    }
  }
  SegmentNode* m = n;
  for (int i = 0; i < kGlideLimit; ++i) {
    m = Next(ctx, m);
    if (m == nullptr || Stress(m) > 0) break;
  }
  if (m == nullptr || Stress(m) == 3) return 2;
  const SegmentNode* end = LastAccentBefore(ctx, m, IsSentenceEnd);
  return end != nullptr && (end->symbol == '.' || end->symbol == ':') ? 4 : 2;
}

int32_t StateByNextBreak(EngineContext& ctx, int32_t state, int32_t other) {
  return IsBreak(Next(ctx, Current(ctx))) ? other : state;
}

void StepIntonation(EngineContext& ctx) {
  SegmentNode* n = Current(ctx);
  if (n == nullptr) return;
  IntonationState& t = Tone(ctx);
  if (!IsPhoneme(n)) {
    if (n == ctx.Cursor(vlmr::STAGE_3).boundary && !IsSentenceEnd(n)) LayOutGroup(ctx);
    if (IsBreak(n)) AtBreak(ctx, n);
    return;
  }
  t.position += t.positionStep;
  if (t.contourState == 0 ||
      ((t.contourState == 3 || t.contourState == 14 || t.contourState == 15) && n->Stress() > 0))
    t.contourState = ChooseContour(ctx);
  RunState(ctx);
  t.pitch = Limit(ctx, t.pitch);
  n->character = static_cast<uint8_t>(ctx.character);
  if (ctx.character == 1) t.pitch = 0;
  if (ctx.character == 2) t.pitch = BasePitch(ctx);
  n->second = static_cast<uint8_t>(Clamp(t.pitch, 0, 510) / 2);
}

}  // namespace it
