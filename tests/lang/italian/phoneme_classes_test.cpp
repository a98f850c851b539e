// Classes of Italian sounds read through stages 1 and 2: the long palatals gli and gn, n before
// the affricate of gi and ge, chi and ghi before a vowel, the long z between vowels, and the
// stress of words stressed on the antepenultimate syllable (and of their paroxytone neighbours).
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "word_harness.h"

namespace {

using it::test::Reading;

struct FragmentCase {
  const char* text;      // Windows-1252
  const char* fragment;  // phonemes the reading must hold (a stressed vowel followed by 1)
  const char* absent;    // phonemes it must not hold ("" for no such check)
};

void ExpectFragments(const FragmentCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const FragmentCase& c = cases[i];
    const std::string reading = Reading(c.text);
    EXPECT_NE(reading.find(c.fragment), std::string::npos) << c.text << " read " << reading;
    if (c.absent[0] != 0) {
      EXPECT_EQ(reading.find(c.absent), std::string::npos) << c.text << " read " << reading;
    }
  }
}

// Between vowels gli and gn are long (j j, g g) with no glide after them; at the word's start
// they are short.
TEST(ItalianPalatals, GliAndGnAreLongBetweenVowels) {
  const FragmentCase cases[] = {
      {"figlio", "I1jjO", "Y"},      {"famiglia", "I1jjA", "Y"},  {"foglio", "jjO", "Y"},
      {"moglie", "jjE", "Y"},        {"aglio", "A1jjO", "Y"},     {"bottiglia", "I1jjA", "Y"},
      {"consiglio", "I1jjO", "Y"},   {"migliore", "IjjO1", "Y"},  {"biglietto", "Ijj", "Y"},
      {"sbaglio", "A1jjO", "Y"},     {"figli", "I1jjI", "Y"},     {"tagliare", "AjjA1", "Y"},
      {"meglio", "jjO", "Y"},        {"voglio", "jjO", "Y"},      {"raccogliere", "jjE", "Y"},
      {"bagno", "A1ggO", "Y"},       {"sogno", "ggO", "Y"},       {"legno", "ggO", "Y"},
      {"ogni", "ggI", "Y"},          {"montagna", "A1ggA", "Y"},  {"compagno", "A1ggO", "Y"},
      {"signore", "IggO1", "Y"},     {"insegnare", "ggA1", "Y"},  {"guadagnare", "AggA1", "Y"},
      {"bagni", "A1ggI", "Y"},       {"lavagna", "A1ggA", "Y"},   {"sogniamo", "ggA1MO", "Y"},
      {"compagnia", "AggI1A", "Y"},  {"spegnere", "ggE", "Y"},    {"biglietti", "Ijj", "Y"},
  };
  ExpectFragments(cases, std::size(cases));
}

TEST(ItalianPalatals, GliAndGnAreShortAtTheWordsStart) {
  const FragmentCase cases[] = {
      {"gnomo", "&gO1", "gg"}, {"gli", "&jI", "jj"}, {"glielo", "&jE", "Y"}, {"gnocchi", "&g", "gg"},
  };
  ExpectFragments(cases, std::size(cases));
}

// n before the affricate of gi and ge is the dental n; before a hard g or c it stays velar.
TEST(ItalianNasals, NBeforeSoftGIsDental) {
  const FragmentCase cases[] = {
      {"mangiare", "NJz", "nJ"},   {"angelo", "NJz", "nJ"},     {"mangio", "NJz", "nJ"},
      {"spingere", "NJz", "nJ"},   {"vangelo", "NJz", "nJ"},    {"gengiva", "NJz", "nJ"},
      {"piangere", "NJz", "nJ"},   {"dipingere", "NJz", "nJ"},  {"arcangelo", "NJz", "nJ"},
      {"mangime", "NJz", "nJ"},    {"fingere", "NJz", "nJ"},    {"giungere", "NJz", "nJ"},
      {"ingegnere", "NJz", "nJ"},  {"ingenuo", "NJz", "nJ"},    {"lunghezza", "nG", ""},
      {"lungo", "nG", ""},         {"fungo", "nG", ""},         {"inglese", "nG", ""},
  };
  ExpectFragments(cases, std::size(cases));
}

