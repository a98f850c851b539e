// Italian dialog texts (Windows-1252; accented letters written as escapes).
#include "resources/dialog_texts.h"

namespace vlmr::resources {

// Supplies the Italian strings, one for each DialogText value and in the same order, since nothing
// but position ties them to a control. Repeated words such as "OK" still need an entry for each
// key. The pronunciation manager closes with "C&hiudi" because "&Cancella" has C there, while the
// word list can use "&Chiudi". No literal is split here: no escape is followed by a hex digit, but
// a new text may need it.
const DialogTextTable ItalianDialogTexts = {
    // Advanced controls.
    "Controlli avanzati di Vocantra",
    "&Velocit\xE0",
    "&Tono",
    "V&olume",
    "Lenta",
    "Veloce",
    "Basso",
    "Alto",
    "Debole",
    "Forte",
    "PAM",
    "&Predefiniti",
    "&Chiudi",
    // About.
    "Informazioni su Vocantra",
    "Vocantra, versione 1.0 (build 1)",
    "Velmora",
    "Vocantra \xE8 un modulo di sintesi vocale che legge il testo ad alta voce.",
    "OK",
    // Credits.
    "Vocantra",
    "Vocantra, un modulo di sintesi vocale realizzato da Velmora.",
    "OK",
    // Pronunciation manager.
    "Gestione della pronuncia di Vocantra",
    "&Parola:",
    "&Suona come:",
    "P&ronuncia:",
    "Parola",
    "Come",
    "Fonemi",
    "Pronuncia",
    "&Esempi...",
    "&Cancella",
    "&Aggiungi",
    "Ele&nco parole...",
    "&Guida",
    "C&hiudi",
    // Word list.
    "Elenco parole",
    "&Parole:",
    "&Elimina",
    "&Chiudi",
    // General controls.
    "Controllo generale di Vocantra",
    "&Pronuncia...",
    "&Controlli avanzati...",
    "&Informazioni su...",
    "C&hiudi",
    "Voce del computer:",
    // Examples.
    "Esempi (doppio clic per copiare)",
    "Pronuncia corretta delle lettere",
    "Lettere accentate valide",
    "Chiudi",
};

}  // namespace vlmr::resources
