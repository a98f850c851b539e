// The pronunciation manager's checks under each engine's data, and the dialog templates and
// bitmaps every engine registers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/platform.h"
#include "resources/dialog_layout.h"
#include "shell/dialogs.h"
#include "tests/shell/binding/fake_binding.h"

namespace sh = vlmr::shell;
namespace res = vlmr::resources;

namespace {

std::string EngineString(UINT id) {
  // Starts out zeroed, so a string that cannot be loaded comes back as "".
  char text[256] = {};
  LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
  return text;
}

// The message boxes shown: "" when none, else the one text (more than one is an error).
std::string TakeBox() {
  std::vector<VlmrMessageBoxRecord> log = VlmrTakeMessageBoxLog();
  if (log.empty()) return "";
  EXPECT_EQ(log.size(), 1u);
  return log[0].text;
}

enum class Engine { French, Italian, Spanish, German };

const sh::EngineConfig& ConfigOf(Engine e) {
  switch (e) {
    case Engine::French: return sh::FrenchEngineConfig();
    case Engine::Italian: return sh::ItalianEngineConfig();
    case Engine::Spanish: return sh::SpanishEngineConfig();
    // German is the default, which gives the function a result on every path. An engine added to
    // the enum without its own case would run under the German data.
    default: return sh::GermanEngineConfig();
  }
}

struct CheckCase {
  Engine engine;
  const char* text;
  bool accepted;
};

// Runs the check on each case under its engine's data: a refusal shows the engine's string
// `refusal` captioned with its string 7 and the exclamation icon; an acceptance shows nothing.
template <size_t N>
void ExpectChecks(bool (*check)(const char*), const CheckCase (&cases)[N], UINT refusal) {
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Must come before the check and before EngineString, as both are to work with the data of
    // this case's engine.
    fakebinding::Bind(ConfigOf(c.engine));
    // Drops boxes left over from earlier, so that the log taken after the check holds only its
    // own.
    VlmrTakeMessageBoxLog();
    EXPECT_EQ(check(c.text), c.accepted);
    std::vector<VlmrMessageBoxRecord> log = VlmrTakeMessageBoxLog();
    if (c.accepted) {
      EXPECT_TRUE(log.empty());
      continue;
    }
    // Guards log[0] below. A failure leaves the whole function, so the remaining cases are not
    // run.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, EngineString(refusal));
    EXPECT_EQ(log[0].caption, EngineString(7));
    // The icon is a two-bit value, 0x30, and the stop (0x10) and question (0x20) icons each share
    // a bit with it. Comparing with the full value rejects those, where a test for non-zero would
    // let them pass.
    EXPECT_EQ(log[0].type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
  }
}

}  // namespace

// The same byte can get a different answer by engine: 0xDF and 0xD1 are refused in French and
// accepted in German, while a blank is refused in both. The French cases at 91, 96 and 123 sit at
// the edges of the ASCII letters, and an empty word is accepted.
TEST(DialogChecks, WordsByEngine) {
  const CheckCase cases[] = {
      {Engine::French, "", true},
      {Engine::French, "maison", true},
      {Engine::French, "\xE9t\xE9", true},
      {Engine::French, "stra\xDF" "e", false},   // ß
      {Engine::French, "NI\xD1O", false},         // Ñ
      {Engine::French, "\xF8re", false},          // ø
      {Engine::French, "\xFF", false},            // ÿ
      {Engine::French, "a b", false},             // a blank
      {Engine::French, "mot2", false},            // a digit
      {Engine::French, "l'eau", false},           // an apostrophe
      {Engine::French, "[x", false},              // 91
      {Engine::French, "x`", false},              // 96
      {Engine::French, "x{", true},               // 123 and up
      {Engine::German, "stra\xDF" "e", true},
      {Engine::German, "NI\xD1O", true},
      {Engine::German, "a b", false},
      {Engine::Spanish, "ni\xF1o", true},
      {Engine::Italian, "\xF8", true},
  };
  ExpectChecks(sh::CheckWord, cases, 1);
  // The last case left the Italian engine bound. The literal below also proves that a real text
  // was shown, which comparing two loaded strings cannot do by itself.
  fakebinding::Bind(sh::FrenchEngineConfig());
  EXPECT_FALSE(sh::CheckWord("\xDF"));
  EXPECT_EQ(TakeBox(), "Cha\xEEne non valide.");
}

