// German prosody stage (stage 3).
#include "lang/german/prosody.h"

#include <cstring>

#include "lang/german/durations.h"
#include "lang/tracks/frame_track.h"
#include "lang/tracks/prosody_step.h"
#include "pipeline/control_command.h"
#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"

namespace de {

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;
using vlmr::StageCursor;

constexpr uint8_t kBlank = ' ';
constexpr int32_t kFastRate = 19;
constexpr int32_t kSlowRate = 9;
constexpr int32_t kMaxBreakWords = 49;
constexpr int32_t kCapitalised = 10;  // word class of a capitalised word
constexpr int32_t kLookLimit = 255;   // longest walk of the pitch rules, in phonetic nodes
// The height of a final rise: 30 Hz for a rise that continues, and for a question a share of the
// voice's base pitch (at least 40 Hz). A fixed 40 Hz is a question's rise for the deepest voices
// only; a question of an 85 Hz voice then ends about as high as its statement begins.
constexpr int32_t kContinuationRise = 30;
constexpr int32_t kQuestionRiseMin = 40;
constexpr int32_t kQuestionRisePercent = 75;
// A statement's fall ends 20 Hz under the base pitch in the voices up to 85 Hz; a higher voice
// falls as far in semitones (20 Hz is under 2 semitones for a 200 Hz voice).
constexpr int32_t kFallDepth = 20;
constexpr int32_t kFallDepthBase = 85;

int32_t FallDepth(int32_t base) { return base > kFallDepthBase ? kFallDepth * base / kFallDepthBase : kFallDepth; }

bool Has(uint8_t s, uint16_t code) { return HasSymbolFeature(s, code); }
bool IsBoundarySym(uint8_t s) { return s == '%' || s == '&'; }
bool IsPhonetic(const SegmentNode* n) { return n != nullptr && n->Kind() == NodeKind::Phonetic; }
bool IsPhoneme(const SegmentNode* n) { return n != nullptr && Has(n->symbol, FEA_PHONEME); }
bool IsBreak(const SegmentNode* n) { return n != nullptr && Has(n->symbol, FEA_BREAK); }

StageCursor& Cur(EngineContext& ctx) { return ctx.Cursor(vlmr::STAGE_3); }

void Collect(EngineContext& ctx, ProsodyState& st, uint8_t symbol) {
  if (!ctx.collectPhonemes || st.phonemeSink == nullptr || st.collectResume != nullptr) return;
  st.phonemeSink->AppendByte(symbol);
}

// Collects a phoneme with the stress digit its vowel nucleus carries.
void CollectPhoneme(EngineContext& ctx, ProsodyState& st, const SegmentNode* n) {
  Collect(ctx, st, n->symbol);
  if (!Has(n->symbol, FEA_VOWEL_NUCLEUS)) return;
  const int stress = n->Stress();
  if (stress >= 2) Collect(ctx, st, '1');
  else if (stress == 1) Collect(ctx, st, '2');
}

bool HasStress3(const SegmentNode* n) { return n != nullptr && n->Stress() == 3; }

// A stress-3 phoneme is made twice as long by a copy after it, also of stress 3; a diphthong is
// split into its two vowels. Null when no node is free.
SegmentNode* DoubleStressed(EngineContext& ctx, SegmentNode* n) {
  if (!vlmr::InsertionHasRoom(ctx, 1)) return nullptr;
  SegmentNode* copy = vlmr::AllocNode(ctx, n, vlmr::NODE_AFTER, n->Kind(), n->symbol);
  if (copy == nullptr) return nullptr;
  copy->flags = n->flags;
  copy->value = n->value;
  copy->second = n->second;
  copy->character = n->character;
  copy->extra = n->extra;
  switch (n->symbol) {
    case 'd': n->symbol = 'A'; copy->symbol = 'I'; break;
    case 'f': n->symbol = 'A'; copy->symbol = 'U'; break;
    case 'g': n->symbol = 'O'; copy->symbol = 'I'; break;
    default: break;
  }
  n->SetStress(3);
  copy->SetStress(3);
  return copy;
}

// A stress-3 phoneme between neighbours without stress 3 is doubled.
bool WantsDoubling(EngineContext& ctx, SegmentNode* n) {
  return IsPhonetic(n) && IsPhoneme(n) && n->symbol != kBlank && HasStress3(n) &&
         !HasStress3(de::FindPrevPhonetic(ctx, n)) && !HasStress3(de::FindNextPhonetic(ctx, n));
}

// A blank Segment of `frames` frames before `at`.
SegmentNode* InsertPause(EngineContext& ctx, SegmentNode* at, int32_t frames) {
  if (at == nullptr || !vlmr::InsertionHasRoom(ctx, 1)) return nullptr;
  SegmentNode* p = vlmr::AllocNode(ctx, at, vlmr::NODE_BEFORE, NodeKind::Segment, kBlank);
  if (p == nullptr) return nullptr;
  p->value = static_cast<uint32_t>(frames);
  p->second = kPauseF0Byte;
  p->character = static_cast<uint8_t>(ctx.character);
  return p;
}

int32_t Shape(int32_t i) { return i < 0 ? 0 : (i < 10 ? F0ShapeTable[i] : 48); }

void ClearPhraseCounters(ProsodyState& st) {
  st.symbols = st.vowels = st.stressed = 0;
  st.wordVowels = st.wordStressed = 0;
  st.lastWordEnd = nullptr;
  st.subPhraseCount = 0;
  st.subPhrasePending = 1;
  for (int i = 0; i < kSubPhrases; ++i) {
    st.subPhraseFirst[i] = nullptr;
    st.subPhraseWords[i] = 0;
  }
  st.phraseWords = 0;
  st.phonemesSoFar = st.vowelsSoFar = st.segmentNumber = 0;
  st.slowSpeech = 0;
}

}  // namespace

