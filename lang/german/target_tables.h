// Constant data of the German phoneme targets: consonant classes and their targets, the targets of
// the vowel-like symbols, the diphthong glides, the default forward TCons, the locus weights, the
// per-voice source bytes and the velar burst spectra. All values are in track units.
#pragma once

#include "lang/german/durations.h"

#include <array>
#include <cstdint>

#include "lang/tracks/transition_defaults.h"
#include "lang/tracks/voice_sources.h"
#include "pipeline/frame_ring.h"

namespace de {

// ---------------------------------------------------------------------------------------------
// Consonant classes.

inline constexpr int kConsonantClasses = 8;
inline constexpr int CLASS_NONE = 0;
inline constexpr int CLASS_LABIAL = 1;
inline constexpr int CLASS_ALVEOLAR = 3;
inline constexpr int CLASS_PALATAL = 4;
inline constexpr int CLASS_VELAR = 6;
inline constexpr int CLASS_PAUSE = 7;

struct ConsonantClassSymbols {
  int consonantClass;
  const char* symbols;
};

// Classes 2 and 5 have targets but no symbols; every symbol not named here is class 0.
inline constexpr ConsonantClassSymbols kConsonantClassSymbols[] = {
    {CLASS_LABIAL, "BFMPVmq"},
    {CLASS_ALVEOLAR, "DNSTZcln"},
    {CLASS_PALATAL, "jstxz"},
    {CLASS_VELAR, "GKQX~"},
    {CLASS_PAUSE, " H|"},
};

inline constexpr std::array<uint8_t, 128> BuildConsonantClassMap() {
  std::array<uint8_t, 128> map{};
  for (const ConsonantClassSymbols& row : kConsonantClassSymbols) {
    for (const char* p = row.symbols; *p != 0; ++p) map[static_cast<uint8_t>(*p)] = static_cast<uint8_t>(row.consonantClass);
  }
  return map;
}
inline constexpr std::array<uint8_t, 128> ConsonantClassMap = BuildConsonantClassMap();

struct ConsonantTargets {
  int32_t f1, f2, f3, b1, b2, b3;
  int32_t forwardTCon;
  int32_t burstFrames;
};

inline constexpr ConsonantTargets ConsonantClassTargets[kConsonantClasses] = {
    //  F1    F2    F3   B1   B2   B3 fTCon burst
    {0, 2044, 0, 0, 0, 0, 0, 0},              // 0
    {200, 900, 2096, 200, 120, 140, 6, 1},    // 1 labial
    {200, 1148, 2688, 200, 140, 200, 8, 1},   // 2
    {200, 1596, 2688, 200, 140, 220, 8, 1},   // 3 alveolar
    {200, 1700, 2400, 200, 120, 160, 10, 1},  // 4 palatal
    {200, 1948, 2336, 200, 140, 220, 10, 1},  // 5
    {248, 1596, 1888, 200, 160, 200, 10, 1},  // 6 velar
    {400, 1396, 2400, 140, 90, 110, 8, 0},    // 7 pause and glottal
};

inline int ConsonantClassOf(uint8_t symbol) { return symbol < 128 ? ConsonantClassMap[symbol] : CLASS_NONE; }

// ---------------------------------------------------------------------------------------------
// Vowel-like symbols (sonorant and not nasal).

struct VowelTargets {
  char symbol;
  int32_t f1, f2, f3, b1, b2, b3;
};

inline constexpr int kVowelTargets = 30;
inline constexpr VowelTargets VowelTargetTable[kVowelTargets] = {
    //        F1    F2    F3   B1   B2   B3
    {'@', 420, 1444, 2240, 50, 50, 120},   // 0
    {'A', 640, 1156, 2400, 140, 90, 150},  // 1
    {'C', 528, 1396, 2192, 60, 70, 150},   // 2
    {'E', 440, 1844, 2496, 60, 70, 150},   // 3
    {'H', 500, 1548, 2448, 100, 60, 100},  // 4
    {'I', 268, 1948, 2688, 180, 70, 80},   // 5
    {'J', 300, 1900, 2896, 50, 50, 150},   // 6
    {'L', 348, 1596, 2496, 50, 50, 50},    // 7
    {'O', 488, 836, 2544, 110, 50, 50},    // 8
    {'R', 480, 1180, 2496, 200, 100, 200}, // 9
    {'U', 368, 820, 2192, 110, 50, 50},    // 10
    {'W', 520, 1740, 2400, 60, 70, 150},   // 11
    {'Y', 340, 1500, 2400, 100, 50, 150},  // 12
    {'a', 708, 1124, 2544, 90, 50, 90},    // 13
    {'b', 720, 796, 2992, 200, 200, 300},  // 14
    {'d', 688, 1156, 2336, 120, 60, 150},  // 15
    {'e', 348, 2204, 2992, 80, 90, 150},   // 16
    {'f', 648, 1076, 2496, 100, 130, 230}, // 17
    {'g', 468, 1020, 2320, 50, 100, 150},  // 18
    {'h', 428, 1844, 2688, 70, 80, 150},   // 19
    {'i', 288, 2300, 2944, 150, 50, 140},  // 20
    {'k', 780, 1700, 2800, 200, 200, 300}, // 21
    {'l', 440, 1100, 2496, 50, 50, 150},   // 22
    {'o', 388, 724, 2688, 50, 50, 50},     // 23
    {'p', 360, 1300, 2000, 60, 70, 150},   // 24
    {'r', 600, 1196, 2192, 80, 130, 150},  // 25
    {'u', 300, 756, 2000, 70, 50, 50},     // 26
    {'v', 508, 1196, 2800, 200, 200, 300}, // 27
    {'w', 800, 1100, 2000, 200, 200, 300}, // 28
    {'y', 228, 1596, 2192, 50, 50, 150},   // 29
};

inline constexpr int kNoVowel = 255;

inline constexpr std::array<uint8_t, 128> BuildVowelIndexMap() {
  std::array<uint8_t, 128> map{};
  for (auto& m : map) m = kNoVowel;
  for (int i = 0; i < kVowelTargets; ++i) map[static_cast<uint8_t>(VowelTargetTable[i].symbol)] = static_cast<uint8_t>(i);
  return map;
}
inline constexpr std::array<uint8_t, 128> VowelIndexMap = BuildVowelIndexMap();

// The vowel-table row of a symbol, or NULL when it has none.
inline const VowelTargets* VowelTargetsOf(uint8_t symbol) {
  if (symbol >= 128 || VowelIndexMap[symbol] == kNoVowel) return nullptr;
  return &VowelTargetTable[VowelIndexMap[symbol]];
}

// ---------------------------------------------------------------------------------------------
// Diphthong glides: the second element's formants, the glide factor and the initial glide value.

struct DiphthongGlide {
  char symbol;
  int32_t f1, f2, f3;
  int32_t glideFactor;
  int32_t initialGlide;
};

inline constexpr DiphthongGlide DiphthongGlides[] = {
    {'d', 348, 1796, 2992, 18, 8},
    {'f', 268, 700, 2192, 20, 8},
    {'g', 348, 1796, 2992, 21, 3},
};

inline const DiphthongGlide* DiphthongGlideOf(uint8_t symbol) {
  for (const DiphthongGlide& d : DiphthongGlides) {
    if (static_cast<uint8_t>(d.symbol) == symbol) return &d;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Default forward TCon of every track and the locus weights by previous (row) and current
// (column) manner class: the frame-track back end's.

using tracks::DefaultTCon;
using tracks::LocusWeights;

inline constexpr int MANNER_NUCLEUS = 0;
inline constexpr int MANNER_SONORANT = 1;
inline constexpr int MANNER_OTHER = 2;
inline constexpr int MANNER_CLOSURE = 3;

inline constexpr int32_t kFullWeight = 32766;

// ---------------------------------------------------------------------------------------------
// Per voice (voices 0-9): end targets of the source tracks (the back end's) and the formant
// scale.

using tracks::kVoices;
using tracks::VoiceSource;
using tracks::VoiceSourceBytes;

inline constexpr int32_t VoiceFormantScale[kVoices] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// ---------------------------------------------------------------------------------------------
// Velar burst spectra by the next symbol: A2 A3 A4 A5, where an A5 of kThenFifty means that A5
// becomes 50.

inline constexpr int32_t kThenFifty = -1;

struct VelarSpectrum {
  const char* nextSymbols;
  int32_t a2, a3, a4, a5;
};

// `G` between vowel nuclei (AV + 5, B1-B3 + 158/176/190).
inline constexpr VelarSpectrum GBetweenVowels[] = {
    {"I", 75, 80, 75, 30},  {"RUu", 80, 80, 80, 80}, {"Y", 30, 75, 20, 65}, {"e", 30, 65, 60, 70},
    {"i", 30, 80, 75, 30},  {"o", 75, 75, 75, 65},
};

// `G` otherwise (AV + 23, B1-B3 + 148/166/180).
inline constexpr VelarSpectrum GOtherwise[] = {
    {"I", 75, 80, 75, 30}, {"RUu", 80, 80, 80, 80}, {"Y", 30, 75, 20, 65},        {"e", 30, 65, 30, 70},
    {"i", 30, 80, 75, 30}, {"o", 75, 75, 75, 65},   {"y", 30, 75, 20, kThenFifty},
};

// `K` between vowel nuclei.
inline constexpr VelarSpectrum KBetweenVowels[] = {
    {"u", 75, 70, 65, kThenFifty},
    {"i", 30, 75, 80, kThenFifty},
};

// `K` before a non-pause other than `S`/`F` and not after `S`/`F`. The `L` and `R` rows change
// with the symbol after the next one (KAfterL, KAfterR).
inline constexpr VelarSpectrum KBeforeSymbol[] = {
    {"EW", 30, 70, 20, kThenFifty}, {"L", 75, 25, 25, kThenFifty}, {"O", 25, 70, 65, 25},
    {"R", 80, 25, 25, kThenFifty},  {"Uu", 75, 70, 75, 25},        {"a", 30, 55, 25, kThenFifty},
    {"e", 30, 80, 75, 55},          {"i", 25, 75, 80, kThenFifty}, {"o", 75, 65, 67, 25},
    {"p", 30, 70, 65, kThenFifty},  {"y", 25, 70, 65, kThenFifty},
};
// `K` before `L` with `I`, `E` or `e` after it.
inline constexpr VelarSpectrum KLBeforeFront = {"IEe", 25, 80, 80, 25};
// `K` before `R` with `e` or `i` after it.
inline constexpr VelarSpectrum KRBefore[] = {
    {"e", 80, 80, 70, kThenFifty},
    {"i", 25, 80, 80, 25},
};

// ---------------------------------------------------------------------------------------------
// Inherent duration (10 ms frames) of a diphthong, which its glide is measured against: the
// German duration table's value.

inline int32_t DiphthongDuration(uint8_t symbol) { return symbol < 128 ? InherentDuration[symbol] : 0; }

}  // namespace de
