// The German, Italian and Spanish engines show their dialogs in their own language: every dialog
// opened through the scripted host carries the engine's caption and texts, byte for byte in
// Windows-1252, and the examples dialog holds the lists of the engine's alphabet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shell/dialog_host.h"
#include "tests/shell/shell_client.h"

using namespace shelltest;

namespace {

// These ids serve all three engines, so one test body can wait for a dialog, look it up and click
// in it whatever its language.
constexpr WORD kAdvanced = 101, kAbout = 107, kPronunciation = 109, kWordList = 110, kGeneral = 112,
               kExamples = 114, kCredits = 144;

// The text is compared whole, so the & that marks the access key is part of what is expected.
struct ControlText {
  int id;
  const char* text;
};

// The expected values for one engine. The tables below fill this by position, so a member added or
// moved here has to be added or moved in all three of them.
struct EngineDialogs {
  const char* library;
  GUID engineClass;
  // Captions.
  const char* general;
  const char* advanced;
  const char* about;
  const char* credits;
  const char* pronunciation;
  const char* wordList;
  const char* examples;
  // A few control texts of each dialog.
  std::vector<ControlText> generalTexts;
  std::vector<ControlText> advancedTexts;
  std::vector<ControlText> pronunciationTexts;
  std::vector<ControlText> wordListTexts;
  const char* examplesFont;
  // The position is the control number: letters[i] is expected in control 1060 + i, so reordering
  // the letters changes which list each one is checked against.
  std::vector<std::string> letters;  // the letter lists from 1060 on, one letter each
  // Whether the examples dialog has control 1049 besides the lists 1051 and 1048.
  bool thirdPhonemeList;
};

// Some strings are split after a hex escape because an escape swallows every hex digit that
// follows. In "\xDC" "ber" the b and e would otherwise join the number; "Hinzuf\xFCgen" needs no
// split, as g is no hex digit.
const EngineDialogs kGerman = {
    "vlmr_de.so",
    kGermanClass,
    "Allgemeine Einstellungen von Vocantra",
    "Erweiterte Einstellungen von Vocantra",
    "\xDC" "ber Vocantra",
    "Vocantra",
    "Vocantra-Ausspracheverwaltung",
    "Wortliste",
    "Beispiele (Doppelklick zum Kopieren)",
    {{40001, "&Aussprache..."}, {40004, "&\xDC" "ber..."}, {1, "&Schlie\xDF" "en"}},
    {{1009, "&Standard"}, {1, "S&chlie\xDF" "en"}},
    {{1040, "&Beispiele..."}, {2015, "&Hinzuf\xFCgen"}, {1052, "Aussprache"}, {1047, "Hil&fe"}},
    {{2016, "&Entfernen"}, {2, "S&chlie\xDF" "en"}},
    "Arial",
    {"\xE4", "\xC4", "\xF6", "\xD6", "\xFC", "\xDC", "\xDF"},
    true,
};

const EngineDialogs kItalian = {
    "vlmr_it.so",
    kItalianClass,
    "Controllo generale di Vocantra",
    "Controlli avanzati di Vocantra",
    "Informazioni su Vocantra",
    "Vocantra",
    "Gestione della pronuncia di Vocantra",
    "Elenco parole",
    "Esempi (doppio clic per copiare)",
    {{1045, "&Controlli avanzati..."}, {1, "C&hiudi"}},
    {{1009, "&Predefiniti"}, {1, "&Chiudi"}},
    {{1037, "Ele&nco parole..."}, {2005, "&Cancella"}, {1052, "Pronuncia"}, {1047, "&Guida"}},
    {{2016, "&Elimina"}, {2, "&Chiudi"}},
    "MS Sans Serif",
    {"\xE0", "\xE8", "\xE9", "\xEC", "\xF2", "\xF9"},
    false,
};

const EngineDialogs kSpanish = {
    "vlmr_es.so",
    kSpanishClass,
    "Control general de Vocantra",
    "Controles avanzados de Vocantra",
    "Acerca de Vocantra",
    "Vocantra",
    "Administrador de pronunciaci\xF3n de Vocantra",
    "Lista de palabras",
    "Ejemplos (doble clic para copiar)",
    {{40001, "&Pronunciaci\xF3n..."}, {40004, "&Acerca de..."}, {1, "C&errar"}},
    {{1009, "&Predeterminado"}, {1, "&Cerrar"}},
    {{1040, "&Ejemplos..."}, {2015, "&Agregar"}, {1052, "Pronunciaci\xF3n"}, {1047, "A&yuda"}},
    {{2016, "&Eliminar"}, {2, "&Cerrar"}},
    "Arial",
    {"\xF1", "\xFC", "\xE1", "\xED", "\xF3", "\xFA", "\xE9"},
    true,
};

// A mismatch is reported with its control id and does not stop the loop, so one run shows all the
// wrong texts of a dialog.
void ExpectTexts(HWND dialog, const std::vector<ControlText>& texts) {
  for (const ControlText& t : texts) EXPECT_EQ(Control(dialog, t.id).text, t.text) << t.id;
}

// A dialog that cannot be read gives an empty name, which then fails the comparison with the
// expected font.
std::string FontOf(HWND dialog) {
  VlmrDialogState state;
  return VlmrReadDialog(dialog, &state) ? state.fontName : "";
}

// One mode of an engine with its wide dialog interface, on a fresh registry.
struct EngineSession {
  OpenMode open;
  ITTSDialogsW* dialogs = nullptr;

