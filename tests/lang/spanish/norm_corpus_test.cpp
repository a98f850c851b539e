// A corpus of generated Spanish texts of numbers, dates, times, fractions, units, currencies and
// abbreviations through the normaliser: every text is read to its end (nothing left in the input
// ring or the token list), and the well-formed numbers leave no digit behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "norm_harness.h"

namespace es {
namespace {

using test::Picker;

using test::Collapse;
using test::SpanishNormaliser;

const char* const kWords[] = {"El", "la", "de", "y", "en", "hoy", "a las", "el lunes", "unos", "casi",
                              "Sr.", "Dra.", "aprox.", "p. ej.", "EE.UU.", "etc.", "Avda.", "tel.", "\xBD",
                              "%", "\xB0", "km/h", "US$", "$", "n\xBA", "-", "/", "(", ")", ":-)", "mar", "D."};
const char* const kUnits[] = {"kg", "km", "h", "min", "m", "cm2", "g", "l", "seg", "pag", "ptas", "\xA3", "hrs",
                              "personas", "veces", "casas"};

// A number sentence whose numbers the rules read in words.
std::string WellFormed(Picker& p) {
  const uint32_t day = 1 + p.Next(28);
  const uint32_t month = 1 + p.Next(12);
  const uint32_t year = 1900 + p.Next(199);
  const uint32_t hour = p.Next(24);
  const uint32_t minute = 10 + p.Next(50);
  const uint32_t count = 1 + p.Next(999);
  std::string s = "El " + std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year) +
                  ", a las " + std::to_string(hour) + ":" + std::to_string(minute) + ", vinieron " +
                  std::to_string(count) + " " + p.From(kUnits) + " y " + std::to_string(1 + p.Next(3)) + "." +
                  std::to_string(100 + p.Next(900)) + " personas.";
  return s;
}

// Anything: digits, signs and abbreviations glued in any order.
std::string Random(Picker& p) {
  std::string s;
  const uint32_t parts = 1 + p.Next(12);
  for (uint32_t k = 0; k < parts; ++k) {
    switch (p.Next(5)) {
      case 0: s += std::to_string(p.Next(100000)); break;
      case 1: s += std::string(p.Next(20) + 1, static_cast<char>('0' + p.Next(10))); break;
      case 2: s += p.From(kWords); break;
      case 3: s += p.From(kUnits); break;
      default: s += std::string(1, "/.-:,'\xAA\xBA$%"[p.Next(11)]); break;
    }
    if (p.Next(3) != 0) s += ' ';
  }
  return s;
}

TEST(SpanishNormCorpus, EveryTextIsReadToItsEnd) {
  Picker p(20260718u);
  for (int i = 0; i < 1000; ++i) {
    SpanishNormaliser n;
    const bool wellFormed = i % 2 == 0;
    const std::string text = wellFormed ? WellFormed(p) : Random(p);
    const std::string read = Collapse(n.Normalise(text));
    ASSERT_TRUE(n.ctx().inputRing.Empty()) << text;
    ASSERT_EQ(n.fe().First(), nullptr) << text;
    if (wellFormed) {
      EXPECT_EQ(read.find_first_of("0123456789"), std::string::npos) << text << " -> " << read;
    }
  }
}

}  // namespace
}  // namespace es
