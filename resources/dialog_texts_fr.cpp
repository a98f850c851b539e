// French dialog texts (Windows-1252; accented letters written as escapes).
#include "resources/dialog_texts.h"

namespace vlmr::resources {

// Supplies the French strings, read by TextOf with a DialogText value as the index, so their order
// must follow the enum. One string too many fails to compile; one too few compiles and leaves the
// last entry null. In the pronunciation manager "Aj&outer" takes o, as "&Aide" has A. "D\xE9"
// "faut" must stay split, since f is a hex digit and would otherwise join the escape.
const DialogTextTable FrenchDialogTexts = {
    // Advanced controls.
    "Contr\xF4" "les avanc\xE9" "s de Vocantra",
    "&Vitesse",
    "Fr\xE9que&nce",
    "Volu&me",
    "Lente",
    "Rapide",
    "Basse",
    "Haute",
    "Faible",
    "Fort",
    "MPM",
    "&D\xE9" "faut",
    "&Fermer",
    // About.
    "A propos de Vocantra",
    "Vocantra, version 1.0 (build 1)",
    "Velmora",
    "Vocantra est un module de synth\xE8se vocale qui lit le texte \xE0 voix haute.",
    "OK",
    // Credits.
    "Vocantra",
    "Vocantra, un module de synth\xE8se vocale r\xE9" "alis\xE9 par Velmora.",
    "OK",
    // Pronunciation manager.
    "Gestionnaire de prononciation Vocantra",
    "&Mot :",
    "&Sonne comme :",
    "&Prononciation :",
    "Mot ",
    "Comme",
    "Phon\xE8mes",
    "Prononciation",
    "&Exemples...",
    "Effa&cer",
    "Aj&outer",
    "Liste &de mots...",
    "&Aide",
    "&Fermer",
    // Word list.
    "Liste de mots",
    "&Mots :",
    "&Supprimer",
    "&Fermer",
    // General controls.
    "Contr\xF4le g\xE9n\xE9ral de Vocantra",
    "&Prononciation...",
    "&Contr\xF4les avanc\xE9s...",
    "&A propos de...",
    "&Fermer",
    "Voix de l'ordinateur :",
    // Examples.
    "Exemples (Double-clic pour copier)",
    "Prononciation correcte des lettres",
    "Lettres accentu\xE9" "es valides ",
    "Fermer",
};

}  // namespace vlmr::resources
