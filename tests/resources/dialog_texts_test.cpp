/*
 * Checks the French, German, Italian and Spanish dialog text tables against one another, with the
 * French table as the reference for which texts exist, which carry an accelerator and which end in
 * an ellipsis. A DialogText value is used as the table index, so the same position stands for the
 * same text in each language. The tables hold Windows-1252 bytes, so expected accented wordings
 * are typed in UTF-8 and pass through ToWindows1252, or are spelled out in hex. The tests only
 * read the tables and share no other state, so they do not depend on their order.
 */
#include "resources/dialog_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "text_checks.h"

namespace vlmr::resources {
namespace {

using testing::ToWindows1252;
using testing::Windows1252Fault;
using testing::WithoutAccelerator;

struct Language {
    const char* name;
    // Points at the whole array, hence (*texts)[i] at each use. The address also tells one
    // language from another, as the "Volume" exception below relies on.
    const DialogTextTable* texts;
};

const Language kLanguages[] = {
    {"French", &FrenchDialogTexts},
    {"German", &GermanDialogTexts},
    {"Italian", &ItalianDialogTexts},
    {"Spanish", &SpanishDialogTexts},
};
// Copies entries 1 to 3, which works only while French stays first in kLanguages. A language added
// there must be added here too, or the tests against the French pass it by.
const Language kTranslations[] = {kLanguages[1], kLanguages[2], kLanguages[3]};

// Turns a loop index back into its key for DialogOfText; i must be below DIALOG_TEXT_COUNT.
DialogText TextAt(size_t i) { return static_cast<DialogText>(i); }

// The accelerator letters of a text ("&&" is a plain ampersand).
std::string Accelerators(const char* text) {
    std::string keys;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '&') continue;
        // Steps onto the character behind the mark, and the loop's own step then passes it. So
        // "&&A&B" yields only "B": the second "&" of the pair is used up and cannot mark the A.
        ++p;
        // A mark at the very end has no letter, and going on would let the loop step past the
        // terminator.
        if (*p == '\0') break;
        if (*p != '&') keys += *p;
    }
    return keys;
}

// Windows-1252 letters folded to lower case, accented capitals included.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    // In this range a capital lies 0x20 below its small letter, so 0xDC becomes 0xFC. 0xD7 is the
    // multiplication sign and must not turn into 0xF7, the division sign; 0xDF is a small letter
    // already and falls outside.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    // These capitals do not follow the 0x20 distance: 0x8A + 0x20 would be 0xAA, not 0x9A.
    switch (c) {
        case 0x8A: return 0x9A;  // S caron
        case 0x8C: return 0x9C;  // OE
        case 0x8E: return 0x9E;  // Z caron
        case 0x9F: return 0xFF;  // Y diaeresis
        default: return c;
    }
}

bool EndsWithEllipsis(const char* text) {
    const size_t n = std::strlen(text);
    // The length is tested first because text + n - 3 would point before the start of a shorter
    // text. Three separate dots are expected, so the single ellipsis character does not count.
    return n >= 3 && std::strcmp(text + n - 3, "...") == 0;
}

TEST(DialogTexts, EveryFrenchTextHasOneInEachLanguage) {
    for (size_t i = 0; i < DIALOG_TEXT_COUNT; ++i) {
        // A null pointer has to end the test here, since the next line reads the first byte. An
        // empty translation, by contrast, is only recorded further down, so one run lists all of
        // them.
        ASSERT_NE(FrenchDialogTexts[i], nullptr) << i;
        ASSERT_NE(FrenchDialogTexts[i][0], '\0') << i;
        for (const Language& lang : kTranslations) {
            const char* text = (*lang.texts)[i];
            ASSERT_NE(text, nullptr) << lang.name << " text " << i;
            EXPECT_NE(text[0], '\0') << lang.name << " text " << i;
        }
    }
}

TEST(DialogTexts, EveryTextIsWindows1252) {
    for (const Language& lang : kLanguages) {
        for (size_t i = 0; i < DIALOG_TEXT_COUNT; ++i)
            EXPECT_EQ(Windows1252Fault((*lang.texts)[i]), "") << lang.name << " text " << i;
    }
}