  // The registry is reset before the mode opens, so settings left by an earlier test cannot reach
  // it. If opening fails, dialogs stays null, and the tests check for that.
  explicit EngineSession(const EngineDialogs& engine) {
    UseFreshRegistry();
    OpenEngineMode(LoadEngine(engine.library), engine.engineClass, open);
    if (open.central != nullptr) {
      open.central->QueryInterface(IID_ITTSDialogsW, reinterpret_cast<void**>(&dialogs));
    }
  }
  // Releasing the mode closes its dialogs and ends their threads.
  ~EngineSession() {
    if (dialogs != nullptr) dialogs->Release();
    if (open.central != nullptr) open.central->Release();
    // The member open is destroyed only after this body has run, so it must not keep a pointer
    // that was already released.
    open.central = nullptr;
    // Dialogs are looked up by id alone, so one still open here could be mistaken for the next
    // test's dialog.
    EXPECT_TRUE(PumpUntil(NoDialogsLeft));
    VlmrTakeMessageBoxLog();
  }
};

// The examples dialog opened from the pronunciation manager, once it has been initialised.
HWND OpenExamples(EngineSession& s) {
  // Each step that fails returns null, so callers need a single check. The manager has to be up
  // first because its button 1040 opens the examples.
  if (s.dialogs == nullptr || s.dialogs->LexiconDlg(Parent(), nullptr) != S_OK) return nullptr;
  HWND pronunciation = WaitAndSettle(kPronunciation);
  if (pronunciation == nullptr) return nullptr;
  VlmrClick(pronunciation, 1040);
  return WaitAndSettle(kExamples);
}

class LanguageDialogs : public ::testing::TestWithParam<const EngineDialogs*> {};

TEST_P(LanguageDialogs, EveryDialogShowsTheEnginesCaptionAndTexts) {
  const EngineDialogs& e = *GetParam();
  EngineSession s(e);
  ASSERT_NE(s.dialogs, nullptr);
  ASSERT_EQ(s.dialogs->GeneralDlg(Parent(), nullptr), S_OK);
  HWND general = WaitAndSettle(kGeneral);
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(Caption(general), e.general);
  ExpectTexts(general, e.generalTexts);

  // The buttons open the advanced, about and pronunciation dialogs in that order, and none is
  // closed in between: all three must be open at once.
  for (int button : {1045, 40004, 40001}) VlmrClick(general, button);
  ASSERT_TRUE(PumpUntil([] {
    return VlmrFindDialog(kAdvanced) && VlmrFindDialog(kAbout) && VlmrFindDialog(kPronunciation);
  }));
  HWND advanced = VlmrFindDialog(kAdvanced);
  ASSERT_TRUE(Settle(advanced));
  EXPECT_EQ(Caption(advanced), e.advanced);
  ExpectTexts(advanced, e.advancedTexts);

  HWND about = VlmrFindDialog(kAbout);
  ASSERT_TRUE(Settle(about));
  EXPECT_EQ(Caption(about), e.about);
  VlmrClick(about, 1071);
  HWND credits = WaitAndSettle(kCredits);
  ASSERT_NE(credits, nullptr);
  EXPECT_EQ(Caption(credits), e.credits);
  VlmrClick(credits, IDOK);
  // The click only starts the closing; the test goes on once the window is really gone.
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(credits); }));

  HWND pronunciation = VlmrFindDialog(kPronunciation);
  ASSERT_TRUE(Settle(pronunciation));
  EXPECT_EQ(Caption(pronunciation), e.pronunciation);
  ExpectTexts(pronunciation, e.pronunciationTexts);
  VlmrClick(pronunciation, 1037);
  HWND wordList = WaitAndSettle(kWordList);
  ASSERT_NE(wordList, nullptr);
  EXPECT_EQ(Caption(wordList), e.wordList);
  ExpectTexts(wordList, e.wordListTexts);
}