ProsodyState& GetProsodyState(EngineContext& ctx) { return ctx.prosodyStorage.As<ProsodyState>(); }

void SetPhonemeSink(EngineContext& ctx, PhoneticSink* sink) { GetProsodyState(ctx).phonemeSink = sink; }

const tracks::ProsodyHooks GermanProsodyHooks = {
    SetSegmentContext, ProsodyForSegment, InsertPunctuationPause, FindNextPhonetic, FindPrevPhonetic,
    FEA_PHONEME,       FEA_PUNCTUATION};

// ---------------------------------------------------------------------------------------------
// Reset and stage run.

void ResetProsodyStage(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  PhoneticSink* sink = st.phonemeSink;
  std::memset(static_cast<void*>(&st), 0, sizeof st);
  st.phonemeSink = sink;
  vlmr::ResetProsodyOverrides(ctx);
  Cur(ctx).kindMask = vlmr::STAGE3_KIND_MASK;
  st.phraseType = PHRASE_SENTENCE_END;
  st.vowelBudget = kVowelBudget;
  st.divisor = 1;
  tracks::StateOf(ctx).lead = kLead;
  st.commaPauseMode = 0;
}

bool RunProsodyStage(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  vlmr::BeginStage(ctx, cur);
  st.stepCountdown = 2;
  if (ctx.stage3Idle && cur.rateLevel < kFastRate) st.vowelBudget = kStartVowelBudget;

  bool output = false;
  const int32_t t = CutPhrase(ctx);
  if (t != PHRASE_RUNNING) {
    if (t == PHRASE_AT_COMMAND || t == PHRASE_CUT) {
      st.vowels += st.vowels / 4 + 4;
      BreakLongPhrases(ctx, t);
    } else if (t == PHRASE_SENTENCE_END || t == PHRASE_COMMA) {
      BreakLongPhrases(ctx, t);
    }
    st.vowelBudget = kVowelBudget;
    ctx.stage3Idle = 0;
    for (;;) {
      const int step = NextProsodyStep(ctx);
      if (step == STEP_COMMAND) {
        if (cur.scan != nullptr && cur.scan->Kind() == NodeKind::Command) vlmr::ApplyControlCommand(ctx, cur.scan);
      } else if (step == STEP_PHONETIC) {
        tracks::ProsodyForNode(ctx);
      } else if (step == STEP_PHRASE_DONE) {
        break;
      } else if (step == STEP_STOP) {
        output = true;
        break;
      }
    }
  }
  const bool handed = vlmr::EndStage(ctx);
  return handed || output;
}

// ---------------------------------------------------------------------------------------------
// Node stepping.