// chi and ghi before a vowel are k j and g j in one syllable; before a consonant the i is a vowel.
TEST(ItalianVelars, ChiAndGhiBeforeAVowelAreOneSyllable) {
  const FragmentCase cases[] = {
      {"chiamare", "&KYA", "KI"},    {"chiesa", "&KY", "KI"},       {"chiave", "&KYA1", "KI"},
      {"chiudere", "&KYU1", "KI"},   {"chiaro", "&KYA1", "KI"},     {"occhio", "KKYO", "KI"},
      {"orecchio", "KKYO", "KI"},    {"vecchio", "KKYO", "KI"},     {"ginocchio", "KKYO", "KI"},
      {"specchio", "KKYO", "KI"},    {"maschio", "SKYO", "KI"},     {"inchiostro", "KYO1", "KI"},
      {"schiena", "KY", "KI"},       {"ghiaccio", "&GYA1", "GI"},   {"ghianda", "&GYA1", "GI"},
      {"chilo", "&KI1LO", ""},       {"chimica", "&KI1MIKA", ""},
  };
  ExpectFragments(cases, std::size(cases));
}

// z between vowels is long: t t S, or q q Z where the voicing list gives the voiced affricate.
TEST(ItalianAffricates, ZBetweenVowelsIsLong) {
  const FragmentCase cases[] = {
      {"nazione", "AttSYO1", ""},   {"grazie", "A1ttSYE", ""},   {"vizio", "I1ttSYO", ""},
      {"spazio", "A1ttSYO", ""},    {"stazione", "AttSYO1", ""}, {"polizia", "IttSI1A", ""},
      {"Venezia", "ttSYA", ""},     {"prezioso", "EttSYO1", ""}, {"Lazio", "A1ttSYO", ""},
      {"ozio", "ttSYO", ""},        {"azione", "AttSYO1", ""},   {"nazismo", "AttSI1", ""},
      {"azienda", "AqqZY", ""},     {"ozono", "OqqZ", ""},       {"azalea", "AqqZA", ""},
      {"zio", "&tSI", "ttS"},       {"zona", "&qZ", "qqZ"},      {"pranzo", "NqZO", "qqZ"},
  };
  ExpectFragments(cases, std::size(cases));
}

// The stressed vowel of a reading counted from the end (1 the last), 0 for none; glides are not
// vowels.
int StressFromEnd(const std::string& reading) {
  int position = 0;
  int vowels = 0;
  for (size_t i = reading.size(); i-- > 0;) {
    const char c = reading[i];
    if (std::string("AEIOUaoeu").find(c) == std::string::npos) continue;
    ++vowels;
    if (i + 1 < reading.size() && reading[i + 1] == '1') position = vowels;
  }
  return position;
}

struct StressCase {
  const char* text;
  int position;  // the stressed vowel counted from the end
};