// "X" shows the dependence on the engine: refused in French, accepted in Italian and German. "f"
// is refused in French and Spanish, and an empty pronunciation is accepted.
TEST(DialogChecks, PronunciationsByEngine) {
  const CheckCase cases[] = {
      {Engine::French, "", true},
      {Engine::French, "BcJuR", true},
      {Engine::French, "MEZ c", true},
      {Engine::French, "X", false},
      {Engine::French, "f", false},
      {Engine::French, "&A", false},
      {Engine::Italian, "X", true},
      {Engine::German, "X", true},
      {Engine::German, "&[", true},
      {Engine::Spanish, "Y", true},
      {Engine::Spanish, "l", true},
      {Engine::Spanish, "k", true},
      {Engine::Spanish, "1", true},
      {Engine::Spanish, "&", true},
      {Engine::Spanish, "H", false},
      {Engine::Spanish, "f", false},
  };
  // A refused pronunciation shows string 2, where a refused word shows string 1.
  ExpectChecks(sh::CheckPhonemes, cases, 2);
  fakebinding::Bind(sh::FrenchEngineConfig());
  EXPECT_FALSE(sh::CheckPhonemes("X"));
  EXPECT_EQ(TakeBox(), "Phon\xE8me non valide.");
}

// ---- templates and bitmaps ----------------------------------------------------------------------

namespace {

// The result points into the array that t.data() hands out, so the tests keep the DialogTemplates
// object in a named local while they use it.
const VlmrDialogTemplate* Find(const res::DialogTemplates& t, WORD id) {
  for (UINT i = 0; i < t.count(); ++i) {
    if (t.data()[i].id == id) return &t.data()[i];
  }
  return nullptr;
}

// Returns the first control with the id, or null. The examples dialog test uses the null to show
// that a control is left out.
const VlmrDialogControl* FindControl(const VlmrDialogTemplate& t, int id) {
  for (UINT i = 0; i < t.controlCount; ++i) {
    if (t.controls[i].id == id) return &t.controls[i];
  }
  return nullptr;
}

// A set ignores order and repeats, so a label used by several controls counts once. Controls
// without a text are skipped because a std::string cannot be built from null.
std::set<std::string> Texts(const VlmrDialogTemplate& t) {
  std::set<std::string> texts;
  for (UINT i = 0; i < t.controlCount; ++i) {
    if (t.controls[i].text != nullptr) texts.insert(t.controls[i].text);
  }
  return texts;
}

}  // namespace