int NextProsodyStep(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  const vlmr::ProsodyStepFields fields{st.phraseType, st.savedPhraseType, st.stepState, st.stepCountdown,
                                       st.commaPauseMode};
  // The comma release takes the stress off the pauses before the comma.
  static constexpr vlmr::ProsodyStepRules kRules{
      PHRASE_CONTINUE, [](uint8_t s) { return s == kBlank; }, tracks::FewFramesAhead};
  return vlmr::NextProsodyStep(ctx, fields, kRules);
}

// ---------------------------------------------------------------------------------------------
// Phrase cutting.

int32_t CutPhrase(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);

  const bool newPhrase = st.phraseType != PHRASE_RUNNING && st.phraseType != PHRASE_CONTINUE;
  if (newPhrase) {
    if (st.phraseType == PHRASE_SENTENCE_END) {
      st.tone = 0;
      st.divisor = 1;
      st.step = st.counter = st.total = 0;
    }
    ClearPhraseCounters(st);
  }

  // Commands in front of the phrase are carried out here and handed on.
  while (cur.boundary != nullptr && cur.boundary == cur.firstMasked && !IsPhonetic(cur.boundary)) {
    SegmentNode* n = cur.boundary;
    vlmr::ApplyControlCommand(ctx, n);
    if (n->Kind() == NodeKind::Command) {
      if (n->symbol == 'P') st.commaPauseMode = (n->value & 0xFF) == 0;
      if (n->symbol == 'v' && (n->value & 0xFF) < kSlowRate) st.slowSpeech = 1;
    }
    st.vowelBudget = kVowelBudget;
    tracks::StateOf(ctx).lead = kLead;
    SegmentNode* next = vlmr::NextNode(ctx, n);
    cur.boundary = cur.scan = cur.firstMasked = next;
  }
  if (newPhrase && cur.rateLevel < kSlowRate) st.slowSpeech = 1;

  if (st.phraseType == PHRASE_CONTINUE) return PHRASE_CONTINUE;

  st.phraseType = PHRASE_RUNNING;
  while (cur.firstMasked != nullptr && st.phraseType == PHRASE_RUNNING) {
    SegmentNode* n = cur.firstMasked;
    st.symbols++;
    const bool phonetic = IsPhonetic(n);
    if (WantsDoubling(ctx, n)) DoubleStressed(ctx, n);
    const uint8_t s = n->symbol;
    const bool phoneme = phonetic && Has(s, FEA_PHONEME);
    // A stress digit left behind a vowel belongs to the word as the morpheme boundary does.
    if (phoneme || (phonetic && (s == '[' || Has(s, FEA_STRESS_DIGIT)))) {
      if (phoneme || s == '[') {
        if (Has(s, FEA_VOWEL)) st.wordVowels++;
        if (n->Stress() == 3) st.wordStressed++;
      }
      if (phoneme) CollectPhoneme(ctx, st, n);
    } else {
      st.vowels += st.wordVowels;
      st.stressed += st.wordStressed;
      st.wordVowels = st.wordStressed = 0;
      st.lastWordEnd = n;
      const int slot = st.subPhraseCount < kSubPhrases ? st.subPhraseCount : kSubPhrases - 1;
      if (phonetic) {
        if (IsBoundarySym(s)) {
          st.phraseWords++;
          st.subPhraseWords[slot]++;
          if (st.subPhrasePending) {
            st.subPhraseFirst[slot] = n;
            st.subPhrasePending = 0;
          }
          Collect(ctx, st, s);
        } else if (s == '.' || s == '?' || s == '!') {
          st.phraseType = PHRASE_SENTENCE_END;
          if (st.subPhrasePending) {
            st.subPhraseFirst[slot] = n;
            st.subPhrasePending = 0;
          }
          Collect(ctx, st, s);
        } else if (s == ',' && st.commaPauseMode) {
          st.phraseType = PHRASE_COMMA;
        }
        if (Has(s, FEA_PUNCTUATION) && st.subPhraseWords[slot] != 0) {
          st.subPhrasePending = 1;
          st.subPhraseCount++;
        }
      } else if (n->Kind() == NodeKind::Command) {
        if (s == 'P') st.commaPauseMode = (n->value & 0xFF) == 0;
        else if (s == 'C') st.phraseType = PHRASE_AT_COMMAND;
        else if (s == 'v' && (n->value & 0xFF) < kSlowRate) st.slowSpeech = 1;
      }
    }
    if (n == st.collectResume) st.collectResume = nullptr;

    if (st.phraseType != PHRASE_RUNNING) break;
    if (st.symbols < kMaxPhraseSymbols && st.vowels < st.vowelBudget && st.subPhraseCount < kSubPhrases) {
      cur.firstMasked = vlmr::NextNode(ctx, n);
      continue;
    }
    // Cut back to the last word end: the word end and what follows begin the next phrase. With
    // no word end after the phrase's first node, the phrase ends at the last node scanned.
    SegmentNode* end = n;
    if (st.lastWordEnd != nullptr && st.lastWordEnd != cur.boundary) {
      SegmentNode* before = vlmr::PrevNode(ctx, st.lastWordEnd);
      if (before != nullptr) end = before;
    }
    if (end != n) st.collectResume = n;
    cur.firstMasked = end;
    st.phraseType = PHRASE_CUT;
  }
  return st.phraseType;
}

