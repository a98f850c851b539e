// Spanish string table (Windows-1252; accented letters and inverted marks written as escapes).
#include "resources/strings.h"

namespace vlmr::resources {

// The inverted mark before "El" stands in its own literal because E is a hex digit and \xA1E would
// be read as one number; the same holds for "da\xF1" "ado" and "m\xF3" "dulo". STRING_COUNT fixes
// the size: a fifteenth entry does not compile, a left-out one leaves a zeroed entry at the end.
const VlmrStringEntry SpanishStrings[STRING_COUNT] = {
    {1, "Cadena no v\xE1lida."},
    {2, "Fonema no v\xE1lido."},
    {3, "No se puede crear un archivo de diccionario: "},
    {4, "No se ha definido ning\xFAn diccionario de usuario. \nQuiz\xE1 desee crear uno."},
    {5, "Diccionario"},
    {6, "Debe escribir una entrada tanto para la cadena como para los fonemas."},
    {7, "Error de diccionario"},
    {8, "El fonema o la palabra es demasiado larga.\n (m\xE1x. 40)"},
    {9, "\xA1" "El diccionario %s puede estar da\xF1" "ado!\n\xA1Las entradas no v\xE1lidas se "
        "ignorar\xE1n!"},
    {10, "\xA1" "El m\xF3" "dulo est\xE1 ocupado!"},
    {11, "\xA1" "La salida de audio est\xE1 ocupada!"},
    {12, "L\xE9xico"},
    {13, "\xBFGuardar el l\xE9xico en %s?"},
    {14, "No se puede guardar el archivo de l\xE9xico: %s"},
};

}  // namespace vlmr::resources
