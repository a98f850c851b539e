// The German normaliser's data tables: the vocabulary that rules insert, the spoken names of
// characters, the character classes of the classifier and of the tokeniser, and the words of
// e-mail mode. Text is Windows-1252 with the umlauts written out.
#pragma once

#include <array>
#include <cstdint>

#include "pipeline/email_mode.h"

namespace de {

inline constexpr uint32_t kVocabularyCount = 30;
extern const char* const VocabularyTable[kVocabularyCount];
// The vocabulary word komma, read between a number and its decimals.
inline constexpr uint32_t DECIMAL_WORD = 11;

// The spoken name of each character (empty: not spoken); 0-31 are empty.
extern const std::array<const char*, 256> CharNameTable;

// The classifier's class word per character (vlmr::CHAR_* bits).
extern const std::array<int32_t, 256> LangCharClasses;

// The tokeniser's class word per character (vlmr::TOKEN_* bits).
extern const std::array<int32_t, 256> TokenCharClasses;

// The phrases that announce quoted text in a mail and its end (the Spanish engine speaks them too).
extern const char* const QuoteStartPhrase;
extern const char* const QuoteEndPhrase;

// The words of e-mail mode.
extern const vlmr::EmailWords EmailPhrases;

}  // namespace de
