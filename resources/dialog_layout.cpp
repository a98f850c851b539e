// The layout of the engines' dialogs, shared by every language, and the bitmaps they draw.
#include "resources/dialog_layout.h"

#include <array>
#include <type_traits>

namespace vlmr::resources {

namespace {

using K = VlmrControlKind;
using T = DialogText;

// Turns constant tables into the dialog templates and bitmaps that the platform layer receives.
// The DialogTemplates constructor takes each kDialogs row, gathers the matching kLayout rows,
// drops those the language lacks, and swaps text keys for strings from the language's table.
// Strings are passed on as pointers, not copied, and the control arrays belong to the
// DialogTemplates object. The bitmaps take a separate path: both accessors read one static object,
// filled on first use.
constexpr int kNoText = -1;

// One control of one dialog. The dialog field must equal a DialogRow id, or the constructor passes
// the row over and the control appears nowhere.
struct LayoutRow {
  WORD dialog;
  K kind;
  // Labels and group boxes that need no handle share -1, so it cannot identify a control. The word
  // list's close button has 2, where the other dialogs' closing buttons have 1.
  int id;
  DWORD style;
  int text;  // a DialogText, or kNoText
  // Place within the dialog, then size. The speed slider starts at 42 and is 110 wide, so it ends
  // at 152, just short of the label at 154.
  short x, y, cx, cy;
};

// DialogText is a scoped enum over an unsigned type, so it neither converts by itself nor holds
// -1. Going through int lets one field carry either a key or kNoText.
constexpr int Txt(T t) { return static_cast<int>(t); }

// Reachable with the Tab key. The play buttons of the pronunciation manager have style 0 instead,
// so Tab skips them.
constexpr DWORD kTab = WS_TABSTOP;
// ES_AUTOHSCROLL lets the user type past the visible width of the field. The speed value (1006)
// spells out its own style, as it is read-only and no tab stop.
constexpr DWORD kEntry = WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
constexpr DWORD kSlider = WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS;
// LBS_NOTIFY makes the list report clicks and double clicks to its dialog. The word list adds
// LBS_SORT; the example lists stay in the order they are filled.
constexpr DWORD kExampleList = WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
// The same without a scroll bar, for boxes of only 14 x 14 units.
constexpr DWORD kLetterList = WS_TABSTOP | WS_BORDER | LBS_NOTIFY;

// Each dialog's rows in tab order. Sizes are in dialog units.
constexpr LayoutRow kLayout[] = {
    // Advanced controls, 195 x 153.
    {IDD_ADVANCED, K::GroupBox, -1, 0, Txt(T::AdvancedSpeedGroup), 7, 4, 181, 44},
    {IDD_ADVANCED, K::Static, -1, SS_LEFT, Txt(T::AdvancedSlow), 13, 17, 28, 8},
    {IDD_ADVANCED, K::Trackbar, 1000, kSlider, kNoText, 42, 14, 110, 15},
    {IDD_ADVANCED, K::Static, -1, SS_LEFT, Txt(T::AdvancedFast), 154, 17, 30, 8},
    {IDD_ADVANCED, K::Edit, 1006, WS_BORDER | ES_LEFT | ES_READONLY, kNoText, 78, 31, 26, 12},
    {IDD_ADVANCED, K::Static, -1, SS_LEFT, Txt(T::AdvancedWpm), 107, 33, 30, 8},
    {IDD_ADVANCED, K::GroupBox, -1, 0, Txt(T::AdvancedPitchGroup), 7, 52, 181, 30},
    {IDD_ADVANCED, K::Static, -1, SS_LEFT, Txt(T::AdvancedLow), 13, 65, 28, 8},
    {IDD_ADVANCED, K::Trackbar, 1001, kSlider, kNoText, 42, 62, 110, 15},
    {IDD_ADVANCED, K::Static, -1, SS_LEFT, Txt(T::AdvancedHigh), 154, 65, 30, 8},
    {IDD_ADVANCED, K::GroupBox, -1, 0, Txt(T::AdvancedVolumeGroup), 7, 86, 181, 30},
    {IDD_ADVANCED, K::Static, -1, SS_LEFT, Txt(T::AdvancedQuiet), 13, 99, 28, 8},
    {IDD_ADVANCED, K::Trackbar, 1002, kSlider, kNoText, 42, 96, 110, 15},
    {IDD_ADVANCED, K::Static, -1, SS_LEFT, Txt(T::AdvancedLoud), 154, 99, 30, 8},
    {IDD_ADVANCED, K::PushButton, 1009, kTab, Txt(T::AdvancedDefault), 40, 130, 50, 14},
    {IDD_ADVANCED, K::DefPushButton, 1, kTab, Txt(T::AdvancedClose), 105, 130, 50, 14},
    // About, 214 x 112.
    {IDD_ABOUT, K::OwnerDrawButton, 1071, kTab, kNoText, 10, 10, 22, 20},
    {IDD_ABOUT, K::Static, -1, SS_LEFT, Txt(T::AboutProduct), 44, 10, 162, 8},
    {IDD_ABOUT, K::Static, -1, SS_LEFT, Txt(T::AboutMaker), 44, 22, 162, 8},
    {IDD_ABOUT, K::Static, -1, SS_LEFT, Txt(T::AboutDescription), 44, 38, 162, 40},
    {IDD_ABOUT, K::DefPushButton, 1, kTab, Txt(T::AboutOk), 82, 90, 50, 14},
    // Credits box, 170 x 72.
    {IDD_CREDITS, K::Static, -1, SS_LEFT, Txt(T::CreditsText), 10, 10, 150, 32},
    {IDD_CREDITS, K::DefPushButton, 1, kTab, Txt(T::CreditsOk), 60, 50, 50, 14},
    // Pronunciation manager, 238 x 126.
    {IDD_PRONUNCIATION, K::Static, -1, SS_LEFT, Txt(T::PronunciationWordLabel), 14, 18, 54, 8},
    {IDD_PRONUNCIATION, K::Edit, 2001, kEntry, kNoText, 70, 16, 68, 12},
    {IDD_PRONUNCIATION, K::OwnerDrawButton, 2018, 0, Txt(T::PronunciationPlayWord), 142, 15, 29, 13},
    {IDD_PRONUNCIATION, K::Static, -1, SS_LEFT, Txt(T::PronunciationSoundsLikeLabel), 14, 40, 54, 8},
    {IDD_PRONUNCIATION, K::Edit, 2002, kEntry, kNoText, 70, 38, 68, 12},
    {IDD_PRONUNCIATION, K::OwnerDrawButton, 2024, 0, Txt(T::PronunciationPlaySoundsLike), 142, 37, 29, 13},
    {IDD_PRONUNCIATION, K::Static, -1, SS_LEFT, Txt(T::PronunciationPhonemesLabel), 14, 62, 54, 8},
    {IDD_PRONUNCIATION, K::Edit, 2019, kEntry, kNoText, 70, 60, 68, 12},
    {IDD_PRONUNCIATION, K::OwnerDrawButton, 1020, 0, Txt(T::PronunciationPlayPhonemes), 142, 59, 29, 13},
    {IDD_PRONUNCIATION, K::GroupBox, 1052, 0, Txt(T::PronunciationGroup), 7, 4, 171, 80},
    {IDD_PRONUNCIATION, K::PushButton, 1040, kTab, Txt(T::PronunciationExamples), 184, 6, 48, 14},
    {IDD_PRONUNCIATION, K::PushButton, 2005, kTab, Txt(T::PronunciationClear), 184, 24, 48, 14},
    {IDD_PRONUNCIATION, K::PushButton, 2015, kTab, Txt(T::PronunciationAdd), 184, 42, 48, 14},
    {IDD_PRONUNCIATION, K::PushButton, 1037, kTab, Txt(T::PronunciationWordList), 184, 60, 48, 14},
    {IDD_PRONUNCIATION, K::PushButton, 1047, kTab, Txt(T::PronunciationHelp), 184, 78, 48, 14},
    {IDD_PRONUNCIATION, K::DefPushButton, 1, kTab, Txt(T::PronunciationClose), 184, 104, 48, 14},
    // Word list, 101 x 142.
    {IDD_WORD_LIST, K::Static, -1, SS_LEFT, Txt(T::WordListLabel), 7, 5, 60, 8},
    {IDD_WORD_LIST, K::ListBox, 2000, kExampleList | LBS_SORT, kNoText, 7, 15, 87, 100},
    {IDD_WORD_LIST, K::PushButton, 2016, kTab, Txt(T::WordListDelete), 7, 121, 42, 14},
    {IDD_WORD_LIST, K::PushButton, 2, kTab, Txt(T::WordListClose), 52, 121, 42, 14},
    // General controls, 154 x 108.
    {IDD_GENERAL, K::Static, -1, SS_LEFT, Txt(T::GeneralVoiceLabel), 7, 6, 140, 8},
    {IDD_GENERAL, K::Static, 1059, SS_LEFT, kNoText, 7, 16, 140, 8},
    {IDD_GENERAL, K::PushButton, 40001, kTab, Txt(T::GeneralPronunciation), 27, 30, 100, 14},
    {IDD_GENERAL, K::PushButton, 1045, kTab, Txt(T::GeneralAdvanced), 27, 48, 100, 14},
    {IDD_GENERAL, K::PushButton, 40004, kTab, Txt(T::GeneralAbout), 27, 66, 100, 14},
    {IDD_GENERAL, K::DefPushButton, 1, kTab, Txt(T::GeneralClose), 52, 87, 50, 14},
    // Examples, 187 x 229.
    {IDD_EXAMPLES, K::GroupBox, -1, 0, Txt(T::ExamplesLettersGroup), 5, 4, 177, 150},
    {IDD_EXAMPLES, K::ListBox, 1051, kExampleList, kNoText, 10, 15, 54, 134},
    {IDD_EXAMPLES, K::ListBox, 1048, kExampleList, kNoText, 68, 15, 54, 134},
    {IDD_EXAMPLES, K::ListBox, 1049, kExampleList, kNoText, 126, 15, 52, 134},
    {IDD_EXAMPLES, K::GroupBox, -1, 0, Txt(T::ExamplesAccentsGroup), 5, 158, 177, 44},
    {IDD_EXAMPLES, K::ListBox, 1060, kLetterList, kNoText, 10, 172, 14, 14},
    {IDD_EXAMPLES, K::ListBox, 1061, kLetterList, kNoText, 27, 172, 14, 14},
    {IDD_EXAMPLES, K::ListBox, 1062, kLetterList, kNoText, 44, 172, 14, 14},
    {IDD_EXAMPLES, K::ListBox, 1063, kLetterList, kNoText, 61, 172, 14, 14},
    {IDD_EXAMPLES, K::ListBox, 1064, kLetterList, kNoText, 78, 172, 14, 14},
    {IDD_EXAMPLES, K::ListBox, 1065, kLetterList, kNoText, 95, 172, 14, 14},
    {IDD_EXAMPLES, K::ListBox, 1066, kLetterList, kNoText, 112, 172, 14, 14},
    {IDD_EXAMPLES, K::ListBox, 1067, kLetterList, kNoText, 129, 172, 14, 14},
    {IDD_EXAMPLES, K::ListBox, 1068, kLetterList, kNoText, 146, 172, 14, 14},
    {IDD_EXAMPLES, K::ListBox, 1069, kLetterList, kNoText, 163, 172, 14, 14},
    {IDD_EXAMPLES, K::DefPushButton, 1, kTab, Txt(T::ExamplesClose), 68, 208, 50, 14},
};

// The frame of one dialog; its controls are found by comparing id with LayoutRow::dialog. The
// caption is a DialogText key and goes through TextOf like any control text.
struct DialogRow {
  WORD id;
  int caption;
  short cx, cy;
  DWORD style;
};

// WS_VISIBLE shows the dialog as soon as it is created; the credits box leaves it out and adds
// DS_MODALFRAME. DS_SETFONT announces that the template names a font, which the constructor
// supplies.
constexpr DWORD kModeless = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT;
// A row's position here is its index in templates_ and controls_. The order is not numeric (144
// comes third), so find a template by its id. A surplus row fails to compile, but a missing one
// would leave a zeroed entry at the end.
constexpr DialogRow kDialogs[DIALOG_TEMPLATE_COUNT] = {
    {IDD_ADVANCED, Txt(T::AdvancedCaption), 195, 153, kModeless},
    {IDD_ABOUT, Txt(T::AboutCaption), 214, 112, kModeless},
    {IDD_CREDITS, Txt(T::CreditsCaption), 170, 72,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME},
    {IDD_PRONUNCIATION, Txt(T::PronunciationCaption), 238, 126, kModeless},
    {IDD_WORD_LIST, Txt(T::WordListCaption), 101, 142, kModeless},
    {IDD_GENERAL, Txt(T::GeneralCaption), 154, 108, kModeless},
    {IDD_EXAMPLES, Txt(T::ExamplesCaption), 187, 229, kModeless},
};

constexpr const char* kDialogFont = "MS Sans Serif";

// Whether the language's examples dialog carries the control.
bool LanguageHas(const DialogLanguage& language, const LayoutRow& row) {
  // Languages differ only in the examples dialog; rows of the other dialogs are kept
  // unconditionally.
  if (row.dialog != IDD_EXAMPLES) return true;
  // Places are fixed, so without this list the third column stays empty and the other two do not
  // widen.
  if (row.id == IDC_OTHER_EXAMPLES) return language.thirdPhonemeList;
  // The ten ids 1060 to 1069 are kept from the left: with letterLists 4, 1060 to 1063 stay and
  // 1064 to 1069 go. Zero drops them all, ten keeps them all.
  if (row.id >= IDC_FIRST_LETTER_LIST && row.id < IDC_FIRST_LETTER_LIST + MAX_LETTER_LISTS) {
    return row.id < IDC_FIRST_LETTER_LIST + language.letterLists;
  }
  return true;
}

// Returns the table's own pointer, so the string lives as long as the table does. Used for control
// texts and dialog captions alike.
const char* TextOf(const DialogLanguage& language, int key) {
  // kNoText must be caught before the cast below: -1 as size_t would be a huge index, and
  // operator[] does not check its range.
  if (key == kNoText || language.texts == nullptr) return nullptr;
  return (*language.texts)[static_cast<size_t>(key)];
}

// ---- bitmaps ------------------------------------------------------------------------------------

// The logo: a speaker sending out sound waves, 32 x 32.
constexpr const char* kLogoRows[] = {
    "................................",
    "................................",
    "........................+.......",
    "...................+.....+......",
    "...........##.......+.....+.....",
    "..........###........+.....+....",
    ".........####.........+.....+...",
    "........#####....+.....+.....+..",
    ".......######.....+....+.....+..",
    "......#######......+....+.....+.",
    "######.######......+....+.....+.",
    "#....#.######.......+....+....+.",
    "#....#.######.......+....+....+.",
    "#....#.######.......+....+....+.",
    "#....#.######.......+....+....+.",
    "#....#.######.......+....+....+.",
    "#....#.######.......+....+....+.",
    "#....#.######.......+....+....+.",
    "#....#.######.......+....+....+.",
    "#....#.######.......+....+....+.",
    "######.######......+....+.....+.",
    "......#######......+....+.....+.",
    ".......######.....+....+.....+..",
    "........#####....+.....+.....+..",
    ".........####.........+.....+...",
    "..........###........+.....+....",
    "...........##.......+.....+.....",
    "...................+.....+......",
    "........................+.......",
    "................................",
    "################################",
    "................................",
};

// The play button, 43 x 21: a raised frame around a triangle pointing right; pressed, the frame
// is sunken and the triangle one pixel lower and further right.
template <bool Pressed>
struct PlayButton {
  static constexpr int kWidth = 43;
  static constexpr int kHeight = 21;
  // One column more than the width, for the terminating zero.
  std::array<std::array<char, kWidth + 1>, kHeight> rows{};
  // Still null after this constructor. Bitmaps fills it in once the rows are at their final
  // address, because a copied button would keep pointing into the original.
  std::array<const char*, kHeight> pointers{};

