// What every Spanish rule step looks at: the German rules' view of the current segment with its
// neighbours, the track transitions and the rule values, with the Spanish symbol sets; and the
// rule steps in the order RunPhonemeRules runs them.
#pragma once

#include "lang/german/target_rule_view.h"
#include "lang/spanish/alphabet.h"
#include "lang/spanish/target_tables.h"
#include "lang/spanish/targets.h"
#include "lang/tracks/track_names.h"

namespace es::rules {

using de::rules::A2toA6;
using de::rules::AVtoAB;
using de::rules::B1toB3;
using de::rules::F1toF3;
using de::rules::F1toFN;
using de::rules::In;
using de::rules::kTracks;
using de::rules::MARK_20;
using de::rules::MARK_40;
using de::rules::Rule;
using namespace tracks::names;

inline bool Has(uint8_t c, uint16_t code) { return HasFeature(c, code); }
inline bool IsVowel(uint8_t c) { return Has(c, FEA_VOWEL_NUCLEUS); }
inline bool IsSonorant(uint8_t c) { return Has(c, FEA_SONORANT); }
inline bool IsVoiced(uint8_t c) { return Has(c, FEA_VOICED); }
inline bool IsNasal(uint8_t c) { return Has(c, FEA_NASAL); }
inline bool IsStop(uint8_t c) { return Has(c, FEA_STOP); }
inline bool IsFricative(uint8_t c) { return Has(c, FEA_FRICATIVE); }
inline bool IsClosure(uint8_t c) { return Has(c, FEA_CLOSURE); }
inline bool IsAlveolar(uint8_t c) { return Has(c, FEA_ALVEOLAR); }
inline bool IsLabial(uint8_t c) { return Has(c, FEA_LABIAL); }
inline bool IsFront(uint8_t c) { return Has(c, FEA_FRONT); }
inline bool IsLateral(uint8_t c) { return Has(c, FEA_LATERAL); }
inline bool IsVelar(uint8_t c) { return Has(c, FEA_VELAR); }
inline bool IsLiquid(uint8_t c) { return Has(c, FEA_LIQUID_OR_PALATAL_APPROXIMANT); }
inline bool IsPalatal(uint8_t c) { return Has(c, FEA_PALATAL); }
inline bool IsPalatalGlide(uint8_t c) { return Has(c, FEA_PALATAL_GLIDE); }
inline bool IsDiphthong(uint8_t c) { return Has(c, FEA_DIPHTHONG); }
inline bool IsRounded(uint8_t c) { return Has(c, FEA_ROUNDED); }
inline bool IsFrontGlideEnding(uint8_t c) { return Has(c, FEA_FRONT_GLIDE_ENDING); }
inline bool IsHighOnset(uint8_t c) { return Has(c, FEA_HIGH_ONSET); }
// A pause: the blank, or no segment at all.
inline bool IsPause(uint8_t c) { return c == 0 || c == ' '; }
// The tap next to the trill.
inline bool TapNextToTrill(const Rule& r) { return r.cur == 'r' && (r.prev == 'R' || r.next == 'R'); }

// The locus weights of F1-F3 (Q15).
inline int32_t& LocusWeight(Rule& r, int formant) { return r.R.language[RV_LOCUS_F1 + formant]; }

// Consonant targets by vowel class (1-5) for a consonant symbol; NULL outside the table.
inline const ClassTargetBytes* ClassTargetsOf(uint8_t consonant, int vowelClass) {
  const int n = PhonemeNumber(consonant) - kClassTargetFirst;
  if (n < 0 || n >= kClassTargetCount || vowelClass < 1 || vowelClass > 5) return nullptr;
  return &ConsonantClassTargets[n][vowelClass - 1];
}

// Release TCon of a consonant by its place.
inline int32_t PlaceTCon(uint8_t c) {
  if (IsLabial(c)) return kLabialTCon;
  if (IsPalatal(c) || IsVelar(c)) return kBackTCon;
  return kAlveolarTCon;
}

// Rule steps.
void ResetRuleState(Rule& r);
void VoicingRules(Rule& r);
void ClosureRules(Rule& r);
void SonorantOnsetRule(Rule& r);
void VowelRule(Rule& r);
void SonorantConsonantRule(Rule& r);
void ObstruentRules(Rule& r);
void StopReleaseRule(Rule& r);
void NasalRule(Rule& r);
void ApplyFormantLoci(Rule& r);
void SecondFormantRule(Rule& r);
void ApplyPairTargets(Rule& r);
void LimitTrackEndpoints(Rule& r);

}  // namespace es::rules
