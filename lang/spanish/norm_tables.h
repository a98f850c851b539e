// The Spanish normaliser's data tables: the vocabulary that rules insert, the spoken names of
// characters, the classifier's character classes and the words of e-mail mode. Text is
// Windows-1252. The tokeniser reads the shared classes (common::TokenClassesSuperscriptsApart).
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/email_mode.h"

namespace es {

inline constexpr uint32_t kVocabularyCount = 27;
// The vocabulary word numero (the rules read No. as it).
inline constexpr uint32_t NUMBER_WORD = 26;
extern const char* const VocabularyTable[kVocabularyCount];

// The spoken name of each character (empty: not spoken); 0-31 are empty.
extern const std::array<const char*, 256> CharNameTable;

// The classifier's class word per character (vlmr::CHAR_* bits): the French table, with the
// ordinal signs, the degree sign, the vulgar fractions and the inverted question mark as signs.
extern const std::array<int32_t, 256> LangCharClasses;

// The words of e-mail mode.
extern const vlmr::EmailWords EmailPhrases;
// Spoken before a forwarded message's header.
extern const char* const EmailForwardedWord;

}  // namespace es