  constexpr PlayButton() {
    const int shift = Pressed ? 1 : 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        char c = '.';
        const bool topLeft = x == 0 || y == 0;
        const bool bottomRight = x == kWidth - 1 || y == kHeight - 1;
        if (topLeft) c = Pressed ? '#' : '+';
        // Tested after the top left edge, so it wins the two corners both share, (42, 0) and (0,
        // 20). Light above and ink below look raised; swapped, they look sunken.
        if (bottomRight) c = Pressed ? '+' : '#';
        // The triangle: from column 16 to 27, rows 4 to 16 (before the shift).
        const int tx = x - shift - 16;
        const int ty = y - shift - 4;
        // Frame pixels are left out, so the triangle can never overwrite the border.
        if (!topLeft && !bottomRight && tx >= 0 && ty >= 0 && ty <= 12) {
          // Grows from 0 at the top row to 6 in the middle and falls back to 0 at row 12.
          const int half = ty <= 6 ? ty : 12 - ty;
          // Each row is 2 * half + 1 pixels wide: one pixel at ty 0, thirteen at ty 6. Unpressed,
          // the tip therefore reaches column 28; pressed, column 29.
          if (tx <= 2 * half) c = '#';
        }
        rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
      }
      rows[static_cast<size_t>(y)][kWidth] = 0;
    }
  }
};