// ---------------------------------------------------------------------------------------------
// Minor breaks.

bool InsertMinorBreak(EngineContext& ctx, SegmentNode* node) {
  if (node == nullptr) return false;
  const SegmentNode* before = de::FindPrevPhonetic(ctx, node);
  if (before != nullptr && (Has(before->symbol, FEA_PUNCTUATION) || Has(before->symbol, FEA_BREAK))) {
    return false;
  }
  if (!vlmr::InsertionHasRoom(ctx, 1)) return false;
  return vlmr::AllocNode(ctx, node, vlmr::NODE_BEFORE, NodeKind::Phonetic, ']') != nullptr;
}

void BreakLongPhrases(EngineContext& ctx, int32_t /*type*/) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  SegmentNode* phraseEnd = cur.firstMasked;

  // The newest sub-phrase that has words.
  int slot = st.subPhraseCount < kSubPhrases ? st.subPhraseCount : kSubPhrases - 1;
  if (st.subPhraseWords[slot] == 0 && slot > 0) slot--;
  int32_t words = st.subPhraseWords[slot];
  if (words > kMaxBreakWords) words = kMaxBreakWords;

  SegmentNode* w[kMaxBreakWords + 1] = {};
  int n = 0;
  for (SegmentNode* m = st.subPhraseFirst[slot]; m != nullptr && n < words; m = vlmr::NextNode(ctx, m)) {
    if (IsPhonetic(m) && IsBoundarySym(m->symbol)) w[++n] = m;
    if (m == phraseEnd) break;
  }
  auto cls = [&w](int k) { return static_cast<int32_t>(w[k]->second); };

  // The main break, found from the end.
  int remembered = 0;
  int breakAt = 0;
  for (int k = n; k >= 2 && breakAt == 0; --k) {
    const int32_t c = cls(k);
    const int32_t p = cls(k - 1);
    if (k == n && c == 9 && (p == 5 || p == 8 || p == 9)) remembered = k;
    bool brk = false;
    if (k < n) {
      brk = ((c == 1 || c == 3 || c == 5 || c == 8) && p == kCapitalised) ||
            (c == 2 && (p == 3 || (p >= 6 && p <= kCapitalised))) || (c == 7 && p == kCapitalised) ||
            (c == 9 && p == kCapitalised);
    }
    if (c == kCapitalised && p >= 7 && p <= 9) brk = true;
    if (brk) breakAt = k;
  }
  if (breakAt != 0) {
    const int target = (remembered != 0 && remembered - breakAt >= 3) ? remembered : breakAt;
    InsertMinorBreak(ctx, w[target]);
    // Further breaks before the break word.
    for (int k = 3; k < target; ++k) {
      const int32_t c = cls(k);
      const int32_t p = cls(k - 1);
      bool brk;
      if (p == 3) brk = c == 2 || c == 5;
      else if (p == kCapitalised) brk = (c >= 1 && c <= 3) || (c >= 5 && c <= 9);
      else brk = c == 2;
      if (brk) InsertMinorBreak(ctx, w[k]);
    }
  }

  // Slow speech: short pauses between words by the rate level's pattern.
  if (!st.slowSpeech) return;
  int32_t level = cur.rateLevel;
  uint8_t lastBoundary = 0;
  uint8_t previous = 0;
  for (SegmentNode* m = cur.boundary; m != nullptr; m = vlmr::NextNode(ctx, m)) {
    if (m->Kind() == NodeKind::Command && (m->symbol == 'r' || m->symbol == 'v')) {
      level = static_cast<int32_t>(m->value & 0xFF);
    } else if (IsPhonetic(m)) {
      const uint8_t s = m->symbol;
      if (s == '%' && lastBoundary == '&' && level >= 0 && level < kSlowRate && previous != ',') {
        st.slowPauseCounter++;
        if (((SlowPausePatterns[level] >> (st.slowPauseCounter & 15)) & 1) != 0 && vlmr::InsertionHasRoom(ctx, 1)) {
          vlmr::AllocNode(ctx, m, vlmr::NODE_BEFORE, NodeKind::Phonetic, ')');
        }
      }
      if (IsBoundarySym(s)) lastBoundary = s;
      previous = s;
    }
    if (m == phraseEnd) break;
  }
}

