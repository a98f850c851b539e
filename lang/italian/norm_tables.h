// The Italian normaliser's data tables: the vocabulary that rules insert, the spoken names of
// characters, the character classes of the tokeniser, and the words of
// e-mail mode. Text is Windows-1252.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/email_mode.h"

namespace it {

inline constexpr uint32_t kVocabularyCount = 29;
extern const char* const VocabularyTable[kVocabularyCount];

// The spoken name of each character (empty: not spoken); 0-31 are empty.
extern const std::array<const char*, 256> CharNameTable;

// The classifier and the tokeniser read shared class words (common::CharClassesWithRoman,
// common::TokenClassesSuperscriptsApart).

// The words of e-mail mode.
extern const vlmr::EmailWords EmailPhrases;
// Spoken before a forwarded message's header.
extern const char* const EmailForwardedWord;

}  // namespace it
