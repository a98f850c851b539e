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
      {"erobern", "E r | o1 B @ r N"},
      {"Eroberung", "E r | o1 B @ R U ~"},
      {"ver\xFC" "ben", "F E r | y1 B n"},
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

// NG before a full back vowel of its own morpheme is the NG-G of loanwords and names; a native NG
// (before E, an ending, or at the end) has no G. UNG is no prefix in UNGARN.
TEST(GermanReadingClasses, NgBeforeAFullVowelKeepsItsG) {
  const WordCase cases[] = {
      {"Tango", "T A1 ~ G o"},
      {"Kongo", "K O1 ~ G o"},
      {"Mango", "M A1 ~ G o"},
      {"Bingo", "B I1 ~ G o"},
      {"Singular", "Z I1 ~ G u L a r"},
      {"Pinguin", "P I1 ~ G u i N"},
      {"K\xE4nguru", "K W1 ~ G u R u"},
      {"Dingo", "D I1 ~ G o"},
      {"Bongo", "B O1 ~ G o"},
      {"Lingo", "L I1 ~ G o"},
      {"Hangar", "H A1 ~ G a r"},
      {"Ungarn", "U1 ~ G A r N"},
      {"ungarische", "U1 ~ G A R I s @"},
  };
  ExpectReadings(cases, std::size(cases));
  const WordCase native[] = {
      {"Finger", "F I1 ~ @ r"},
      {"Hunger", "H U1 ~ @ r"},
      {"singen", "Z I1 ~ @ N"},
      {"Engel", "E1 ~ @ L"},
      {"l\xE4nger", "L W1 ~ @ r"},
      {"Zunge", "c S U1 ~ @"},
      {"Achtung", "A1 X T U ~"},
      {"Wohnung", "V o1 N U ~"},
      {"langsam", "L A1 ~ Z a M"},
      {"Hoffnungen", "H O1 F N U ~ @ N"},
      {"Junge", "J U1 ~ @"},
      {"Sprengung", "s P R E1 ~ U ~"},
  };
  ExpectReadings(native, std::size(native));
}

// The unstressed -er at the end of a word or before its ending's consonant is a schwa and the
// vocalic r after a morpheme boundary: the pair the engine speaks as the one sound ɐ.
TEST(GermanReadingClasses, FinalErIsSchwaAndVocalicRAfterABoundary) {
  for (const char* word : {"Lehrer", "Fahrer", "B\xE4" "cker", "Maler", "S\xE4nger", "Sch\xFCler", "Arbeiter",
                           "Zimmer", "Fenster", "Mutter", "Wasser", "besser", "immer", "lieber", "Kinder",
                           "B\xFC" "cher", "Eltern", "wieder", "Koffer", "Teller", "Messer", "Butter",
                           "Nummer", "Sommer", "Fehler", "Leiter", "Feier"}) {
    const std::string s = test::ReadWords(&BuiltInDictionaries(), word, {true, false});
    const size_t er = s.rfind("@ r");
    ASSERT_NE(er, std::string::npos) << word << ": " << s;
    EXPECT_EQ(s.substr(er - 2, 5), "[ @ r") << word << ": " << s;
    // Nothing but an ending's consonant follows the r.
    EXPECT_LE(s.size() - (er + 3), 2u) << word << ": " << s;
  }
}

// A long vowel before the sharp s stays long where the text front end writes the ß as SS.
TEST(GermanReadingClasses, LongVowelBeforeSharpSWrittenSS) {
  const WordCase cases[] = {
      {"Gruss", "G R u1 S"},
      {"Gruesse", "G R y1 S @"},
      {"begruessen", "B @ G R y1 S n"},
      {"Spass", "s P a1 S"},
      {"suess", "Z y1 S"},
      {"Groesse", "G R p1 S @"},
      {"Sosse", "Z o1 S @"},
      {"bloss", "B L o1 S"},
      {"Stoss", "s T o1 S"},
      {"Strassen", "s T R a1 S n"},
      {"grosse", "G R o1 S @"},
      {"Fussball", "F u1 S B A L"},
      {"Gr\xFC\xDF" "e", "G R y1 S @"},
      {"Spa\xDF", "s P a1 S"},
      // Short vowels before SS stay short.
      {"Schloss", "s L O1 S"},
      {"Fl\xFCsse", "F L Y1 S @"},
  };
  ExpectReadings(cases, std::size(cases));
}

