// French text in Windows-1252 beyond Latin-1: the ligature oe, typographic quotes, apostrophes,
// dashes and the ellipsis, read through stages 1 and 2 with the normaliser on and off, and the
// normaliser's look-up fold of the ligature.
#include <gtest/gtest.h>

#include <string>

#include "lang/common/fold_for_lookup.h"
#include "stage2_reading.h"

namespace fr {
namespace {

// Word boundaries and phonemes handed on by stage 2 (q = open eu, Q = closed eu, e = open e).
std::string Phonemes(const std::string& text, bool normalise) {
  return fr::test::Stage2Reading(text, normalise, "&");
}

struct ReadingCase {
  const char* name;
  const char* text;      // Windows-1252
  const char* phonemes;  // French in this engine's alphabet
};

class WindowsText : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(WindowsText, ReadsAsItsAsciiSpelling) {
  EXPECT_EQ(Phonemes(GetParam().text, false), GetParam().phonemes) << GetParam().text;
  EXPECT_EQ(Phonemes(GetParam().text, true), GetParam().phonemes) << GetParam().text << " (normaliser on)";
}

INSTANTIATE_TEST_SUITE_P(
    French, WindowsText,
    ::testing::Values(
        // The ligature reads as the oe spellings do.
        ReadingCase{"Soeur", "s\x9C" "ur", "&Sq2R"}, ReadingCase{"Coeur", "c\x9C" "ur", "&Kq2R"},
        ReadingCase{"Oedipe", "\x8C" "dipe", "&EDI2P"}, ReadingCase{"Oeil", "\x9C" "il", "&q2Y"},
        ReadingCase{"Noeud", "n\x9C" "ud", "&NQ2"}, ReadingCase{"Manoeuvre", "man\x9C" "uvre", "&MANq2VR"},
        ReadingCase{"Oeuvre", "\x9C" "uvre", "&q2VR"},
        ReadingCase{"CapitalLigature", "S\x8C" "UR", "&Sq2R"},
        // The typographic apostrophe elides as the plain one.
        ReadingCase{"Apostrophe", "l\x92\xE9" "cole", "&LEKo2L"},
        ReadingCase{"AujourdHui", "aujourd\x92hui", "&OJuRDhI2"},
        // Quotes and dashes part the words; the ellipsis ends the sentence.
        ReadingCase{"Quotes", "\x93" "oui\x94 \xABnon\xBB", "&WI2&Nc2"},
        ReadingCase{"Dash", "Paris \x96 Lyon", "&PARI2&LYc2"},
        ReadingCase{"GluedDash", "Paris\x97Lyon", "&PARI2&LYc2"},
        ReadingCase{"Ellipsis", "oui\x85 non", "&WI2&Nc2"},
        // The no-break space keeps the words apart (un chat, not unchat).
        ReadingCase{"NoBreakSpace", "un\xA0" "chat", "d2&CA2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsTextLookUp, TheLigatureFoldsToItsTwoLetters) {
  struct Case {
    uint8_t in;
    uint8_t first;
    uint8_t second;
  };
  const Case cases[] = {{0x9C, 'o', 'e'}, {0x8C, 'O', 'E'}, {0x8A, 'S', 0}, {0x9E, 'z', 0}, {0x80, 0, 0}, {0x92, 0, 0}};
  for (const Case& c : cases) {
    uint8_t io = c.in;
    EXPECT_EQ(common::FoldForLookup(&io), c.first) << static_cast<int>(c.in);
    EXPECT_EQ(io, c.second) << static_cast<int>(c.in);
  }
}


TEST(WindowsTextMarks, DashesAndTheEllipsisArePauses) {
  struct Case {
    const char* text;
    const char* reading;  // boundaries, phonemes and phrase marks
  };
  const Case cases[] = {
      {"Paris \x96 Lyon", "&PARI2,&LYc2"}, {"Paris\x97Lyon", "&PARI2,&LYc2"},
      {"oui\x85 non", "&WI2.&Nc2"},       {"oui... non", "&WI2.&Nc2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fr::test::Stage2Reading(c.text, false, "&,."), c.reading) << c.text;
    EXPECT_EQ(fr::test::Stage2Reading(c.text, true, "&,."), c.reading) << c.text << " (normaliser on)";
  }
}

}  // namespace
}  // namespace fr