// Holds the drawn buttons together with the tables that describe them. The tables point into the
// members up and pressed, so a copy would refer to the original; the one instance is handed out by
// reference.
struct Bitmaps {
  PlayButton<false> up;
  PlayButton<true> pressed;
  BitmapPixels pixels[DIALOG_BITMAP_COUNT];
  VlmrBitmapResource resources[DIALOG_BITMAP_COUNT];

  Bitmaps() {
    // One loop serves both buttons, as their height is the same. It must come before anyone reads
    // the pixel tables, which carry only the address of these pointer arrays.
    for (int y = 0; y < PlayButton<false>::kHeight; ++y) {
      up.pointers[static_cast<size_t>(y)] = up.rows[static_cast<size_t>(y)].data();
      pressed.pointers[static_cast<size_t>(y)] = pressed.rows[static_cast<size_t>(y)].data();
    }
    // The height is counted from the table, but the width is a literal: a wider logo needs the 32
    // changed as well.
    pixels[0] = BitmapPixels{IDB_LOGO, 32, static_cast<int>(std::size(kLogoRows)), kLogoRows};
    pixels[1] = BitmapPixels{IDB_PLAY, PlayButton<false>::kWidth, PlayButton<false>::kHeight,
                             up.pointers.data()};
    pixels[2] = BitmapPixels{IDB_PLAY_PRESSED, PlayButton<true>::kWidth,
                             PlayButton<true>::kHeight, pressed.pointers.data()};
    // Copies number and size only, and keeps the index, so resources[i] and pixels[i] describe the
    // same bitmap.
    for (UINT i = 0; i < DIALOG_BITMAP_COUNT; ++i) {
      resources[i] = VlmrBitmapResource{pixels[i].id, pixels[i].width, pixels[i].height};
    }
  }
};

