// The Spanish engine with its normaliser bound: digits, dates and times in a text reach stage 1
// as Spanish number words, the text is spoken to its end, and a corpus of number texts never
// stalls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lang/spanish/spanish_module.h"
#include "norm_harness.h"
#include "pipeline/engine_context.h"
#include "pipeline/rings.h"
#include "pipeline/text_front_end.h"
#include "support/pipeline_runner.h"
#include "support/generated_corpus.h"
#include "support/spoken.h"

namespace es {
namespace {

using test::Picker;

std::string* g_tapped = nullptr;
void Tap(uint8_t c) {
  if (g_tapped != nullptr) g_tapped->push_back(static_cast<char>(c));
}

struct Spoken {
  std::string normalised;  // what reached stage 1, blanks collapsed, end-of-text codes removed
  bool finished = false;
  size_t textDone = 0;
};

// The text spoken by the Spanish module with the normaliser on.
Spoken Speak(const std::string& text) {
  vlmr::test::TestEngine engine(Module(), 11025);
  EXPECT_TRUE(engine.SetNormaliser(true));
  std::string tapped;
  g_tapped = &tapped;
  vlmr::SetParseCharTap(Tap);
  const vlmr::test::RunResult run = engine.Speak(text, 4000000, false);
  vlmr::SetParseCharTap(nullptr);
  g_tapped = nullptr;
  const std::string end(vlmr::END_OF_TEXT_CODES, vlmr::END_OF_TEXT_LENGTH);
  const size_t at = tapped.find(end);
  if (at != std::string::npos) tapped.resize(at);
  Spoken s;
  s.normalised = test::Collapse(tapped);
  s.finished = run.finished;
  s.textDone = engine.owner().CountMessages(vlmr::WM_TTS_TEXT_DONE);
  return s;
}

TEST(SpanishFrontEnd, TheSentenceReachesStageOneInWordsAndIsSpoken) {
  const Spoken s = Speak("El 14/07/1998, a las 10:30, llegaron 3.500 personas.");
  EXPECT_EQ(s.normalised,
            "El catorce de julio de mil novecientos noventa y ocho, a las diez y treinta , llegaron tres mil "
            "quinientas personas.");
  EXPECT_EQ(s.normalised.find_first_of("0123456789"), std::string::npos);
  EXPECT_TRUE(s.finished);
  EXPECT_EQ(s.textDone, 1u);
}

// A text of numbers, dates, times, fractions, units, currencies and abbreviations glued in any
// order.
std::string NumberText(Picker& p) {
  static const char* const kPieces[] = {"el",    "a las", "kg",    "km/h", "h",      "%",    "Sr.",   "p. ej.",
                                        "EE.UU.", "US$",  "\x80",  "aprox.", "1\xAA", "2\xBA", "/",    "-",
                                        ":",      ".",    ",",     "de",   "mar",    "Dra.", "\xBD",  "ptas"};
  std::string text;
  const uint32_t parts = 1 + p.Next(10);
  for (uint32_t k = 0; k < parts; ++k) {
    if (p.Next(2) == 0) {
      text += std::to_string(p.Next(3000000));
    } else {
      text += kPieces[p.Next(sizeof kPieces / sizeof kPieces[0])];
    }
    if (p.Next(4) != 0) text += ' ';
  }
  return text + '.';
}

TEST(SpanishFrontEnd, ThousandNumberTextsAreEachSpokenToTheirEnd) {
  Picker p(37u);
  vlmr::test::ExpectSentencesEndWithTextDone(Module(), 1000, [&p] { return NumberText(p); }, true);
}

}  // namespace
}  // namespace es