TEST(DialogTexts, AccentedLettersAreSingleWindows1252Bytes) {
    // The bytes a dialog must show, spelled out for the letters each language depends on.
    EXPECT_STREQ(GermanDialogTexts[static_cast<size_t>(DialogText::ExamplesClose)],
                 "Schlie\xDF" "en");
    // The literal is split because a hex escape takes in every hex digit that follows: in one
    // piece, the b and e of "ber" would become part of the number. "R\xE1pida" needs no split, as
    // p is not a hex digit.
    EXPECT_STREQ(GermanDialogTexts[static_cast<size_t>(DialogText::GeneralAbout)],
                 "&\xDC" "ber...");
    EXPECT_STREQ(SpanishDialogTexts[static_cast<size_t>(DialogText::AdvancedFast)], "R\xE1pida");
    EXPECT_STREQ(FrenchDialogTexts[static_cast<size_t>(DialogText::AdvancedDefault)],
                 "&D\xE9" "faut");

    struct Sample {
        const DialogTextTable* texts;
        DialogText key;
        const char* utf8;
    };
    const Sample samples[] = {
        {&GermanDialogTexts, DialogText::AdvancedPitchGroup, "&Tonhöhe"},
        {&GermanDialogTexts, DialogText::AdvancedVolumeGroup, "&Lautstärke"},
        {&GermanDialogTexts, DialogText::PronunciationAdd, "&Hinzufügen"},
        {&GermanDialogTexts, DialogText::WordListLabel, "&Wörter:"},
        {&GermanDialogTexts, DialogText::AboutCaption, "Über Vocantra"},
        {&GermanDialogTexts, DialogText::ExamplesAccentsGroup, "Gültige Umlaute und ß"},
        {&ItalianDialogTexts, DialogText::AdvancedSpeedGroup, "&Velocità"},
        {&ItalianDialogTexts, DialogText::AboutDescription,
         "Vocantra è un modulo di sintesi vocale che legge il testo ad alta voce."},
        {&SpanishDialogTexts, DialogText::PronunciationPhonemesLabel, "P&ronunciación:"},
        {&SpanishDialogTexts, DialogText::ExamplesAccentsGroup, "Letras acentuadas válidas"},
        {&SpanishDialogTexts, DialogText::AboutDescription,
         "Vocantra es un módulo de síntesis de voz que lee el texto en voz alta."},
        {&FrenchDialogTexts, DialogText::PronunciationPlayPhonemes, "Phonèmes"},
        {&FrenchDialogTexts, DialogText::GeneralAdvanced, "&Contrôles avancés..."},
    };
    for (const Sample& s : samples) {
        // One side is made a std::string so that the contents are compared and not two addresses.
        // The message prints the UTF-8 form, which stays readable in a log.
        EXPECT_EQ(std::string((*s.texts)[static_cast<size_t>(s.key)]), ToWindows1252(s.utf8))
            << s.utf8;
    }
}