// Every content word carries a primary stress, also where letters at its start look like a
// prefix that has no stem after it.
TEST(GermanReadingClasses, EveryWordHasAPrimaryStress) {
  for (const char* word : {"Ente", "Enten", "Empore", "Emporen", "Union", "Nachbar", "erinnert",
                           "Erinnerung", "vereinen", "Unordnung", "Erbe", "Geste", "Berge", "Ende"}) {
    EXPECT_NE(Reading(word).find('1'), std::string::npos) << word << ": " << Reading(word);
  }
}

// Two vowels that meet inside a word (a hiatus) are no compound joint: no glottal stop goes
// between them.
TEST(GermanReadingClasses, NoGlottalStopInsideAHiatus) {
  for (const char* word : {"Bibliothek", "Olympiade", "Studium", "Gymnasium", "Pinguin", "Linguistik",
                           "Situation", "Koalition", "Kreatur", "Pianist", "Diamant", "Idealismus",
                           "Union"}) {
    EXPECT_EQ(Reading(word).find('|'), std::string::npos) << word << ": " << Reading(word);
  }
}

// The prefix VOR has a long vowel before a consonant too; the adverbs in -HER stress their HER.
TEST(GermanReadingClasses, VorAndTheAdverbsInHer) {
  const WordCase cases[] = {
      {"Vorhang", "F o1 r H A ~"},
      {"Vorteil", "F o1 r T d L"},
      {"Vorschlag", "F o1 r s L a K"},
      {"vorstellen", "F o1 r s T E L @ N"},
      {"Vorsicht", "F o1 r Z I x T"},
      {"Vortrag", "F o1 r T R a K"},
      {"Vorname", "F o1 r N a M @"},
      {"Vorrat", "F o1 r R a T"},
      {"beraten", "B @ R a1 T n"},
      {"vorn", "F O1 r N"},
      {"vorher", "F o r H e1 r"},
      {"nachher", "N a X H e1 r"},
      {"daher", "D a H e1 r"},
      {"woher", "V o H e1 r"},
      {"bisher", "B I S H e1 r"},
      {"umher", "U M H e1 r"},
      {"seither", "Z d T H e1 r"},
      {"herein", "H E R d1 N"},
  };
  ExpectReadings(cases, std::size(cases));
}

// A compound whose second part starts with a vowel: the consonant before it closes the first
// part (no voicing, its vowel read as in the stem alone) and a glottal stop starts the second.
// Words whose vowel after a consonant belongs to an ending or a suffix stay one piece.
TEST(GermanReadingClasses, CompoundWithAVowelInitialSecondPart) {
  const WordCase cases[] = {
      {"Hausaufgabe", "H f1 S | f F G a B @"},
      {"Zahnarzt", "c S a1 N | a r c S T"},
      {"Mittagessen", "M I1 T a K | E S n"},
      {"Abendessen", "a1 B @ N T | E S n"},
      {"Handarbeit", "H A1 N T | A r B d T"},
      {"Tierarzt", "T i1 r | a r c S T"},
      {"Hausarzt", "H f1 S | a r c S T"},
      {"Landarzt", "L A1 N T | a r c S T"},
      {"Zeitangabe", "c S d1 T | A N G a B @"},
      {"Postamt", "P O1 S T | A M T"},
      {"Weinabend", "V d1 N | a B @ N T"},
      {"Geldautomat", "G E1 L T | f T o M a T"},
      {"Bahnangestellte", "B a1 N | A N G @ s T E L T @"},
      {"Mitarbeiter", "M I1 T | A r B d T @ r"},
      {"Sonntagabend", "Z O1 N T a K | a B @ N T"},
      {"Steuererh\xF6hung", "s T g1 @ r | E r H p U ~"},
  };
  ExpectReadings(cases, std::size(cases));
  const WordCase whole[] = {
      {"Kinder", "K I1 N D @ r"},
      {"Kindergarten", "K I1 N D @ r G A r T n"},
      {"Hauses", "H f1 Z @ S"},
      {"Landung", "L A1 N D U ~"},
      {"Gastes", "G A1 S T @ S"},
      {"Wagen", "V a1 G n"},
      {"Steine", "s T d1 N @"},
  };
  ExpectReadings(whole, std::size(whole));
}

