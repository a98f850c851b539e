// Constant data of the Spanish phoneme targets, indexed by phoneme number (PhonemeIndexMap):
// formant, bandwidth and voicing bytes, the second element of each diphthong, the consonant
// amplitudes and nasal poles, the consonant targets by the neighbouring vowel's class, the
// front-back place of every phoneme and the per-voice data. Values are table bytes unless a
// comment says track units.
#pragma once

#include <array>
#include <cstdint>

#include "lang/tracks/transition_defaults.h"
#include "lang/tracks/voice_sources.h"
#include "lang/spanish/alphabet.h"

namespace es {

inline constexpr int kDiphthongCount = 14;  // phoneme numbers 0-13
inline constexpr int kFirstConsonantRow = 23;
inline constexpr int kFirstNasalRow = 39;
inline constexpr int kPauseNumber = 43;

// F1/4, (F2-500)/8, F3/16, F4/16, B1/2, B2/2, B3/2 and AV by phoneme number. A diphthong's row
// is its first element.
struct TargetBytes {
  uint8_t f1, f2, f3, f4, b1, b2, b3, av;
};

inline constexpr std::array<TargetBytes, kPhonemeCount> PhonemeTargetTable = {{
    {175, 101, 144, 225, 40, 100, 200, 60},  // 0 a  (a-i)
    {121, 163, 149, 225, 20, 100, 200, 60},  // 1 e  (e-i)
    {72, 208, 158, 225, 65, 50, 80, 60},     // 2 h  (i-a)
    {72, 208, 158, 225, 35, 50, 100, 60},    // 3 i  (i-e)
    {72, 208, 158, 225, 50, 60, 100, 60},    // 4 j  (i-o)
    {72, 208, 158, 225, 22, 100, 200, 60},   // 5 k  (i-u)
    {73, 21, 157, 219, 32, 55, 70, 60},      // 6 m  (u-a)
    {130, 47, 152, 219, 20, 100, 200, 60},   // 7 o  (o-i)
    {73, 21, 157, 219, 32, 55, 70, 60},      // 8 p  (u-e)
    {73, 21, 157, 219, 32, 55, 70, 60},      // 9 q  (u-i)
    {73, 21, 157, 219, 32, 55, 70, 60},      // 10 t (u-o)
    {130, 47, 152, 219, 40, 35, 35, 60},     // 11 u (o-u)
    {175, 101, 144, 225, 65, 35, 80, 60},    // 12 v (a-u)
    {121, 163, 149, 225, 35, 50, 100, 60},   // 13 w (e-u)
    {175, 101, 144, 225, 65, 35, 80, 60},    // 14 A
    {121, 163, 149, 225, 35, 50, 100, 60},   // 15 E
    {72, 208, 158, 232, 22, 100, 200, 60},   // 16 I
    {130, 47, 152, 219, 40, 35, 35, 60},     // 17 O
    {73, 21, 157, 219, 32, 55, 70, 60},      // 18 U
    {87, 91, 171, 220, 25, 50, 75, 55},      // 19 L
    {131, 125, 156, 225, 60, 175, 75, 50},   // 20 R
    {75, 200, 181, 244, 30, 100, 200, 53},   // 21 l
    {75, 193, 165, 225, 60, 45, 100, 48},    // 22 y
    {50, 50, 131, 225, 35, 35, 200, 40},     // 23 B
    {75, 50, 131, 225, 150, 100, 75, 0},     // 24 P
    {50, 81, 168, 225, 100, 70, 100, 40},    // 25 D
    {75, 81, 168, 225, 150, 120, 100, 0},    // 26 T
    {62, 125, 156, 225, 30, 50, 60, 31},     // 27 r
    {50, 150, 150, 225, 20, 100, 200, 40},   // 28 Y
    {75, 150, 150, 225, 100, 45, 150, 0},    // 29 C
    {62, 137, 118, 225, 35, 75, 100, 40},    // 30 G
    {87, 137, 118, 225, 125, 80, 165, 0},    // 31 K
    {78, 75, 137, 225, 90, 150, 175, 48},    // 32 b
    {75, 50, 131, 225, 100, 60, 75, 0},      // 33 F
    {92, 92, 168, 225, 90, 150, 175, 45},    // 34 d
    {75, 81, 168, 225, 100, 45, 100, 55},    // 35 Z
    {75, 137, 168, 225, 100, 40, 100, 0},    // 36 S
    {115, 141, 135, 225, 90, 150, 175, 48},  // 37 g
    {87, 137, 118, 225, 100, 80, 100, 0},    // 38 X
    {118, 50, 131, 150, 80, 75, 70, 54},     // 39 M
    {100, 100, 131, 150, 100, 125, 150, 54}, // 40 N
    {100, 187, 168, 225, 75, 200, 150, 50},  // 41 n
    {62, 118, 118, 225, 100, 80, 100, 50},   // 42 ~
    {100, 112, 150, 225, 70, 45, 55, 0},     // 43 pause
}};

// The element a diphthong glides to: F1/4, (F2-500)/8, F3/16.
struct GlideBytes {
  uint8_t f1, f2, f3;
};
inline constexpr std::array<GlideBytes, kDiphthongCount> DiphthongSecondTargets = {{
    {72, 208, 158},   // a: to i
    {72, 208, 158},   // e: to i
    {175, 101, 144},  // h: to a
    {121, 163, 149},  // i: to e
    {130, 47, 152},   // j: to o
    {73, 21, 157},    // k: to u
    {175, 101, 144},  // m: to a
    {72, 208, 158},   // o: to i
    {121, 163, 149},  // p: to e
    {72, 208, 158},   // q: to i
    {130, 47, 152},   // t: to o
    {73, 21, 157},    // u: to u
    {73, 21, 157},    // v: to u
    {73, 21, 157},    // w: to u
}};
// The fourth row of the diphthong table: 4 for every diphthong.
inline constexpr uint8_t kDiphthongFourthRow = 4;

// Frames a diphthong holds its first element, per intrinsic duration (scaled by the segment's
// frames over the diphthong's intrinsic duration).
inline constexpr std::array<uint8_t, kDiphthongCount> DiphthongHold = {9, 8, 9, 8, 8, 9, 9, 8, 8, 9, 8, 8, 9, 8};


// Consonant amplitudes AF, AH, A2, A3, A4, A5, A6, AB for phoneme numbers 23-43; numbers below
// 23 take AF 0, AH 0, A2-A6 60, AB 0. Where each row comes from:
//  - B P D T K G F S M N and the pause: the rows of the same consonants of the Italian frame-track
//    engine (same back end, same units); P takes a bypass level of 50 (35 there), so that its
//    burst after the closure sounds some 25 dB under the vowel rather than 40.
//  - C: the Italian affricate's A3-A6 (a palatal spectrum); its AF (0 there, where the Italian
//    rules add the frication) is set to 60, the frication level of the Italian palatal
//    fricatives less a little, since no Spanish rule raises it.
//  - X: the German velar fricative's spectrum (AF 60, A2 72, A3 65, A4 40, A5 20).
//  - r: a tap is a short voiced sonorant: the vowel values.
//  - Y: the palatal approximant targets that the sonorant-onset rule sets for `y` (A2 55, A3 52,
//    A4 46, A5 46, A6 60), with a weak frication of 40 and neither aspiration nor bypass.
//  - b: the bypass level the rules give `b` before a vowel (AB 45), a weak frication of 30.
//  - d: the levels the rules give `d` between vowels (A3 48, A4 60, A5 65, A6 57) with a weak
//    frication of 40 (the rules raise it to 56 before a vowel).
//  - g: the levels the rules give `g` after and before an open vowel (A2 43, A3 52, A4 46,
//    A6 36) with A5 40 and a weak frication of 35.
//  - Z: a voiced s: the `S` spectrum, weaker (AF 50, A5 40, A6 70).
//  - n and ~: the nasal rows of M and N (no frication, every parallel amplitude 60).
struct ConsonantAmplitudes {
  uint8_t af, ah, a2, a3, a4, a5, a6, ab;
};
inline constexpr std::array<ConsonantAmplitudes, kPhonemeCount - kFirstConsonantRow> ConsonantAmplitudeRows = {{
    {0, 0, 0, 0, 0, 0, 0, 35},     // 23 B
    {64, 0, 0, 0, 0, 0, 0, 50},    // 24 P
    {0, 0, 0, 52, 60, 70, 73, 0},  // 25 D
    {63, 0, 0, 0, 45, 57, 63, 55}, // 26 T
    {0, 0, 60, 60, 60, 60, 60, 0}, // 27 r
    {40, 0, 55, 52, 46, 46, 60, 0},   // 28 Y
    {60, 0, 0, 60, 66, 68, 58, 0},    // 29 C
    {63, 0, 67, 25, 25, 50, 8, 55},   // 30 G
    {60, 0, 65, 25, 25, 50, 8, 0},    // 31 K
    {30, 0, 0, 0, 0, 0, 0, 45},       // 32 b
    {55, 0, 0, 0, 0, 0, 0, 70},       // 33 F: AB 70, /f/ 20 dB under the vowel, not 25
    {40, 0, 0, 48, 60, 65, 57, 0},    // 34 d
    {50, 0, 0, 0, 0, 40, 70, 0},      // 35 Z
    {60, 0, 0, 0, 0, 43, 78, 0},      // 36 S
    {35, 0, 43, 52, 46, 40, 36, 0},   // 37 g
    {60, 0, 72, 65, 40, 20, 0, 0},    // 38 X
    {0, 0, 60, 60, 60, 60, 60, 0},    // 39 M
    {0, 0, 60, 60, 60, 60, 60, 0},    // 40 N
    {0, 0, 60, 60, 60, 60, 60, 0},    // 41 n
    {0, 0, 60, 60, 60, 60, 60, 0},    // 42 ~
    {0, 0, 60, 60, 60, 60, 60, 0},    // 43 pause
}};

// Nasal pole bytes (FN = byte x 4 + 192) for numbers 39-43: the nasals near 450 Hz as the Italian
// nasals (448), the pause at the default frame's 248 Hz.
inline constexpr std::array<uint8_t, kPhonemeCount - kFirstNasalRow> NasalPoleBytes = {64, 64, 64, 64, 14};
inline constexpr int32_t kOralNasalPole = 250;  // FN below number 39 (Hz)

// Consonant targets by the class of the neighbouring vowel (1-5): F1/4, (F2-500)/8, F3/16 for
// phoneme numbers 19-46 (44-46 hold 0).
inline constexpr int kClassTargetFirst = 19;
inline constexpr int kClassTargetCount = 28;
struct ClassTargetBytes {
  uint8_t f1, f2, f3;
};
inline constexpr std::array<std::array<ClassTargetBytes, 5>, kClassTargetCount> ConsonantClassTargets = {{
    {{{90, 86, 171}, {68, 131, 171}, {55, 170, 171}, {74, 62, 171}, {55, 100, 171}}},    // L
    {{{74, 182, 190}, {68, 196, 192}, {64, 203, 193}, {69, 171, 193}, {64, 166, 193}}},  // R
    {{{78, 192, 143}, {65, 211, 150}, {56, 222, 150}, {66, 178, 150}, {56, 170, 150}}},  // l
    {{{74, 182, 190}, {68, 196, 192}, {64, 203, 193}, {69, 171, 193}, {64, 166, 193}}},  // y
    {{{84, 84, 135}, {72, 57, 137}, {65, 81, 137}, {75, 36, 137}, {65, 12, 137}}},       // B
    {{{84, 84, 135}, {72, 57, 137}, {65, 81, 137}, {75, 36, 137}, {65, 12, 137}}},       // P
    {{{77, 90, 147}, {66, 137, 150}, {59, 173, 150}, {69, 74, 150}, {59, 66, 150}}},     // D
    {{{77, 112, 147}, {66, 137, 150}, {59, 173, 150}, {69, 137, 150}, {59, 137, 162}}},  // T
    {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},                           // r
    {{{74, 182, 190}, {68, 196, 192}, {64, 203, 193}, {69, 171, 193}, {64, 166, 193}}},  // Y
    {{{77, 150, 178}, {66, 162, 181}, {59, 162, 181}, {69, 150, 181}, {59, 150, 181}}},  // C
    {{{92, 137, 125}, {78, 137, 125}, {66, 137, 125}, {50, 150, 118}, {50, 137, 118}}},  // G
    {{{92, 175, 165}, {78, 137, 125}, {66, 137, 125}, {80, 118, 100}, {66, 59, 125}}},   // K
    {{{84, 59, 135}, {73, 57, 136}, {65, 84, 137}, {76, 34, 137}, {65, 10, 137}}},       // b
    {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},                           // F
    {{{77, 90, 147}, {66, 137, 150}, {59, 173, 150}, {69, 74, 150}, {59, 66, 150}}},     // d
    {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},                           // Z
    {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},                           // S
    {{{92, 150, 159}, {78, 137, 153}, {66, 87, 160}, {80, 37, 105}, {66, 24, 100}}},     // g
    {{{87, 137, 118}, {87, 137, 118}, {87, 137, 118}, {87, 137, 118}, {87, 137, 118}}},  // X
    {{{118, 50, 131}, {118, 50, 131}, {118, 50, 131}, {118, 50, 131}, {118, 50, 131}}},  // M
    {{{100, 100, 131}, {100, 125, 125}, {100, 43, 143}, {100, 162, 143}, {100, 100, 137}}},  // N
    {{{100, 187, 168}, {100, 187, 168}, {100, 187, 168}, {100, 187, 168}, {100, 187, 168}}},  // n
    {{{62, 100, 131}, {62, 125, 125}, {62, 43, 143}, {62, 162, 143}, {62, 100, 137}}},       // ~
    {{{100, 112, 150}, {100, 112, 150}, {100, 112, 150}, {100, 112, 150}, {100, 112, 150}}},  // pause
    {}, {}, {},
}};

// Front-back place of each phoneme (Q15, -22960 to 22960): positive for front vowels and
// palatals, near 0 for central vowels and alveolars, negative for back rounded vowels, labials
// and velars, graded by the F2 target or locus (I 2164 Hz, E 1804, A 1308, O 876, U 668; palatal
// loci near 2000 Hz, alveolar near 1600-1700, velar loci follow the vowel, labial loci are low).
// A diphthong's entry is its first element; DiphthongEndPlace is its second.
inline constexpr std::array<int16_t, kPhonemeCount> PlaceWeight = {
    0,      16400,  22960,  22960,  22960,  22960,  -22960,  // a e h i j k m
    -16400, -22960, -22960, -22960, -16400, 0,      16400,   // o p q t u v w
    0,      16400,  22960,  -16400, -22960,                  // A E I O U
    16400,  0,      0,      22960,                           // L R l y
    -16400, -16400, 0,      0,      0,      16400,  11480,   // B P D T r Y C
    -6560,  -6560,  -16400, -16400, 0,      0,      0,       // G K b F d Z S
    -6560,  -6560,  -16400, 0,      16400,  -6560,  0,       // g X M N n ~ pause
};
inline constexpr std::array<int16_t, kDiphthongCount> DiphthongEndPlace = {
    22960, 22960, 0, 16400, -16400, -22960, 0, 22960, 16400, 22960, -16400, -22960, -22960, -22960,
};

// Manner-pair rule weights and default forward TCons: the same values as the German rules for
// the same manner classes.
inline constexpr const int32_t (&MannerPairWeights)[4][4] = tracks::LocusWeights;
inline constexpr const int32_t (&DefaultTCon)[vlmr::TRACK_COUNT] = tracks::DefaultTCon;

// Forward TCon of a consonant's release by place (labial 6, alveolar 8, palatal and velar 10),
// and the frames a stop's burst adds to a voiced onset (1), as the German class values.
inline constexpr int32_t kLabialTCon = 6;
inline constexpr int32_t kAlveolarTCon = 8;
inline constexpr int32_t kBackTCon = 10;
inline constexpr int32_t kBurstFrames = 1;

// Per voice: SRC, SRCLVL, NZ and VQ end bytes (as the German voices), the F4 offset and the
// formant scale (Q15, F += F x s): 0 for the male voices. The female voices' formants are
// raised by their voice-quality rows in the synthesiser (voice 8: F1 +32 %, F2 +36 % of the
// byte; voice 9: +19 %, +27 %); voice 8 is scaled down 6 % here so that its vowels end up about
// 15 % above the male voices' (F1 +24 %, F2 +1 % to +20 % by vowel), voice 9 needs nothing.
inline constexpr const tracks::VoiceSource (&VoiceSourceBytes)[tracks::kVoices] = tracks::VoiceSourceBytes;
inline constexpr int kVoices = tracks::kVoices;
inline constexpr int32_t VoiceF4Offset[kVoices] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr int32_t VoiceFormantScale[kVoices] = {0, 0, 0, 0, 0, 0, 0, 0, -1966, 0};

}  // namespace es
