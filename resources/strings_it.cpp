// Italian string table (Windows-1252; accented letters written as escapes).
#include "resources/strings.h"

namespace vlmr::resources {

// No literal has to be split at an escape here: each \xE8 and \xC8 is followed by a blank, which
// ends it. If a text changes so that a digit or a letter from a to f follows, the literal must be
// closed right after the escape.
const VlmrStringEntry ItalianStrings[STRING_COUNT] = {
    {1, "Stringa non valida."},
    {2, "Fonema non valido."},
    {3, "Impossibile creare un file di dizionario: "},
    {4, "Non \xE8 stato definito alcun dizionario utente. \nForse si desidera crearne uno."},
    {5, "Dizionario"},
    {6, "\xC8 necessario inserire sia la stringa sia i fonemi."},
    {7, "Errore del dizionario"},
    {8, "Il fonema o la parola \xE8 troppo lunga.\n (max 40)"},
    {9, "Il dizionario %s potrebbe essere danneggiato!\nLe voci non valide verranno ignorate!"},
    {10, "Il modulo \xE8 occupato!"},
    {11, "L'uscita audio \xE8 occupata!"},
    {12, "Lessico"},
    {13, "Salvare il lessico in %s?"},
    {14, "Impossibile salvare il file del lessico: %s"},
};

}  // namespace vlmr::resources
