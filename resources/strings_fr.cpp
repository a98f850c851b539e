// French string table (Windows-1252; accented letters written as escapes).
#include "resources/strings.h"

namespace vlmr::resources {

// Splits such as "cr\xE9" "er" and "d\xE9" "fini" are needed, since e and f would be read as
// further digits of the escape; neighbouring literals are joined only after the escapes are
// converted. Text 3 ends in a colon and a blank and has no %s, unlike texts 9, 13 and 14.
const VlmrStringEntry FrenchStrings[STRING_COUNT] = {
    {1, "Cha\xEE" "ne non valide."},
    {2, "Phon\xE8" "me non valide."},
    {3, "Ne peut cr\xE9" "er un fichier de dictionnaire : "},
    {4, "Aucun dictionnaire utilisateur n'a \xE9t\xE9 d\xE9" "fini. \nVous voulez peut-\xEAtre en "
        "cr\xE9" "er un."},
    {5, "Dictionnaire"},
    {6, "Vous devez avoir une entr\xE9" "e \xE0 la fois pour la cha\xEE" "ne et pour les phon\xE8"
        "mes."},
    {7, "Erreur de dictionnaire"},
    {8, "Le phon\xE8" "me ou le mot est trop long.\n (max 40)"},
    {9, "Le dictionnaire %s est peut-\xEAtre endommag\xE9!\nLes entr\xE9" "es invalides vont \xEA"
        "tre ignor\xE9" "es!"},
    {10, "Le module est occup\xE9!"},
    {11, "La destination audio est occup\xE9" "e!"},
    {12, "Lexique"},
    {13, "Enregistrer le lexique dans : %s ?"},
    {14, "Ne peut enregistrer le fichier de lexique : %s"},
};

}  // namespace vlmr::resources
