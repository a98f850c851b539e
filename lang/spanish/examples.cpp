// The rows of the examples dialog, and the one call that hands them to the dialog.
#include "lang/spanish/examples.h"

#include <cstddef>

namespace es {

namespace {

// Vowels and diphthongs.
constexpr const char* kVowelRows[] = {
    " U     rUbio", " u     bOU",     " o     hOY",    " O     hOla",   " k     cIUdad",
    " j      labIO", " i      tIEne", " I      hIlo",  " w    dEUda",   " e     sEIs",
    " E     bEso",  " v     cAUsa",   " h     hacIA",  " a     AIre",   " A     Ala",
};

// Glides, sonorants, nasals and stops.
constexpr const char* kConsonantRows[] = {
    " G     Gato",  " K     Casa",     " D     Dama",  " T     T\xEDo",  " B     Bajo",
    " P     Papa",  " ~     aNGosto",  " n     ni\xF1o", " N     Nana",  " M    Mam\xE1",
    " L     Luna",  " r     muRo",     " R     Rama",  " t     ardUO",   " q     rUIdo",
    " p     sUElo", " m    agUA",
};

// Fricatives, approximants and signs. The pause row starts with two blanks, so that a double
// click on it copies no symbol.
constexpr const char* kOtherRows[] = {
    "        gl\xF3tica", "  (espacio) pausa", "        secundario", " 2     acento",
    "        primario",   " 1     acento",     " g     daGa",        " X     Jam\xF3n",
    " d     haDa",        " Z     deSde",      " S     Santo",       " y     raYa",
    " b     daBa",        " F     Feo",        " C     muCHo",
};

// ñ ü á í ó ú é, one per list from 1060 on.
constexpr const char* kLetterRows[kExamplesLetterListCount][1] = {
    {" \xF1"}, {" \xFC"}, {" \xE1"}, {" \xED"}, {" \xF3"}, {" \xFA"}, {" \xE9"},
};

template <std::size_t N>
constexpr ExampleList List(int id, const char* const (&rows)[N]) {
  return ExampleList{id, rows, static_cast<uint32_t>(N)};
}

constexpr ExampleList kLists[] = {
    List(kExamplesFirstLetterList + 0, kLetterRows[0]),
    List(kExamplesFirstLetterList + 1, kLetterRows[1]),
    List(kExamplesFirstLetterList + 2, kLetterRows[2]),
    List(kExamplesFirstLetterList + 3, kLetterRows[3]),
    List(kExamplesFirstLetterList + 4, kLetterRows[4]),
    List(kExamplesFirstLetterList + 5, kLetterRows[5]),
    List(kExamplesFirstLetterList + 6, kLetterRows[6]),
    List(kExamplesVowelList, kVowelRows),
    List(kExamplesConsonantList, kConsonantRows),
    List(kExamplesOtherList, kOtherRows),
};

constexpr ExampleTable kTable = {kLists, sizeof kLists / sizeof kLists[0]};

}  // namespace

const ExampleTable& SpanishExampleTable() { return kTable; }

int FillExamples(ExampleLists& dialog) {
  return common::FillExamples(dialog, kTable);
}

}  // namespace es
