// Data of the Italian stress placement: the table of irregularly stressed words (built into its
// rows at compile time from the word lists below), the word-ending patterns and the stems of the
// -ere infinitives with enclitics.
#include <algorithm>
#include <iterator>
#include <cstdint>
#include <cstring>

#include "lang/italian/letter_lists.h"
#include "lang/italian/word_stage.h"
#include "lang/italian/stress_tables.h"

namespace it {
namespace {

// ---------------------------------------------------------------------------------------------
// Irregularly stressed words (mostly imperatives with enclitic pronouns and plurals in -gli), by
// the vowel A E I O U that takes the stress, counted from the start of the word.

// Stress on vowel 1 from the start.
constexpr const char* kStressVowel1[] = {
    "ALZALA", "ALZALE", "ALZALI", "ALZAMI", "APRILI", "APRITI", "AUSPICI", "BACIAMI", "BAGNALA",
    "BAGNALI", "BLOCCALI", "BLOCCAMI", "BRUCIALA", "BRUCIALI", "BUTTALA", "BUTTALE", "BUTTALI",
    "BUTTAMI", "CALMALA", "CALMALI", "CAMBIACI", "CAMBIALA", "CAMBIALI", "CAMBIAMI", "CANTACI",
    "CANTALA", "CANTALE", "CANTALI", "CANTAMI", "CARICALA", "CARICALI", "CARICAMI", "CAUSALI",
    "CERCALA", "CERCALE", "CERCALI", "CERCAMI", "COGLIMI", "COGLITI", "COMPRACI", "COMPRALA",
    "COMPRALE", "COMPRALI", "COMPRAMI", "CONTALE", "CONTALI", "CONTAMI", "COPRILE", "COPRILI",
    "CRITICALA", "CRITICALO", "CRITICAMI", "CURALA", "CURALE", "CURALI", "CURAMI", "DATTENE",
    "ENTRACI", "EVITALA", "EVITALI", "EVITALO", "EVITAMI", "FATTENE", "FERMACI", "FERMALA",
    "FERMALE", "FERMALI", "FERMAMI", "FIRMACI", "FIRMALA", "FIRMALI", "FIRMAMI", "FISSALA",
    "FISSALE", "FISSALI", "FORZACI", "FORZALA", "FORZALE", "FORZALI", "FORZAMI", "FUMALA",
    "GETTALA", "GETTALI", "GETTAMI", "GIRALA", "GIRALE", "GIRALI", "GIRAMI", "HINTERLAND",
    "IMITALA", "IMITALO", "IMITAMI", "INDICACI", "INDICALA", "INDICALE", "INDICALI", "INDICALO",
    "INDICAMI", "LANCIALA", "LANCIALI", "LASCIACI", "LAVACI", "LAVALA", "LAVALE", "LAVALI",
    "LAVAMI", "LEGACI", "LEGALA", "LEGALI", "LEGAMI", "LEGGILE", "LEGGIMI", "LEGGITI", "LEVACI",
    "LEVALA", "LEVALE", "LEVALI", "LEVAMI", "LIBERALA", "LIBERALO", "LIBERAMI", "LIMITALA",
    "LIMITALI", "LIMITALO", "LITIO", "MANDALA", "MANDALE", "MANDALI", "MANDAMI", "MANGIALA",
    "MANGIALE", "MANGIALI", "MESCOLALI", "MOSTRALE", "MOSTRALI", "MOSTRAMI", "NOTALE", "NOTAMI",
    "OCCUPALE", "OCCUPAMI", "OFFRILE", "OFFRILI", "OFFRITI", "OPERALA", "OPERALO", "OPERAMI",
    "ORDINALA", "ORDINALI", "ORDINALO", "PAGACI", "PAGALA", "PAGALE", "PAGALI", "PARLACI",
    "PASSALA", "PASSALE", "PASSALI", "PASSAMI", "PENSACI", "PENSALE", "PENSAMI", "PERDILI",
    "PETTINAMI", "PIGLIACI", "PIGLIALA", "PIGLIALE", "PIGLIALI", "PIGLIAMI", "PORTACI", "PORTALA",
    "POSALA", "POSALE", "POSALI", "PREGALA", "PREGALI", "PRENDILE", "PRENDILI", "PRENDINE",
    "PRENDITI", "PRESTACI", "PRESTALA", "PRESTALI", "PRESTAMI", "PROVALA", "PROVALI", "PROVOCANO",
    "RADITI", "REGGIMI", "REGGITI", "ROMPITI", "SALDALA", "SALDALI", "SALVALA", "SALVALE",
    "SALVALI", "SBORSALI", "SBRIGATI", "SCAPPACI", "SCAPPAMI", "SCARICAGLI", "SCARICALA",
    "SCARICALI", "SCARICALO", "SCARICAMI", "SCEGLIMI", "SCEGLITI", "SCENDITI", "SCONTACI",
    "SCONTALE", "SCONTAMI", "SCOPRILI", "SCOPRITI", "SCORGITI", "SCUSALA", "SCUSALE", "SCUSALI",
    "SENTILE", "SENTILI", "SGONFIALA", "SGONFIALI", "SGRIDACI", "SGRIDALA", "SGRIDALI", "SGRIDAMI",
    "SMETTITI", "SPACCALA", "SPACCALI", "SPANDITI", "SPEGNILI", "SPENDILI", "SPENDITI", "SPINGIMI",
    "STACCACI", "STACCALA", "STACCALI", "STACCAMI", "STATTENE", "STENDILI", "STRINGIMI",
    "SVEGLIACI", "SVEGLIAMI", "TOCCACI", "TOCCALA", "TOCCALE", "TOCCALI", "TOCCAMI", "TOGLIMI",
    "TOGLITI", "TORNACI", "TORNAMI", "TRATTACI", "TRATTALA", "TRATTALE", "TRATTALI", "TRATTAMI",
    "TROVACI", "TROVALA", "TROVALE", "TROVALI", "TROVAMI", "USALA", "USALE", "USALI", "USAMI",
    "VATTELA", "VATTELO", "VATTENE", "VEDILI", "VENDILE", "VENDILI", "VENDINE", "VERSACI",
    "VERSALA", "VERSALE", "VERSALI", "VERSAMI", "VISITACI", "VISITALA", "VISITALI", "VISITALO",
    "VISITAMI", "VOLGITI",
};
// Stress on vowel 2 from the start.
constexpr const char* kStressVowel2[] = {
    "ABBAGLI", "ABBASSALA", "ABBASSALI", "ABBRACCIAMI", "ACCENDILE", "ACCENDITI", "ACCETTALA",
    "ACCETTALE", "ACCETTALI", "ACCETTAMI", "ACCORGITI", "AFFRONTALA", "AFFRONTALI", "AFFRONTAMI",
    "ALLACCIALA", "ANNUNZIALA", "APPIGLI", "APRITEGLI", "APRITELA", "APRITELI", "APRITELO",
    "ASCOLTACI", "ASCOLTALA", "ASCOLTALE", "ASCOLTALI", "ASCOLTAMI", "ASPETTACI", "ASPETTALA",
    "ASPETTALE", "ASPETTALI", "ASPETTAMI", "ASSISTILI", "ATTACCACI", "ATTACCALA", "ATTACCALE",
    "ATTACCALI", "ATTACCAMI", "AVVISACI", "AVVISALA", "AVVISALI", "AVVISAMI", "BAGAGLI", "BATTAGLI",
    "BERSAGLI", "BISBIGLI", "BISBIGLIAMI", "BOCCAGLI", "CESPUGLI", "CHIAMALA", "CHIAMALE",
    "CHIAMALI", "CHIEDILE", "CHIEDILI", "CHIUDILI", "CHIUDIMI", "CHIUDITI", "COLPITELA",
    "COLPITELI", "COLPITELO", "COMANDALA", "COMANDALI", "COMANDAMI", "COMINCIALA", "COMINCIALI",
    "COMINCIAMI", "CONFERMALA", "CONFRONTALA", "CONFRONTALI", "CONIGLI", "CONSEGNALA", "CONSEGNALE",
    "CONSEGNALI", "CONSERVACI", "CONSERVALA", "CONSERVALE", "CONSERVALI", "CONSERVAMI", "CONSIGLI",
    "CONSULTALA", "CONSULTALI", "CONSULTAMI", "CONSUMALA", "CONSUMALI", "CONVOGLI", "COPRITELA",
    "COPRITELI", "COPRITELO", "CORREGGILE", "CORREGGIMI", "CORREGGITI", "CUOCITI", "DECIDITI",
    "DELUDITI", "DENUNCIALA", "DENUNCIALI", "DEPOSITAGLI", "DEPOSITALA", "DEPOSITALE", "DEPOSITALI",
    "DEPOSITALO", "DEPOSITAMI", "DESCRIVILE", "DESCRIVILI", "DETTAGLI", "DIFENDILE", "DIFENDILI",
    "DIFENDITI", "DIMENTICALA", "DIMENTICALI", "DIMENTICALO", "DIMENTICAMI", "DIRIGIMI", "DIRIGITI",
    "DISEGNAMI", "DISPREZZAMI", "DIVIDILE", "DIVIDILI", "DIVIDITI", "DOMANDACI", "DOMANDAMI",
    "DOMANDLE", "ELEGGIMI", "ELIMINALA", "ELIMINALI", "ELIMINALO", "ESAMINALA", "ESAMINALI",
    "ESAMINALO", "ESAMINAMI", "ESCLUDITI", "EVADILI", "FINITELA", "FINITELE", "FINITELI",
    "FINITELO", "FORNITELA", "FORNITELI", "FORNITELO", "GERMOGLI", "GROVIGLI", "GUARDACI",
    "GUIDALA", "ILLUDITI", "IMBROGLI", "IMMAGINALA", "IMMAGINALO", "IMMAGINAMI", "IMPARALA",
    "IMPARAMI", "INCAGLI", "INCARICALA", "INCARICALI", "INCARICALO", "INCARTALA", "INCLUDILI",
    "INDOSSALA", "INGANNALA", "INGANNALI", "INIZIACI", "INIZIALA", "INIZIAMI", "INSEGNACI",
    "INSEGNAMI", "INTAGLI", "INTERROGALA", "INTERROGALI", "INTERROGALO", "INVENTALA", "INVENTALI",
    "ISCRIVITI", "LAVORACI", "MISCUGLI", "MUOVILE", "MUOVILI", "NASCONDILE", "NASCONDILI",
    "NASCONDITI", "OFFENDILA", "OFFENDITI", "OFFRITELA", "OFFRITELI", "OFFRITELO", "ORGOGLI",
    "PERDONACI", "PERDONALA", "PERDONALE", "PERDONAMI", "PERMETTITI", "PIANTALA", "PIANTALE",
    "PIANTALI", "PIEGALA", "PIEGALI", "PRENOTALA", "PRENOTALE", "PRENOTAMI", "PREPARACI",
    "PREPARALA", "PREPARALE", "PREPARALI", "PREPARAMI", "PRESENTAMI", "PRONUNCIALA", "PRONUNCIAMI",
    "PROTEGGILE", "PROTEGGIMI", "PROTEGGITI", "PULITEGLI", "PULITELA", "PULITELE", "PULITELI",
    "PULITELO", "PUNITELA", "PUNITELI", "PUNITELO", "RACCOGLIMI", "RACCONTALA", "RACCONTALE",
    "RACCONTALI", "RACCONTAMI", "RADDOPPIALI", "RADDOPPIAMI", "RICOPRILI", "RICOPRITI", "RICORDALA",
    "RICORDALE", "RICORDALI", "RICORDAMI", "RIMANDACI", "RIMANDALA", "RIMANDALE", "RIMANDALI",
    "RIMANDAMI", "RIORDINO", "RIPARACI", "RIPARALA", "RIPARALE", "RIPARALI", "RIPARAMI", "RIPETILA",
    "RIPETILI", "RIPORTALA", "RIPORTALE", "RIPORTALI", "RIPORTAMI", "RIPRENDICI", "RIPRENDILA",
    "RIPRENDILE", "RIPRENDILI", "RIPRENDIMI", "RISVEGLI", "RITAGLI", "RITIRALA", "RITIRALI",
    "RITORNAMI", "RIVOLGITI", "ROVESCIALA", "ROVESCIALI", "SALUTACI", "SALUTALA", "SALUTALE",
    "SALUTALI", "SALUTAMI", "SBADIGLI", "SCIUPALA", "SCIUPALI", "SCIUPAMI", "SCOPRITELA",
    "SCOPRITELI", "SCOPRITELO", "SENTITELA", "SENTITELI", "SENTITELO", "SERRAGLI", "SERVITELA",
    "SERVITELI", "SERVITELO", "SMENTITELA", "SMENTITELO", "SOLLEVACI", "SOLLEVALA", "SOLLEVALI",
    "SOLLEVAMI", "SONAGLI", "SOPPORTACI", "SOPPORTALA", "SOPPORTALI", "SOPPORTAMI", "SORPRENDILI",
    "SORPRENDITI", "SORREGGIMI", "SORREGGITI", "SOSPIRAMI", "SPAVENTALA", "SPAVENTALI", "SPEDITELA",
    "SPEDITELI", "SPEDITELO", "SPIEGACI", "SPIEGALE", "SUSSURRALA", "SUSSURRAMI", "TELEFONAGLI",
    "TELEFONALA", "TELEFONALE", "TELEFONALI", "TELEFONAMI", "TIENTELA", "TIENTELE", "TIENTELI",
    "TIENTELO", "TRADURLE", "TRADURLO", "TRASCURALA", "TRASCURALI", "UCCIDILE", "UCCIDILI",
    "UCCIDITI", "VENITELA", "VENITELI", "VENITELO", "VENTAGLI", "RINGRAZIALA", "RINGRAZIALE",
    "RINGRAZIALI",
};
// Stress on vowel 3 from the start.
constexpr const char* kStressVowel3[] = {
    "ABBANDONALA", "ABBANDONALI", "ABBANDONAMI", "ACCOMPAGNACI", "ACCOMPAGNALA", "ACCOMPAGNALE",
    "ACCOMPAGNALI", "ACCOMPAGNAMI", "AGGIUNGIMI", "AGGIUSTALA", "AGGIUSTALE", "AGGIUSTALI",
    "AGGIUSTAMI", "AGGUAGLI", "AIUTACI", "AIUTALA", "AIUTALE", "AIUTALI", "AMMIRAGLI", "ASCIUGALA",
    "AUMENTALA", "AUMENTALE", "AUMENTALI", "AUMENTAMI", "CONVERTITELA", "CONVERTITELI",
    "CONVERTITELO", "DETIENILI", "DICHIARALA", "DICHIARALE", "DICHIARALI", "FREQUENTALA",
    "GUINZAGLI", "IMPEDITELO", "INSERITELA", "INSERITELI", "INSERITELO", "MANTIENILI",
    "NASCONDIGLI", "NOCCIOLA", "PORTAFOGLI", "PROIBITELA", "PROIBITELI", "PROIBITELO", "RICHIAMACI",
    "RICHIAMALA", "RICHIAMALE", "RICHIAMALI", "RICHIAMAMI", "RINCHIUDILA", "RINCHIUDILI",
    "RIPOSTIGLI", "SEGUITEGLI", "SEGUITELA", "SEGUITELE", "SEGUITELI", "SEGUITELO", "SOPRACCIGLI",
    "SOSTIENILI", "TRATTIENILI",
};
// Stress on vowel 4 from the start.
constexpr const char* kStressVowel4[] = {
    "CONSEGUITELA", "CONSEGUITELI", "CONSEGUITELO", "DISTRIBUITELA", "DISTRIBUITELI",
    "DISTRIBUITELO", "INSEGUITELA", "INSEGUITELI", "INSEGUITELO", "RESTITUITELA", "RESTITUITELI",
    "RESTITUITELO",
};

constexpr bool IsVowelLetter(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

// Written as a loop because std::strlen is not usable in standard constant expressions, and the
// table is built at compile time.
constexpr int Length(const char* s) {
  int n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// The rows are ordered by first letter and then by letter count. FindStressWordRow relies on both:
// the first to find its range, the second to stop early.
struct WordTable {
  // The size is fixed by kStressWordRows, so adding or removing a word in the four lists means
  // changing that constant too.
  StressWordRow rows[kStressWordRows];
  // The rows of a letter run from its own entry up to, but not including, the next entry. The
  // extra entry gives Z an upper bound, and a letter without words has two equal values.
  int letterStart[27];  // first row of each letter; [26] the row count
};

// Appends one list, whose words share the same stressed vowel, and advances n for the next list.
// It runs in constant evaluation, so a throw here stops the build instead of raising an exception
// at run time.
constexpr void AddRows(WordTable& t, int& n, const char* const* words, int count, int stressed) {
  for (int i = 0; i < count; ++i) {
    const char* w = words[i];
    const int len = Length(w);
    // The same range is accepted by FindStressWordRow and asked for by StressFromWordTable; a word
    // outside it could not be found.
    if (len < 5 || len > 15) throw "a table word has 5 to 15 letters";
    StressWordRow& r = t.rows[n++];
    // The length is stored because rows are sorted and compared by it, not by a closing zero.
    r.count = static_cast<uint32_t>(len);
    int vowels = 0;
    for (int j = 0; j < len; ++j) {
      if (w[j] < 'A' || w[j] > 'Z') throw "a table word is written in capitals";
      r.word[j] = w[j];
      if (IsVowelLetter(w[j])) {
        // StressFromWordTable reads at most eight digits, so a later vowel could not be marked.
        if (vowels >= 8) throw "a table word has at most 8 vowels";
        // One digit per vowel, `1` for the stressed one: FINITELA with stressed = 2 has I, I, E, A
        // and becomes 0100.
        r.digits[vowels] = vowels + 1 == stressed ? '1' : '0';
        ++vowels;
      }
    }
    // Known only after the whole word has been read. Without this test the row would hold no `1`,
    // and the lookup would accept the word but leave it unstressed.
    if (vowels < stressed) throw "a table word has fewer vowels than its stress";
  }
}

// Three steps that depend on each other: fill the rows list by list, sort them, then record where
// each letter begins, which needs the sorted order.
constexpr WordTable MakeWordTable() {
  // Zero initialisation matters: the unused digits stay 0, and that is where the reader of a row
  // with fewer than eight vowels stops.
  WordTable t{};
  int n = 0;
  AddRows(t, n, kStressVowel1, static_cast<int>(std::size(kStressVowel1)), 1);
  AddRows(t, n, kStressVowel2, static_cast<int>(std::size(kStressVowel2)), 2);
  AddRows(t, n, kStressVowel3, static_cast<int>(std::size(kStressVowel3)), 3);
  AddRows(t, n, kStressVowel4, static_cast<int>(std::size(kStressVowel4)), 4);
  // Too few words would leave blank rows at the end of the array, so the count must match exactly.
  if (n != kStressWordRows) throw "row count";
  // Stable insertion sort by first letter, then letter count: a word standing twice keeps its
  // first row first.
  for (int i = 1; i < n; ++i) {
    // A copy, since the loop below shifts earlier rows over this place.
    const StressWordRow r = t.rows[i];
    int j = i;
    auto before = [](const StressWordRow& a, const StressWordRow& b) {
      // Strictly less, so two rows with equal letter and length do not change places. Words of one
      // letter and length keep the order of the lists, which is not alphabetical.
      return a.word[0] != b.word[0] ? a.word[0] < b.word[0] : a.count < b.count;
    };
    // Rows that belong after r move up by one, leaving a gap that r fills once the loop ends.
    while (j > 0 && before(r, t.rows[j - 1])) {
      t.rows[j] = t.rows[j - 1];
      --j;
    }
    t.rows[j] = r;
  }
  int row = 0;
  for (int letter = 0; letter < 26; ++letter) {
    // A letter without words does not advance row, so it starts where the next letter starts: J
    // has no words, and its entry equals that of K.
    t.letterStart[letter] = row;
    while (row < n && t.rows[row].word[0] == 'A' + letter) ++row;
  }
  // By now row has passed the last word, so this closes the range of Z.
  t.letterStart[26] = n;
  return t;
}

// Being constexpr, the table is complete before the program runs and needs no start-up step; every
// check in the helpers above is a build check.
constexpr WordTable kWordTable = MakeWordTable();

// ---------------------------------------------------------------------------------------------
// Word-ending patterns, one list for each last-but-one letter (A, J, K, O, Q, W, X, Y: none).

constexpr const char* kEndingB[] = { "%,B,BMR,AEIOU=2", "%,B,L,A=2", "%,B,E=2", "$",};
constexpr const char* kEndingC[] = { "I,C,I,R,T,T,E,L,E=3", "AIO,C,I,T,S,U,A=4", "I,C,I,R,T,N,E=3", "I,C,I,R,T,E,M=3",
    "EI,C,I,R,T=2", "I,C,I,F,F,U=2", "I,C,I,F,I,DENPRTZ=2", "I,C,E,T,EAI=3", "I,C,A,M,O=3",
    "I,C,I,F,I=2", "A,C,A,R,B=2", "I,C,R,I=2", "AOI,C,A,I=3", "%,C,L,AO=2", "%,C,C,AEIOU=2",
    "%,C,NS,AEIOU=2", "%,C,R,AEO=2", "AO,C,RO,IU=2", "%,C,U,#AE=2", "EI,C,A,#FL=2", "EI,C,AO=2",
    "%,C,E=2", "$",};
constexpr const char* kEndingD[] = { "AI,D,I,C,I=2", "E,D,A,I,G=2", "%,D,L,AO=2", "%,D,NR,AEOU=2", "EOI,D,E,#P=2", "%,D,U,#AE=2",
    "AE,D,O,C=2", "E,D,A,R=2", "AO,D,A=2", "A,D,E=2", "$",};
// The letter before E separates the cases. IDEA has D, passes `#CNR` and gets 2, its E. LINEA has
// N with a vowel before it, which `#AEIOU` refuses, so the default stresses the I.
constexpr const char* kEndingE[] = { "I,E,R,IE=2", "%,E,C,#AIU=2", "%,E,NR,#AEIOU=2", "%,E,#CNR=2", "$",};
// The order of letters inside a set has no effect. SCHIAFFO reads O, F, F, A from the end and gets
// 2, its A.
constexpr const char* kEndingF[] = { "%,F,FLN,AEIUO=2", "%,F,R,O=2", "$",};
// The general `%,G,E=2` comes last: COLLEGA fails the patterns that want a consonant, I, O or U
// before G and then gets its second vowel, E.
constexpr const char* kEndingG[] = { "I,G,G,O,#DTS=2", "I,G,NG,AEIOU=2", "%,G,NG,AEIOU=2", "%,G,LR,AEOU=2", "%,G,I,DFRS=2",
    "%,G,O,GIU=2", "%,G,U,#AF=2", "%,G,E=2", "$",};
// H stands here as written after C or G, so the third set names one of those, and several patterns
// repeat one from the C or G list with H added. COLLEGHE matches `EI,H,CG,E=2` and keeps the
// stress of COLLEGA.
constexpr const char* kEndingH[] = { "E,H,C,I,R,U,E=4", "E,H,C,A,R,B=2", "EI,H,C,IL,AO=2", "EI,H,G,LR,AEOU=2", "EI,H,CG,N,AEIOU=2",
    "EI,H,C,SRC,AEIOU=2", "EI,H,G,G,AEI=2", "EI,H,CG,M,AI=2", "EI,H,G,I,DFRS=2", "EI,H,C,O,UI=2",
    "EI,H,G,O,GIU=2", "EI,H,G,U,#AF=2", "EI,H,C,U,#AE=2", "EI,H,CG,E=2", "$",};
constexpr const char* kEndingI[] = { "A,I,L,A,T,I=3", "AE,I,R,O,M,E=3", "AE,I,D,R,A,#CU=2", "AE,I,F,A,R,G=2", "AE,I,G,E,L,P=2",
    "AE,I,H,C,R,A=2", "AE,I,M,O,R,C=2", "AE,I,N,E,R,F=2", "AE,I,N,E,T,S=2", "AE,I,N,IO,G,O=2",
    "AE,I,P,O,C,S=2", "AE,I,T,S,E,R=2", "AE,I,Z,A,R,C=2", "AE,I,Z,N,A,CMR=2", "AE,I,R,T,S,E=2",
    "AE,I,G,A,R,R=2", "AE,I,C,A,L,A=2", "AE,I,B,O,F=2", "AE,I,D,E,P=2", "AE,I,D,O,#T=2",
    "AE,I,F,O,RS=2", "AE,I,G,A,F=2", "AE,I,G,L,A=2", "AE,I,G,O,GL=2", "AE,I,G,R,EU=2",
    "AE,I,L,A,FGLMT=2", "AE,I,L,I,F=2", "AE,I,L,O,BCS=2", "AE,I,L,U,BD=2", "AE,I,M,A,G=2",
    "AE,I,M,E,CDNR=2", "AE,I,M,I,LNT=2", "AE,I,M,O,DNT=2", "AE,I,M,R,E=2", "AE,I,M,T,I=2",
    "AE,I,N,A,FLMV=2", "AE,I,N,O,CFIRT=2", "AE,I,PS,A,RTV=2", "AE,I,P,I,T=2", "AE,I,P,O,IRT=2",
    "AE,I,R,AO,M=2", "AE,I,R,T,AET=2", "AE,I,S,E,GHOT=2", "AE,I,S,S,EO=2", "AE,I,T,S,AI=2",
    "AE,I,Z,A,BM=2", "AE,I,Z,Z,A=2", "OI,I,H,C,I=2", "OI,I,L,L,EIOU=2", "OI,I,L,O,#PRS=2",
    "OI,I,T,N,E=2", "OI,I,T,S,EIU=2", "OI,I,T,T,EO=2", "AE,I,L,L,O=2", "AE,I,R,D,A=2",
    "AE,I,R,DEG=2", "AE,I,S,IOPRU=2", "AE,I,T,AINRT=2", "OI,I,T,I=2", "$",};
// `I,L,G,AI=3` would put the stress of BAGAGLI on its first A, so that word stands in the word
// table, which stresses the second. A new word in -AGLI or -IGLI stressed on the vowel before GLI
// needs a row there too.
constexpr const char* kEndingL[] = { "%,L,E,VMC,E,T,AEI=4", "I,L,G,EI,T,AEIOU=3", "%,L,O,I,C,C,AI=2", "%,L,O,I,GL,G=2",
    "OI,L,O,I,B,B=2", "AEIO,L,E,T,AEIO=3", "I,L,G,R,AI=2", "I,L,G,O,#DTS=2", "EI,L,I,T,NS=2",
    "%,L,O,I,ADR=2", "OI,L,A,C,S=2", "E,L,E,C,O=2", "OI,L,E,I,C=2", "I,L,G,AI=3", "I,L,G,EU=2",
    "%,L,L,AEIOU=2", "%,L,R,AI=2", "%,L,E,#CIMSRVG=2", "EI,L,I,DNRV=2", "A,L,I,M=2", "%,L,O,RU=2",
    "AEI,L,A,#BF=2", "EI,L,E,I=2", "AEI,L,A=2", "$",};
// `I,M,E,T,AIE=3` demands a vowel before T. SISTEMI has S there, so it goes on to `%,M,E=2` and is
// stressed on the E.
constexpr const char* kEndingM[] = { "I,M,E,T,AIE=3", "AE,M,O,N,O=3", "I,M,O,R,AB=2", "%,M,M,AEO=2", "%,M,S,AI=2", "%,M,R,AEOU=2",
    "%,M,LG,AEIOU=2", "OI,M,T,I=2", "%,M,A,IRV=2", "EI,M,I,GHL=2", "%,M,U,#AE=2", "I,M,O,CILSZ=2",
    "EI,M,A,#G=2", "E,M,A=2", "%,M,E=2", "%,M,O=2", "$",};
// The patterns that begin `O,N,A` and end in 4 serve forms such as CONSIDERANO: its vowels from
// the end are O, A, E, I, so 4 is the I. PARLANO matches none of them and gets the default, 3.
constexpr const char* kEndingN[] = { "E,N,E,VMC,E,T,AEI=4", "E,N,E,C,O,M,A=4", "%,N,O,R,C,N,I=3", "O,N,A,N,I,D,NR=4",
    "O,N,A,N,I,M,#M=4", "O,N,A,D,U,AE=4", "O,N,A,N,I,AGS=4", "O,N,A,R,E=4", "O,N,A,CPT,I=4",
    "O,N,A,L,OU=4", "EI,N,I,M,L,U=3", "EI,N,IE,C,R,E=3", "EI,N,I,C,I,L=3", "EI,N,O,D,E,L=3",
    "AEI,N,A,M,O,R=2", "EI,N,I,M,I=3", "AEI,N,A,M,#O=2", "I,N,O,N,G=2", "I,N,O,R,DGV=2",
    "I,N,O,GTZ,N=2", "I,N,O,MT,S=2", "I,N,O,U,D=2", "I,N,O,VLNFMCT,R=2", "I,N,O,GT,L=2",
    "I,N,O,P,M=2", "I,N,O,C,INS=2", "EI,N,I,D,U=3", "EI,N,I,D,#EV=2", "AEI,N,O,F,#O=2", "%,N,N,AEO=2",
    "%,N,G,AEIOU=2", "%,N,R,AEIOU=2", "AEI,N,A,#FGMV=2", "E,N,E,#CMSTV=2", "%,N,E,#G=2",
    "EI,N,I,#DG=2", "I,N,O,IE=2", "AEI,N,O,#F=2", "I,N,O,DLMVZ=2", "%,N,U,#AE=2", "I,N,O,LRST=2",
    "O,N,A,E=4", "AO,N,I=2", "$",};
// A doubled P, or L or M before P, draws the stress to the vowel before it: SVILUPPO gets 2, its
// U.
constexpr const char* kEndingP[] = { "I,P,O,C,S=2", "%,P,PLM,AEIOU=2", "%,P,R,OA=2", "OI,P,A,C=2", "AEIO,P,EU,I=2", "$",};
// `E,R,T,AI,T,N,AE=1` is the one pattern that stresses the last vowel, as in QUARANTATRE.
// Infinitives in -CERE are told apart by what precedes C: PIACERE matches `E,R,E,C,A,IT=2`, while
// CUOCERE matches `E,R,E,C,O=3`.
constexpr const char* kEndingR[] = { "E,R,E,C,N,I,V=3", "E,R,E,T,S,I,S=3", "E,R,E,G,G,E,RL=3", "E,R,T,AI,T,N,AE=1",
    "E,R,E,C,R,AO=3", "E,R,E,C,S,AEIO=3", "E,R,E,R,R,O=3", "E,R,E,N,G,AEI=3", "OI,R,I,MV,MN,EU=3",
    "%,R,E,N,E,CGV=3", "AE,R,T,E,I,P=2", "%,R,E,G,G,AE=2", "EI,R,E,D,E,SV=2", "E,R,E,C,A,IT=2",
    "%,R,B,M,EO=2", "%,R,D,N,AEIO=2", "%,R,T,SNL,AEIOU=2", "O,R,T,T,A=2", "E,R,E,C,O=3",
    "OI,R,A,G,I=3", "%,R,E,D,AEO=2", "%,R,E,F,#I=2", "%,R,E,L,AO=2", "%,R,E,T,INS=2",
    "%,R,UDG,AE=2", "%,R,BCTV,A=2", "%,R,V,O=2", "%,R,R,AEOU=2", "EI,R,C,O=2", "O,R,E,C,E,F=3", "O,R,E,N,N,E=3", "%,R,E,CINR=2",
    "AIO,R,O,#BFGPV=2", "EI,R,O,#B=2", "%,R,U,#AE=2", "%,R,AI=2", "$",};
// In `%,S,U,AE=3` the U counts as a vowel of its own: CAUSA has A, U, A from the end, so 3 is its
// first A. INTERESSE matches `%,S,SL,AEIOU=2` and gets the E before SS.
constexpr const char* kEndingS[] = { "I,S,O,D,N,AE=3", "I,S,I,F,OI=3", "I,S,E,R,E=3", "I,S,E,T,AI=3", "I,S,A,I,BRTMS=3",
    "I,S,R,I=2", "%,S,U,AE=3", "%,S,SL,AEIOU=2", "%,S,NR,AEO=2", "I,S,A,#BRT=2", "I,S,E,#NRT=2",
    "%,R,U,#AE=2", "%,S,A,#I=2", "AEO,S,AE=2", "%,S,IO=2", "$",};
// Words in -ITO are split by the letter before I. PARTITO has T and matches `OI,T,I,HRSTUZ=2`;
// SUBITO has B, but U before it is not in `IMR`, so it falls through to the default and is
// stressed on its U.
constexpr const char* kEndingT[] = { "AE,T,I,D,N,E=3", "AE,T,I,N,E,G=3", "%,T,S,U,A=3", "AE,T,I,C,EI=3", "%,T,I,F,O=3",
    "OI,T,I,U,C=3", "I,T,R,E,CFPS=2", "OI,T,I,B,IMR=2", "OI,T,I,C,LOSU=2", "OI,T,I,DV,#E=2",
    "OI,T,I,FG,#O=2", "OI,T,I,L,#C=2", "OI,T,I,M,A=2", "OI,T,I,N,#E=2", "OI,T,I,P,#EL=2",
    "%,T,NST,AEIOU=2", "%,T,LR,AEIOU=2", "E,T,I,#P=2", "OI,T,I,S,O,P=3", "OI,T,I,HRSTUZ=2", "%,T,U,#AE=2",
    "I,T,I,E=2", "%,T,AOE=2", "AE,T,I=2", "$",};
// Covers compounds of DUE: TRENTADUE ends in D, U, E and gets 2, the U.
constexpr const char* kEndingU[] = { "E,U,D=2", "$",};
// The last pattern takes any vowel but U before V, so ARRIVO gets 2, its I; `I,V,E,T,AEI=3` must
// precede it to have an effect.
constexpr const char* kEndingV[] = { "I,V,E,T,AEI=3", "%,V,R,AEIOU=2", "%,V,AEIO=2", "$",};
// SPERANZA matches `%,Z,N,AE=2` and is stressed on the A before N.
constexpr const char* kEndingZ[] = { "%,Z,Z,AEIOU=2", "%,Z,N,AE=2", "%,Z,RL,AEO=2", "%,Z,I=2", "I,Z,AEOU=2", "$",};

// Ties each list to the last-but-one letter that selects it. A letter without an entry has no
// list, and StressByEnding then leaves the word to the default.
constexpr LetterList kEndingPairs[] = {
    {'B', kEndingB},
    {'C', kEndingC},
    {'D', kEndingD},
    {'E', kEndingE},
    {'F', kEndingF},
    {'G', kEndingG},
    {'H', kEndingH},
    {'I', kEndingI},
    {'L', kEndingL},
    {'M', kEndingM},
    {'N', kEndingN},
    {'P', kEndingP},
    {'R', kEndingR},
    {'S', kEndingS},
    {'T', kEndingT},
    {'U', kEndingU},
    {'V', kEndingV},
    {'Z', kEndingZ},
};
// Indexed by letter minus 'A', with a null pointer where the pairs name no list; readers must test
// for that before looking for a pattern.
constexpr ListsByLetter kEndings = ByLetter(kEndingPairs);

// A pattern: comma-separated letter sets, `=` and a digit 1-9; the first set `%` or letters.
constexpr bool WellFormedPattern(const char* p) {
  // Counts the sets already closed by a comma, so the last set is not included.
  int sets = 0;
  bool empty = true;
  for (; *p != 0 && *p != '='; ++p) {
    if (*p == ',') {
      // An empty set would match no letter, and its pattern could not apply to any word.
      if (empty) return false;
      ++sets;
      empty = true;
    } else if ((*p >= 'A' && *p <= 'Z') || *p == '#' || (*p == '%' && sets == 0)) {
      empty = false;
    } else {
      return false;
    }
  }
  // MatchEnding looks for `,` or `=` without testing for the end of the string and reads a single
  // digit, so the `=` must be there with exactly one digit after it. At least one comma means at
  // least two sets.
  return *p == '=' && !empty && sets >= 1 && p[1] >= '1' && p[1] <= '9' && p[2] == 0;
}

// Goes through the lists the way StressByEnding does, up to the `$` entry, and returns how many
// patterns it passed.
constexpr int CheckEndings() {
  int total = 0;
  for (const char* const* list : kEndings) {
    if (list == nullptr) continue;
    for (; (*list)[0] != '$'; ++list) {
      // The offending pattern stops the build, because the call below is a constant expression.
      if (!WellFormedPattern(*list)) throw "malformed ending pattern";
      ++total;
    }
  }
  return total;
}
// Forces the check to run at compile time and pins the number of patterns, so one lost or added by
// accident is noticed. An intended change to the lists needs this number changed as well.
static_assert(CheckEndings() == 294, "the ending patterns");

// ---------------------------------------------------------------------------------------------
// Stems of the -ere infinitive that take the stress on the ending when enclitics follow, by the
// consonant before -ere; each stem is the letters before that consonant, read backwards. The
// empty stem matches any.

constexpr const char* kEreB[] = {"", nullptr};
// Backwards for TACERE and PIACERE. PIACERMI has C as its consonant and A, I, P before it, so the
// E of the ending is stressed.
constexpr const char* kEreC[] = {"AT", "AIP", nullptr};
// The stems of GODERE, VEDERE, SEDERE and PERSUADERE. The last is spelled out further because `AU`
// or `A` alone would also take verbs such as INVADERE.
constexpr const char* kEreD[] = {"OG", "EV", "ES", "AUSREP", nullptr};
// The stems of DOLERE, VALERE and VOLERE. A match does not have to reach the start of the word, so
// prefixed forms such as PREVALERE are covered too.
constexpr const char* kEreL[] = {"OD", "AV", "OV", nullptr};
constexpr const char* kEreM[] = {"ET", nullptr};
constexpr const char* kEreN[] = {"ET", "RIMA", nullptr};
constexpr const char* kEreP[] = {"AS", nullptr};
constexpr const char* kEreR[] = {"AP", nullptr};
constexpr const char* kEreT[] = {"OP", nullptr};
// The single letter A takes any stem with A before V: AVERLO has pos 0, finds the A and gets 2,
// the E.
constexpr const char* kEreV[] = {"A", "OD", nullptr};

}  // namespace

// Hands out the whole table in its sorted order, not in the order of the lists above. The rows are
// static, so the caller does not free them.
const StressWordRow* StressWordRows(int& count) {
  count = kStressWordRows;
  return kWordTable.rows;
}

// Returns the digits of the row with exactly these letters, or null. The pointer leads into the
// static table and stays valid for the whole run.
const char* FindStressWordRow(const char* word, int length) {
  // The first letter becomes an index just below, so anything outside A to Z has to be refused
  // here.
  if (word == nullptr || length < 5 || length > 15 || word[0] < 'A' || word[0] > 'Z') return nullptr;
  const int letter = word[0] - 'A';
  for (int i = kWordTable.letterStart[letter]; i < kWordTable.letterStart[letter + 1]; ++i) {
    const StressWordRow& r = kWordTable.rows[i];
    if (static_cast<int>(r.count) < length) continue;
    // Lengths ascend within a letter, so once a longer row appears no later one can match.
    if (static_cast<int>(r.count) > length) return nullptr;
    // Compares by length, so the caller's word needs no closing zero. If a word stands twice, the
    // first row answers.
    if (std::memcmp(r.word, word, static_cast<size_t>(length)) == 0) return r.digits;
  }
  return nullptr;
}

const char* const* EndingPatterns(uint8_t letter) {
  // The letter comes from the word's text and may be a mark instead of a capital; such a symbol
  // has no list.
  if (letter < 'A' || letter > 'Z') return nullptr;
  return kEndings[letter - 'A'];
}

// Null means that no verb with this consonant takes the stress on the ending, and
// FindEncliticStress then stresses the stem. A list that is returned ends with a null pointer, not
// with `$` as the ending patterns do.
const char* const* EreStemList(uint8_t consonant) {
  switch (consonant) {
    case 'B': return kEreB;
    case 'C': return kEreC;
    case 'D': return kEreD;
    case 'L': return kEreL;
    case 'M': return kEreM;
    case 'N': return kEreN;
    case 'P': return kEreP;
    case 'R': return kEreR;
    case 'T': return kEreT;
    case 'V': return kEreV;
    // Also reached with 0, which FindEncliticStress passes when the word has no letter before the
    // E.
    default: return nullptr;
  }
}

}  // namespace it
