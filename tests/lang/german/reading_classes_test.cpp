// Classes of everyday words through the German stages 1 and 2 with the module's own
// dictionaries: each table holds words of one kind that the letter rules and the morphology
// must read alike, written as standard German says them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "word_fixture.h"

namespace de {
namespace {

// The phonemes of a word: `1` after the vowel of primary stress (other levels and the tertiary
// marks left out), `|` for the glottal stop (which the post-rules turn into a pause).
std::string Reading(const std::string& text) {
  std::istringstream in(test::ReadWords(&BuiltInDictionaries(), text, {false, true}));
  std::string out, token;
  while (in >> token) {
    if (token == "3") continue;
    if (!out.empty()) out += ' ';
    out += token[0] == '_' ? '|' : token[0];
    if (token.size() > 1 && token[1] == '2') out += '1';
  }
  return out;
}

struct WordCase {
  const char* text;  // Windows-1252
  const char* phonemes;
};

void ExpectReadings(const WordCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(Reading(cases[i].text), cases[i].phonemes) << cases[i].text;
}

// An unstressed prefix (BE, GE, ER, VER, ZER, ENT) before a stem that starts with a vowel: the
// stem takes the stress and a glottal stop goes before it, also where the syllable division
// gave the prefix's last consonant to the stem's vowel.
TEST(GermanReadingClasses, UnstressedPrefixBeforeAVowelStem) {
  const WordCase cases[] = {
      {"erinnert", "E r | I1 N @ r T"},
      {"erinnern", "E r | I1 N @ r N"},
      {"Erinnerung", "E r | I1 N @ R U ~"},
      {"vereinen", "F E r | d1 N @ N"},
      {"Vereinigung", "F E r | d1 N I G U ~"},
      {"beachten", "B @ | A1 X T n"},
      {"bearbeiten", "B @ | A1 r B d T n"},
      {"veranstalten", "F E r | A1 N s T A L T n"},
      {"Veranstaltung", "F E r | A1 N s T A L T U ~"},
      {"ver\xE4ndern", "F E r | W1 N D @ r N"},
      {"verursachen", "F E r | u1 r Z A X @ N"},
      {"ereignen", "E r | d1 G N @ N"},
      {"enteignen", "E N T | d1 G N @ N"},
      {"er\xF6" "ffnen", "E r | C1 F N @ N"},
      {"ver\xE4rgert", "F E r | W1 r G @ r T"},
      {"beantworten", "B @ | A1 N T V O r T n"},
      {"erarbeiten", "E r | A1 r B d T n"},
      {"verachten", "F E r | A1 X T n"},
      {"verabreden", "F E r | A1 P R e D n"},
      {"enterben", "E N T | E1 r B n"},
      {"ge\xF6" "ffnet", "G @ | C1 F N @ T"},
      {"vereinbaren", "F E r | d1 N B a R @ N"},
      {"beeindruckt", "B @ | d1 N D R U K T"},
      {"beauftragen", "B @ | f1 F T R a G n"},
      {"Verantwortung", "F E r | A1 N T V O r T U ~"},
      {"verirrt", "F E r | I1 r T"},
      {"erahnen", "E r | a1 N @ N"},
      {"entarten", "E N T | a1 r T n"},
      {"veralten", "F E r | A1 L T n"},
      {"Unordnung", "U1 N | O r D N U ~"},
  };
  ExpectReadings(cases, std::size(cases));
}

// The same prefixes before a stem that starts with a consonant: the stem is stressed, the prefix
// keeps its short vowel or schwa.
TEST(GermanReadingClasses, UnstressedPrefixBeforeAConsonantStem) {
  const WordCase cases[] = {
      {"bekommen", "B @ K O1 M @ N"},
      {"gefallen", "G @ F A1 L @ N"},
      {"erz\xE4hlen", "E r c S h1 L @ N"},
      {"verkaufen", "F E r K f1 F n"},
      {"zerst\xF6ren", "c S E r s T p1 R @ N"},
      {"entdecken", "E N T D E1 K n"},
      {"empfehlen", "E M P F e1 L @ N"},
      {"besuchen", "B @ Z u1 X @ N"},
      {"gewinnen", "G @ V I1 N @ N"},
      {"verstehen", "F E r s T e1 @ N"},
      {"erkl\xE4ren", "E r K L h1 R @ N"},
      {"entscheiden", "E N T s d1 D n"},
      {"empfangen", "E M P F A1 ~ @ N"},
      {"zerbrechen", "c S E r B R E1 x @ N"},
      {"befreien", "B @ F R d1 @ N"},
      {"geh\xF6ren", "G @ H p1 R @ N"},
      {"Verkehr", "F E r K e1 r"},
      {"Bedeutung", "B @ D g1 T U ~"},
      {"Erfahrung", "E r F a1 R U ~"},
      {"entwickeln", "E N T V I1 K @ L N"},
      {"verlieren", "F E r L i1 R @ N"},
      {"behalten", "B @ H A1 L T n"},
      {"gesprochen", "G @ s P R O1 X @ N"},
      {"erkannt", "E r K A1 N T"},
      {"versucht", "F E r Z u1 X T"},
      {"entlassen", "E N T L A1 S n"},
      {"Geschichte", "G @ s I1 x T @"},
  };
  ExpectReadings(cases, std::size(cases));
}

// Words that begin with the letters of such a prefix and a vowel but have none: no glottal stop
// goes into them.
TEST(GermanReadingClasses, NoPrefixWhereTheLettersOnlyLookLikeOne) {
  for (const char* word : {"Erika", "Veronika", "Zeremonie", "Eremit", "Veranda", "Empore", "Union",
                           "Erosion", "Erotik", "Empirie", "Ente"}) {
    EXPECT_EQ(Reading(word).find('|'), std::string::npos) << word << ": " << Reading(word);
  }
}

}  // namespace
}  // namespace de
