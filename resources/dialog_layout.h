// The engines' dialogs as templates: one layout table shared by every language (dialogs,
// controls, ids, kinds, styles and places), filled with one language's texts. Also the bitmaps
// the dialogs draw: the logo and the play button, up and pressed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialogs.h"
#include "resources/dialog_texts.h"

namespace vlmr::resources {

// Dialog resource numbers.
inline constexpr WORD IDD_ADVANCED = 101;
inline constexpr WORD IDD_ABOUT = 107;
inline constexpr WORD IDD_PRONUNCIATION = 109;
inline constexpr WORD IDD_WORD_LIST = 110;
inline constexpr WORD IDD_GENERAL = 112;
inline constexpr WORD IDD_EXAMPLES = 114;
inline constexpr WORD IDD_CREDITS = 144;
inline constexpr UINT DIALOG_TEMPLATE_COUNT = 7;

// Bitmap resource numbers.
inline constexpr WORD IDB_LOGO = 143;
inline constexpr WORD IDB_PLAY = 200;
inline constexpr WORD IDB_PLAY_PRESSED = 201;

// Control ids. Advanced controls.
inline constexpr int IDC_SPEED = 1000;
inline constexpr int IDC_PITCH = 1001;
inline constexpr int IDC_VOLUME = 1002;
inline constexpr int IDC_SPEED_VALUE = 1006;
inline constexpr int IDC_DEFAULTS = 1009;
// About.
inline constexpr int IDC_LOGO = 1071;
// Pronunciation manager.
inline constexpr int IDC_WORD = 2001;
inline constexpr int IDC_SOUNDS_LIKE = 2002;
inline constexpr int IDC_PHONEMES = 2019;
inline constexpr int IDC_PLAY_WORD = 2018;
inline constexpr int IDC_PLAY_SOUNDS_LIKE = 2024;
inline constexpr int IDC_PLAY_PHONEMES = 1020;
inline constexpr int IDC_PRONUNCIATION_GROUP = 1052;
inline constexpr int IDC_EXAMPLES = 1040;
inline constexpr int IDC_CLEAR = 2005;
inline constexpr int IDC_ADD = 2015;
inline constexpr int IDC_WORD_LIST = 1037;
inline constexpr int IDC_HELP = 1047;
// Word list.
inline constexpr int IDC_WORDS = 2000;
inline constexpr int IDC_DELETE = 2016;
// General controls.
inline constexpr int IDC_OPEN_PRONUNCIATION = 40001;
inline constexpr int IDC_OPEN_ADVANCED = 1045;
inline constexpr int IDC_OPEN_ABOUT = 40004;
inline constexpr int IDC_VOICE_NAME = 1059;
// Examples: the phoneme lists and the first of the letter lists (one per accented letter).
inline constexpr int IDC_VOWEL_EXAMPLES = 1051;
inline constexpr int IDC_CONSONANT_EXAMPLES = 1048;
inline constexpr int IDC_OTHER_EXAMPLES = 1049;
inline constexpr int IDC_FIRST_LETTER_LIST = 1060;
inline constexpr int MAX_LETTER_LISTS = 10;

// What the dialogs of one language need besides the layout.
struct DialogLanguage {
  const DialogTextTable* texts;
  int letterLists;              // accented-letter lists of the examples dialog (1060 on)
  bool thirdPhonemeList;        // the examples dialog has list 1049
  const char* examplesFont;     // font of the examples dialog
};

// The seven templates of one language, built from the layout table.
class DialogTemplates {
 public:
  explicit DialogTemplates(const DialogLanguage& language);
  DialogTemplates(const DialogTemplates&) = delete;
  DialogTemplates& operator=(const DialogTemplates&) = delete;
  const VlmrDialogTemplate* data() const { return templates_; }
  UINT count() const { return DIALOG_TEMPLATE_COUNT; }

 private:
  std::vector<VlmrDialogControl> controls_[DIALOG_TEMPLATE_COUNT];
  VlmrDialogTemplate templates_[DIALOG_TEMPLATE_COUNT];
};

// The bitmaps: pixel rows of our own ('#' ink, '+' light, '.' background); the platform learns
// only their sizes.
struct BitmapPixels {
  WORD id;
  int width;
  int height;
  const char* const* rows;
};
const BitmapPixels* DialogBitmapPixels();  // DIALOG_BITMAP_COUNT entries
inline constexpr UINT DIALOG_BITMAP_COUNT = 3;
const VlmrBitmapResource* DialogBitmaps();  // the same, as resources

}  // namespace vlmr::resources