TEST(DialogTemplates, SevenDialogsOfTheGivenSizesWithTheFrenchTexts) {
  // Ten accented letters, the flag set and Arial; the next test passes six, false and no font to
  // show what each one changes.
  const res::DialogLanguage french{&res::FrenchDialogTexts, 10, true, "Arial"};
  res::DialogTemplates templates(french);
  ASSERT_EQ(templates.count(), 7u);
  struct Size {
    WORD id;
    short cx, cy;
    const char* caption;
  };
  for (const Size& s : {Size{101, 195, 153, "Contr\xF4les avanc\xE9s de Vocantra"},
                        Size{109, 238, 126, "Gestionnaire de prononciation Vocantra"},
                        Size{110, 101, 142, "Liste de mots"},
                        Size{112, 154, 108, "Contr\xF4le g\xE9n\xE9ral de Vocantra"},
                        Size{114, 187, 229, "Exemples (Double-clic pour copier)"},
                        Size{107, 214, 112, "A propos de Vocantra"}}) {
    SCOPED_TRACE(s.id);
    const VlmrDialogTemplate* t = Find(templates, s.id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->cx, s.cx);
    EXPECT_EQ(t->cy, s.cy);
    EXPECT_STREQ(t->caption, s.caption);
    // All the bits have to be present, so the masked style is compared with the full mask; further
    // style bits are allowed.
    EXPECT_EQ(t->style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION | WS_SYSMENU);
    // Only the examples dialog, 114, takes the font of the language.
    EXPECT_STREQ(t->fontName, s.id == 114 ? "Arial" : "MS Sans Serif");
    EXPECT_EQ(t->fontSize, 8);
    // Every control lies within its dialog.
    for (UINT i = 0; i < t->controlCount; ++i) {
      const VlmrDialogControl& c = t->controls[i];
      // Position plus width must not pass the edge: in dialog 110, which is 101 wide, a control at
      // x = 5 may be at most 96 wide.
      EXPECT_LE(c.x + c.cx, t->cx) << c.id;
      EXPECT_LE(c.y + c.cy, t->cy) << c.id;
    }
  }
  // Dialog 144 is the seventh; its size is not compared, only that it exists.
  ASSERT_NE(Find(templates, 144), nullptr);

  // Dereferenced without a check because the loop above ends the test when one of its dialogs is
  // missing.
  const VlmrDialogTemplate& advanced = *Find(templates, 101);
  // Comparing whole sets makes an extra label fail as well as a missing one.
  EXPECT_EQ(Texts(advanced), (std::set<std::string>{"&Vitesse", "Fr\xE9que&nce", "Volu&me", "Lente",
                                                     "Rapide", "Basse", "Haute", "Faible", "Fort", "MPM",
                                                     "&D\xE9" "faut", "&Fermer"}));
  for (int id : {1000, 1001, 1002}) {
    ASSERT_NE(FindControl(advanced, id), nullptr);
    EXPECT_EQ(FindControl(advanced, id)->kind, VlmrControlKind::Trackbar);
    EXPECT_TRUE(FindControl(advanced, id)->style & TBS_AUTOTICKS);
  }
  // Id 1 is IDOK, given here to the default push button, the one that Enter presses.
  EXPECT_EQ(FindControl(advanced, 1)->kind, VlmrControlKind::DefPushButton);

  const VlmrDialogTemplate& pronunciation = *Find(templates, 109);
  for (int id : {2001, 2002, 2019}) {
    EXPECT_EQ(FindControl(pronunciation, id)->kind, VlmrControlKind::Edit);
    EXPECT_TRUE(FindControl(pronunciation, id)->style & ES_AUTOHSCROLL);
  }
  for (int id : {2018, 2024, 1020}) EXPECT_EQ(FindControl(pronunciation, id)->kind, VlmrControlKind::OwnerDrawButton);
  // These buttons are owner-drawn but still carry a text, and the blank at the end of "Mot " is
  // part of it.
  EXPECT_STREQ(FindControl(pronunciation, 2018)->text, "Mot ");
  EXPECT_STREQ(FindControl(pronunciation, 1020)->text, "Phon\xE8mes");
  EXPECT_STREQ(FindControl(pronunciation, 1037)->text, "Liste &de mots...");
  EXPECT_EQ(FindControl(pronunciation, 1)->kind, VlmrControlKind::DefPushButton);

  const VlmrDialogControl& words = *FindControl(*Find(templates, 110), 2000);
  // LBS_NOTIFY makes the list box report selections and double-clicks to its dialog, and LBS_SORT
  // keeps the words in alphabetical order.
  EXPECT_EQ(words.style & (LBS_SORT | LBS_NOTIFY | WS_VSCROLL), LBS_SORT | LBS_NOTIFY | WS_VSCROLL);
  const VlmrDialogTemplate& examples = *Find(templates, 114);
  // Ten letters go with the ids 1060 to 1069. With six, the next test finds 1065 as the last,
  // which is 1060 + 6 - 1. Without LBS_SORT the entries stay in the order they are added.
  for (int id = 1060; id <= 1069; ++id) {
    ASSERT_NE(FindControl(examples, id), nullptr) << id;
    EXPECT_FALSE(FindControl(examples, id)->style & LBS_SORT);
  }
  EXPECT_STREQ(FindControl(*Find(templates, 112), 40004)->text, "&A propos de...");
}