// Everyday words outside the exception lexicon: the collection -THEK takes the stress, SCHULD is
// no SCHUL, a long vowel before two consonants in a compound's first part (ERD, JAGD, KREBS,
// GEBURT), the -ISCH of adjectives, nouns in -E in compounds, no glottal stop between two vowels
// of one word, and no letter lost after a dictionary part inside a compound.
TEST(GermanReadingClasses, EverydayWordsOutsideTheLexicon) {
  const WordCase cases[] = {
      {"Bibliothek", "B I B L i o T e1 K"},
      {"Bibliotheken", "B I B L i o T e1 K n"},
      {"Diskothek", "D I S K o T e1 K"},
      {"Mediathek", "M e D i A T e1 K"},
      {"Hypothek", "H Y P o T e1 K"},
      {"Entschuldigung", "E N T s U1 L D I G U ~"},
      {"schuldig", "s U1 L D I x"},
      {"Schulden", "s U1 L D n"},
      {"Schulbuch", "s u1 L B u X"},
      {"Erdbeere", "e1 r T B e R @"},
      {"Erdkunde", "e1 r T K U N D @"},
      {"Erdgeschoss", "e1 r T G @ s O S"},
      {"Jagdhund", "J a1 K T H U N T"},
      {"Bartstoppel", "B a1 r T s T O P l"},
      {"Krebsforschung", "K R e1 P S F O r s U ~"},
      {"Papst", "P a1 P S T"},
      {"Obstbaum", "o1 P S T B f M"},
      {"Geburtstag", "G @ B u1 r T S T a K"},
      {"Nachricht", "N a1 X R I x T"},
      {"Nachmittag", "N a1 X M I T a K"},
      {"Nachbar", "N A1 X B a r"},
      {"Sprache", "s P R a1 X @"},
      {"Sprachkurs", "s P R a1 X K U r S"},
      {"Kirchturm", "K I1 r x T U r M"},
      {"Bewerbung", "B @ V E1 r B U ~"},
      {"nat\xFCrlich", "N a T y1 r L I x"},
      {"zufrieden", "c S u F R i1 D n"},
      {"Feiertag", "F d1 @ r T a K"},
      {"abends", "a1 B @ N T S"},
      {"vielleicht", "F I L d1 x T"},
      {"Ungarn", "U1 ~ G A r N"},
      {"typisch", "T Y1 P I s"},
      {"praktisch", "P R A1 K T I s"},
      {"politisch", "P o L i1 T I s"},
      {"logisch", "L o1 G I s"},
      {"freundlich", "F R g1 N T L I x"},
      {"Ordnung", "O1 r D N U ~"},
      {"Fahrrad", "F a1 r R a T"},
      {"Hauptbahnhof", "H f1 P T B a N H o F"},
      {"Krankenhaus", "K R A1 ~ K @ N H f S"},
      {"Friedhof", "F R i1 T H o F"},
      {"Kleiderschrank", "K L d1 D @ r s R A ~ K"},
      {"Nachbarin", "N A1 X B a R I N"},
      {"Anmeldung", "A1 N M E L D U ~"},
      {"Jahreszeit", "J a1 R @ S c S d T"},
      {"Hochzeitstag", "H O1 X c S d T S T a K"},
      {"Jugendliche", "J u1 G @ N T L I x @"},
      {"Krankenschwester", "K R A1 ~ K @ N s V E S T @ r"},
  };
  ExpectReadings(cases, std::size(cases));
}

