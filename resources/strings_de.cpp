// German string table (Windows-1252; umlauts written as escapes).
#include "resources/strings.h"

namespace vlmr::resources {

// A hex escape takes in every hex digit after it, so a literal is split where the next letter is
// one of a to f: "m\xF6" "chten" in one piece would read \xF6c, too large for a char. Texts 9, 13
// and 14 hold one %s, which a new wording must keep.
const VlmrStringEntry GermanStrings[STRING_COUNT] = {
    {1, "Ung\xFCltige Zeichenkette."},
    {2, "Ung\xFCltiges Phonem."},
    {3, "Es kann keine W\xF6rterbuchdatei erstellt werden: "},
    {4, "Es wurde kein Benutzerw\xF6rterbuch festgelegt. \nVielleicht m\xF6" "chten Sie eines "
        "anlegen."},
    {5, "W\xF6rterbuch"},
    {6, "Sie m\xFCssen sowohl f\xFCr die Zeichenkette als auch f\xFCr die Phoneme einen Eintrag "
        "angeben."},
    {7, "W\xF6rterbuchfehler"},
    {8, "Das Phonem oder das Wort ist zu lang.\n (max. 40)"},
    {9, "Das W\xF6rterbuch %s ist m\xF6glicherweise besch\xE4" "digt!\nUng\xFCltige Eintr\xE4ge "
        "werden ignoriert!"},
    {10, "Das Modul ist besch\xE4" "ftigt!"},
    {11, "Die Audioausgabe ist belegt!"},
    {12, "Lexikon"},
    {13, "Lexikon in %s speichern?"},
    {14, "Die Lexikondatei kann nicht gespeichert werden: %s"},
};

}  // namespace vlmr::resources
