// French prosody stage (stage 3).
#include "lang/french/prosody.h"

#include <cstring>

#include "lang/french/duration.h"
#include "lang/french/stage4.h"
#include "pipeline/control_command.h"
#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"

namespace fr {

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;
using vlmr::StageCursor;

constexpr uint8_t kBlank = ' ';
constexpr int32_t kMaxGroupNodes = 270;
constexpr int32_t kNormalBudget = 200;
// Phoneme budget used in place of 200 when the stage has been idle and the rate level is below
// kFastRate, so the first group is cut sooner, at the end of the word that brings the count to 50.
constexpr int32_t kStartBudget = 50;
constexpr int32_t kFastRate = 19;
constexpr uint32_t kEarlyFrames = 32;
// The contour's sizes in Hz (the ceiling, the declination range, the first accent and step) are
// those of the voices up to 75 Hz; a higher voice takes them scaled by its base pitch / 75, so
// that a female voice keeps its declination, its accents and its rises in semitones.
constexpr int32_t kCeilingF0 = 240;
constexpr int32_t kSizesBasePitch = 75;
constexpr int32_t kDeclinationRange = 36;
constexpr int32_t kFirstAccent = 8;
constexpr int32_t kFirstStep = 3;

// Symbol 0 stands for an absent neighbour in SegmentContext, so it must fail every feature test
// without a table lookup.
bool Has(uint8_t s, uint16_t code) { return s != 0 && HasFeature(s, code); }
bool IsBoundarySym(uint8_t s) { return s == '%' || s == '&'; }
bool IsVoiceless(uint8_t s) { return Has(s, FEA_PHONEME) && !Has(s, FEA_VOICED); }

bool IsPhonetic(const SegmentNode* n) { return n && n->Kind() == NodeKind::Phonetic; }
// A node that carries a phoneme-alphabet symbol (not a command letter).
bool IsSymbolNode(const SegmentNode* n) {
  return n && (n->Kind() == NodeKind::Phonetic || n->Kind() == NodeKind::Segment);
}
bool IsWordBoundaryNode(const SegmentNode* n) { return IsSymbolNode(n) && IsBoundarySym(n->symbol); }

StageCursor& Cur(EngineContext& ctx) { return ctx.Cursor(vlmr::STAGE_3); }

int32_t Pitch(EngineContext& ctx) { return Cur(ctx).pitchHz; }
int32_t RateIndex(EngineContext& ctx) { return Cur(ctx).rateLevel; }

// Multiplies before dividing to keep precision: 36 Hz at a pitch of 150 gives 36 * 150 / 75 = 72,
// and 3 Hz at 100 gives 4. At 75 Hz or below the size is returned unchanged.
int32_t VoiceScaled(int32_t hz, int32_t pitch) {
  return pitch > kSizesBasePitch ? hz * pitch / kSizesBasePitch : hz;
}

uint8_t ToByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Frames the frame ring has taken since the last reset (the back end counts from 10).
uint32_t CommittedFrames(EngineContext& ctx) { return CommittedFrameCount(ctx); }

// While CollectResume is set, the scan is going again over nodes that were already sent to the
// sink before a size cut, so nothing is appended until that node has been passed.
void Collect(EngineContext& ctx, ProsodyState& st, const SegmentNode* n) {
  if (!ctx.collectPhonemes || !st.PhonemeSink) return;
  if (st.CollectResume) return;
  st.PhonemeSink->AppendByte(n->symbol);
}

// Returns null when there is no room or no reference node, so callers must cope with a node that
// was not inserted.
SegmentNode* InsertNode(EngineContext& ctx, SegmentNode* ref, int mode, NodeKind kind, uint8_t sym) {
  if (!ref || !vlmr::InsertionHasRoom(ctx, 1)) return nullptr;
  return vlmr::AllocNode(ctx, ref, mode, kind, sym);
}

// A blank Segment of `frames` frames, F0 byte `f0`, before `at`.
SegmentNode* InsertPause(EngineContext& ctx, SegmentNode* at, int32_t frames, uint8_t f0) {
  SegmentNode* p = InsertNode(ctx, at, vlmr::NODE_BEFORE, NodeKind::Segment, kBlank);
  if (!p) return nullptr;
  p->value = static_cast<uint32_t>(frames);
  p->second = f0;
  p->character = static_cast<uint8_t>(ctx.character);
  p->extra = 0;
  return p;
}

// Splits a pause segment longer than kPausePieceFrames: full pieces go before it, the node keeps
// the rest. Pieces take the node's F0.
void SplitLongPause(EngineContext& ctx, SegmentNode* n) {
  int32_t d = static_cast<int32_t>(n->value);
  while (d > kPausePieceFrames && vlmr::InsertionHasRoom(ctx, 4)) {
    if (!InsertPause(ctx, n, kPausePieceFrames, n->second)) break;
    d -= kPausePieceFrames;
  }
  // If room ran out before the splitting was done, the remainder can still exceed one byte; it is
  // capped at 255 and the frames above that are dropped.
  n->value = static_cast<uint32_t>(d > 255 ? 255 : d);
}

}  // namespace

ProsodyState& GetProsodyState(EngineContext& ctx) { return ctx.prosodyStorage.As<ProsodyState>(); }

void SetPhonemeSink(EngineContext& ctx, PhoneticSink* sink) { GetProsodyState(ctx).PhonemeSink = sink; }

// ---------------------------------------------------------------------------------------------
// Reset and stage run.

void ResetProsodyStage(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  // The sink is set from outside through SetPhonemeSink, so its pointer has to be carried across
  // the clearing of the whole state.
  PhoneticSink* sink = st.PhonemeSink;
  std::memset(static_cast<void*>(&st), 0, sizeof st);
  st.PhonemeSink = sink;
  vlmr::ResetProsodyOverrides(ctx);
  st.CommaCutMode = 0;
  Cur(ctx).kindMask = vlmr::STAGE3_KIND_MASK;
  // Starting as if a sentence had just ended makes the first CutProsodicGroup call clear its group
  // counters and set SentenceFirstClass to 0xFF.
  st.GroupEnd = GROUP_SENTENCE_END;
  st.PhonemeBudget = kNormalBudget;
  BuildOnsetClusterTable(ctx);
  LoadIntrinsicDurations(ctx);
}

