// What every Italian rule step looks at: the shared view of the current segment and its tracks,
// and the symbol sets of the Italian feature table that the rules test.
#pragma once

#include "lang/italian/alphabet.h"
#include "lang/italian/durations.h"
#include "lang/italian/target_tables.h"
#include "lang/tracks/rule_view.h"

namespace it::rules {

using namespace tracks::rules;

// Rule values of the Italian rules beyond the shared ones (indices into RuleValues::language).
inline constexpr int GEMINATE_LATERAL = 0;  // set at `LL`, cleared at the next lateral-vowel pair

inline bool Has(uint8_t c, uint16_t code) { return c != 0 && HasFeature(c, code); }

inline bool IsVowel(uint8_t c) { return Has(c, FEA_VOWEL); }
inline bool IsSonorant(uint8_t c) { return Has(c, FEA_SONORANT); }
inline bool IsVoiced(uint8_t c) { return Has(c, FEA_VOICED); }
inline bool IsNasal(uint8_t c) { return Has(c, FEA_NASAL); }
inline bool IsStop(uint8_t c) { return Has(c, FEA_STOP); }
inline bool IsFricative(uint8_t c) { return Has(c, FEA_FRICATIVE); }
inline bool IsAffricateOnset(uint8_t c) { return Has(c, FEA_AFFRICATE_ONSET); }
inline bool IsClosure(uint8_t c) { return Has(c, FEA_CLOSURE); }
inline bool IsVowelLetter(uint8_t c) { return Has(c, FEA_VOWEL_LETTER); }
inline bool IsAlveolar(uint8_t c) { return Has(c, FEA_ALVEOLAR); }
inline bool IsLabial(uint8_t c) { return Has(c, FEA_LABIAL); }
inline bool IsFront(uint8_t c) { return Has(c, FEA_FRONT); }
inline bool IsLateral(uint8_t c) { return Has(c, FEA_LATERAL); }
inline bool IsVelar(uint8_t c) { return Has(c, FEA_VELAR); }
inline bool IsLiquidOrGlide(uint8_t c) { return Has(c, FEA_LIQUID_OR_GLIDE); }
inline bool IsPalatal(uint8_t c) { return Has(c, FEA_PALATAL); }
inline bool IsRounded(uint8_t c) { return Has(c, FEA_ROUNDED); }
inline bool IsHighVowelOrGlide(uint8_t c) { return Has(c, FEA_HIGH_VOWEL_OR_GLIDE); }
inline bool IsBackRounded(uint8_t c) { return Has(c, FEA_BACK_ROUNDED); }
inline bool IsTrill(uint8_t c) { return c == 'r' || c == 'R'; }

// Place of articulation (PlaceTable), 0-7.
inline int PlaceOf(uint8_t c) { return c < 128 ? (PlaceTable[c] & 7) : 0; }

// (a + b) >> 1.
inline int32_t Mean(int32_t a, int32_t b) { return (a + b) >> 1; }
// A move from a toward b by the Q15 weight w.
inline int32_t Mix(int32_t a, int32_t b, int32_t w) { return FixMulQ15(a, kFullWeight - w) + FixMulQ15(b, w); }

// The Italian rules' view: the shared one with the Italian helpers.
struct ItalianRule : Rule {
  using Rule::Rule;
  bool Blank(uint8_t c) const { return c == BLANK; }
  // start/back = mean(end, current value) for every track of a group.
  void StartAtMean(std::initializer_list<int> group) {
    for (int k : group) SetStart(k, Mean(End(k), Now(k)));
  }
  void SetTCons(std::initializer_list<int> group, int32_t back, int32_t forward) {
    for (int k : group) {
      T(k).backwardTCon = back;
      T(k).forwardTCon = forward;
    }
  }
  void SetTCons(int k, int32_t back, int32_t forward) {
    T(k).backwardTCon = back;
    T(k).forwardTCon = forward;
  }
  int32_t& GeminateLateral() { return R.language[GEMINATE_LATERAL]; }
};

}  // namespace it::rules

namespace it::rules {

// Shared by the ordinary limit rules and the special-pair path (target_formant_rules.cpp).
// While the segment is voiced or aspirated, F2, F3 and F4 end at least 200 above the formant
// below.
void RaiseFormantEnds(ItalianRule& r);
// The start (and backward target) of AV-AB from the current value and the end target.
void BlendAmplitudeStarts(ItalianRule& r);
// Caps every track's count at 60 frames, except in a pause, which keeps its whole length.
int32_t DrawnFrames(const ItalianRule& r, int32_t count);

}  // namespace it::rules