// UEBER, UNTER, DURCH, WIDER and HINTER before the stem of an inseparable verb are unstressed:
// the stem takes the stress, in the verb and in its nouns in -UNG and -ER. Separable verbs, the
// nouns of another stem or vowel, and a bare stem that is a noun keep the stress on the prefix.
TEST(GermanReadingClasses, InseparableVerbsStressTheirStem) {
  const WordCase cases[] = {
      {"\xFC" "bersetzen", "y B @ r Z E1 c S n"},
      {"\xFC" "bernehmen", "y B @ r N e1 M @ N"},
      {"\xFC" "berraschen", "y B @ r R A1 s n"},
      {"\xFC" "berzeugen", "y B @ r c S g1 G n"},
      {"\xDC" "berraschung", "y B @ r R A1 s U ~"},
      {"\xDC" "bersetzung", "y B @ r Z E1 c S U ~"},
      {"\xDC" "berweisung", "y B @ r V d1 Z U ~"},
      {"\xDC" "bernachtung", "y B @ r N A1 X T U ~"},
      {"\xFC" "berpr\xFC" "fen", "y B @ r P R y1 F n"},
      {"\xFC" "berlegen", "y B @ r L e1 G n"},
      {"\xFC" "bergeben", "y B @ r G e1 B n"},
      {"\xFC" "berholen", "y B @ r H o1 L @ N"},
      {"\xFC" "bertreiben", "y B @ r T R d1 B n"},
      {"unterschreiben", "U N T @ r s R d1 B n"},
      {"unterhalten", "U N T @ r H A1 L T n"},
      {"Unterhaltung", "U N T @ r H A1 L T U ~"},
      {"untersuchen", "U N T @ r Z u1 X @ N"},
      {"Untersuchung", "U N T @ r Z u1 X U ~"},
      {"unterbrechen", "U N T @ r B R E1 x @ N"},
      {"unterst\xFC" "tzen", "U N T @ r s T Y1 c S n"},
      {"Unterst\xFC" "tzung", "U N T @ r s T Y1 c S U ~"},
      {"unternehmen", "U N T @ r N e1 M @ N"},
      {"Unternehmer", "U N T @ r N e1 M @ r"},
      {"durchsuchen", "D U r x Z u1 X @ N"},
      {"Durchsuchung", "D U r x Z u1 X U ~"},
      {"widersprechen", "V i D @ r s P R E1 x @ N"},
      {"widerlegen", "V i D @ r L e1 G n"},
      {"hinterlassen", "H I N T @ r L A1 S n"},
  };
  ExpectReadings(cases, std::size(cases));
  const WordCase prefixStressed[] = {
      {"Widerstand", "V i1 D @ r s T A N T"},
      {"Unterschrift", "U1 N T @ r s R I F T"},
      {"Unterricht", "U1 N T @ r R I x T"},
      {"Unterhalt", "U1 N T @ r H A L T"},
      {"Unterlage", "U1 N T @ r L a G @"},
      {"Unterkunft", "U1 N T @ r K U N F T"},
      {"Untergang", "U1 N T @ r G A ~"},
      {"\xDC" "berblick", "y1 B @ r B L I K"},
      {"\xDC" "berfall", "y1 B @ r F A L"},
      {"\xDC" "bergabe", "y1 B @ r G a B @"},
      {"\xDC" "bersicht", "y1 B @ r Z I x T"},
      {"\xDC" "berstunden", "y1 B @ r s T U N D n"},
      {"Durchfall", "D U1 r x F A L"},
      {"Durchsage", "D U1 r x Z a G @"},
      {"durchf\xFC" "hren", "D U1 r x F y R @ N"},
      {"Widerruf", "V i1 D @ r R u F"},
      {"Unterw\xE4" "sche", "U1 N T @ r V W s @"},
      // The stems stay what they were outside these verbs.
      {"Holland", "H O1 L A N T"},
      {"Suche", "Z u1 X @"},
      {"Werkzeug", "V E1 r K c S g K"},
  };
  ExpectReadings(prefixStressed, std::size(prefixStressed));
}

// The syllable (1 the first) whose vowel carries the primary stress; 0 for none.
int StressedSyllable(const std::string& reading) {
  static const std::string vowels = "aAeEhWiIoOpCuUyY@dfg";
  std::istringstream in(reading);
  std::string token;
  int n = 0;
  while (in >> token) {
    if (vowels.find(token[0]) == std::string::npos) continue;
    ++n;
    if (token.size() > 1 && token[1] == '1') return n;
  }
  return 0;
}

