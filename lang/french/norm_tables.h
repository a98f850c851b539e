// The French normaliser's data tables: the vocabulary that rules insert, the spoken names of
// characters, the character classes of the classifier and of the tokeniser, and the words of
// e-mail mode. Text is Windows-1252.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/email_mode.h"

namespace fr {

inline constexpr uint32_t kVocabularyCount = 27;
extern const char* const VocabularyTable[kVocabularyCount];

// The spoken name of each character (empty: not spoken); 0-31 are empty.
extern const std::array<const char*, 256> CharNameTable;

// The classifier reads the shared class words with Roman digits (common::CharClassesWithRoman).

// The tokeniser's class word per character (vlmr::TOKEN_* bits).
extern const std::array<int32_t, 256> TokenCharClasses;

// The words of e-mail mode.
extern const vlmr::EmailWords EmailPhrases;
// Spoken before a forwarded message's header.
extern const char* const EmailForwardedWord;

}  // namespace fr
