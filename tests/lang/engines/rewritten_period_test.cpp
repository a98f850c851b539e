// The punctuation after a token that a normaliser rule rewrites (an ordinal indicator, a currency
// sign, a unit, a time, a date, a percentage, an abbreviation, a Roman numeral) survives the
// rewriting: the sentence keeps its period, question or exclamation mark, so the engine ends it
// with the same mark (its pause and final contour) as the sentence with the words written out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engines.h"
#include "lang/french/alphabet.h"
#include "lang/french/norm_module.h"
#include "lang/french/prosody.h"
#include "lang/german/alphabet.h"
#include "lang/german/norm_module.h"
#include "lang/german/prosody.h"
#include "lang/italian/alphabet.h"
#include "lang/italian/norm_module.h"
#include "lang/italian/prosody.h"
#include "lang/spanish/alphabet.h"
#include "lang/spanish/norm_module.h"
#include "lang/spanish/prosody.h"
#include "support/collected_phonemes.h"
#include "support/norm_harness.h"

namespace vlmr::test {
namespace {

// Gathers the phoneme bytes an engine emits into one string, which FinalMark can then search for
// the closing mark. The cast keeps the bit pattern of bytes above 127. Each language has its own
// sink because Phonemes pairs the sink type with that language's SetPhonemeSink.
struct FrenchSink final : fr::PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
};
struct GermanSink final : de::PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
  // Left empty so that text holds only what arrives through AppendByte; wide data never mixes into
  // the stream FinalMark reads.
  void AppendBigEndianWide(const uint8_t*) override {}
};
struct ItalianSink final : it::PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
};
struct SpanishSink final : es::PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text += static_cast<char>(b); }
};

// The engine's phonemes of a text (Windows-1252), through the normaliser when asked.
std::string Phonemes(const std::string& code, const std::string& text, bool normalise) {
  const LanguageModule& module = EngineFor(code).module();
  if (code == "fr") return CollectedPhonemes<FrenchSink>(module, &fr::SetPhonemeSink, text, normalise);
  if (code == "de") return CollectedPhonemes<GermanSink>(module, &de::SetPhonemeSink, text, normalise);
  if (code == "it") return CollectedPhonemes<ItalianSink>(module, &it::SetPhonemeSink, text, normalise);
  // Spanish is the fallback here and in FrontEnd, while CasesFor falls back to French. A further
  // engine code therefore needs its own branch in all three, or its texts, rules and sink would
  // come from different languages.
  return CollectedPhonemes<SpanishSink>(module, &es::SetPhonemeSink, text, normalise);
}

const FrontEndOps& FrontEnd(const std::string& code) {
  if (code == "fr") return fr::FrontEndTable();
  if (code == "de") return de::FrontEndTable();
  if (code == "it") return it::FrontEndTable();
  return es::FrontEndTable();
}

// The sentence mark that closes a phoneme or text stream (trailing blanks passed over), or 0.
char FinalMark(const std::string& s) {
  // Counts back over blanks and newlines: "Hola. \n" has n go from 7 to 5, so s[4], the period, is
  // the character tested. The n > 0 test comes first so that an empty or blank string never
  // indexes before its start.
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\n')) --n;
  if (n == 0) return 0;
  const char c = s[n - 1];
  // Any other last character gives 0, a comma as much as a letter, so a stream ending in "Euro,"
  // has no mark.
  return c == '.' || c == '!' || c == '?' ? c : 0;
}

// A sentence ending in a token that a rule rewrites, without its final mark, and the same
// sentence with the words written out.
struct Rewritten {
  const char* kind;
  const char* text;
  // Only the closing marks of the two readings are compared, so the spelling here need not match
  // the normaliser's wording letter for letter.
  const char* written;
};

