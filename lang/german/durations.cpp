// German segment durations.
#include "lang/german/durations.h"

#include <cstring>

#include "lang/german/alphabet.h"
#include "lang/german/prosody.h"
#include "lang/tracks/prosody_step.h"
#include "pipeline/engine_context.h"
#include "pipeline/word_stage.h"

namespace de {

namespace {

// Inherent and minimum duration of each phoneme, in 10 ms steps. The inherent duration is what
// the phoneme lasts in a neutral position at the reference rate before the context and the rate
// shorten or lengthen it; the minimum is what it keeps however much it is shortened.
struct DurationRow {
  char symbol;
  uint8_t inherent;
  uint8_t minimum;
};

constexpr DurationRow kDurationRows[] = {
    // Long vowels: clearly longer than their short partners.
    {'a', 25, 1},  // a: Tag, Bahn
    {'e', 23, 1},  // e: geht, See
    {'h', 24, 1},  // E: spaet, Kaese: the open long e is the longest of the front ones
    {'i', 22, 1},  // i: Liebe, ihnen: the close vowels are the shortest long vowels
    {'o', 23, 1},  // o: Boot, wohl
    {'p', 23, 1},  // 2: schoen, hoeren
    {'u', 22, 1},  // u: gut, Schuh
    {'y', 22, 1},  // y: kuehl, Tuer
    // Short (lax) vowels.
    {'A', 18, 1},  // a Mann, hat
    {'E', 16, 1},  // E Bett, essen
    {'W', 16, 1},  // E written ae: Haende, aelter
    {'I', 14, 1},  // I bitte, ist
    {'O', 16, 1},  // O Sonne, oft
    {'C', 16, 1},  // 9 koennen, Hoelle
    {'U', 14, 1},  // U Hund, und
    {'Y', 14, 1},  // Y Stueck, fuenf
    {'@', 12, 1},  // @ bitte, Gabe: the reduced vowel
    {'r', 4, 1},   // 6 the vocalised r of der, Lehrer: a short offglide
    // Diphthongs: the longest nuclei, a glide through two vowel qualities.
    {'d', 28, 2},  // aI mein, Zeit
    {'f', 28, 2},  // aU Haus, auch
    {'g', 27, 2},  // OY neu, Haeuser
    // Nasal vowels of French loan words: long and full.
    {'b', 24, 1},  // o~ Bonbon, Balkon
    {'k', 24, 1},  // E~ Teint, Bassin
    {'v', 24, 1},  // 9~ Parfum, Verdun
    {'w', 24, 1},  // a~ Restaurant, Chance
    // Syllabic consonants: they carry the syllable of an unstressed -en, -em, -el.
    {'m', 13, 2},  // m= grossem, Atem
    {'n', 13, 2},  // n= haben, Boden
    {'l', 13, 2},  // l= Mantel, Himmel
    // Voiceless stops: closure and release; the alveolar and velar ones the longest.
    {'P', 16, 1},  // p Post, Lippe
    {'T', 17, 1},  // t Tag, Mitte
    {'K', 17, 1},  // k Kalt, Ecke
    {'Q', 16, 1},  // k before front vowels: Kind, Kette
    // Voiced stops: shorter closures, voiced into.
    {'B', 11, 1},  // b Bad, Ebbe
    {'D', 11, 1},  // d Dach, Ende
    {'G', 12, 1},  // g gut, Egge
    // Affricates: the stop part; the fricative part follows as its own phoneme.
    {'c', 12, 1},  // ts Zeit, Katze
    {'t', 12, 1},  // tS deutsch, Matsch
    {'q', 12, 1},  // pf Pferd, Apfel
    {'j', 10, 1},  // dZ Dschungel, Job
    // Voiceless fricatives: long noise; s and sch the longest.
    {'S', 15, 2},  // s Haus, Masse
    {'s', 15, 2},  // S schoen, Tisch
    {'F', 14, 2},  // f Fisch, Wolf
    {'X', 14, 2},  // x Bach, auch
    {'x', 14, 2},  // C ich, Milch
    {'H', 8, 1},   // h Haus, gehoert: breath before the vowel only
    // Voiced fricatives: shorter than their voiceless partners.
    {'Z', 10, 1},  // z Sonne, lesen
    {'V', 9, 1},   // v Wasser, ewig
    {'z', 10, 1},  // Z Garage, Journal
    // Nasals, liquids and the glide: short, the vowels around them carry the time.
    {'M', 7, 1},   // m Mann, immer
    {'N', 6, 1},   // n nein, Kanne
    {'~', 8, 1},   // N lang, Finger
    {'L', 6, 1},   // l Land, alle
    {'R', 5, 1},   // R rot, Ware: the uvular approximant
    {'J', 6, 1},   // j ja, Boje
    // Glottal stop and pause.
    {'|', 4, 1},   // ? the hard onset of vowel-initial words: be|achten
    {' ', 9, 2},   // pause
};

struct DurationTables {
  std::array<uint8_t, 128> inherent{};
  std::array<uint8_t, 128> minimum{};
};

constexpr DurationTables BuildDurations() {
  DurationTables t{};
  for (const DurationRow& row : kDurationRows) {
    t.inherent[static_cast<uint8_t>(row.symbol)] = row.inherent;
    t.minimum[static_cast<uint8_t>(row.symbol)] = row.minimum;
  }
  return t;
}

constexpr DurationTables kDurations = BuildDurations();

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

constexpr uint8_t kBlank = ' ';

bool Has(uint8_t s, uint16_t code) { return s != 0 && HasSymbolFeature(s, code); }
bool IsBoundarySym(uint8_t s) { return s == '%' || s == '&'; }

int32_t Apply(int32_t p, int32_t factor) { return p * factor / 100; }

int32_t RateLevel(EngineContext& ctx) {
  const int32_t r = ctx.Cursor(vlmr::STAGE_3).rateLevel;
  return r < 0 ? 0 : (r >= kRateLevels ? kRateLevels - 1 : r);
}

// The next symbol ends the word: a pause, a boundary, punctuation, a break, or nothing.
bool EndsWordBefore(uint8_t next) {
  return next == 0 || next == kBlank || IsBoundarySym(next) || Has(next, FEA_PUNCTUATION) || Has(next, FEA_BREAK);
}

// The node right before `n` (a morpheme boundary included) is `[` or a word boundary.
bool AfterBoundary(EngineContext& ctx, SegmentNode* n) {
  const SegmentNode* before = vlmr::FindPrevPhonetic(ctx, n);
  return before != nullptr && (before->symbol == '[' || IsBoundarySym(before->symbol));
}

int32_t MannerOf(uint8_t s) {
  if (!Has(s, FEA_PHONEME)) return MANNER_OTHER;
  const bool voiced = Has(s, FEA_VOICED);
  if (voiced && (Has(s, FEA_FRICATIVE) || Has(s, FEA_AFFRICATE))) return MANNER_VOICED_FRICATIVE;
  if (voiced && Has(s, FEA_STOP)) return MANNER_VOICED_STOP;
  if (Has(s, FEA_FRICATIVE)) return MANNER_VOICELESS_FRICATIVE;
  if (Has(s, FEA_STOP)) return MANNER_VOICELESS_STOP;
  if (Has(s, FEA_NASAL)) return MANNER_NASAL;
  return MANNER_OTHER;
}

// The lax vowel of the same place as the tense vowel `s`, or 0.
uint8_t LaxPartner(uint8_t s) {
  constexpr const char* kTense = "aeiopuy";
  constexpr const char* kLax = "AEIOCUY";
  const char* at = std::strchr(kTense, s);
  return at != nullptr && s != 0 ? static_cast<uint8_t>(kLax[at - kTense]) : 0;
}

// A vowel with stress follows `n` before the word ends.
bool StressFollowsInWord(EngineContext& ctx, SegmentNode* n) {
  for (SegmentNode* m = de::FindNextPhonetic(ctx, n); m != nullptr; m = de::FindNextPhonetic(ctx, m)) {
    if (EndsWordBefore(m->symbol)) return false;
    if (Has(m->symbol, FEA_VOWEL) && m->Stress() > 0) return true;
  }
  return false;
}

// A pause: its explicit length, split into pieces of at most 100 frames.
void PauseDuration(EngineContext& ctx, SegmentNode* n) {
  vlmr::ProsodyOverride& o = vlmr::SharedWordStage(ctx).override;
  int64_t d;
  if ((n->flags & vlmr::NODE_MARK_40) != 0) {
    d = 1;
    if (o.node == n) o.flags &= static_cast<uint8_t>(~vlmr::OVERRIDE_DURATION);
  } else if ((n->flags & vlmr::NODE_MARK_80) != 0) {
    d = 1;  // a relative length: the explicit change is added to this
  } else {
    // The node's value is the explicit length; the captured copy of it is held to 100 frames
    // and must not shorten the last piece afterwards.
    d = n->value;
    if (o.node == n) o.flags &= static_cast<uint8_t>(~vlmr::OVERRIDE_DURATION);
  }
  if (d < 1) d = 1;
  while (d > kMaxPauseFrames && vlmr::InsertionHasRoom(ctx, 4)) {
    SegmentNode* piece = vlmr::AllocNode(ctx, n, vlmr::NODE_BEFORE, NodeKind::Segment, kBlank);
    if (piece == nullptr) break;
    piece->value = kMaxPauseFrames;
    piece->second = kPauseF0Byte;
    piece->character = static_cast<uint8_t>(ctx.character);
    d -= kMaxPauseFrames;
  }
  if (d > kMaxPauseFrames) d = kMaxPauseFrames;
  n->value = static_cast<uint32_t>(d);
  n->second = kPauseF0Byte;
  n->character = static_cast<uint8_t>(ctx.character);
}

}  // namespace

const std::array<uint8_t, 128> InherentDuration = kDurations.inherent;
const std::array<uint8_t, 128> MinimumDuration = kDurations.minimum;

void SegmentContextClasses(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  const SegmentContext& w = st.seg;
  SegmentNode* n = w.node;
  if (n == nullptr) return;
  const uint8_t s = w.symbol;

  if (IsBoundarySym(s)) {
    int32_t vowels = 0;
    int32_t accented = 0;
    bool boundaryFollows = false;
    for (SegmentNode* m = de::FindNextPhonetic(ctx, n); m != nullptr; m = de::FindNextPhonetic(ctx, m)) {
      if (IsBoundarySym(m->symbol)) {
        boundaryFollows = true;
        break;
      }
      if (Has(m->symbol, FEA_PUNCTUATION)) break;
      if (Has(m->symbol, FEA_VOWEL)) {
        vowels++;
        if (m->Stress() > 0 || (m->flags & vlmr::NODE_MARK_20) != 0) accented++;
        if (accented >= 2) break;
      }
    }
    st.wordVowelCount = vowels;
    st.longWord = !boundaryFollows || vowels > 4;
  }

  if (w.vowel || s == 'L') {
    st.wordInitial = tracks::ScanForFeature(ctx, -1, 4, FEA_BOUNDARY, -FEA_VOWEL, tracks::SCAN_FEATURES);
    st.phraseFinal = tracks::ScanForFeature(ctx, 1, 9, FEA_PUNCTUATION, -FEA_VOWEL, tracks::SCAN_FEATURES);
    st.wordFinal = st.phraseFinal ||
                   tracks::ScanForFeature(ctx, 1, 10, FEA_BOUNDARY, -FEA_VOWEL, tracks::SCAN_FEATURES);
    // The morpheme boundary is seen only by the plain neighbour search.
    st.morphemeFinal = 0;
    SegmentNode* m = n;
    for (int i = 0; i < 10; ++i) {
      m = vlmr::FindNextPhonetic(ctx, m);
      if (m == nullptr || Has(m->symbol, FEA_VOWEL)) break;
      if (m->symbol == '[') {
        st.morphemeFinal = 1;
        break;
      }
    }
  }

  auto manner = [&w](const SegmentNode* m) {
    return (m != nullptr && (!Has(m->symbol, FEA_SONORANT) || w.nasal)) ? MannerOf(m->symbol) : MANNER_OTHER;
  };
  st.prevManner = manner(w.prev);
  st.nextManner = manner(w.next);
}

bool ComputeSegmentDuration(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  const SegmentContext& w = st.seg;
  SegmentNode* n = w.node;
  st.modelled = 0;
  st.percent = 100;
  st.inherentMs = st.minimumMs = 0;
  if (n == nullptr) return false;
  const uint8_t s = w.symbol;
  if (!Has(s, FEA_PHONEME)) {
    n->value = 0;
    return false;
  }
  if (s == kBlank) {
    PauseDuration(ctx, n);
    return false;
  }

  st.inherentMs = InherentDuration[s & 127] * 10;
  st.minimumMs = MinimumDuration[s & 127] * 10;
  if (st.inherentMs == st.minimumMs) return true;
  st.modelled = 1;

  const uint8_t next = w.nextSymbol;
  const int stress = n->Stress();
  const bool accented = stress > 0 || w.accented;
  const bool beforePause = EndsWordBefore(next);
  const bool beforePunctuation = Has(next, FEA_PUNCTUATION);
  const bool longVowel = w.vowel && s >= 'a' && s <= 'z';
  const bool shortVowel = w.vowel && s >= 'A' && s <= 'Z';
  int32_t p = 100;

  // A tense vowel without stress before the word's stress (Musik, Moment, Telefon) or at the
  // word's end after it (Auto, Kino) keeps its quality but not its length: it lasts about as
  // long as its lax partner.
  if (longVowel && !accented && (beforePause || StressFollowsInWord(ctx, n))) {
    const uint8_t lax = LaxPartner(s);
    if (lax != 0) st.inherentMs = InherentDuration[lax] * 10;
  }

  if (w.vowel) {
    if (!st.phraseFinal) p = Apply(p, 85);
    if (!st.wordFinal) p = Apply(p, 85);
    if (!accented) p = Apply(p, 80);
    // A stressed tense vowel is held about twice as long as a lax one, not half as long again.
    if (accented && (LaxPartner(s) != 0 || s == 'h')) p = Apply(p, 125);
    if (st.longWord && !st.wordFinal) {
      p = Apply(p, 95);
      if (st.wordInitial) p = Apply(p, 105);
    }
  }
  if (beforePause) {
    if (w.nasal) {
      p = Apply(p, 200);
    } else if (longVowel) {
      p = Apply(p, accented ? 115 : 145);
      if (Has(s, FEA_DIPHTHONG) || s == 'b' || s == 'k' || s == 'v' || s == 'w') p = Apply(p, 80);
    } else if (shortVowel) {
      p = Apply(p, accented ? 140 : 175);
    } else if (s == '@') {
      p = Apply(p, 130);
    }
  }
  if (beforePunctuation) {
    if (w.vowel || w.nasal) p = Apply(p, 120);
    else if (w.fricative) p = Apply(p, 130);
  }
  if (s == '@' && next == 'r' && AfterBoundary(ctx, n)) {
    const SegmentNode* afterR = de::FindNextPhonetic(ctx, w.next);
    p = Apply(p, afterR != nullptr && afterR->symbol == kBlank ? 10 : 70);
  }
  if (shortVowel && next == 'r') p = Apply(p, 140);
  if (s == 'r') {
    if (w.prevSymbol == '@' && w.prev != nullptr && AfterBoundary(ctx, w.prev)) p = Apply(p, next == kBlank ? 260 : 200);
    else if (Has(w.prevSymbol, FEA_VOWEL) && beforePause) p = Apply(p, 260);
  }
  if (stress == 3 && ((w.prev != nullptr && w.prev->Stress() == 3) || (w.next != nullptr && w.next->Stress() == 3))) {
    p = Apply(p, 70);
  }
  st.percent = p;
  return true;
}

void FinishSegmentDuration(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  const SegmentContext& w = st.seg;
  SegmentNode* n = w.node;
  if (n == nullptr) return;
  const uint8_t s = w.symbol;
  const uint8_t ps = st.prevSegment != nullptr ? st.prevSegment->symbol : 0;
  const uint8_t ns = st.nextPhoneme != nullptr ? st.nextPhoneme->symbol : 0;
  const bool nextPunctuation = Has(w.nextSymbol, FEA_PUNCTUATION);
  int32_t p = st.percent;

  if (st.modelled) {
    if (s == 'a') {
      const bool afterVoicelessStop = Has(ps, FEA_STOP) && !Has(ps, FEA_VOICED);
      const bool beforeStopOrNothing = ns == 0 || Has(ns, FEA_STOP);
      const bool beforePauseOrBoundary = w.nextSymbol == kBlank || IsBoundarySym(w.nextSymbol);
      if (afterVoicelessStop && beforeStopOrNothing && !beforePauseOrBoundary) p = Apply(p, 140);
      if (ns == 'L') p = Apply(p, 140);
      if (Has(ps, FEA_FRICATIVE) && Has(ns, FEA_STOP)) p = Apply(p, 110);
    }
    if (s == 'L') {
      if (Has(ps, FEA_STOP)) p = Apply(p, ps == 'P' ? 75 : 50);
      if (nextPunctuation) p = Apply(p, 180);
    }
    if (s == 'R' && ps == 'P') p = Apply(p, 130);
    if (s == 'N' && (ps == 'K' || ps == 'S')) p = Apply(p, 230);
    if (w.fricative && Has(ps, FEA_AFFRICATE) && !nextPunctuation) p = Apply(p, 60);
    const bool sameManner = ps != 0 && MannerOf(s) == MannerOf(ps);
    const bool sameMannerPair =
        sameManner && ((w.fricative && Has(ps, FEA_FRICATIVE)) || (w.closure && Has(ps, FEA_CLOSURE)));
    if (sameMannerPair) p = Apply(p, 60);
    // A stop in a cluster holds a shorter closure: after a fricative or another stop (Stadt,
    // Obst, Nacht, Akte) most, after a nasal or liquid (Ente, Wort) less; and before a closure
    // that takes its release away (mit dem, Garten).
    if (Has(s, FEA_STOP) && ps != 0 && ps != kBlank && Has(ps, FEA_CONSONANT) && !sameMannerPair) {
      p = Apply(p, Has(ps, FEA_FRICATIVE) || Has(ps, FEA_STOP) ? 60 : 80);
    }
    const bool releasedIntoNasal = ns == 'N' && (s == 'K' || s == 'G');  // Knie, Gnade
    if (Has(s, FEA_STOP) && ns != 0 && Has(ns, FEA_CLOSURE) && !releasedIntoNasal) p = Apply(p, 70);
  }

  const int32_t rated = DurationRateTable[RateLevel(ctx)] * p / 100;
  int32_t frames = (st.minimumMs + (st.inherentMs - st.minimumMs) * rated / 100 + 9) / 10;
  // The aspiration of a voiceless stop, and the noise of a voiceless fricative, run on over the
  // start of the vowel after them, and a listener times the vowel from its voicing: the vowel
  // gets those frames back.
  if (w.vowel && (ps == 'P' || ps == 'T' || ps == 'K')) {
    frames += std::strchr("AOWaho", s) != nullptr ? 2 : 3;
  } else if (w.vowel && Has(ps, FEA_FRICATIVE) && !Has(ps, FEA_VOICED) && ps != 'H') {
    frames += 1;
  }
  if (frames > kMaxSegmentFrames) frames = kMaxSegmentFrames;
  if (frames < 1) frames = 1;
  n->value = static_cast<uint32_t>(frames);
}

void MergeGeminate(EngineContext& ctx) {
  ProsodyState& st = GetProsodyState(ctx);
  const SegmentContext& w = st.seg;
  SegmentNode* n = w.node;
  SegmentNode* prev = st.prevSegment;
  if (n == nullptr || prev == nullptr || prev->symbol == kBlank) return;
  if ((n->flags & vlmr::NODE_MARK_40) != 0) return;
  const uint8_t s = w.symbol;
  if (!(Has(s, FEA_STOP) || w.fricative || w.affricate)) return;
  const uint8_t ps = prev->symbol;
  const bool repeats = ps == s || (s == 's' && (ps == 'S' || ps == 'Z')) || (s == 'S' && ps == 'Z') ||
                       (s == 'F' && ps == 'V') || (s == 'P' && (ps == 'D' || ps == 'B'));
  if (!repeats) return;
  uint32_t frames = n->value + prev->value;
  if (frames > kMaxSegmentFrames) frames = kMaxSegmentFrames;
  n->value = frames;
  if (prev->Stress() > n->Stress()) n->SetStress(prev->Stress());
  n->flags |= prev->flags & vlmr::NODE_MARK_20;
  n->second = prev->second;
  vlmr::FreeNode(ctx, prev, vlmr::NODE_AFTER);
  st.prevSegment = nullptr;
  // The neighbours changed.
  SegmentContext& seg = st.seg;
  seg.prev = de::FindPrevPhonetic(ctx, n);
  seg.prevSymbol = seg.prev != nullptr ? seg.prev->symbol : 0;
}

}  // namespace de
