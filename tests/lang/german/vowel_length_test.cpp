// German vowel lengths as a listener hears them: the voiced stretch of words whose consonants are
// all voiceless, spoken whole in the default voice at its default rate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/german/german_module.h"
#include "support/pitch_track.h"
#include "support/sound_measures.h"

namespace {

// The voiced frames of the spoken word, in ms: its one vowel.
int VoicedMs(const std::string& word) {
  const std::vector<int16_t> samples = vlmr::test::SpeakInVoice(de::Module(), word, 0);
  int voiced = 0;
  for (double hz : vlmr::test::TrackPitch(samples, 11025)) voiced += hz > 0 ? 1 : 0;
  return voiced * 10;
}

struct LengthCase {
  const char* word;
  bool tense;
};

class GermanVowelLength : public ::testing::TestWithParam<LengthCase> {};

// Short stressed vowels last 55-110 ms, long ones 120-220 ms: the aspiration of a stop and the
// noise of a fricative around them do not eat into that.
TEST_P(GermanVowelLength, StressedVowelInItsNaturalRange) {
  const int ms = VoicedMs(GetParam().word);
  if (GetParam().tense) {
    EXPECT_GE(ms, 120) << GetParam().word;
    EXPECT_LE(ms, 220) << GetParam().word;
  } else {
    EXPECT_GE(ms, 55) << GetParam().word;
    EXPECT_LE(ms, 110) << GetParam().word;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, GermanVowelLength,
    ::testing::Values(LengthCase{"Schiff", false}, LengthCase{"Tisch", false}, LengthCase{"Kuss", false},
                      LengthCase{"Stock", false}, LengthCase{"Kopf", false}, LengthCase{"Kitt", false},
                      LengthCase{"Pech", false}, LengthCase{"Koch", false}, LengthCase{"Fach", false},
                      LengthCase{"Schutt", false}, LengthCase{"Schaf", true}, LengthCase{"tief", true},
                      LengthCase{"Fu\xdf", true}, LengthCase{"Hut", true}, LengthCase{"Tat", true},
                      LengthCase{"Sto\xdf", true}, LengthCase{"Tuch", true}, LengthCase{"Kies", true},
                      LengthCase{"Kot", true}, LengthCase{"Staat", true}));

}  // namespace