// Cuts a group of nodes, prepares its contour, then walks it node by node until the group is done
// or the step function asks to stop. If the nodes run out before a cut is found, the result is
// GROUP_SCANNING and no node is stepped. A group still in progress skips the phrase set-up,
// because its contour state must continue from the previous run.
bool RunProsodyStage(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  vlmr::BeginStage(ctx, cur);
  st.StepCountdown = 2;
  if (ctx.stage3Idle && cur.rateLevel < kFastRate) st.PhonemeBudget = kStartBudget;

  bool output = false;
  const int32_t r = CutProsodicGroup(ctx);
  if (r != GROUP_SCANNING) {
    if (r == GROUP_AT_COMMAND || r == GROUP_SENTENCE_END || r == GROUP_SIZE_LIMIT) {
      // Must run before any node is stepped: it reads the word classes held in the boundary nodes,
      // which ProsodyForSegment sets to zero as it passes them. It also sets the accent-group
      // marks that the pitch rules test.
      BreakLongPhrases(ctx);
      BeginPhraseIntonation(ctx, st.QuestionFlag != 0);
    } else if (r == GROUP_COMMA) {
      BeginPhraseIntonation(ctx, st.QuestionFlag != 0);
    }
    // The short start budget holds for one group only.
    st.PhonemeBudget = kNormalBudget;
    ctx.stage3Idle = 0;
    for (;;) {
      const int step = NextProsodyStep(ctx);
      if (step == STEP_COMMAND) {
        // Commands inside a group are applied when the walk reaches them, so a new pitch or rate
        // counts from that place on. The pitch code reads the cursor again for each node for this
        // reason.
        SegmentNode* n = cur.scan;
        if (n && n->Kind() == NodeKind::Command) vlmr::ApplyControlCommand(ctx, n);
      } else if (step == STEP_PHONETIC) {
        ProsodyForNode(ctx);
      } else if (step == STEP_GROUP_DONE) {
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
  const vlmr::ProsodyStepFields fields{st.GroupEnd, st.SavedGroupEnd, st.StepState, st.StepCountdown,
                                       st.CommaCutMode};
  // The comma release takes the stress off the stop segments before the comma; a run stops early
  // while stage 4 has committed few frames.
  static constexpr vlmr::ProsodyStepRules kRules{
      GROUP_IN_PROGRESS, [](uint8_t s) { return Has(s, FEA_STOP); },
      [](EngineContext& c) { return CommittedFrames(c) <= kEarlyFrames; }};
  return vlmr::NextProsodyStep(ctx, fields, kRules);
}

// ---------------------------------------------------------------------------------------------
// Group cutting.

int32_t CutProsodicGroup(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);

  // Counters are cleared only after a finished group. After GROUP_SCANNING or GROUP_IN_PROGRESS
  // they still describe the group being worked on and have to be kept.
  if (st.GroupEnd != GROUP_SCANNING && st.GroupEnd != GROUP_IN_PROGRESS) {
    st.NodeCount = 0;
    st.GroupPhonemes = 0;
    st.WordPhonemes = 0;
    st.WordGroupPending = 1;
    st.WordGroupCount = 0;
    for (int g = 0; g < kWordGroups; ++g) {
      st.WordGroupStart[g] = nullptr;
      st.WordGroupWords[g] = 0;
    }
    // A cut by size or at a command leaves the sentence unfinished, so the sentence totals live
    // on; only a sentence end or a cutting comma starts them anew.
    if (st.GroupEnd == GROUP_SENTENCE_END || st.GroupEnd == GROUP_COMMA) {
      st.WordVowels = 0;
      st.SentenceVowels = 0;
      st.SentenceFirstClass = 0xFF;
    }
  }

  // Commands in front of the group are carried out here and handed on.
  while (cur.boundary && cur.boundary == cur.firstMasked && !IsPhonetic(cur.boundary)) {
    SegmentNode* n = cur.boundary;
    vlmr::ApplyControlCommand(ctx, n);
    // A P command whose low byte is zero turns comma cutting on, and any other low byte turns it
    // off. It is tracked here as well as in the scan below, since leading commands never reach
    // that scan.
    if (n->Kind() == NodeKind::Command && n->symbol == 'P') st.CommaCutMode = (n->value & 0xFF) == 0;
    st.PhonemeBudget = kNormalBudget;
    SegmentNode* next = vlmr::NextNode(ctx, n);
    // The three cursors move together because the loop condition requires the boundary and the
    // first masked node to be the same.
    cur.boundary = cur.scan = cur.firstMasked = next;
  }

  st.LastCutPoint = cur.firstMasked;
  if (st.GroupEnd == GROUP_IN_PROGRESS) return GROUP_IN_PROGRESS;

  st.GroupEnd = GROUP_SCANNING;
  SegmentNode* groupStart = cur.boundary;
  while (cur.firstMasked && st.GroupEnd == GROUP_SCANNING) {
    SegmentNode* n = cur.firstMasked;
    st.NodeCount++;
    const bool phonetic = IsPhonetic(n);
    const uint8_t s = n->symbol;
    if (phonetic && Has(s, FEA_PHONEME)) {
      // Phonemes are counted per word and join GroupPhonemes only at the next node that is not a
      // phoneme, so the phoneme budget is exceeded only at word ends. With a budget of 50, a group
      // of 48 and a word of 5, the cut comes at 53, after the whole word.
      st.WordPhonemes++;
      Collect(ctx, st, n);
      if (Has(s, FEA_VOWEL)) st.WordVowels++;
    } else {
      st.SentenceVowels += st.WordVowels;
      st.LastCutPoint = n;
      st.WordVowels = 0;
      st.GroupPhonemes += st.WordPhonemes;
      st.WordPhonemes = 0;
      if (phonetic) {
        if (IsBoundarySym(s)) {
          // Counts boundary symbols, not words as such. The first boundary after a closed word
          // group becomes its start node, from which BreakLongPhrases collects the boundaries
          // again.
          st.WordGroupWords[st.WordGroupCount]++;
          if (st.WordGroupPending) {
            st.WordGroupStart[st.WordGroupCount] = n;
            st.WordGroupPending = 0;
          }
          Collect(ctx, st, n);
        } else if (s == '.' || s == '?' || s == '!') {
          st.GroupEnd = GROUP_SENTENCE_END;
          st.QuestionFlag = s == '?';
          if (st.WordGroupPending) {
            st.WordGroupStart[st.WordGroupCount] = n;
            st.WordGroupPending = 0;
          }
        } else if (s == ',' && st.CommaCutMode) {
          st.GroupEnd = GROUP_COMMA;
        }
        // A word group closes only if it holds a boundary, so two punctuation marks in a row leave
        // no empty group between them. BreakLongPhrases relies on this, as it stops counting at
        // the first empty group.
        if (Has(s, FEA_BREAK_PUNCTUATION) && st.WordGroupWords[st.WordGroupCount] != 0) {
          st.WordGroupPending = 1;
          st.WordGroupCount++;
        }
      } else if (n->Kind() == NodeKind::Command) {
        if (s == 'P') st.CommaCutMode = (n->value & 0xFF) == 0;
        else if (s == 'C') st.GroupEnd = GROUP_AT_COMMAND;
      }
    }
    // Cleared after the node has been handled, not before: this node was already collected in the
    // earlier scan, and collecting resumes with the one after it.
    if (n == st.CollectResume) st.CollectResume = nullptr;

    if (st.GroupEnd == GROUP_SCANNING) {
      if (st.NodeCount < kMaxGroupNodes && st.GroupPhonemes < st.PhonemeBudget &&
          st.WordGroupCount < kWordGroups) {
        cur.firstMasked = vlmr::NextNode(ctx, n);
      } else {
        // Cut by size just before the last word end scanned. With no word end past the
        // group's first node, the group ends at the last node scanned.
        if (st.LastCutPoint && st.LastCutPoint != groupStart) {
          cur.firstMasked = st.LastCutPoint->prev;
        } else {
          cur.firstMasked = n;
        }
        // The nodes scanned past the cut are scanned again with the next group; they are
        // collected once.
        if (cur.firstMasked != n && ctx.collectPhonemes && !st.CollectResume) st.CollectResume = n;
        st.SentenceVowels -= st.WordVowels;
        st.NodeCount -= st.WordPhonemes;
        st.GroupEnd = GROUP_SIZE_LIMIT;
      }
    }
  }
  return st.GroupEnd;
}

// ---------------------------------------------------------------------------------------------
// Accent groups and comma breaks.

void BreakLongPhrases(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  int count = 0;
  while (count < kWordGroups && st.WordGroupWords[count] != 0) count++;
  st.WordGroupCount = count;

  int lastPause = 0;
  SegmentNode* b[50];  // b[1..n]
  for (int g = 0; g < count; ++g) {
    // The array has 50 entries and is used from index 1, so at most 49 boundaries fit; later ones
    // in the group get neither marks nor commas here.
    if (st.WordGroupWords[g] >= 50) st.WordGroupWords[g] = 49;
    const int want = st.WordGroupWords[g];
    int n = 0;
    for (SegmentNode* m = st.WordGroupStart[g]; m && n < want; m = vlmr::NextNode(ctx, m)) {
      if (IsPhonetic(m) && IsBoundarySym(m->symbol)) b[++n] = m;
    }
    auto node = [&](int k) -> SegmentNode* { return (k >= 1 && k <= n) ? b[k] : nullptr; };
    // Two views of a missing neighbour: cls gives -1, which matches no class, while cls0 gives 0,
    // which satisfies the tests for class 0 below. A place past the last word thus counts like a
    // class 0 word.
    auto cls = [&](int k) -> int { SegmentNode* m = node(k); return m ? m->second : -1; };
    auto cls0 = [&](int k) -> int { SegmentNode* m = node(k); return m ? m->second : 0; };
    auto val = [&](int k) -> uint32_t { SegmentNode* m = node(k); return m ? m->value : 0; };

    // Accent-group marks.
    for (int k = 1; k <= n; ++k) {
      SegmentNode* m = b[k];
      if (k == n && m->symbol == '%') {
        // The last boundary of a word group becomes '&' and skips the class rules, so its
        // accent-group flag stays as it arrived.
        m->symbol = '&';
        continue;
      }
      const int c = m->second;
      const int prev = k > 1 ? cls(k - 1) : -1;
      bool mark;
      // Decides by word class whether the boundary opens an accent group. The first list does so
      // only at '&'; class 3 only after class 7, 10 or 11; class 8 only after 5 or 8; the
      // remaining classes always. At the first word prev is -1, so class 3 or 8 is not marked
      // there.
      switch (c) {
        case 2: case 4: case 5: case 6: case 7: case 9: case 10: case 11: case 12:
          mark = m->symbol == '&';
          break;
        case 3:
          mark = prev == 7 || prev == 10 || prev == 11;
          break;
        case 8:
          mark = prev == 5 || prev == 8;
          break;
        default:
          mark = true;
          break;
      }
      if (mark) m->flags |= kAccentGroupStart;
      else m->flags &= ~kAccentGroupStart;
    }

    // Comma breaks in word groups of more than 13 words.
    if (want < 14 || n < 14) continue;
    int passes, centre;
    if (n >= 25) {
      passes = 2;
      centre = 4 * n / 10;
    } else {
      passes = 1;
      centre = (n + 1) / 2;
    }
    // Half-width of the search window around the centre. With 30 words the centre is 12 and w is
    // 4, so words 8 to 16 are tried; with 14 words the centre is 7 and w is 2, giving 5 to 9.
    int w = n / 8 + 1;
    bool found = false;
    // The comma goes in front of boundary k, and the flag on that boundary is how the later steps
    // recognise it: ProsodyForSegment takes BreakBefore from it, and InsertPunctuationPause marks
    // the pause as lying inside the phrase. On failure neither the flag nor lastPause changes.
    auto insertComma = [&](int k) {
      SegmentNode* comma = InsertNode(ctx, b[k], vlmr::NODE_BEFORE, NodeKind::Phonetic, ',');
      if (!comma) return false;
      b[k]->flags |= kCommaInserted;
      lastPause = k;
      return true;
    };
    for (int pass = 0; pass < passes; ++pass) {
      const int lo = centre - w, hi = centre + w;
      for (int k = lo; k <= hi; ++k) {
        SegmentNode* m = node(k);
        if (!m) continue;
        m->flags &= ~kCommaInserted;
        if (m->flags & kNoCommaHere) continue;
        // The class of the word itself, of the one before it and of the next two.
        const int c = cls0(k), p = cls(k - 1), x = cls0(k + 1), y = cls0(k + 2);
        // Shared fallback for classes 9 and 16: after a word of class 2 or 9 a break needs a
        // following class 9, and after any other class it is accepted outright.
        auto as16 = [&]() { return (p == 2 || p == 9) ? x == 9 : true; };
        if (c == 2) {
          found = x == 9;
        } else if (c == 9) {
          found = x == 0 || x == 4 || (x == 16 && (y == 4 || y == 13)) ||
                  (val(k) == 1 && (x == 4 || x == 13));
          if (!found) found = as16();
        } else if (c == 16) {
          found = as16();
        } else {
          found = false;
        }
        // A fitting place is still refused if it lies fewer than five words after the last
        // inserted comma, and the search then goes on to the next word.
        if (found && k - lastPause >= 5 && insertComma(k)) break;
      }
      if (!found) {
        // Second search over the same window with a weaker pattern, run only when the first ended
        // without a match: class 7 followed by 5, 14 or 8, where that follower either has the
        // value 1 or stands before class 0 or the end.
        for (int k = lo; k <= hi; ++k) {
          SegmentNode* m = node(k);
          if (!m) continue;
          m->flags &= ~kCommaInserted;
          if (m->flags & kNoCommaHere) continue;
          const int c = cls0(k), x = cls0(k + 1), y = cls0(k + 2);
          found = c == 7 && (x == 5 || x == 14 || x == 8) && (y == 0 || val(k + 1) == 1);
          if (found && k - lastPause >= 5 && insertComma(k)) break;
        }
      }
      if (found) {
        // Prepares the second pass of a long group. After a match with 30 words the centre moves
        // to 21, so words 17 to 25 are tried; without one the window widens from 4 to 6 around
        // word 15, giving 9 to 21.
        centre = 7 * n / 10;
      } else {
        w += 2;
        centre = (n + 1) / 2;
      }
      found = false;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Phrase set-up and counting.

void BeginPhraseIntonation(EngineContext& ctx, bool question) {
  // Sets the starting contour from the current pitch. At 100 Hz the range is 36 * 100 / 75 = 48,
  // the baseline starts at 148, the accent is 10 and the step 4. The vowel count starts at the
  // scan cursor, so the cursor must already stand at the start of the phrase.
  ProsodyState& st = GetProsodyState(ctx);
  PhraseIntonation& ph = st.Phrase;
  const int32_t P = Pitch(ctx);
  st.QuestionFlag = question;
  const int n = CountVowelsToBreak(ctx, Cur(ctx).scan);
  ph.PhraseVowels = ph.PhraseVowelsLeft = n;
  ph.Base = P;
  ph.Range = VoiceScaled(kDeclinationRange, P);
  ph.Baseline = P + ph.Range;
  ph.Accent = VoiceScaled(kFirstAccent, P);
  ph.Step = VoiceScaled(kFirstStep, P);
  ph.QuestionStart = question;
  ph.LastGroupReached = 0;
  ph.Rise = 0;
  ph.OneWordBefore = 0;
  ph.VowelsBefore = st.SentenceVowels - n;
  // Cluster counts left over from the previous phrase must not reach the first durations of this
  // one.
  st.Dur.ClusterLeft = 0;
  st.Dur.PendingConsonants = 0;
}

// Counts from the current node itself, so the result is 0 on a vowel. A command node ends the run.
int CountConsonantRun(EngineContext& ctx) {
  SegmentNode* n = Cur(ctx).scan;
  int count = 0;
  for (; IsSymbolNode(n) && Has(n->symbol, FEA_CONSONANT); n = vlmr::NextNode(ctx, n)) count++;
  return count;
}

// Counts the vowels up to the first node that is not a phoneme. A command inside the word ends the
// count, unlike in CountVowelsToBreak, which steps over commands.
int CountWordSyllables(EngineContext& ctx) {
  SegmentNode* cur = Cur(ctx).scan;
  if (!IsWordBoundaryNode(cur)) return 0;
  int count = 0;
  for (SegmentNode* n = vlmr::NextNode(ctx, cur); IsSymbolNode(n) && Has(n->symbol, FEA_PHONEME);
       n = vlmr::NextNode(ctx, n)) {
    if (Has(n->symbol, FEA_VOWEL)) count++;
  }
  return count;
}

int CountVowelsToBreak(EngineContext& ctx, SegmentNode* node) {
  int count = 0;
  for (SegmentNode* n = node; n; n = vlmr::NextNode(ctx, n)) {
    if (!IsSymbolNode(n)) continue;
    if (Has(n->symbol, kFeatBreak) || Has(n->symbol, FEA_BREAK_PUNCTUATION)) break;
    if (Has(n->symbol, FEA_VOWEL)) count++;
  }
  return count;
}

// True when a '.' or '?' comes before the next marked boundary. Unmarked words in between belong
// to the same group, and reaching the end of the list without an answer gives false.
bool IsLastAccentGroup(EngineContext& ctx) {
  SegmentNode* cur = Cur(ctx).scan;
  if (!cur) return false;
  for (SegmentNode* n = vlmr::NextNode(ctx, cur); n; n = vlmr::NextNode(ctx, n)) {
    if (!IsSymbolNode(n)) continue;
    if (n->symbol == '.' || n->symbol == '?') return true;
    if (IsBoundarySym(n->symbol) && (n->flags & kAccentGroupStart)) return false;
  }
  return false;
}

// Looks back from the vowel over at most three consonants and succeeds at the first voiceless one.
// A voiceless consonant followed by two voiced ones still counts; a vowel, a boundary or a command
// in between ends the search with false.
bool HasVoicelessOnset(EngineContext& ctx) {
  SegmentNode* n = Cur(ctx).scan;
  int voiced = 0;
  for (int i = 0; i < 3; ++i) {
    n = n ? vlmr::PrevNode(ctx, n) : nullptr;
    if (!IsSymbolNode(n)) return false;
    const uint8_t s = n->symbol;
    if (!Has(s, FEA_CONSONANT) || !Has(s, FEA_PHONEME)) return false;
    if (!Has(s, FEA_VOICED)) return true;
    if (++voiced == 3) return false;
  }
  return false;
}

// True at a marked boundary when the nearest boundary or comma before it is a marked boundary too,
// so that the previous accent group was a single word, and when the next word does not open a
// group of its own. A comma in front gives false, since the break already separates the groups.
bool FollowsOneWordGroup(EngineContext& ctx) {
  SegmentNode* cur = Cur(ctx).scan;
  if (!IsWordBoundaryNode(cur) || !(cur->flags & kAccentGroupStart)) return false;
  SegmentNode* before = nullptr;
  for (SegmentNode* n = vlmr::PrevNode(ctx, cur); n; n = vlmr::PrevNode(ctx, n)) {
    if (IsSymbolNode(n) && (IsBoundarySym(n->symbol) || n->symbol == ',')) {
      before = n;
      break;
    }
  }
  if (!before || !IsBoundarySym(before->symbol) || !(before->flags & kAccentGroupStart)) return false;
  for (SegmentNode* n = vlmr::NextNode(ctx, cur); n; n = vlmr::NextNode(ctx, n)) {
    if (!IsSymbolNode(n)) continue;
    if (IsBoundarySym(n->symbol)) return !(n->flags & kAccentGroupStart);
    if (n->symbol == '.' || n->symbol == ',' || n->symbol == '?') return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Per node and per segment.

void SetSegmentContext(EngineContext& ctx) {
  // Depends on the scan cursor and the neighbouring nodes, so it has to be called again after the
  // cursor moves or nodes are inserted. Missing neighbours give symbol 0.
  SegmentContext& w = GetProsodyState(ctx).Seg;
  SegmentNode* n = Cur(ctx).scan;
  w.node = n;
  w.symbol = n ? n->symbol : 0;
  w.l1 = vlmr::FindPrevPhonetic(ctx, n);
  w.l2 = vlmr::FindPrevPhonetic(ctx, w.l1);
  w.l3 = vlmr::FindPrevPhonetic(ctx, w.l2);
  w.r1 = n ? vlmr::FindNextPhonetic(ctx, n) : nullptr;
  w.r2 = w.r1 ? vlmr::FindNextPhonetic(ctx, w.r1) : nullptr;
  w.r3 = w.r2 ? vlmr::FindNextPhonetic(ctx, w.r2) : nullptr;
  w.L1 = w.l1 ? w.l1->symbol : 0;
  w.L2 = w.l2 ? w.l2->symbol : 0;
  w.L3 = w.l3 ? w.l3->symbol : 0;
  w.R1 = w.r1 ? w.r1->symbol : 0;
  w.R2 = w.r2 ? w.r2->symbol : 0;
  w.R3 = w.r3 ? w.r3->symbol : 0;
  w.WordStart = IsBoundarySym(w.L1);
  w.IsPhoneme = Has(w.symbol, FEA_PHONEME);
}

void ProsodyForNode(EngineContext& ctx) {
  StageCursor& cur = Cur(ctx);
  SegmentNode* n = cur.scan;
  if (!n) return;
  // Explicit prosody is captured before the rules run and applied after them, so that it wins over
  // the computed values.
  if (Has(n->symbol, FEA_PHONEME)) vlmr::ApplyProsodyOverrides(ctx, vlmr::OVERRIDE_CAPTURE);
  ProsodyForSegment(ctx);
  n = cur.scan;
  if (Has(n->symbol, FEA_BREAK_PUNCTUATION)) InsertPunctuationPause(ctx);
  n = cur.scan;
  if (Has(n->symbol, FEA_PHONEME)) {
    // Only phonemes become Segment nodes; boundaries and punctuation stay Phonetic.
    // InsertReleaseSegments works on Phonetic nodes only, so a word must get its releases before
    // its phonemes pass through here.
    n->SetKind(NodeKind::Segment);
    n->extra = 0;
    vlmr::ApplyProsodyOverrides(ctx, vlmr::OVERRIDE_APPLY);
    // The pause is split only now: an explicit duration replaces the value that stage 3 wrote.
    if (n->symbol == kBlank) {
      // The count wraps rather than saturates: 300 becomes 44, and 256 becomes 0 and then 1.
      if (n->value > 255) n->value &= 0xFF;  // a pause count is one byte
      if (n->value == 0) n->value = 1;
      SplitLongPause(ctx, n);
    }
  }
}

void ProsodyForSegment(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  PhraseIntonation& ph = st.Phrase;
  SetSegmentContext(ctx);
  SegmentContext& w = st.Seg;
  SegmentNode* n = w.node;
  const uint8_t s = w.symbol;

  // The nearest earlier node that is already a segment. AssignSegmentPitch goes back and rewrites
  // its F0 when the pitch movement has to begin ahead of the vowel.
  ph.PreviousSegment = nullptr;
  for (SegmentNode* m = w.l1; m; m = vlmr::FindPrevPhonetic(ctx, m)) {
    if (m->Kind() == NodeKind::Segment && !IsBoundarySym(m->symbol)) {
      ph.PreviousSegment = m;
      break;
    }
  }

  if (IsBoundarySym(s) || s == ',') {
    ph.PastWordEnd = 0;
    ph.OneWordBefore = FollowsOneWordGroup(ctx);
    if (s == ',') {
      if (!st.CommaCutMode) {
        // A comma that does not cut the group starts a new stretch of the same phrase: the vowels
        // are counted again up to the next break, so the declination is spread over that stretch.
        const int v = CountVowelsToBreak(ctx, vlmr::NextNode(ctx, n));
        ph.PhraseVowels = ph.PhraseVowelsLeft = v;
        ph.VowelsBefore -= v;
      }
    } else {
      ph.IsLastGroup = IsLastAccentGroup(ctx);
      ph.GroupMarked = (n->flags & kAccentGroupStart) != 0;
      ph.BreakBefore = (n->flags & kCommaInserted) != 0;
      ph.WordVowels = ph.WordVowelsLeft = CountWordSyllables(ctx);
      // In comma-cut mode the declination is laid over twice the vowels of each word. A word of 3
      // counts down from 6 to 3, so the tests for the end of a phrase do not fire inside it.
      if (st.CommaCutMode) ph.PhraseVowels = ph.PhraseVowelsLeft = ph.VowelsBefore = 2 * ph.WordVowels;
      InsertReleaseSegments(ctx);
      const int32_t P = Pitch(ctx);
      if (ph.GroupMarked) {
        if (ph.IsLastGroup) ph.LastGroupReached = 1;
        if (ph.QuestionStart) {
          // The first marked group of a question drops the declination and raises the base to 23 *
          // P * 5 / 100, or 115 Hz at a pitch of 100. Clearing QuestionStart keeps this to once
          // per phrase.
          ph.Range = 0;
          ph.Base = ((P * 24 - P) * 5) / 100;
          ph.QuestionStart = 0;
          ph.Step = 3 * P / 100;
        } else if (ph.LastGroupReached && !st.QuestionFlag) {
          // The last accent group of a statement returns to the base pitch with a larger accent:
          // at 100 Hz the accent is 20 and the step 5. AssignSegmentPitch then lowers that accent
          // vowel by vowel.
          ph.Base = P;
          ph.Accent = 20 * P / 100;
          ph.Step = 5 * P / 100;
        }
      } else if (ph.LastGroupReached && st.QuestionFlag && ph.Rise == 0) {
        // In the unmarked words after the last group of a question, a tenth of the pitch is shared
        // among the vowels still to come: at 100 Hz with 4 left, 10 / 4 gives 2 Hz more per vowel.
        ph.Rise = ph.PhraseVowelsLeft > 0 ? (10 * P / 100) / ph.PhraseVowelsLeft : 10 * P / 100;
      }
    }
  }

  if (Has(s, FEA_PHONEME)) {
    if (s == kBlank) {
      MakePauseSegments(ctx);
    } else {
      AssignSegmentPitch(ctx);
      ComputeSegmentDuration(ctx);
      if (Has(s, FEA_VOWEL)) {
        // Counted down after the pitch and duration are set, so while a vowel is being handled the
        // counts include it: 1 means the last vowel. For a consonant, WordVowelsLeft 0 means that
        // the word's last vowel is behind it.
        ph.WordVowelsLeft--;
        ph.PhraseVowelsLeft--;
      }
    }
  } else if (n) {
    if (st.SentenceFirstClass == 0xFF && IsBoundarySym(s)) {
      st.SentenceFirstClass = n->second;
      // A sentence whose first word has class 9 continues with the statement contour even if it
      // ends in '?'. The set-up for this boundary above has already run with the flag as it was.
      if (n->second == 9) st.QuestionFlag = 0;
    }
    // The class and value have been used by now, and later stages must not read them as F0 and
    // duration.
    n->value = 0;
    n->second = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Release segments.

void InsertReleaseSegments(EngineContext& ctx) {
  // Walks the word after the boundary and inserts 'x' or 'w' where a consonant needs a release. It
  // moves the scan cursor because SetSegmentContext reads it, and the reference w sees each
  // refreshed context. The caller still stands on the boundary, so the cursor and context are put
  // back at the end.
  ProsodyState& st = GetProsodyState(ctx);
  StageCursor& cur = Cur(ctx);
  SegmentNode* boundary = cur.scan;
  const SegmentContext& w = st.Seg;
  for (SegmentNode* n = vlmr::NextNode(ctx, boundary); IsPhonetic(n) && Has(n->symbol, FEA_PHONEME);
       n = vlmr::NextNode(ctx, n)) {
    cur.scan = n;
    SetSegmentContext(ctx);
    const uint8_t s = n->symbol;
    const bool r1Break = Has(w.R1, FEA_BREAK_PUNCTUATION);
    const bool r2Vowel = Has(w.R2, FEA_VOWEL_OR_GLIDE);
    bool release = false;
    bool releaseW = false;
    switch (s) {
      case 'B': case 'D': case 'G':
        releaseW = r1Break;
        break;
      case 'L': case 'M': case 'N': case 'R': case 'W': case 'Y': case 'h': case '~':
        releaseW = r1Break || (!Has(w.R1, FEA_PHONEME) &&
                               (IsVoiceless(w.L1) || Has(w.L1, FEA_NASAL)) &&
                               !Has(w.R1, FEA_VOWEL_OR_GLIDE));
        break;
      case 'C': case 'F': case 'S': case 'r':
        // Release before a sonorant other than 'R', or across a word boundary when the next word
        // begins with a vowel or glide. At a boundary R1 is the boundary symbol, so R2 is the
        // first sound of the next word.
        release = (Has(w.R1, FEA_SONORANT) && w.R1 != 'R') || (Has(w.R1, FEA_BOUNDARY) && r2Vowel);
        break;
      case 'K': case 'T':
        if (Has(w.R1, FEA_VOWEL_OR_GLIDE) || Has(w.R1, kFeatGlide) || w.R1 == 'L') release = true;
        else if (r1Break) releaseW = true;
        else release = Has(w.R1, FEA_BOUNDARY) && r2Vowel;
        break;
      case 'P':
        if (r1Break) releaseW = true;
        else release = Has(w.R1, FEA_BOUNDARY) && r2Vowel;
        break;
      case 'w':
        // Also reached for a 'w' just inserted after the previous node. A voiceless consonant
        // before a break therefore ends up followed by 'x' and then 'w', while a voiced one gets
        // the 'w' alone.
        if (IsVoiceless(w.L1) && w.L1 != 'x') InsertNode(ctx, n, vlmr::NODE_BEFORE, NodeKind::Phonetic, 'x');
        break;
      default:
        break;
    }
    if (releaseW) InsertNode(ctx, n, vlmr::NODE_AFTER, NodeKind::Phonetic, 'w');
    if (release) {
      SegmentNode* x = InsertNode(ctx, n, vlmr::NODE_AFTER, NodeKind::Phonetic, 'x');
      // The release keeps its consonant's accent-group flag.
      if (x) x->flags |= n->flags & kAccentGroupStart;
    }
  }
  cur.scan = boundary;
  SetSegmentContext(ctx);
}

// ---------------------------------------------------------------------------------------------
// Pitch.

void AssignSegmentPitch(EngineContext& ctx) {
  // Chooses F0 in Hz and stores half of it in one byte. Vowels follow the declination line plus an
  // accent and leave Baseline and VowelF0 behind; the consonants after them are placed relative to
  // those two values. Segments must therefore be handled strictly in order.
  ProsodyState& st = GetProsodyState(ctx);
  PhraseIntonation& ph = st.Phrase;
  SegmentNode* n = st.Seg.node;
  if (!n) return;
  const uint8_t s = st.Seg.symbol;
  const int32_t P = Pitch(ctx);
  const bool qf = st.QuestionFlag != 0;
  n->character = static_cast<uint8_t>(ctx.character);
  auto setPrevious = [&ph](int32_t f) {
    if (ph.PreviousSegment) ph.PreviousSegment->second = ToByte(f / 2);
  };

  int32_t f0;
  if (ctx.character == 1) {
    f0 = 0;
  } else if (ctx.character == 2) {
    f0 = P;
  } else if (Has(s, FEA_VOWEL)) {
    // The line falls by one share per vowel and reaches the base on the last one. With base 75,
    // range 36 and 6 vowels, the first lies at 75 + 36 * 5 / 6 = 105 and the sixth at 75.
    const int32_t L =
        ph.Base + (ph.PhraseVowels != 0 ? ph.Range * (ph.PhraseVowelsLeft - 1) / ph.PhraseVowels : 0);
    ph.Baseline = L;
    if (!ph.GroupMarked && ph.LastGroupReached && qf) {
      // The accent keeps growing from vowel to vowel, so the question goes on rising to its end.
      ph.Accent += ph.Rise;
      f0 = L + ph.Accent;
    } else if (!ph.GroupMarked) {
      f0 = L;
    } else {
      if (ph.WordVowelsLeft == 1) ph.PastWordEnd = 1;
      if (ph.IsLastGroup && qf) {
        // The rise of the last question group spreads over the word. At a pitch of 100 and a base
        // of 115, a is 6000 / 115 = 52, scaled to 69, so a word of 3 vowels gets accents of 23, 46
        // and 69.
        const int32_t a = ph.Base != 0 ? VoiceScaled((4 * P * 15) / ph.Base, P) : 0;
        ph.Accent = ph.WordVowels != 0 ? a * (ph.WordVowels - ph.WordVowelsLeft + 1) / ph.WordVowels : 0;
        f0 = L + ph.Accent;
      } else if (ph.IsLastGroup && ph.WordVowelsLeft == 1) {
        ph.Accent = 0;
        f0 = L;
      } else if (ph.IsLastGroup) {
        // The statement accent shrinks before the final fall. With base equal to pitch, a is 15;
        // in a word of 3 vowels an accent of 20 goes to 15, then 10, and the last vowel drops to
        // the line through the branch above.
        const int32_t a = ph.Base != 0 ? (P * 15) / ph.Base : 0;
        ph.Accent -= ph.WordVowels != 0 ? a / ph.WordVowels : 0;
        f0 = L + ph.Accent;
        setPrevious(f0 + ph.Step);
      } else if (ph.PhraseVowelsLeft == 1) {
        // The last vowel before a break that does not end the sentence rises by twice the accent.
        f0 = L + 2 * ph.Accent;
      } else if (ph.PastWordEnd) {
        // Here PastWordEnd means that this is the word's last vowel, the accented one. It starts
        // 15 Hz higher after a group of one word.
        const int32_t b = ph.OneWordBefore ? L + 15 : L;
        if (ph.BreakBefore) {
          f0 = ph.Step + b + ph.Accent;
        } else {
          // The peak is put on the segment before the vowel, which itself keeps half the accent:
          // with an accent of 8 the two lie 8 and 4 Hz above b.
          setPrevious(b + ph.Accent);
          f0 = b + ph.Accent / 2;
        }
      } else if (HasVoicelessOnset(ctx)) {
        setPrevious(ph.Step + L);
        f0 = L + ph.Step / 2;
      } else {
        f0 = ph.Step + L;
      }
    }
    ph.VowelF0 = f0;
  } else if (std::strchr("BDGJVZLMNRWYhn~", s) != nullptr && s != 0) {
    const bool obstruent = std::strchr("BDGJVZ", s) != nullptr;
    // Voiced obstruents dip further below the line than sonorants. In an unmarked word in
    // mid-phrase, with baseline 100 and step 3, 'B' gets 97 - 6 = 91 and 'M' gets 94.
    const int32_t o = obstruent ? 6 : 3;
    int32_t C;
    bool done = false;
    if (ph.GroupMarked && ph.WordVowelsLeft != 0) {
      C = ph.Baseline + ph.Step;
    } else {
      if (!ph.PastWordEnd) {
        C = ph.Baseline;
      } else if (!ph.LastGroupReached && ph.PhraseVowelsLeft != 0) {
        // Clearing the flag makes the half-accent drop happen on the first consonant after the
        // accented vowel only; those after it return to the baseline.
        ph.PastWordEnd = 0;
        C = ph.VowelF0 - ph.Accent / 2;
      } else {
        C = obstruent ? ph.VowelF0 : ph.VowelF0 - ph.Step;
      }
      if (ph.PhraseVowelsLeft == 0 && !ph.LastGroupReached) {
        // At the end of a phrase that is not the last, the pitch of the final vowel is held
        // without the step or the dip, and ConsonantF0 keeps its earlier value.
        f0 = C;
        done = true;
      } else if (ph.PhraseVowelsLeft != 0 || !qf) {
        C -= ph.Step;
      }
    }
    if (!done) {
      ph.ConsonantF0 = C;
      f0 = (ph.LastGroupReached || ph.PhraseVowelsLeft == 0) ? C : C - o;
    }
  } else {
    if (ph.GroupMarked && ph.WordVowelsLeft != 0) {
      // Remaining phonemes follow the same contour as the voiced consonants but without the extra
      // dip.
      f0 = ph.Step + ph.Baseline;
    } else if (ph.PastWordEnd && !ph.LastGroupReached && ph.PhraseVowelsLeft != 0) {
      ph.PastWordEnd = 0;
      ph.ConsonantF0 = ph.VowelF0 - ph.Accent / 2;
      f0 = ph.ConsonantF0 - ph.Step;
    } else {
      ph.ConsonantF0 = ph.PastWordEnd ? ph.VowelF0 : ph.Baseline;
      f0 = (ph.PhraseVowelsLeft != 0 || (ph.LastGroupReached && !qf)) ? ph.ConsonantF0 - ph.Step
                                                                      : ph.ConsonantF0;
    }
  }

  const int32_t ceiling = VoiceScaled(kCeilingF0, P);
  // The ceiling grows with the voice, 480 Hz at a pitch of 150. The floor is left out for
  // character 1, whose F0 must stay 0.
  if (f0 > ceiling) f0 = ceiling;
  if (f0 < 50 && ctx.character != 1) f0 = 50;
  n->second = ToByte(f0 / 2);
}

// ---------------------------------------------------------------------------------------------
// Pauses.

void MakePauseSegments(EngineContext& ctx) {
  SegmentNode* n = Cur(ctx).scan;
  if (!n) return;
  int32_t d = n->value > 255 ? 255 : static_cast<int32_t>(n->value);
  if (d < 1) d = 1;
  // An explicit duration replaces the node's own count, and the clamp is repeated because that
  // value can also lie outside 1 to 255.
  const int32_t explicitFrames = vlmr::SharedWordStage(ctx).override.duration;
  if (explicitFrames != 0) d = explicitFrames;
  if (d < 1) d = 1;
  if (d > 255) d = 255;
  n->value = static_cast<uint32_t>(d);
  n->second = ToByte((Pitch(ctx) * 129 / 85) / 2);
  n->character = static_cast<uint8_t>(ctx.character);
  // Pieces of at most kPausePieceFrames are split off once the explicit prosody of the node has
  // been applied (ProsodyForNode).
}

// Puts the pause in front of the punctuation node, so successive pieces stay in order and the
// cursor remains on the mark. The rate sets the length through the table, the mark gives its
// weight, and the first piece after a phoneme gets a pitch of its own.
void InsertPunctuationPause(EngineContext& ctx) {
  StageCursor& cur = Cur(ctx);
  SegmentNode* punct = cur.scan;
  if (!punct) return;
  const uint8_t s = punct->symbol;
  const int32_t rate = RateIndex(ctx);
  const int32_t P = Pitch(ctx);
  auto f0 = [P](int32_t m) { return ToByte((P * m / 85) / 2); };
  if (s == ')' && rate >= 6) return;

  // A comma that the phrase breaking put in, not one of the text: its pause stays inside the
  // phrase, and stage 4 is told so.
  const SegmentNode* after = punct->next;
  const bool insertedBreak = s == ',' && after != nullptr && after->Kind() == NodeKind::Phonetic &&
                             (after->symbol == '%' || after->symbol == '&') && (after->flags & kCommaInserted) != 0;
  auto InsertPause = [&ctx, insertedBreak](SegmentNode* at, int32_t frames, uint8_t f0) {
    SegmentNode* p = fr::InsertPause(ctx, at, frames, f0);
    if (p != nullptr && insertedBreak) p->extra = PAUSE_INSIDE_PHRASE;
    return p;
  };

  const SegmentNode* before = punct->prev;
  bool finalPitch = before && before->symbol != 0 && before->symbol != kBlank &&
                    Has(before->symbol, FEA_PHONEME);

  if (rate < kFastRate) {
    const int32_t weight = (s == '.' || s == '?') ? 30 : (s == ',' ? 18 : 10);
    // The length is a percentage of the table entry; when it comes to 0 no pause is inserted.
    int32_t d = static_cast<int32_t>(PauseRateTable[rate < 0 ? 0 : rate]) * weight / 100;
    bool split = false;
    while (d > 0) {
      if ((s == '.' || s == '?') && !split && d < 255) {
        // A sentence end shorter than 255 frames becomes three equal pieces. The division drops
        // the remainder: 100 frames give 3 * 33 = 99.
        const int32_t piece = d / 3;
        // The first piece after a phoneme carries the sentence end, as the last voicing glides
        // toward it: under the base pitch after a statement (a fall), over it after a question.
        const int32_t first = finalPitch ? (s == '?' ? 115 : 80) : 129;
        InsertPause(punct, piece, f0(first));
        InsertPause(punct, piece, f0(129));
        InsertPause(punct, piece, f0(129));
        finalPitch = false;
        d = 0;
      } else {
        // Other marks, and sentence ends of 255 frames or more, are cut into full pieces with the
        // rest last. Because split is set after the first piece, a long sentence pause does not
        // switch to thirds once its remainder falls under 255.
        const int32_t piece = d < kPausePieceFrames ? d : kPausePieceFrames;
        InsertPause(punct, piece, f0(finalPitch ? 93 : 129));
        finalPitch = false;
        d -= piece;
      }
      split = true;
      if (d > 0 && !vlmr::InsertionHasRoom(ctx, 3)) break;
    }
  } else {
    // From kFastRate on, the weight and the table no longer count: each mark that gets here has
    // the same two short pieces.
    InsertPause(punct, 5, f0(finalPitch ? 93 : 129));
    InsertPause(punct, 5, f0(129));
  }
  // The pieces inserted before the mark have changed its left neighbours.
  SetSegmentContext(ctx);
}

}  // namespace fr
