// The per-language data of the four engines: class identifiers, voices and their base pitch and
// rate, registry value, file names and the symbols a user pronunciation may hold.
#include "resources/dialog_layout.h"
#include "resources/strings.h"
#include "shell/engine_binding.h"
#include "platform/speech.h"

namespace vlmr::shell {

namespace {

// The dialogs in each engine's language: its texts, its accented-letter lists in the examples
// dialog, whether that dialog has the third phoneme list, and the examples dialog's font.
const resources::DialogLanguage kFrenchDialogs = {&resources::FrenchDialogTexts, 10, true, "Arial"};
// Of the four, this one alone goes without the third phoneme list, and it names no font for the
// examples dialog. The config below keeps a pointer to this object, so it needs static storage.
const resources::DialogLanguage kItalianDialogs = {&resources::ItalianDialogTexts, 6, false,
                                                   nullptr};
const resources::DialogLanguage kSpanishDialogs = {&resources::SpanishDialogTexts, 7, true, "Arial"};
const resources::DialogLanguage kGermanDialogs = {&resources::GermanDialogTexts, 7, true, "Arial"};

// Letters of Windows-1252 that a French lexicon word may not hold.
constexpr char kFrenchRefusedLetters[] =
    "\xC3\xC5\xC6\xD0\xD1\xD5\xD7\xD8\xDD\xDE\xDF\xE3\xE5\xE6\xF0\xF1\xF5\xF7\xF8\xFD\xFE\xFF";

// The initializers are positional and must stay in the order of the EngineConfig fields. The two
// name arrays, the pitches and the rates are parallel and indexed by voice: index 5 gives "Morlac"
// in both name arrays, 85 Hz and 150 words per minute, so a voice has to be added or moved in all
// four at once. The blank that ends the symbol string is itself a permitted character, and X is
// absent from the set. Only French supplies refused letters; the others pass NULL there.
const EngineConfig kFrench = {
    "French",
    {0x5D0E71C2, 0x3B84, 0x4A9F, {0x9E, 0x21, 0x7C, 0x40, 0xB6, 0xA1, 0xD3, 0xF0}},
    LANG_ID_FRENCH,
    10,
    {"Orvane", "Belmir", "Tessard", "Pelvin", "Ravelet", "Morlac", "Lusard", "Varnoux", "Solvine",
     "Irelle"},
    {u"Orvane", u"Belmir", u"Tessard", u"Pelvin", u"Ravelet", u"Morlac", u"Lusard", u"Varnoux",
     u"Solvine", u"Irelle"},
    {75, 65, 85, 88, 100, 85, 75, 96, 194, 175},
    {160, 160, 160, 160, 160, 150, 160, 160, 160, 160},
    "FRENCH",
    "francais.dic",
    "vlmr_fr.hlp",
    "ABCDEFGHIJKLMNOPQRSTUVWYZabcdehinoqru1@|~ ",
    false,
    resources::FrenchStrings,
    resources::STRING_COUNT,
    &kFrenchDialogs,
    kFrenchRefusedLetters,
    false,
};

// Pitches and rates are the same numbers as in the Spanish table, but each engine has its own
// copy, so a change here does not reach the other.
const EngineConfig kItalian = {
    "Italian",
    {0x94E6C3A8, 0x7F12, 0x4D5B, {0xB0, 0xA7, 0x1E, 0x2C, 0x58, 0xD4, 0xF6, 0x90}},
    LANG_ID_ITALIAN,
    10,
    {"Tanzo", "Bruvano", "Lanzeri", "Ovardo", "Tellino", "Quirano", "Dalvo", "Belvano", "Teluna",
     "Vessina"},
    {u"Tanzo", u"Bruvano", u"Lanzeri", u"Ovardo", u"Tellino", u"Quirano", u"Dalvo", u"Belvano",
     u"Teluna", u"Vessina"},
    {85, 50, 125, 73, 129, 89, 117, 203, 208, 152},
    {150, 150, 150, 150, 150, 120, 150, 150, 150, 150},
    "ITALIAN",
    "Italiano.dic",
    "vlmr_it.hlp",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz12345@|~&[ ",
    false,
    resources::ItalianStrings,
    resources::STRING_COUNT,
    &kItalianDialogs,
    nullptr,
    false,
};

// The only engine with first-vowel stress switched on. Its symbol set is also narrower than the
// Italian and German ones: it has no H, J, Q, V or W, no @, and only the digits 1 and 2.
const EngineConfig kSpanish = {
    "Spanish",
    {0x2B7F94D1, 0xC06A, 0x4E35, {0x8D, 0x1C, 0x53, 0xA8, 0xE2, 0xF6, 0xB9, 0x70}},
    LANG_ID_SPANISH,
    10,
    {"Tavio", "Amerto", "Selvado", "Pavelo", "Tanel", "Borisco", "Valerto", "Odrano", "Marvela",
     "Nerela"},
    {u"Tavio", u"Amerto", u"Selvado", u"Pavelo", u"Tanel", u"Borisco", u"Valerto", u"Odrano",
     u"Marvela", u"Nerela"},
    {85, 50, 125, 73, 129, 89, 117, 203, 208, 152},
    {150, 150, 150, 150, 150, 120, 150, 150, 150, 150},
    "SPANISH",
    "Espanol.dic",
    "vlmr_es.hlp",
    "ABCDEFGIKLMNOPRSTUXYZabdeghijklmnopqrtuvwy12|~&[ ",
    true,
    resources::SpanishStrings,
    resources::STRING_COUNT,
    &kSpanishDialogs,
    nullptr,
    false,
};

// Nine voices fill arrays of ten. The last name is NULL in both arrays although its pitch (208)
// and rate (150) are filled in, so loops over voices must stop at modeCount, not MAX_MODES. The
// closing true, set for German alone, selects the dropping of one leading blank.
const EngineConfig kGerman = {
    "German",
    {0x8C3A52E4, 0x16D7, 0x4B0E, {0xA5, 0xF2, 0xE9, 0x1D, 0x04, 0xC7, 0xB8, 0x60}},
    LANG_ID_GERMAN,
    9,
    {"Bolker", "Kervan", "Ruedo", "Pelmark", "Wendrik", "Grauvel", "Brantel", "Lorvik", "Ulvine",
     nullptr},
    {u"Bolker", u"Kervan", u"Ruedo", u"Pelmark", u"Wendrik", u"Grauvel", u"Brantel", u"Lorvik",
     u"Ulvine", nullptr},
    {85, 50, 125, 73, 129, 89, 117, 203, 152, 208},
    {150, 150, 150, 150, 150, 120, 150, 150, 150, 150},
    "GERMAN",
    "deutsch.dic",
    "vlmr_de.hlp",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz12345@|~&[ ",
    false,
    resources::GermanStrings,
    resources::STRING_COUNT,
    &kGermanDialogs,
    nullptr,
    true,
};

}  // namespace

// These accessors return references to constants with static storage, so an EngineBinding can keep
// the address without copying or owning the config.
const EngineConfig& FrenchEngineConfig() { return kFrench; }
const EngineConfig& ItalianEngineConfig() { return kItalian; }
const EngineConfig& SpanishEngineConfig() { return kSpanish; }
const EngineConfig& GermanEngineConfig() { return kGerman; }

}  // namespace vlmr::shell
