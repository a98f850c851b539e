/*
 * Copies the token's digits into a terminated buffer, has them spelled in the right gender and
 * stores the words as the token's reading. Speller failure makes the rule fail with 0, while
 * failure to store the reading gives -1.
 */
#include "lang/common/read_count.h"

#include <cstring>

#include "pipeline/norm_lexicon.h"
#include "pipeline/reading_actions.h"

namespace common {

namespace {

constexpr uint16_t kMaxCountChars = 7;

bool Feminine(const vlmr::TextFrontEnd& fe, const vlmr::TextToken* token, int32_t feminine) {
  if (vlmr::HasClass(feminine, &token->classes)) return true;
  const vlmr::TextToken* t = token->next;
  // The token list is circular through fe.head, so the search for a feminine word stops there as
  // well as at the lookahead limit.
  for (int32_t k = 0; k < vlmr::FEMININE_LOOKAHEAD && t != nullptr && t != &fe.head; ++k, t = t->next) {
    if (vlmr::HasClass(feminine, &t->classes)) return true;
  }
  return false;
}

}  // namespace

int32_t ReadCount(vlmr::TextFrontEnd& fe, const vlmr::NormRuleOps& rules, vlmr::TextToken* token,
               uint32_t listId) {
  if (token == nullptr || token == &fe.head) return fe.RecordError(kErrorNoToken);
  if (token->text == nullptr || token->length == 0) return 0;
  // This limit also protects the copy below: digits holds seven characters and the closing zero.
  if (token->length > kMaxCountChars) {
    return vlmr::SpellOutAction(fe, rules, token, listId, false) ? 1 : 0;
  }
  char digits[kMaxCountChars + 1];
  std::memcpy(digits, token->text, token->length);
  digits[token->length] = 0;
  const int32_t variant =
      Feminine(fe, token, rules.classes.feminine) ? vlmr::NUMBER_FEMININE : vlmr::NUMBER_MASCULINE;
  char words[vlmr::NUMBER_WORDS_SIZE];
  if (vlmr::SpellNumber(fe, digits, words, sizeof words, 4, variant) < 0) return 0;
  return vlmr::SetTokenReading(fe, token, words, listId) ? 1 : -1;
}

}  // namespace common