TEST_P(LanguageDialogs, ExamplesShowTheEnginesAlphabet) {
  const EngineDialogs& e = *GetParam();
  EngineSession s(e);
  HWND examples = OpenExamples(s);
  ASSERT_NE(examples, nullptr);
  // The caption is the engine's own once the dialog has been initialised.
  EXPECT_EQ(Caption(examples), e.examples);
  EXPECT_EQ(FontOf(examples), e.examplesFont);
  EXPECT_FALSE(Control(examples, 1051).items.empty());
  EXPECT_FALSE(Control(examples, 1048).items.empty());
  EXPECT_EQ(GetDlgItem(examples, 1049) != nullptr, e.thirdPhonemeList);
  // Seven letters for German or Spanish mean controls 1060 to 1066, six for Italian mean 1060 to
  // 1065.
  const int lists = static_cast<int>(e.letters.size());
  for (int i = 0; i < lists; ++i) {
    // Each list holds exactly one item, a blank and then the letter: for Spanish, control 1060
    // holds " \xF1".
    EXPECT_EQ(Control(examples, 1060 + i).items, (std::vector<std::string>{" " + e.letters[i]}))
        << 1060 + i;
  }
  // The control just past the last letter must be absent, 1067 for German and 1066 for Italian, so
  // an extra list is noticed too.
  EXPECT_EQ(GetDlgItem(examples, 1060 + lists), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, LanguageDialogs,
                         ::testing::Values(&kGerman, &kItalian, &kSpanish),
                         [](const ::testing::TestParamInfo<const EngineDialogs*>& info) {
                           // Takes the two letters after "vlmr_" as the test's suffix:
                           // "vlmr_de.so" gives "de". Suffixes must be unique and hold no dot, so
                           // the whole library name would not do.
                           return std::string(info.param->library).substr(5, 2);
                         });

TEST(LanguageDialogsSpanish, ExamplesListTheSpanishPhonemes) {
  EngineSession s(kSpanish);
  HWND examples = OpenExamples(s);
  ASSERT_NE(examples, nullptr);
  EXPECT_EQ(Control(examples, 1051).items.size(), 15u);
  EXPECT_EQ(Control(examples, 1048).items.size(), 17u);
  EXPECT_EQ(Control(examples, 1049).items.size(), 15u);
  // Index 9 is the tenth row, so this fixes the order of the list and the blanks between symbol
  // and sample word as well as the text.
  EXPECT_EQ(Control(examples, 1048).items[9], " n     ni\xF1o");
}

}  // namespace
