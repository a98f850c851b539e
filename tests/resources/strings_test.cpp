/*
 * Checks that the string tables of the four languages have the same shape: ids in sequence, the
 * printf conversions and line breaks of the French, and Windows-1252 bytes in wordings that differ
 * from the French. Ids start at 1 and array positions at 0, so id n sits at index n - 1.
 * Conversions and LineBreaks reduce a text to a short signature, which lets two languages be
 * compared whatever their words are.
 */
#include "resources/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "text_checks.h"

namespace vlmr::resources {
namespace {

using testing::ToWindows1252;
using testing::Windows1252Fault;

struct Language {
    const char* name;
    const VlmrStringEntry* strings;
};

const Language kLanguages[] = {
    {"French", FrenchStrings},
    {"German", GermanStrings},
    {"Italian", ItalianStrings},
    {"Spanish", SpanishStrings},
};

// The printf conversions of a text, in order ("%%" included).
std::string Conversions(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '%') continue;
        // Keeps the "%" and the one character after it, so "%s and 100%%" gives "%s%%". Taking the
        // pair in one go stops the second "%" of "%%" from opening a new conversion, and a lone
        // "%" at the end still shows up as a difference.
        out += '%';
        if (p[1] == '\0') break;
        out += *++p;
    }
    return out;
}

// Gives one letter per break, so two results are equal when the number of breaks is; where they
// stand is not compared.
std::string LineBreaks(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p == '\n') out += 'n';
    return out;
}

TEST(StringTables, IdsOneToFourteenInEveryLanguage) {
    for (const Language& lang : kLanguages) {
        for (UINT i = 0; i < STRING_COUNT; ++i) {
            EXPECT_EQ(lang.strings[i].id, i + 1) << lang.name;
            ASSERT_NE(lang.strings[i].text, nullptr) << lang.name << " string " << i + 1;
            EXPECT_NE(lang.strings[i].text[0], '\0') << lang.name << " string " << i + 1;
        }
    }
}

TEST(StringTables, TheFormOfEachTextFollowsTheFrench) {
    // The texts are printf formats with one file name at most, so a stray conversion would read
    // memory that was never passed; line breaks and a blank left for an appended name stay too.
    for (const Language& lang : kLanguages) {
        for (UINT i = 0; i < STRING_COUNT; ++i) {
            const char* french = FrenchStrings[i].text;
            const char* text = lang.strings[i].text;
            EXPECT_EQ(Conversions(text), Conversions(french)) << lang.name << ": " << text;
            EXPECT_EQ(LineBreaks(text), LineBreaks(french)) << lang.name << ": " << text;
            const std::string s = text, f = french;
            EXPECT_EQ(s.back() == ' ', f.back() == ' ') << lang.name << ": " << text;
        }
    }
}

TEST(StringTables, EveryTextIsWindows1252AndTranslated) {
    for (const Language& lang : kLanguages) {
        for (UINT i = 0; i < STRING_COUNT; ++i) {
            const char* text = lang.strings[i].text;
            // Line breaks are part of the texts.
            std::string withoutBreaks = text;
            // Windows1252Fault reports bytes below 0x20, and a line break is one of them. Other
            // control bytes, such as a tab, stay in the copy and fail.
            for (char& c : withoutBreaks)
                if (c == '\n') c = ' ';
            EXPECT_EQ(Windows1252Fault(withoutBreaks.c_str()), "") << lang.name << " " << i + 1;
            // Compares table addresses to leave out the French, which would otherwise be held
            // against itself.
            if (lang.strings != FrenchStrings) {
                EXPECT_STRNE(text, FrenchStrings[i].text) << lang.name << " " << i + 1;
            }
        }
    }
}

TEST(StringTables, AccentedLettersAreSingleWindows1252Bytes) {
    EXPECT_STREQ(GermanStrings[0].text, "Ung\xFCltige Zeichenkette.");
    EXPECT_STREQ(SpanishStrings[11].text, "L\xE9xico");
    struct Sample {
        const VlmrStringEntry* strings;
        // Counts from 1 as in the tables; the loop below subtracts 1 for the index.
        UINT id;
        const char* utf8;
    };
    const Sample samples[] = {
        {GermanStrings, 5, "Wörterbuch"},
        {GermanStrings, 10, "Das Modul ist beschäftigt!"},
        {ItalianStrings, 6, "È necessario inserire sia la stringa sia i fonemi."},
        {ItalianStrings, 10, "Il modulo è occupato!"},
        {SpanishStrings, 9,
         "¡El diccionario %s puede estar dañado!\n¡Las entradas no válidas se ignorarán!"},
        {SpanishStrings, 13, "¿Guardar el léxico en %s?"},
        {FrenchStrings, 1, "Chaîne non valide."},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(std::string(s.strings[s.id - 1].text), ToWindows1252(s.utf8)) << s.utf8;
}

}  // namespace
}  // namespace vlmr::resources
