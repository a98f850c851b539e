// The shared tokeniser with two changes that every engine's normaliser reads: the no-break space
// is a blank, and a sign that starts a token of its own (currency, percent, degree) keeps the
// punctuation after it apart ("10 \x80.", "(5 %)", "5 \x80\x85"): the first sign after it becomes
// its delimiter and the rest is read again, as after a word or a number.
#pragma once

#include <cstdint>

#include "pipeline/text_front_end.h"
#include "pipeline/tokens.h"

namespace common {

int32_t ReadTokenSignsApart(vlmr::TextFrontEnd& fe, vlmr::TextToken** out);

}  // namespace common
