// The German duration data, synthesiser data and voice tables.
#include "lang/german/durations.h"

#include <gtest/gtest.h>

#include "lang/german/alphabet.h"
#include "lang/german/synth_data.h"
#include "lang/german/voices.h"
#include "lang/tracks/tables.h"

namespace {

// Checks the duration tables by rule, by sample values and by the relations between sounds, then
// samples the synthesiser and voice tables. The symbol features decide which entries must be
// filled: a phoneme needs a minimum of at least 1 and an inherent duration no smaller, and other
// symbols must be 0 in both tables. A new phoneme therefore needs both durations and a new total
// in this test.
TEST(GermanDurations, EveryPhonemeHasInherentAtLeastMinimumAtLeastOne) {
  int phonemes = 0;
  for (int s = 0; s < 128; ++s) {
    const uint8_t d = de::InherentDuration[s];
    const uint8_t m = de::MinimumDuration[s];
    if (de::HasSymbolFeature(static_cast<uint8_t>(s), de::FEA_PHONEME)) {
      ++phonemes;
      EXPECT_GE(m, 1) << static_cast<char>(s);
      EXPECT_GE(d, m) << static_cast<char>(s);
    } else {
      EXPECT_EQ(d, 0) << static_cast<char>(s);
      EXPECT_EQ(m, 0) << static_cast<char>(s);
    }
  }
  EXPECT_EQ(phonemes, 56);
}

// The blank is among the samples with a minimum of 2, so by the rule above it must carry the
// phoneme feature.
TEST(GermanDurations, GivenValues) {
  struct Given {
    char symbol;
    uint8_t inherent, minimum;
  };
  for (const Given& g : {Given{'a', 25, 1}, Given{'A', 18, 1}, Given{'@', 12, 1}, Given{'T', 17, 1},
                         Given{'N', 6, 1}, Given{'r', 4, 1}, Given{' ', 9, 2}}) {
    EXPECT_EQ(de::InherentDuration[static_cast<uint8_t>(g.symbol)], g.inherent) << g.symbol;
    EXPECT_EQ(de::MinimumDuration[static_cast<uint8_t>(g.symbol)], g.minimum) << g.symbol;
  }
}

TEST(GermanDurations, TimingRelationsOfGerman) {
  // The cast keeps a char from becoming a negative index where char is signed.
  auto d = [](char s) { return de::InherentDuration[static_cast<uint8_t>(s)]; };
  // Long vowels outlast their short partners; schwa is the shortest full vowel.
  for (const char* pair : {"aA", "eE", "hE", "iI", "oO", "uU", "yY", "pC"}) EXPECT_GT(d(pair[0]), d(pair[1])) << pair;
  for (char v : {'A', 'E', 'I', 'O', 'U', 'Y', 'C', 'W'}) EXPECT_GT(d(v), d('@')) << v;
  // Diphthongs are the longest nuclei (the vowel glide divides by them).
  for (char v : {'d', 'f', 'g'}) {
    // With 'a' at 25, each diphthong needs 25 or more.
    EXPECT_GE(d(v), d('a')) << v;
    // A zero here would be a zero divisor.
    EXPECT_GT(de::MinimumDuration[static_cast<uint8_t>(v)], 0) << v;
  }
  // Voiceless obstruents outlast their voiced partners.
  for (const char* pair : {"PB", "TD", "KG", "SZ", "FV", "sz", "tj"}) EXPECT_GT(d(pair[0]), d(pair[1])) << pair;
  // Syllabic consonants outlast the plain ones.
  for (const char* pair : {"mM", "nN", "lL"}) EXPECT_GT(d(pair[0]), d(pair[1])) << pair;
}

TEST(GermanSynthData, RowsAndGains) {
  const vlmr::SynthData& data = de::SynthTables();
  EXPECT_EQ(data.neutralFrame, tracks::NeutralFrame);
  // Row 9 is the brighter female row with F3 changed by 10.
  const vlmr::VoiceQualityRow row9 = {{32, 37, 36, 37, 10, 38, 8, 600, 6000, 400, 1, 1, 21, 4, 15}};
  const vlmr::VoiceQualityRow row8 = {{19, 19, 27, 14, 17, 18, 8, 586, 4900, 500, 1, 2, 13, 1, 14}};
  // Compared value by value, so a failure prints the column that differs.
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(data.voiceQualityRows[9].v[i], row9.v[i]) << i;
    EXPECT_EQ(data.voiceQualityRows[8].v[i], row8.v[i]) << i;
  }
  EXPECT_EQ(data.voiceSourceGain[8], 20000);
  EXPECT_EQ(data.voiceSourceGain[9], 17368);
  EXPECT_EQ(data.trackLimits[vlmr::P_VQ], 127u);
  EXPECT_EQ(data.trackLimits[vlmr::P_B1], 204u);
  EXPECT_EQ(data.lowestSoundingAmplitude, 0);
}

// Voices run from 0 to 8, yet index 9 of the pitch table is read too, so that table must keep its
// tenth entry.
TEST(GermanVoices, NineVoicesOfTenEntryTables) {
  EXPECT_EQ(de::kVoiceCount, 9);
  EXPECT_EQ(de::VoicePitchTable[0], 85);
  EXPECT_EQ(de::VoicePitchTable[8], 152);
  EXPECT_EQ(de::VoicePitchTable[9], 208);
  EXPECT_EQ(de::VoiceRateIndexTable[5], 9);
  EXPECT_EQ(de::VoiceWpmTable[5], 120);
  EXPECT_EQ(de::kSCommandMax, 100);
}

}  // namespace
