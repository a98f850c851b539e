// Spanish dialog texts (Windows-1252; accented letters written as escapes).
#include "resources/dialog_texts.h"

namespace vlmr::resources {

// Supplies the Spanish strings in the exact order of DialogText, which is the only link between a
// string and its control. Insert a new text at the same position here as in the enum and in the
// other languages. Accelerators avoid each other within a dialog: "C&errar" uses e in the general
// dialog, where "&Controles avanzados..." has C. In "m\xF3" "dulo" the literal is broken because d
// is a hex digit and would extend the escape.
const DialogTextTable SpanishDialogTexts = {
    // Advanced controls.
    "Controles avanzados de Vocantra",
    "&Velocidad",
    "&Tono",
    "V&olumen",
    "Lenta",
    "R\xE1pida",
    "Grave",
    "Agudo",
    "Bajo",
    "Alto",
    "PPM",
    "&Predeterminado",
    "&Cerrar",
    // About.
    "Acerca de Vocantra",
    "Vocantra, versi\xF3n 1.0 (compilaci\xF3n 1)",
    "Velmora",
    "Vocantra es un m\xF3" "dulo de s\xEDntesis de voz que lee el texto en voz alta.",
    "Aceptar",
    // Credits.
    "Vocantra",
    "Vocantra, un m\xF3" "dulo de s\xEDntesis de voz desarrollado por Velmora.",
    "Aceptar",
    // Pronunciation manager.
    "Administrador de pronunciaci\xF3n de Vocantra",
    "&Palabra:",
    "&Suena como:",
    "P&ronunciaci\xF3n:",
    "Palabra",
    "Como",
    "Fonemas",
    "Pronunciaci\xF3n",
    "&Ejemplos...",
    "&Borrar",
    "&Agregar",
    "&Lista de palabras...",
    "A&yuda",
    "&Cerrar",
    // Word list.
    "Lista de palabras",
    "&Palabras:",
    "&Eliminar",
    "&Cerrar",
    // General controls.
    "Control general de Vocantra",
    "&Pronunciaci\xF3n...",
    "&Controles avanzados...",
    "&Acerca de...",
    "C&errar",
    "Voz de la computadora:",
    // Examples.
    "Ejemplos (doble clic para copiar)",
    "Pronunciaci\xF3n correcta de las letras",
    "Letras acentuadas v\xE1lidas",
    "Cerrar",
};

}  // namespace vlmr::resources