TEST(ItalianStress, ProparoxytonesAndTheirParoxytoneNeighbours) {
  const StressCase cases[] = {
      // -ora, -era, -ola, -ica and the like
      {"pecora", 3}, {"pecore", 3}, {"camera", 3}, {"opera", 3}, {"lacrima", 3}, {"tavola", 3},
      {"regola", 3}, {"musica", 3}, {"fabbrica", 3}, {"anfora", 3}, {"metafora", 3},
      {"carnivora", 3}, {"lettera", 3}, {"numero", 3},
      // their paroxytone neighbours
      {"ancora", 2}, {"allora", 2}, {"signora", 2}, {"dimora", 2}, {"aurora", 2},
      // -ine: -udine, -igine, -agine, -ordine are proparoxytones
      {"latitudine", 3}, {"abitudine", 3}, {"solitudine", 3}, {"altitudine", 3},
      {"gratitudine", 3}, {"moltitudine", 3}, {"attitudine", 3}, {"longitudine", 3},
      {"consuetudine", 3}, {"incudine", 3}, {"abitudini", 3}, {"ordine", 3}, {"origine", 3},
      {"immagine", 3}, {"margine", 3}, {"vertigine", 3}, {"indagine", 3}, {"termine", 3},
      {"fulmine", 3}, {"cardine", 3}, {"grandine", 3}, {"rondine", 3}, {"glutine", 3},
      // plurals of -ina stay paroxytones
      {"regine", 2}, {"cantine", 2}, {"bambine", 2}, {"colline", 2}, {"marine", 2},
      {"cucine", 2}, {"confine", 2},
      // -ile, -abile, -ibile
      {"facile", 3}, {"difficile", 3}, {"utile", 3}, {"fragile", 3}, {"agile", 3},
      {"mobile", 3}, {"nobile", 3}, {"simile", 3}, {"volatile", 3}, {"fossile", 3},
      {"possibile", 3}, {"probabile", 3}, {"stabile", 3}, {"responsabile", 3},
      {"terribile", 3}, {"incredibile", 3}, {"vulnerabile", 3}, {"disponibile", 3},
      {"gentile", 2}, {"civile", 2}, {"aprile", 2}, {"ostile", 2}, {"cortile", 2},
      {"campanile", 2}, {"sottile", 2}, {"fucile", 2}, {"sottili", 2}, {"fucili", 2},
      // -ico
      {"medico", 3}, {"pratico", 3}, {"tecnico", 3}, {"pubblico", 3}, {"politico", 3},
      {"unico", 3}, {"classico", 3}, {"economico", 3}, {"storico", 3}, {"magico", 3},
      {"elettrico", 3}, {"specifico", 3}, {"fantastico", 3}, {"chimico", 3}, {"meccanico", 3},
      {"amico", 2}, {"nemico", 2}, {"antico", 2}, {"ombelico", 2}, {"lombrico", 2},
      {"lombrichi", 2}, {"pudico", 2}, {"mendico", 2},
  };
  for (const StressCase& c : cases) {
    const std::string reading = Reading(c.text);
    EXPECT_EQ(StressFromEnd(reading), c.position) << c.text << " read " << reading;
  }
}

}  // namespace

// Elided forms: the apostrophe joins an unstressed article, preposition or determiner to the word
// after it, which keeps its own stress.
TEST(ItalianStress, ElidedFormsStressTheWordAfterTheApostrophe) {
  const FragmentCase cases[] = {
      {"dell'acqua", "A1KKWA", ""},   {"l'acqua", "A1KKWA", ""},     {"all'inizio", "I1ttSYO", ""},
      {"dall'Italia", "A1LYA", ""},   {"nell'anno", "A1NNO", ""},    {"sull'isola", "I1ZOLA", ""},
      {"un'ora", "O1rRA", ""},        {"quest'anno", "A1NNO", ""},   {"d'accordo", "O1rR", ""},
      {"l'uomo", "o1MO", ""},         {"dell'estate", "A1TE", ""},   {"un'amica", "I1KA", ""},
  };
  ExpectFragments(cases, std::size(cases));
}

// The stressed vowel of a reading: the symbol before its `1`, 0 for none.
char StressedVowel(const std::string& reading) {
  const size_t at = reading.find('1');
  return at == std::string::npos || at == 0 ? 0 : reading[at - 1];
}

struct VowelCase {
  const char* text;
  char vowel;  // E closed e, a open e, O closed o, o open o
};

void ExpectStressedVowels(const VowelCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const std::string reading = Reading(cases[i].text);
    EXPECT_EQ(StressedVowel(reading), cases[i].vowel) << cases[i].text << " read " << reading;
  }
}