// Loanwords stress the syllable their suffix calls for: -ENT, -ANT, -UR, -ELL, -ETT, -EE, -ADE, -INE
// and a stressed -IE on the suffix; -IK on the syllable before it, also inside a longer word
// (GRAMMATIK, STRATEGIE), but not before -ANT or -ETT (PRAKTIKANT, ETIKETT); an -IE spoken as J@
// after the stressed syllable (FAMILIE, KOMOEDIE). A consonant left before a suffix is no part of
// a compound of its own.
TEST(GermanReadingClasses, LoanwordsStressTheirSuffixSyllable) {
  const struct {
    const char* text;
    int syllable;
  } cases[] = {
      {"Student", 2},  {"Prozent", 2},    {"Moment", 2},      {"Talent", 2},     {"Dozent", 2},
      {"Kontinent", 3}, {"Dokument", 3},  {"Elefant", 3},     {"elegant", 3},    {"Praktikant", 3},
      {"Lieferant", 3}, {"Natur", 2},     {"Kultur", 2},      {"Figur", 2},      {"Frisur", 2},
      {"Tastatur", 3}, {"Struktur", 2},   {"Temperatur", 4},  {"Technik", 1},    {"Logik", 1},
      {"Panik", 1},    {"Klinik", 1},     {"Grammatik", 2},   {"Modell", 2},     {"Karussell", 3},
      {"Kartell", 2},  {"Pastell", 2},    {"Ballett", 2},     {"Kabinett", 3},   {"Tablett", 2},
      {"Etikett", 3},  {"Parkett", 2},    {"Quartett", 2},    {"Kassette", 2},   {"Zigarette", 3},
      {"Allee", 2},    {"Armee", 2},      {"Idee", 2},        {"P\xFC" "ree", 2}, {"Komitee", 3},
      {"Moschee", 2},  {"Frikassee", 3},  {"Kaffee", 1},      {"Chemie", 2},     {"Theorie", 3},
      {"Melodie", 3},  {"Batterie", 3},   {"Industrie", 3},   {"Strategie", 3},  {"Kategorie", 4},
      {"Galerie", 3},  {"Harmonie", 3},   {"Familie", 2},     {"Linie", 1},      {"Lilie", 1},
      {"Studie", 1},   {"Kom\xF6" "die", 2}, {"Trag\xF6" "die", 2}, {"Kastanie", 2}, {"Geranie", 2},
      {"Aktie", 1},    {"Bestie", 1},     {"Marmelade", 3},   {"Limonade", 3},   {"Schokolade", 3},
      {"Promenade", 3}, {"Parade", 2},    {"Fassade", 2},     {"Schublade", 1},  {"Kaufladen", 1},
      {"Kollege", 2},  {"Termin", 2},     {"B\xFC" "ro", 2}, {"Hotel", 2},      {"Paket", 2},
      {"Problem", 2},  {"Musik", 2},      {"Politik", 3},     {"Kamel", 2},      {"Juwel", 2},
      {"Maschine", 2}, {"Kantine", 2},    {"Rosine", 2},      {"Mandarine", 3},  {"Lawine", 2},
      {"Margarine", 3}, {"Gardine", 2},   {"Kabine", 2},      {"Sardine", 2},    {"Turbine", 2},
      // The feminine -IN and words in -INE of one syllable before it keep the stem's stress.
      {"Mine", 1},     {"Biene", 1},      {"Leine", 1},       {"Lehrerin", 1},   {"Freundin", 1},
      {"K\xF6nigin", 1}, {"Lehrerinnen", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StressedSyllable(Reading(c.text)), c.syllable) << c.text << ": " << Reading(c.text);
  }
}