// Pins exact wordings, accelerator position included, so moving a "&" in a table means changing it
// here as well.
TEST(DialogTexts, TheAgreedWordingsOfEachLanguage) {
    struct Wording {
        DialogText key;
        const char* german;
        const char* italian;
        const char* spanish;
    };
    const Wording wordings[] = {
        {DialogText::AdvancedCaption, "Erweiterte Einstellungen von Vocantra",
         "Controlli avanzati di Vocantra", "Controles avanzados de Vocantra"},
        {DialogText::AdvancedPitchGroup, "&Tonhöhe", "&Tono", "&Tono"},
        {DialogText::AdvancedLow, "Tief", "Basso", "Grave"},
        {DialogText::AdvancedWpm, "WpM", "PAM", "PPM"},
        {DialogText::AdvancedClose, "S&chließen", "&Chiudi", "&Cerrar"},
        {DialogText::AboutOk, "OK", "OK", "Aceptar"},
        {DialogText::PronunciationCaption, "Vocantra-Ausspracheverwaltung",
         "Gestione della pronuncia di Vocantra", "Administrador de pronunciación de Vocantra"},
        {DialogText::PronunciationSoundsLikeLabel, "&Klingt wie:", "&Suona come:",
         "&Suena como:"},
        {DialogText::PronunciationPlaySoundsLike, "Wie", "Come", "Como"},
        {DialogText::PronunciationWordList, "Wort&liste...", "Ele&nco parole...",
         "&Lista de palabras..."},
        {DialogText::PronunciationHelp, "Hil&fe", "&Guida", "A&yuda"},
        {DialogText::WordListDelete, "&Entfernen", "&Elimina", "&Eliminar"},
        {DialogText::GeneralClose, "&Schließen", "C&hiudi", "C&errar"},
        {DialogText::GeneralVoiceLabel, "Computerstimme:", "Voce del computer:",
         "Voz de la computadora:"},
        {DialogText::ExamplesCaption, "Beispiele (Doppelklick zum Kopieren)",
         "Esempi (doppio clic per copiare)", "Ejemplos (doble clic para copiar)"},
        {DialogText::ExamplesLettersGroup, "Richtige Aussprache der Laute",
         "Pronuncia corretta delle lettere", "Pronunciación correcta de las letras"},
    };
    for (const Wording& w : wordings) {
        const auto i = static_cast<size_t>(w.key);
        EXPECT_EQ(std::string(GermanDialogTexts[i]), ToWindows1252(w.german));
        EXPECT_EQ(std::string(ItalianDialogTexts[i]), ToWindows1252(w.italian));
        EXPECT_EQ(std::string(SpanishDialogTexts[i]), ToWindows1252(w.spanish));
    }
}

TEST(DialogTexts, AcceleratorsAreUniqueWithinEachDialog) {
    for (const Language& lang : kLanguages) {
        // Built anew for each language and split by dialog, so the same letter may serve again in
        // another dialog or another language.
        std::map<uint16_t, std::map<unsigned char, size_t>> taken;  // dialog -> key -> text
        for (size_t i = 0; i < DIALOG_TEXT_COUNT; ++i) {
            const char* text = (*lang.texts)[i];
            const std::string keys = Accelerators(text);
            EXPECT_LE(keys.size(), 1u) << lang.name << ": " << text;
            for (char key : keys) {
                // Keys are compared without regard to case, so "&Über" (0xDC) and a text marking ü
                // (0xFC) in the same dialog would clash.
                const unsigned char folded = FoldCase(static_cast<unsigned char>(key));
                // emplace leaves an existing entry untouched. When the letter is taken, the
                // iterator therefore leads to the first text that used it, and the message can
                // name both.
                auto [it, fresh] = taken[DialogOfText(TextAt(i))].emplace(folded, i);
                EXPECT_TRUE(fresh) << lang.name << ": \"" << text << "\" and \""
                                   << (*lang.texts)[it->second] << "\" share one key";
            }
        }
    }
}

TEST(DialogTexts, CaseFoldingCoversAccentedCapitals) {
    EXPECT_EQ(FoldCase('S'), FoldCase('s'));
    EXPECT_EQ(FoldCase(0xDC), FoldCase(0xFC));  // U diaeresis
    EXPECT_EQ(FoldCase(0xC9), FoldCase(0xE9));  // E acute
    // The two signs are 0x20 apart just like a letter pair, so this fails if FoldCase loses its
    // exception for 0xD7.
    EXPECT_NE(FoldCase(0xD7), FoldCase(0xF7));  // multiplication and division signs
    EXPECT_NE(FoldCase(0xDF), FoldCase('s'));
}

// Only the number of accelerators is compared, not the letter, which each language may choose:
// "Hil&fe" and "&Guida" both count one.
TEST(DialogTexts, AcceleratorsAndEllipsesWhereTheFrenchHasThem) {
    for (const Language& lang : kTranslations) {
        for (size_t i = 0; i < DIALOG_TEXT_COUNT; ++i) {
            const char* french = FrenchDialogTexts[i];
            const char* text = (*lang.texts)[i];
            EXPECT_EQ(Accelerators(text).size(), Accelerators(french).size())
                << lang.name << ": \"" << text << "\" for \"" << french << "\"";
            // Two truth values are compared, so a missing ellipsis fails as well as an added one.
            EXPECT_EQ(EndsWithEllipsis(text), EndsWithEllipsis(french))
                << lang.name << ": \"" << text << "\" for \"" << french << "\"";
        }
    }
}

