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
  // Samples past the knee of the output's soft bend (magnitude over OUTPUT_KNEE), all samples,
  // and the largest magnitude.
  int kneeSamples = 0;
  int samples = 0;
  int peak = 0;
  // Fundamental frequency of the loud vowel frames (autocorrelation over 40 ms): 5th and 95th
  // percentile in Hz, and their distance in semitones.
  double f0Low = 0;
  double f0High = 0;
  double f0RangeSemitones = 0;

  // Silent stretches inside the reading, from its first sound to its last: runs of 10 ms frames
  // more than 25 dB under the loud frames (the 95th percentile of the frame levels). Lengths in ms.
  std::vector<int> innerSilencesMs;

  double FricativeMinusVowel() const { return fricativeP90 - vowelP90; }
  double KneeShare() const { return samples > 0 ? static_cast<double>(kneeSamples) / samples : 0; }
  int LongestInnerSilenceMs() const;
  // Inner silences of 100 ms or more that the text's punctuation does not explain: each mark
  // followed by a blank or ending the text explains one, the longest first. Where the language
  // holds its double consonants long (longDoubleStops), each written double voiceless stop
  // (pp, tt, cc) explains one too: its closure is a silence of 150-200 ms in speech.
  int UnexplainedSilences(const std::string& text, bool longDoubleStops = false) const;
};

// Of a word or short phrase whose last fricative follows a vowel: the loudest frame of that
// fricative against the loudest voiced frame before it (the vowel before it), in dB; -200 when
// no fricative follows a voiced sound.
double FricativeUnderVowelBefore(const std::vector<int16_t>& samples, int rate);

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