// A compound whose first part ends in a linking element (-S-, -ES-, -EN-, -ER-, -N-) before a
// second part that starts with a vowel: the linking letter closes the first part, unvoiced, and a
// glottal stop starts the second. Words without such a joint keep their letters together.
TEST(GermanReadingClasses, LinkingElementBeforeAVowelInitialPart) {
  const WordCase cases[] = {
      {"Augenarzt", "f1 G @ N | a r c S T"},
      {"Kinderarzt", "K I1 N D @ r | a r c S T"},
      {"Fr\xFC" "hlingsanfang", "F R y1 L I ~ S | A N F A ~"},
      {"Verkehrsunfall", "F E r K e1 r S | U N F A L"},
      {"Ortseingang", "O1 r T S | d N G A ~"},
      {"Wochenende", "V O1 X @ N | E N D @"},
      {"Lebensende", "L e1 B @ N S | E N D @"},
      {"Geburtsort", "G @ B u1 r T S | O r T"},
      {"Ortsamt", "O1 r T S | A M T"},
      {"Kriegsende", "K R i1 K S | E N D @"},
      {"beenden", "B @ | E1 N D n"},
      // Linking elements before a consonant.
      {"Sonnenschein", "Z O1 N @ N s d N"},
      {"Stra\xDF" "enbahn", "s T R a1 S @ N B a N"},
      {"Arbeitsplatz", "A1 r B d T S P L A c S"},
      {"Weihnachtsmann", "V d1 N A X T S M A N"},
      {"Kinderwagen", "K I1 N D @ r V a G n"},
  };
  ExpectReadings(cases, std::size(cases));
  for (const char* word : {"Konsum", "Interesse", "Jugend", "Lehrerin", "Generation", "Legende", "Insel",
                           "R\xE4tsel", "Erbse", "Kapsel"}) {
    EXPECT_EQ(Reading(word).find('|'), std::string::npos) << word << ": " << Reading(word);
  }
}

// A compound joint inside a consonant run that could close one syllable (SCHUL-TASCHE, SCHUL-TAG),
// and a longer stem that the syllable division would cut before its last consonant
// (GAST-ARBEITER): the first part keeps its reading. One word with the same letters stays whole.
TEST(GermanReadingClasses, JointInsideACodaClusterOrAfterALongerStem) {
  const WordCase cases[] = {
      {"Schultasche", "s u1 L T A s @"},
      {"Schultag", "s u1 L T a K"},
      {"Gastarbeiter", "G A1 S T | A r B d T @ r"},
      {"Gastgeber", "G A1 S T G e B @ r"},
      {"Gasthaus", "G A1 S T H f S"},
      {"Spieltag", "s P i1 L T a K"},
      {"Wahltag", "V a1 L T a K"},
      {"Stahlt\xFCr", "s T a1 L T y r"},
      {"Haust\xFCr", "H f1 S T y r"},
      {"unterscheiden", "U N T @ r s d1 D n"},
      {"Schulter", "s U1 L T @ r"},
      {"Spielzeug", "s P i1 L c S g K"},
  };
  ExpectReadings(cases, std::size(cases));
}

// Words that begin with the letters AN and G but have no prefix AN read NG as one sound (ANGEL,
// ANGELN, ANGOLA); the verbs and nouns with AN-GE- keep their prefix. A single letter after NG is
// no part of a compound (FLAMINGO).
TEST(GermanReadingClasses, AngWithAndWithoutThePrefixAn) {
  const WordCase cases[] = {
      {"Angel", "A1 ~ @ L"},
      {"Angeln", "A1 ~ @ L N"},
      {"angelt", "A1 ~ @ L T"},
      {"Angelrute", "A1 ~ @ L R u T @"},
      {"Anger", "A1 ~ @ r"},
      {"Angola", "A ~ G o1 L a"},
      {"Angora", "A ~ G o1 R a"},
      {"Flamingo", "F L a M I1 ~ G o"},
      {"Angst", "A1 ~ S T"},
      {"Angelegenheit", "A1 N G @ L e G @ N H d T"},
      {"angerufen", "A1 N G @ R u F n"},
      {"angeben", "A1 N G e B n"},
      {"Angebot", "A1 N G @ B o T"},
      {"angenehm", "A1 N G @ N e M"},
      {"Angestellte", "A1 N G @ s T E L T @"},
      {"ungerecht", "U1 N G @ R E x T"},
  };
  ExpectReadings(cases, std::size(cases));
}

}  // namespace
}  // namespace de

