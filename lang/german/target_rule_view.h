// What every German rule step looks at: the shared view of the current segment and its tracks,
// and the symbol sets the German rules test.
#pragma once

#include "lang/german/alphabet.h"
#include "lang/german/target_tables.h"
#include "lang/tracks/rule_view.h"

namespace de::rules {

using namespace tracks::rules;

// Rule values of the German rules beyond the shared ones (indices into RuleValues::language).
inline constexpr int RELEASED_STOP = 0;  // the current segment's burst was drawn by StopReleaseRule

inline bool Has(uint8_t c, uint16_t code) { return HasSymbolFeature(c, code); }

inline bool IsVowel(uint8_t c) { return Has(c, FEA_VOWEL); }
inline bool IsSonorant(uint8_t c) { return Has(c, FEA_SONORANT); }
inline bool IsVoiced(uint8_t c) { return Has(c, FEA_VOICED); }
inline bool IsNasal(uint8_t c) { return Has(c, FEA_NASAL); }
inline bool IsStop(uint8_t c) { return Has(c, FEA_STOP); }
inline bool IsFricative(uint8_t c) { return Has(c, FEA_FRICATIVE); }
inline bool IsClosure(uint8_t c) { return Has(c, FEA_CLOSURE); }
inline bool IsNucleus(uint8_t c) { return Has(c, FEA_VOWEL_NUCLEUS); }
inline bool IsAlveolar(uint8_t c) { return Has(c, FEA_ALVEOLAR); }
inline bool IsRhotic(uint8_t c) { return Has(c, FEA_RHOTIC); }
inline bool IsLabial(uint8_t c) { return Has(c, FEA_LABIAL); }
inline bool IsFrontVowel(uint8_t c) { return Has(c, FEA_FRONT_VOWEL); }
inline bool IsLateral(uint8_t c) { return Has(c, FEA_LATERAL); }
inline bool IsVelar(uint8_t c) { return Has(c, FEA_VELAR); }
inline bool IsLiquid(uint8_t c) { return Has(c, FEA_LIQUID); }
inline bool IsPalatal(uint8_t c) { return Has(c, FEA_PALATAL); }
inline bool IsPalatalGlide(uint8_t c) { return Has(c, FEA_PALATAL_GLIDE); }
inline bool IsDiphthong(uint8_t c) { return Has(c, FEA_DIPHTHONG); }
inline bool IsRounded(uint8_t c) { return Has(c, FEA_ROUNDED); }
inline bool IsFrontGlide(uint8_t c) { return Has(c, FEA_FRONT_GLIDE); }
inline bool IsLax(uint8_t c) { return Has(c, FEA_LAX_VOWEL); }
inline bool IsHighVowel(uint8_t c) { return Has(c, FEA_HIGH_VOWEL); }
inline bool IsOpenVowel(uint8_t c) { return Has(c, FEA_OPEN_VOWEL); }
inline bool IsBackRounded(uint8_t c) { return Has(c, FEA_BACK_ROUNDED); }
inline bool IsPauseOrGlottal(uint8_t c) { return Has(c, FEA_PAUSE_OR_GLOTTAL); }
inline bool IsVowelLike(uint8_t c) { return IsSonorant(c) && !IsNasal(c); }

}  // namespace de::rules