// The bytes are Windows-1252. A literal is split after a hex escape when the next character is
// itself a hex digit: "\xA3" "5" is a pound sign and a 5, whereas \xA35 would be read as a single
// escape.
std::vector<Rewritten> CasesFor(const std::string& code) {
  if (code == "es") {
    return {
        {"ordinal", "Lleg\xF3 4\xBA", "Lleg\xF3 cuarto"},
        {"feminine ordinal", "Qued\xF3 2\xAA", "Qued\xF3 segunda"},
        {"currency", "Cuesta 3 \x80", "Cuesta tres euros"},
        {"sign before the amount", "Cuesta \xA3" "5", "Cuesta cinco libras"},
        {"amount with cents", "Cost\xF3 $3.75", "Cost\xF3 tres d\xF3lares con setenta y cinco centavos"},
        {"unit", "Mide 3 km", "Mide tres kil\xF3metros"},
        {"time", "Son las 16:45", "Son las diecis\xE9is cuarenta y cinco"},
        {"date", "Naci\xF3 el 12/03/1990", "Naci\xF3 el doce de marzo de mil novecientos noventa"},
        {"percentage", "Subi\xF3 un 5 %", "Subi\xF3 un cinco por ciento"},
        {"abbreviation", "Trajo peras, manzanas, etc", "Trajo peras, manzanas, etc\xE9tera"},
        {"Roman numeral", "Es el siglo XXI", "Es el siglo veintiuno"},
    };
  }
  if (code == "it") {
    return {
        {"ordinal", "\xC8 arrivato 5\xBA", "\xC8 arrivato quinto"},
        {"feminine ordinal", "\xC8 arrivata 5\xAA", "\xC8 arrivata quinta"},
        {"currency", "Costa 3 \x80", "Costa tre euro"},
        {"sign before the amount", "Costa $5", "Costa cinque dollari"},
        {"unit", "Dista 3 km", "Dista tre chilometri"},
        {"time", "Sono le 16:45", "Sono le sedici e quarantacinque"},
        {"date", "\xC8 nato il 12/03/1990", "\xC8 nato il dodici marzo millenovecentonovanta"},
        {"percentage", "\xC8 salito del 5 %", "\xC8 salito del cinque per cento"},
        {"Roman numeral", "Era il secolo XIX", "Era il secolo diciannovesimo"},
    };
  }
  // The "letter" case reads the same on both sides: S has no number beside it here, and its period
  // has to remain the sentence's.
  if (code == "de") {
    return {
        {"currency", "Es kostet 3 \x80", "Es kostet drei Euro"},
        {"sign before the amount", "Es kostet $5", "Es kostet f\xFCnf Dollar"},
        {"unit", "Es sind 3 km", "Es sind drei Kilometer"},
        {"time", "Es ist 16:45 Uhr", "Es ist sechzehn Uhr f\xFCnfundvierzig"},
        {"degrees", "Es sind 25 \xB0" "C", "Es sind f\xFCnfundzwanzig Grad Celsius"},
        {"percentage", "Es sind 5 %", "Es sind f\xFCnf Prozent"},
        {"letter", "Siehe S", "Siehe S"},
    };
  }
  return {
      {"ordinal", "Il est arriv\xE9 2e", "Il est arriv\xE9 deuxi\xE8me"},
      {"currency", "Il co\xFBte 3 \x80", "Il co\xFBte trois euros"},
      {"sign before the amount", "Il co\xFBte $5", "Il co\xFBte cinq dollars"},
      {"unit", "Il mesure 3 km", "Il mesure trois kilom\xE8tres"},
      {"degrees", "Il fait 25 \xB0" "C", "Il fait vingt-cinq degr\xE9s Celsius"},
      {"percentage", "C'est 5 %", "C'est cinq pour cent"},
      {"time", "Il est 16h45", "Il est seize heures quarante-cinq"},
  };
}

class RewrittenPeriod : public ::testing::TestWithParam<std::string> {};

TEST_P(RewrittenPeriod, TheMarkAfterARewrittenTokenEndsTheSentence) {
  const std::string code = GetParam();
  for (const Rewritten& c : CasesFor(code)) {
    // With '.', the mark meets tokens that may take a period of their own, as in "etc." or "3
    // km."; '!' and '?' show that the other marks survive the same rules.
    for (const char mark : {'.', '!', '?'}) {
      const std::string text = std::string(c.text) + mark;
      const std::string written = std::string(c.written) + mark;
      // A fresh normaliser for each text, so nothing can carry over from the sentence before.
      FrontEndNormaliser normaliser(FrontEnd(code));
      // Checks the rules alone, on the normalised text, and demands the mark itself.
      EXPECT_EQ(FinalMark(normaliser.Normalise(text)), mark) << code << " " << c.kind << ": " << text;
      // Checks the whole engine by comparing two readings with each other, not with mark, because
      // a phoneme stream need not carry punctuation: the French one has none, so there the
      // expectation above is the one that pins the mark.
      EXPECT_EQ(FinalMark(Phonemes(code, text, true)), FinalMark(Phonemes(code, written, false)))
          << code << " " << c.kind << ": " << text;
    }
  }
}

// The engine code becomes the test name's suffix, so it must be unique and made of characters
// GoogleTest accepts in names, as "fr" is.
INSTANTIATE_TEST_SUITE_P(Engines, RewrittenPeriod, ::testing::ValuesIn(EngineCodes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace vlmr::test
