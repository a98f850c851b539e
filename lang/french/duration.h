// French duration model: every phoneme segment gets its length in 10 ms frames from an intrinsic
// duration in milliseconds, a factor in 64ths raised and lowered by context rules (vowels by the
// consonant that follows, consonants by their place in a syllable onset or coda and in clusters),
// a compression toward a floor outside accented positions, the speech rate, phrase-final
// lengthening, a bonus for very short sentences and a 3-frame floor.
#pragma once

#include <cstdint>

namespace vlmr {
struct EngineContext;
}

namespace fr {

// Feature codes (plane x 256 + mask) the prosody stage and the duration model test besides the
// basic ones of the alphabet.
inline constexpr uint16_t kFeatGlide = 0x0340;          // W Y h
inline constexpr uint16_t kFeatBreak = 0x0408;          // ! , . ? ]
inline constexpr uint16_t kFeatLiquid = 0x0310;         // L R
inline constexpr uint16_t kFeatBackRounded = 0x0320;    // , O Q U W c d h o u
inline constexpr uint16_t kFeatCloseVowel = 0x0440;     // I U W Y h u
inline constexpr uint16_t kFeatOpenVowel = 0x0480;      // A a b c o q
inline constexpr uint16_t kFeatLabial = 0x0210;         // B F M P V W h
inline constexpr uint16_t kFeatNoFinalLength = 0x0110;  // @ w

// Intrinsic durations cover the symbols '@' to '~'.
inline constexpr int kIntrinsicFirst = '@';
inline constexpr int kIntrinsicCount = 63;
// Onset-cluster cells: 16 first-consonant codes x 14 second x 6 third.
inline constexpr int kOnsetClusterCells = 16 * 14 * 6;

// Speech-rate percentages by rate index 0-25 (100 at the default index 14).
inline constexpr uint32_t DurationRateTable[26] = {200, 200, 195, 190, 185, 180, 175, 170, 160,
                                                   150, 140, 130, 120, 110, 100, 89,  78,  73,
                                                   69,  65,  58,  51,  39,  35,  29,  25};

// Tables rebuilt at every stage-3 reset.
struct DurationTables {
  int32_t IntrinsicDuration[kIntrinsicCount];  // ms, by symbol - '@'
  uint8_t ClusterCodes[128][3];                // c1, c2, c3 by symbol
  uint8_t OnsetClusterTable[kOnsetClusterCells];
};

// Working values of the segment being timed, and the consonant-cluster state that carries from
// one consonant to the next within a run.
struct DurationState {
  int32_t I;  // intrinsic duration, ms
  int32_t F;  // factor, 64ths
  int32_t D;  // duration, ms (0: no rule set it directly)
  int32_t ClusterLeft;
  int32_t ClusterLength;
  int32_t InCluster;
  int32_t OnsetCluster;
  int32_t FirstOfCluster;
  int32_t PendingConsonants;
  int32_t PendingOnset;
  int32_t ShortSentence;
  int32_t ShortBonus;
};

void LoadIntrinsicDurations(vlmr::EngineContext& ctx);
void BuildOnsetClusterTable(vlmr::EngineContext& ctx);

// Cell of OnsetClusterTable for a sequence of n consonants s1..s4 (release segments 'x' skipped).
int ClusterIndex(const DurationTables& t, int n, uint8_t s1, uint8_t s2, uint8_t s3, uint8_t s4);
bool IsLegalOnset(const DurationTables& t, int n, uint8_t s1, uint8_t s2, uint8_t s3 = 0,
                  uint8_t s4 = 0);

// Sets the current stage-3 node's value to its duration in frames (at least 3); may rename an
// 'R' to 'r'. Reads the segment window and the phrase counters of the prosody stage.
void ComputeSegmentDuration(vlmr::EngineContext& ctx);

void SyllabifyConsonant(vlmr::EngineContext& ctx);
void DecideSyllableOnset(vlmr::EngineContext& ctx);
void VowelDurationRules(vlmr::EngineContext& ctx);
void ConsonantDurationRules(vlmr::EngineContext& ctx);
void OnsetConsonantRules(vlmr::EngineContext& ctx, uint8_t consonant, uint8_t vowel);
void CodaConsonantRules(vlmr::EngineContext& ctx, uint8_t consonant, uint8_t previous);
void AdjustForPrecedingVowel(vlmr::EngineContext& ctx, uint8_t vowel);
void OnsetClusterFirstRules(vlmr::EngineContext& ctx, int length);
void OnsetClusterRules(vlmr::EngineContext& ctx, int left, int length);
void CodaClusterFirstRules(vlmr::EngineContext& ctx);
void CodaClusterRules(vlmr::EngineContext& ctx, int length);

// factor = (factor - m) x pct / 64 + m, m = 5120 / intrinsic; an intrinsic of 0 leaves it alone.
void ApplyIncompressibility(int32_t pct, int32_t intrinsic, int32_t& factor);
void ApplyAccentFactor(vlmr::EngineContext& ctx);
void ApplyRateAndLengthening(vlmr::EngineContext& ctx);

}  // namespace fr