// Stressed e in common suffixes and endings: -ezza, -mente, -mento and the diminutive -etto are
// closed; -ente, -ento, -enta (not -mento), -ello, -esto, -erto, -erso, -ema and the learned
// -etto of Latin -ectus are open.
TEST(ItalianMidVowels, StressedEInSuffixes) {
  const VowelCase cases[] = {
      {"bellezza", 'E'},    {"certezza", 'E'},    {"tristezza", 'E'},   {"ricchezza", 'E'},
      {"altezza", 'E'},     {"dolcezza", 'E'},    {"sicurezza", 'E'},   {"chiarezza", 'E'},
      {"larghezza", 'E'},   {"grandezza", 'E'},
      {"finalmente", 'E'},  {"veramente", 'E'},   {"solamente", 'E'},   {"facilmente", 'E'},
      {"lentamente", 'E'},  {"momento", 'E'},     {"movimento", 'E'},   {"sentimento", 'E'},
      {"pagamento", 'E'},   {"documento", 'E'},   {"strumento", 'E'},   {"elemento", 'E'},
      {"vento", 'a'},       {"lento", 'a'},       {"contento", 'a'},    {"attento", 'a'},
      {"argento", 'a'},     {"accento", 'a'},     {"gente", 'a'},       {"niente", 'a'},
      {"presente", 'a'},    {"studente", 'a'},    {"parente", 'a'},     {"corrente", 'a'},
      {"diventa", 'a'},     {"presenta", 'a'},    {"polenta", 'a'},     {"trenta", 'E'},
      {"venti", 'E'},
      {"fratello", 'a'},    {"castello", 'a'},    {"coltello", 'a'},    {"ombrello", 'a'},
      {"cervello", 'a'},    {"modello", 'a'},     {"livello", 'a'},     {"sorella", 'a'},
      {"cappello", 'a'},    {"quello", 'E'},
      {"libretto", 'E'},    {"foglietto", 'E'},   {"pacchetto", 'E'},   {"casetta", 'E'},
      {"maglietta", 'E'},   {"bicicletta", 'E'},  {"forchetta", 'E'},   {"ricetta", 'E'},
      {"magliette", 'E'},   {"forchette", 'E'},   {"biglietti", 'E'},   {"tetto", 'E'},
      {"effetto", 'a'},     {"progetto", 'a'},    {"perfetto", 'a'},    {"rispetto", 'a'},
      {"aspetto", 'a'},     {"diretto", 'a'},     {"corretto", 'a'},    {"oggetto", 'a'},
      {"soggetto", 'a'},    {"concetto", 'a'},    {"difetto", 'a'},     {"letto", 'a'},
      {"petto", 'a'},       {"sette", 'a'},       {"effetti", 'a'},     {"progetti", 'a'},
      {"ventisette", 'a'},  {"diciassette", 'a'},
      {"festa", 'a'},       {"testa", 'a'},       {"resta", 'a'},       {"presto", 'a'},
      {"resto", 'a'},       {"onesto", 'a'},      {"richiesta", 'a'},   {"questo", 'E'},
      {"aperto", 'a'},      {"certo", 'a'},       {"coperta", 'a'},     {"offerta", 'a'},
      {"concerto", 'a'},    {"deserto", 'a'},     {"verso", 'a'},       {"diverso", 'a'},
      {"universo", 'a'},    {"problema", 'a'},    {"sistema", 'a'},     {"tema", 'a'},
      {"schema", 'a'},      {"zero", 'a'},
  };
  ExpectStressedVowels(cases, std::size(cases));
}

