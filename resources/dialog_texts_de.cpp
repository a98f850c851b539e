// German dialog texts (Windows-1252; umlauts and sharp s written as escapes).
#include "resources/dialog_texts.h"

namespace vlmr::resources {

// Supplies the German strings, matched to DialogText purely by position: a string left out shifts
// every later one and leaves a null at the end. An ampersand marks the next letter as the
// accelerator, so the advanced dialog has "S&chlie\xDF" "en" because "&Standard" already takes S.
// That literal is split because a hex escape swallows every hex digit after it, and the e would be
// read as part of the character.
const DialogTextTable GermanDialogTexts = {
    // Advanced controls.
    "Erweiterte Einstellungen von Vocantra",
    "&Geschwindigkeit",
    "&Tonh\xF6he",
    "&Lautst\xE4rke",
    "Langsam",
    "Schnell",
    "Tief",
    "Hoch",
    "Leise",
    "Laut",
    "WpM",
    "&Standard",
    "S&chlie\xDF" "en",
    // About.
    "\xDC" "ber Vocantra",
    "Vocantra, Version 1.0 (Build 1)",
    "Velmora",
    "Vocantra ist ein Sprachsynthesemodul, das geschriebenen Text laut vorliest.",
    "OK",
    // Credits.
    "Vocantra",
    "Vocantra, ein Sprachsynthesemodul von Velmora.",
    "OK",
    // Pronunciation manager.
    "Vocantra-Ausspracheverwaltung",
    "&Wort:",
    "&Klingt wie:",
    "&Aussprache:",
    "Wort",
    "Wie",
    "Phoneme",
    "Aussprache",
    "&Beispiele...",
    "Leer&en",
    "&Hinzuf\xFCgen",
    "Wort&liste...",
    "Hil&fe",
    "S&chlie\xDF" "en",
    // Word list.
    "Wortliste",
    "&W\xF6rter:",
    "&Entfernen",
    "S&chlie\xDF" "en",
    // General controls.
    "Allgemeine Einstellungen von Vocantra",
    "&Aussprache...",
    "&Erweiterte Einstellungen...",
    "&\xDC" "ber...",
    "&Schlie\xDF" "en",
    "Computerstimme:",
    // Examples.
    "Beispiele (Doppelklick zum Kopieren)",
    "Richtige Aussprache der Laute",
    "G\xFCltige Umlaute und \xDF",
    "Schlie\xDF" "en",
};

}  // namespace vlmr::resources
