// Measures of a whole reading, taken the way a listener with instruments would: in 10 ms frames,
// by level and by where the energy lies. Used by the end-to-end sound tests of every engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/language_module.h"

namespace vlmr::test {

struct SoundMeasures {
  // 90th percentile of the frame levels (dBFS) of the fricative frames (energy above 3 kHz at
  // least 6 dB over 80-1000 Hz) and of the vowel frames (80-1000 Hz at least 15 dB over the
  // energy above 3 kHz); frames below -50 dBFS take no part.
  double fricativeP90 = 0;
  double vowelP90 = 0;
  int fricativeFrames = 0;
  int vowelFrames = 0;
  // Energy of the vowel frames in 4-4.5 kHz against their energy in 80-1000 Hz, in dB.
  double vowelHighBandDb = 0;
  // Share of exact-zero samples in the pauses (runs of 20 or more frames below -55 dBFS) and in
  // the last 250 ms.
  double pauseZeroShare = 1;
  double pauseSeconds = 0;
  double tailZeroShare = 1;
  double trailingZeroSeconds = 0;  // the run of exact zeros the reading ends with
  // Samples at full scale (+32767 or -32768 and -32767), and the largest magnitude.
  int fullScaleSamples = 0;
  int peak = 0;
  // Fundamental frequency of the loud vowel frames (autocorrelation over 40 ms): 5th and 95th
  // percentile in Hz, and their distance in semitones.
  double f0Low = 0;
  double f0High = 0;
  double f0RangeSemitones = 0;

  double FricativeMinusVowel() const { return fricativeP90 - vowelP90; }
};

// Measures 16-bit mono samples at the given rate.
SoundMeasures MeasureSound(const std::vector<int16_t>& samples, int rate);

// Speaks text (Windows-1252) through the whole pipeline of the module with the normaliser on, in
// the given voice (selected by the voice control sequence in front of the text), at 11025 Hz;
// gives the samples.
std::vector<int16_t> SpeakInVoice(const LanguageModule& module, const std::string& text, int voice);

// The measures of text spoken in the voice, computed once per module, text and voice in a test
// binary.
const SoundMeasures& MeasuredInVoice(const LanguageModule& module, const std::string& text, int voice);

}  // namespace vlmr::test