// Stressed o: -oso, -osa, -osi and -zione are closed, -orio is open.
TEST(ItalianMidVowels, StressedOInSuffixes) {
  const VowelCase cases[] = {
      {"famoso", 'O'},      {"curioso", 'O'},     {"pericoloso", 'O'},  {"delizioso", 'O'},
      {"nervoso", 'O'},     {"generoso", 'O'},    {"famosi", 'O'},      {"curiosi", 'O'},
      {"gelosa", 'O'},      {"preziosi", 'O'},    {"nazione", 'O'},     {"stazione", 'O'},
      {"colazione", 'O'},   {"lezione", 'O'},     {"azione", 'O'},      {"territorio", 'o'},
      {"laboratorio", 'o'}, {"osservatorio", 'o'}, {"purgatorio", 'o'},  {"dormitorio", 'o'},
  };
  ExpectStressedVowels(cases, std::size(cases));
}

// More common words stressed on the antepenultimate syllable, with paroxytone participles and
// verb forms beside them.
TEST(ItalianStress, CommonProparoxytonesAndTheirNeighbours) {
  const StressCase cases[] = {
      {"macchina", 3},  {"pagina", 3},    {"fegato", 3},    {"compito", 3},   {"subito", 3},
      {"semplice", 3},  {"albero", 3},    {"zucchero", 3},  {"sabato", 3},    {"gomito", 3},
      {"polvere", 3},   {"cenere", 3},    {"pettine", 3},   {"lampada", 3},   {"popolo", 3},
      {"secolo", 3},    {"pericolo", 3},  {"articolo", 3},  {"capitolo", 3},  {"angolo", 3},
      {"isola", 3},     {"favola", 3},    {"scatola", 3},   {"nuvola", 3},    {"ottimo", 3},
      {"ultimo", 3},    {"anima", 3},     {"valido", 3},    {"stupido", 3},   {"rapido", 3},
      {"debole", 3},    {"abile", 3},     {"comodo", 3},    {"metodo", 3},    {"periodo", 3},
      {"sindaco", 3},   {"stomaco", 3},   {"giovane", 3},   {"credito", 3},   {"debito", 3},
      {"merito", 3},    {"spirito", 3},   {"deposito", 3},  {"esercito", 3},  {"abito", 3},
      {"femmina", 3},   {"ospite", 3},    {"codice", 3},    {"giudice", 3},   {"telefono", 3},
      {"credere", 3},   {"chiedere", 3},  {"concedere", 3}, {"scendere", 3},  {"rispondere", 3},
      {"conoscere", 3}, {"parlano", 3},   {"lavorano", 3},  {"dicono", 3},    {"vengono", 3},
      {"fecero", 3},    {"vennero", 3},   {"dissero", 3},   {"parlarono", 3},
      {"capito", 2},    {"finito", 2},    {"partito", 2},   {"vestito", 2},   {"marito", 2},
      {"felice", 2},    {"infelice", 2},  {"radice", 2},    {"cucina", 2},    {"mattina", 2},
      {"vedere", 2},    {"possedere", 2}, {"temere", 2},    {"potere", 2},    {"piacere", 2},
      {"sincero", 2},   {"pensiero", 2},
  };
  for (const StressCase& c : cases) {
    const std::string reading = Reading(c.text);
    EXPECT_EQ(StressFromEnd(reading), c.position) << c.text << " read " << reading;
  }
}

// è after an elided or truncated word carries the stress of the pair and is open; elsewhere the
// verb stays unstressed, and era after c' keeps its own reading.
TEST(ItalianStress, VerbAfterAnElidedWordIsStressedAndOpen) {
  const FragmentCase cases[] = {
      {"c'\xe8", "ts&a1", ""},           {"dov'\xe8", "&a1", ""},        {"com'\xe8", "&a1", ""},
      {"cos'\xe8", "&a1", ""},           {"quand'\xe8", "&a1", ""},      {"qual \xe8", "&a1", ""},
      {"c'\xe8 il sole", "ts&a1", ""},   {"dov'\xe8 la stazione", "&a1", ""},
      {"lui \xe8 qui", "&E&", "a1"},     {"c'era", "&ErRA", "a1"},
  };
  ExpectFragments(cases, std::size(cases));
}
