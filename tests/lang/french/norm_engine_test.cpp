// Signs in running French text through the whole engine with the normaliser bound: the phonemes
// it collects (as the Phoneme call returns them).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lang/french/alphabet.h"
#include "lang/french/french_module.h"
#include "lang/french/prosody.h"
#include "pipeline/engine_context.h"
#include "support/collected_phonemes.h"

namespace fr {
namespace {

struct Sink final : PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
};

// The engine phonemes of a text (Windows-1252), through the normaliser when asked.
std::string Phonemes(const std::string& text, bool normalise) {
  return vlmr::test::CollectedPhonemes<Sink>(Module(), &SetPhonemeSink, text, normalise);
}

// Fahrenheit is said [faRenajt], its ei as one diphthong-like vowel and glide, not a-i.
TEST(FrenchNormEngine, FahrenheitIsSaidWithAj) {
  const std::string alone = Phonemes("Fahrenheit", false);
  EXPECT_NE(alone.find("FA"), std::string::npos) << alone;
  EXPECT_NE(alone.find("NAYT"), std::string::npos) << alone;
  EXPECT_EQ(alone.find("AI"), std::string::npos) << alone;
  const std::string degrees = Phonemes("Il fait 98 \xB0" "F.", true);
  EXPECT_EQ(degrees, Phonemes("Il fait quatre vingt dix huit degr\xE9s Fahrenheit.", false));
  EXPECT_NE(degrees.find("NAYT"), std::string::npos) << degrees;
}

}  // namespace
}  // namespace fr