int32_t CountBefore(EngineContext& ctx, SegmentNode* node, int32_t want, int32_t stop, int32_t limit) {
  int32_t count = 0;
  SegmentNode* m = node;
  for (int32_t i = 0; i < limit; ++i) {
    m = m != nullptr ? de::FindNextPhonetic(ctx, m) : nullptr;
    if (m == nullptr || tracks::HasFeature(ctx, m, stop, 0)) break;
    if (tracks::HasFeature(ctx, m, want, 0)) count++;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Per segment.

void SetSegmentContext(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  SegmentContext& w = st.seg;
  SegmentNode* n = cur.scan;
  w = SegmentContext{};
  w.node = n;
  if (n == nullptr) return;
  const uint8_t s = n->symbol;
  // A `3` after a vowel gives it a tertiary accent.
  if (IsPhonetic(n) && Has(s, FEA_VOWEL)) {
    SegmentNode* m = de::FindNextPhonetic(ctx, n);
    if (m != nullptr && m->symbol == '3') {
      if (m == cur.firstMasked) {
        cur.firstMasked = n;
        st.stepState = 3;
      }
      vlmr::FreeNode(ctx, m, vlmr::NODE_AFTER);
      n->flags |= vlmr::NODE_MARK_20;
    }
  }
  w.symbol = s;
  w.prev = de::FindPrevPhonetic(ctx, n);
  w.next = de::FindNextPhonetic(ctx, n);
  w.prevSymbol = w.prev != nullptr ? w.prev->symbol : 0;
  w.nextSymbol = w.next != nullptr ? w.next->symbol : 0;
  w.affricate = Has(s, FEA_AFFRICATE);
  w.fricative = Has(s, FEA_FRICATIVE);
  w.nasal = Has(s, FEA_NASAL);
  w.phoneme = Has(s, FEA_PHONEME);
  w.sonorant = Has(s, FEA_SONORANT);
  w.closure = Has(s, FEA_CLOSURE);
  w.accented = (n->flags & vlmr::NODE_MARK_20) != 0;
  w.vowel = Has(s, FEA_VOWEL);
  w.nucleus = Has(s, FEA_VOWEL_NUCLEUS);
}

void ProsodyForSegment(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  const SegmentContext& w = st.seg;
  if (w.node == nullptr) return;
  st.prevSegment = nullptr;
  for (SegmentNode* m = w.prev; m != nullptr; m = de::FindPrevPhonetic(ctx, m)) {
    if (m->Kind() == NodeKind::Segment) {
      st.prevSegment = m;
      break;
    }
  }
  st.nextPhoneme = nullptr;
  for (SegmentNode* m = w.next; m != nullptr && !Has(m->symbol, FEA_PUNCTUATION); m = de::FindNextPhonetic(ctx, m)) {
    if (IsPhoneme(m)) {
      st.nextPhoneme = m;
      break;
    }
  }
  AssignPitchTargets(ctx);
  SegmentContextClasses(ctx);
  if (ComputeSegmentDuration(ctx)) {
    FinishSegmentDuration(ctx);
    MergeGeminate(ctx);
  }
}

// ---------------------------------------------------------------------------------------------
// Pitch.

namespace {

// Sets the bits of the sub-phrase ahead: scans to the next `]` or `,` (or the sentence's end).
void ScanSubPhrase(EngineContext& ctx, ProsodyState& st, SegmentNode* from) {
  SegmentNode* m = from;
  for (int32_t i = 0; i < kLookLimit; ++i) {
    m = de::FindNextPhonetic(ctx, m);
    if (m == nullptr) break;
    const uint8_t s = m->symbol;
    if (s == ']' || s == ',') break;
    if (IsPhoneme(m) && m->Stress() == 3) st.divisor = 2;
    if (s == '!') st.tone |= TONE_EMPHASIS | TONE_STATEMENT;
    else if (s == ')' || s == '.') st.tone |= TONE_STATEMENT;
    else if (s == '?') st.tone |= TONE_QUESTION;
    if (s == '.' || s == '?' || s == '!') break;
  }
}

// True when an accent after `n` and before the next break outranks or equals this one's.
bool LaterAccent(EngineContext& ctx, SegmentNode* n) {
  const int own = n->Stress();
  SegmentNode* m = n;
  for (int32_t i = 0; i < kLookLimit; ++i) {
    m = de::FindNextPhonetic(ctx, m);
    if (m == nullptr || IsBreak(m)) return false;
    if (!IsPhoneme(m)) continue;
    const int s = m->Stress();
    if (s == 3 || (s == 2 && own != 3) || (s == 1 && own < 2)) return true;
  }
  return false;
}

}  // namespace

void AssignPitchTargets(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  SegmentNode* n = st.seg.node;
  if (n == nullptr) return;
  const int32_t base = cur.pitchHz;
  const bool phoneme = IsPhoneme(n) && n->symbol != kBlank;

  // 1. Declination over the phrase's vowels.
  int32_t f0 = 0;
  bool first = false;
  if (phoneme) {
    st.phonemesSoFar++;
    st.segmentNumber++;
    first = st.phonemesSoFar == 1;
    if (st.seg.vowel) st.vowelsSoFar++;
    const int32_t v = st.vowels < 1 ? 1 : st.vowels;
    f0 = base + 30 - 30 * st.vowelsSoFar / v;
  }

  // 2. A new sub-phrase.
  if (IsBreak(n) || first) {
    st.tone &= ~(TONE_STATEMENT | TONE_FALL | TONE_RISE | TONE_QUESTION | TONE_EMPHASIS);
    if (first) st.tone &= ~TONE_RISE_STARTED;
    st.divisor = 1;
    ScanSubPhrase(ctx, st, n);
  }
  if (!phoneme) return;

  // 3. Is this the last accent before the break? A question's rise sets in on the voiced onset
  // consonant of the accented syllable, so that it is heard over the whole syllable and not only
  // at the end of a short vowel.
  SegmentNode* onsetOf = nullptr;
  if ((st.tone & (TONE_FALL | TONE_RISE | TONE_QUESTION)) == TONE_QUESTION && Has(n->symbol, FEA_VOICED) &&
      !Has(n->symbol, FEA_VOWEL)) {
    SegmentNode* v = de::FindNextPhonetic(ctx, n);
    if (v != nullptr && IsPhoneme(v) && Has(v->symbol, FEA_VOWEL) && v->Stress() > 0 && !LaterAccent(ctx, v))
      onsetOf = v;
  }
  if ((st.tone & (TONE_FALL | TONE_RISE)) == 0 && (onsetOf != nullptr || !LaterAccent(ctx, n))) {
    const int stress = (onsetOf != nullptr ? onsetOf : n)->Stress();
    if ((st.tone & TONE_EMPHASIS) != 0) {
      if (stress == 1 || stress == 2) {
        n->SetStress(3);
        if (WantsDoubling(ctx, n)) {
          SegmentNode* copy = DoubleStressed(ctx, n);
          if (copy != nullptr && cur.firstMasked == n) cur.firstMasked = copy;
          SetSegmentContext(ctx);
        }
      }
    } else {
      const int32_t vowelsLeft = CountBefore(ctx, onsetOf != nullptr ? onsetOf : n, FEA_VOWEL, FEA_BREAK, kLookLimit);
      if (stress > 0 || (Has(n->symbol, FEA_VOICED) && vowelsLeft <= 1)) {
        st.tone |= (st.tone & TONE_STATEMENT) != 0 ? TONE_FALL : TONE_RISE;
        // 4. The final movement starts here.
        const int32_t r = CountBefore(ctx, n, FEA_VOICED, FEA_BREAK, kLookLimit);
        const bool rising = (st.tone & TONE_RISE) != 0;
        const int32_t d = st.divisor < 1 ? 1 : st.divisor;
        if (!rising) {
          if (CountBefore(ctx, n, FEA_VOWEL, FEA_BREAK, 8) >= 1) {
            if (stress == 2) f0 += 30 / d;
            else if (stress == 1) f0 += 20 / d;
            else if (st.seg.accented) f0 += 10 / d;
          }
        } else {
          // The accent's own lift, on the accented vowel.
          const int32_t lift = vowelsLeft == 0 ? (stress == 1 || stress == 2 ? 30 : 0) : (stress == 3 ? 50 : 0);
          if (onsetOf == nullptr) f0 += lift;
          st.riseAccent = onsetOf;
          st.riseLift = lift;
        }
        const int32_t size = (st.tone & TONE_QUESTION) != 0
                                 ? std::max(kQuestionRiseMin, base * kQuestionRisePercent / 100)
                                 : kContinuationRise;
        // The movement counts its shape from the accented phoneme on: a rise reaches its full
        // height on the last voiced phoneme, and a fall leaves the accented vowel already on its
        // way down, so that a statement ending in a short unstressed syllable (or none) is heard
        // falling, not held on its accent.
        const int32_t shape = Shape(r + 1);
        st.step = shape == 0 ? 0 : (rising ? size : f0 - (base - FallDepth(base))) * 256 / shape;
        st.counter = 0;
        st.total = r;
      }
    }
  }

  // 5. Along the final movement.
  if ((st.tone & TONE_RISE) != 0) st.tone |= TONE_RISE_STARTED;
  if (Has(n->symbol, FEA_VOICED)) {
    if ((st.tone & TONE_RISE) != 0) {
      // The rise sets in on the accented phoneme itself, so that a last syllable closed by a
      // voiceless consonant rises too.
      f0 += st.step * Shape(st.counter + 1) / 256;
      if (n == st.riseAccent) f0 += st.riseLift;
      st.counter++;
    } else if ((st.tone & TONE_FALL) != 0) {
      f0 = base - FallDepth(base) + st.step * Shape(st.total - st.counter) / 256;
      st.counter++;
    } else if ((st.tone & (TONE_STATEMENT | TONE_RISE_STARTED)) == (TONE_STATEMENT | TONE_RISE_STARTED) &&
               n->Stress() < 3) {
      f0 += 15 / st.divisor;
    }
  }

  // 6. Accents.
  const bool moving = (st.tone & (TONE_FALL | TONE_RISE)) != 0;
  const bool raised = (st.tone & (TONE_STATEMENT | TONE_RISE_STARTED)) == (TONE_STATEMENT | TONE_RISE_STARTED) &&
                      (st.tone & TONE_FALL) == 0;
  const int32_t d = st.divisor < 1 ? 1 : st.divisor;
  auto accent = [&](int32_t full, int32_t half) {
    if (!moving) f0 += (raised ? half : full) / d;
    else if (raised) f0 += half / d;
  };
  switch (n->Stress()) {
    case 3:
      if (!moving || ((st.tone & TONE_FALL) != 0 && CountBefore(ctx, n, FEA_VOWEL, FEA_BREAK, 10) >= 1)) f0 += 50;
      break;
    case 2: accent(30, 15); break;
    case 1: accent(20, 10); break;
    default:
      if (st.seg.accented) accent(10, 5);
      break;
  }

  // 7. Limits and the voice character.
  if (base == 0) f0 = 0;
  else if (f0 < 50) f0 = 50;
  else if (f0 > 400) f0 = 400;
  n->character = static_cast<uint8_t>(ctx.character);
  if (ctx.character == 1) n->second = 0;
  else if (ctx.character == 2) n->second = static_cast<uint8_t>(base / 2 > 255 ? 255 : base / 2);
  else n->second = static_cast<uint8_t>(f0 / 2);
}

// ---------------------------------------------------------------------------------------------
// Punctuation pauses.

void InsertPunctuationPause(EngineContext& ctx) {
  StageCursor& cur = Cur(ctx);
  SegmentNode* punct = cur.scan;
  if (punct == nullptr) return;
  const uint8_t s = punct->symbol;
  const int32_t rate = cur.rateLevel;
  if (s == ')' && rate >= 6) return;
  if (rate < kFastRate) {
    if (s == '.' || s == '?') {
      InsertPause(ctx, punct, 10);
      InsertPause(ctx, punct, 20);
    } else {
      InsertPause(ctx, punct, s == ',' ? 15 : 10);
    }
  } else {
    InsertPause(ctx, punct, 5);
    InsertPause(ctx, punct, 5);
  }
  SetSegmentContext(ctx);
}

}  // namespace de