// Held by value: the engine library can be unloaded, and nothing of it may outlive it.
const Bitmaps& TheBitmaps() {
  // A destructor with work to do would be registered to run at process exit, when the library's
  // code may already be gone. This is why the members are fixed arrays and not vectors.
  static_assert(std::is_trivially_destructible_v<Bitmaps>);
  // Built on the first call, which the language makes safe across threads; later calls return the
  // same object, so the pointers given out stay valid while the library is loaded.
  static const Bitmaps bitmaps;
  return bitmaps;
}

}  // namespace

// Rows are appended in table order, which keeps the tab order even when some are dropped. The
// language struct itself is not kept, only the pointers to its strings and font name.
DialogTemplates::DialogTemplates(const DialogLanguage& language) {
  for (UINT d = 0; d < DIALOG_TEMPLATE_COUNT; ++d) {
    const DialogRow& dialog = kDialogs[d];
    for (const LayoutRow& row : kLayout) {
      // Scans the whole layout for each dialog, so the rows of one dialog need not be adjacent;
      // only their relative order counts.
      if (row.dialog != dialog.id || !LanguageHas(language, row)) continue;
      controls_[d].push_back(VlmrDialogControl{row.kind, row.id, row.style, TextOf(language, row.text),
                                               row.x, row.y, row.cx, row.cy});
    }
    // Only the examples dialog can have a font of its own; a null examplesFont falls back to the
    // common one.
    const char* font = dialog.id == IDD_EXAMPLES && language.examplesFont != nullptr
                           ? language.examplesFont
                           : kDialogFont;
    // Taken after the last push_back, since a growing vector moves its elements and would leave
    // data() dangling. Nothing may be added to controls_ afterwards.
    templates_[d] = VlmrDialogTemplate{dialog.id, TextOf(language, dialog.caption), font, 8,
                                       dialog.cx, dialog.cy, dialog.style, 0,
                                       controls_[d].data(),
                                       static_cast<UINT>(controls_[d].size())};
  }
}

// Entries are the logo, the play button and the pressed play button, in static storage that the
// caller must not free.
const BitmapPixels* DialogBitmapPixels() { return TheBitmaps().pixels; }

const VlmrBitmapResource* DialogBitmaps() { return TheBitmaps().resources; }

}  // namespace vlmr::resources