namespace de {
namespace {

// Loanword suffixes that carry the stress: -AT, the -IN of substances, -IENT, -ATUR, -IST. Native
// words in -AT (HEIMAT, HEIRAT, the compounds of RAT) and the feminine -IN keep the stress of
// their stem. Phonemes as the Duden gives them.
TEST(GermanReadingClasses, LoanwordSuffixesThatCarryTheStress) {
  const WordCase cases[] = {
      {"Soldat", "Z O L D a1 T"},
      {"Senat", "Z e N a1 T"},
      {"Pirat", "P i R a1 T"},
      {"Kandidat", "K A N D i D a1 T"},
      {"Soldaten", "Z O L D a1 T n"},
      {"Quadrat", "K V A D R a1 T"},
      {"Resultat", "R e Z U L T a1 T"},
      {"Heimat", "H d1 M a T"},
      {"Heirat", "H d1 R a T"},
      {"Vorrat", "F o1 r R a T"},
      {"beraten", "B @ R a1 T n"},
      {"Benzin", "B E N c S i1 N"},
      {"Jasmin", "J A S M i1 N"},
      {"Tamburin", "T A M B u R i1 N"},
      {"K\xF6nigin", "K p1 N I G I N"},
      {"Kandidatin", "K A N D i D a1 T I N"},
      {"Patient", "P A c S J E1 N T"},
      {"Patienten", "P A c S J E1 N T n"},
      {"Patientin", "P A c S J E1 N T I N"},
      {"Tastatur", "T A S T A T u1 r"},
      {"Muskulatur", "M U S K u L A T u1 r"},
  };
  ExpectReadings(cases, std::size(cases));
}

// Compound joints: the linking -E- and -ES- after the stressed first part are a schwa; an H that
// starts the part after a linking E is spoken; a linking E before a part that starts with a vowel
// ends the first part and a glottal stop starts the second; a linking S in a consonant run before
// such a part closes the first part, unvoiced, and a glottal stop starts the second.
TEST(GermanReadingClasses, LinkingElementsAtCompoundJoints) {
  const WordCase cases[] = {
      {"Schweinebraten", "s V d1 N @ B R a T n"},
      {"Badewanne", "B a1 D @ V A N @"},
      {"Wartesaal", "V A1 r T @ Z a L"},
      {"Liebeskummer", "L i1 B @ S K U M @ r"},
      {"Liebesleben", "L i1 B @ S L e B n"},
      {"Tageslicht", "T a1 G @ S L I x T"},
      {"Tagesmutter", "T a1 G @ S M U T @ r"},
      {"Badehose", "B a1 D @ H o Z @"},
      {"Badeanzug", "B a1 D @ | A N c S u K"},
      {"Hundeausstellung", "H U1 N D @ | f S s T E L U ~"},
      {"Ladeanschluss", "L a1 D @ | A N s L U S"},
      {"Arbeitsamt", "A1 r B d T S | A M T"},
      {"Arbeitsunfall", "A1 r B d T S | U N F A L"},
      {"Arbeitsanfang", "A1 r B d T S | A N F A ~"},
      {"Heiratsantrag", "H d1 R a T S | A N T R a K"},
      {"Tagesangebot", "T a1 G @ S | A N G @ B o T"},
      {"Todesangst", "T o1 D @ S | A ~ S T"},
  };
  ExpectReadings(cases, std::size(cases));
}

// An a that the letter rules read long in an open syllable is short without stress: before the
// stress and at the word's end after it. The a of a later stem keeps its length.
TEST(GermanReadingClasses, UnstressedAIsShort) {
  const WordCase cases[] = {
      {"Nation", "N A c S J o1 N"},
      {"Parade", "P A R a1 D @"},
      {"Tablett", "T A B L E1 T"},
      {"Kadett", "K A D E1 T"},
      {"Kassette", "K A S E1 T @"},
      {"Pastell", "P A S T E1 L"},
      {"Lawine", "L A V i1 N @"},
      {"Natur", "N A T u1 r"},
      {"Talent", "T A L E1 N T"},
      {"Agent", "A G E1 N T"},
      {"dabei", "D A B d1"},
      {"Oma", "o1 M A"},
      {"Drama", "D R a1 M A"},
      {"Vorname", "F o1 r N a M @"},
  };
  ExpectReadings(cases, std::size(cases));
}

}  // namespace
}  // namespace de