TEST(DialogTexts, NoFrenchTextInTheOtherLanguages) {
    // Names and the international "OK" are the same everywhere; "Volume" is Italian as well.
    const std::set<std::string> shared = {"OK", "Vocantra", "Velmora"};
    std::set<std::string> french;
    // The marks are removed on both sides, since "Volu&me" and "&Volume" would otherwise pass for
    // different texts. Looking in the whole set also finds a French text that sits at another
    // index.
    for (const char* text : FrenchDialogTexts) french.insert(WithoutAccelerator(text));
    for (const Language& lang : kTranslations) {
        for (size_t i = 0; i < DIALOG_TEXT_COUNT; ++i) {
            const std::string text = WithoutAccelerator((*lang.texts)[i]);
            if (shared.count(text) != 0) continue;
            // The exception holds for the Italian table alone; "Volume" in the German or Spanish
            // one still fails.
            if (lang.texts == &ItalianDialogTexts && text == "Volume") continue;
            EXPECT_EQ(french.count(text), 0u) << lang.name << ": \"" << text << "\"";
        }
    }
}

// The numbers are dialog template ids. The accelerator test groups texts by this result, so a text
// filed under the wrong dialog would be compared with the wrong neighbours.
TEST(DialogTexts, EachDialogHoldsItsOwnTexts) {
    EXPECT_EQ(DialogOfText(DialogText::AdvancedCaption), 101);
    EXPECT_EQ(DialogOfText(DialogText::AdvancedClose), 101);
    EXPECT_EQ(DialogOfText(DialogText::AboutOk), 107);
    EXPECT_EQ(DialogOfText(DialogText::CreditsText), 144);
    EXPECT_EQ(DialogOfText(DialogText::PronunciationCaption), 109);
    EXPECT_EQ(DialogOfText(DialogText::PronunciationClose), 109);
    EXPECT_EQ(DialogOfText(DialogText::WordListDelete), 110);
    EXPECT_EQ(DialogOfText(DialogText::GeneralVoiceLabel), 112);
    EXPECT_EQ(DialogOfText(DialogText::ExamplesClose), 114);
}

TEST(DialogTexts, AboutAndCreditsNameTheProductAndItsMaker) {
    for (const Language& lang : kLanguages) {
        const auto& t = *lang.texts;
        const std::string product = t[static_cast<size_t>(DialogText::AboutProduct)];
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // "begins with".
        EXPECT_EQ(product.rfind("Vocantra, ", 0), 0u) << lang.name;
        EXPECT_NE(product.find("1.0"), std::string::npos) << lang.name;
        // The blank and the bracket fix the whole number: " 11)" would not match.
        EXPECT_NE(product.find(" 1)"), std::string::npos) << lang.name;  // the build number
        EXPECT_STREQ(t[static_cast<size_t>(DialogText::AboutMaker)], "Velmora") << lang.name;
        const std::string credits = t[static_cast<size_t>(DialogText::CreditsText)];
        EXPECT_NE(credits.find("Vocantra"), std::string::npos) << lang.name;
        EXPECT_NE(credits.find("Velmora"), std::string::npos) << lang.name;
        // The description is one sentence and names no operating system.
        const std::string about = t[static_cast<size_t>(DialogText::AboutDescription)];
        // A full stop followed by a blank would start a second sentence. The final one has no
        // blank after it and passes.
        EXPECT_EQ(about.find(". "), std::string::npos) << lang.name;
        // back() needs a non-empty string, which the first test of this file checks for.
        EXPECT_EQ(about.back(), '.') << lang.name;
        EXPECT_EQ(about.find("Windows"), std::string::npos) << lang.name;
        EXPECT_EQ(about.find("Linux"), std::string::npos) << lang.name;
    }
}

}  // namespace
}  // namespace vlmr::resources
