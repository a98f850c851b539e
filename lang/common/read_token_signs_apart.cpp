#include "lang/common/read_token_signs_apart.h"

#include <cstring>

#include "pipeline/text_front_end.h"

namespace common {

using vlmr::FrontEndOps;
using vlmr::TextFrontEnd;
using vlmr::TextToken;

int32_t ReadTokenSignsApart(TextFrontEnd& fe, TextToken** out) {
  const int32_t r = vlmr::ReadTokenShared(fe, out);
  TextToken* token = r == 1 && out != nullptr ? *out : nullptr;
  if (token == nullptr) return r;
  // The no-break space (10\xA0000, M.\xA0Dupont) separates as the blank does.
  if (token->delimiter == 0xA0) token->delimiter = ' ';
  if (token->text == nullptr || token->length < 2 || token->isNumber) return r;
  const FrontEndOps* ops = fe.Ops();
  const uint8_t first = static_cast<uint8_t>(token->text[0]);
  if (ops == nullptr || ops->TokenCharClasses == nullptr || first == '\n' ||
      (ops->TokenCharClasses[first] & (vlmr::TOKEN_STARTER | vlmr::TOKEN_SYMBOL)) !=
          (vlmr::TOKEN_STARTER | vlmr::TOKEN_SYMBOL) ||
      std::strchr("#&@`~", first) != nullptr) {
    return r;
  }
  for (uint16_t k = 1; k < token->length; ++k) {
    const uint8_t c = static_cast<uint8_t>(token->text[k]);
    if ((ops->TokenCharClasses[c] & vlmr::TOKEN_SYMBOL) == 0 || (ops->TokenCharClasses[c] & vlmr::TOKEN_STARTER) != 0) {
      return r;
    }
  }
  // As the tokeniser gives back trailing signs: the first becomes the delimiter, the rest and
  // the character that ended the token are read again.
  const int32_t back = token->length - 2 + (token->delimiter != 0 ? 1 : 0);
  for (int32_t k = 0; k < back; ++k) fe.UngetChar();
  token->delimiter = static_cast<uint8_t>(token->text[1]);
  token->length = 1;
  token->text[1] = 0;
  return r;
}

}  // namespace common