TEST(DialogTemplates, TheExamplesDialogFollowsTheLanguage) {
  // An alphabet of six accented letters, two phoneme lists and the standard font.
  const res::DialogLanguage sixLetters{&res::FrenchDialogTexts, 6, false, nullptr};
  res::DialogTemplates templates(sixLetters);
  const VlmrDialogTemplate& examples = *Find(templates, 114);
  // A null font name falls back to the font that the other dialogs use.
  EXPECT_STREQ(examples.fontName, "MS Sans Serif");
  // 1049 drops out while 1048 and 1051 remain, so the controls that are left keep their ids.
  EXPECT_EQ(FindControl(examples, 1049), nullptr);
  EXPECT_NE(FindControl(examples, 1051), nullptr);
  EXPECT_NE(FindControl(examples, 1048), nullptr);
  EXPECT_NE(FindControl(examples, 1065), nullptr);
  EXPECT_EQ(FindControl(examples, 1066), nullptr);
  // The other dialogs do not change.
  const res::DialogLanguage french{&res::FrenchDialogTexts, 10, true, "Arial"};
  res::DialogTemplates full(french);
  // Compares the number of controls only, for the pronunciation dialog.
  EXPECT_EQ(Find(templates, 109)->controlCount, Find(full, 109)->controlCount);
}

TEST(DialogBitmaps, LogoAndPlayButtonsAreOurPixelRows) {
  // The same bitmaps in two forms, rows of characters and registered resources. Both arrays must
  // have the order of the expected list, since one index reads all three.
  const res::BitmapPixels* pixels = res::DialogBitmapPixels();
  const VlmrBitmapResource* resources = res::DialogBitmaps();
  struct Expected {
    WORD id;
    int width, height;
  };
  const Expected expected[] = {{143, 32, 32}, {200, 43, 21}, {201, 43, 21}};
  for (UINT i = 0; i < res::DIALOG_BITMAP_COUNT; ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(pixels[i].id, expected[i].id);
    EXPECT_EQ(resources[i].id, expected[i].id);
    EXPECT_EQ(resources[i].width, expected[i].width);
    EXPECT_EQ(resources[i].height, expected[i].height);
    // Has to hold before the rows are read: the loop below runs to this height, and the comparison
    // at the end takes 21 rows for granted.
    ASSERT_EQ(pixels[i].height, expected[i].height);
    int ink = 0;
    for (int y = 0; y < pixels[i].height; ++y) {
      // Each row must have one character per pixel, so a row that is too short or too long ends
      // the test.
      ASSERT_EQ(std::strlen(pixels[i].rows[y]), static_cast<size_t>(expected[i].width)) << y;
      for (const char* p = pixels[i].rows[y]; *p != 0; ++p) {
        EXPECT_NE(std::strchr(".#+", *p), nullptr);
        // Counts the "#" pixels, so a bitmap made only of the other two characters fails.
        ink += *p == '#';
      }
    }
    EXPECT_GT(ink, 0);
  }
  // Pressed looks different from up.
  bool differs = false;
  // Indexes 1 and 2 are the bitmaps 200 and 201, each 21 rows high; a single differing row is
  // enough.
  for (int y = 0; y < 21; ++y) differs |= std::strcmp(pixels[1].rows[y], pixels[2].rows[y]) != 0;
  EXPECT_TRUE(differs);
}
