// The texts of the engines' dialogs, one table per language (Windows-1252 bytes). Every dialog
// has the same controls in every language; the dialog layout places each text by its key, so a
// label or group box without a control id is found as surely as a button.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vlmr::resources {

enum class DialogText : uint16_t {
  // Advanced controls (101).
  AdvancedCaption,
  AdvancedSpeedGroup,
  AdvancedPitchGroup,
  AdvancedVolumeGroup,
  AdvancedSlow,
  AdvancedFast,
  AdvancedLow,
  AdvancedHigh,
  AdvancedQuiet,
  AdvancedLoud,
  AdvancedWpm,
  AdvancedDefault,
  AdvancedClose,
  // About (107).
  AboutCaption,
  AboutProduct,  // the product with its build number
  AboutMaker,
  AboutDescription,  // one sentence: what the product is
  AboutOk,
  // Credits box (144).
  CreditsCaption,
  CreditsText,  // the product and its maker; names no person
  CreditsOk,
  // Pronunciation manager (109).
  PronunciationCaption,
  PronunciationWordLabel,
  PronunciationSoundsLikeLabel,
  PronunciationPhonemesLabel,
  PronunciationPlayWord,
  PronunciationPlaySoundsLike,
  PronunciationPlayPhonemes,
  PronunciationGroup,
  PronunciationExamples,
  PronunciationClear,
  PronunciationAdd,
  PronunciationWordList,
  PronunciationHelp,
  PronunciationClose,
  // Word list (110).
  WordListCaption,
  WordListLabel,
  WordListDelete,
  WordListClose,
  // General controls (112).
  GeneralCaption,
  GeneralPronunciation,
  GeneralAdvanced,
  GeneralAbout,
  GeneralClose,
  GeneralVoiceLabel,
  // Examples (114).
  ExamplesCaption,
  ExamplesLettersGroup,
  ExamplesAccentsGroup,
  ExamplesClose,
  Count
};

inline constexpr size_t DIALOG_TEXT_COUNT = static_cast<size_t>(DialogText::Count);

using DialogTextTable = std::array<const char*, DIALOG_TEXT_COUNT>;

// The dialog resource number a text belongs to (accelerators are unique within one dialog).
constexpr uint16_t DialogOfText(DialogText t) {
  const auto i = static_cast<uint16_t>(t);
  if (i < static_cast<uint16_t>(DialogText::AboutCaption)) return 101;
  if (i < static_cast<uint16_t>(DialogText::CreditsCaption)) return 107;
  if (i < static_cast<uint16_t>(DialogText::PronunciationCaption)) return 144;
  if (i < static_cast<uint16_t>(DialogText::WordListCaption)) return 109;
  if (i < static_cast<uint16_t>(DialogText::GeneralCaption)) return 110;
  if (i < static_cast<uint16_t>(DialogText::ExamplesCaption)) return 112;
  return 114;
}

// Indexed by DialogText.
extern const DialogTextTable FrenchDialogTexts;
extern const DialogTextTable GermanDialogTexts;
extern const DialogTextTable ItalianDialogTexts;
extern const DialogTextTable SpanishDialogTexts;

}  // namespace vlmr::resources
