// The French tokeniser's character classes.
#include "lang/common/char_class_builders.h"
#include "lang/french/norm_tables.h"

namespace fr {

// The ordinal indicators are letters, and so are the superscript two and three of the square and
// cubic units (m², cm³), which stay in one word with them.
constinit const std::array<int32_t, 256> TokenCharClasses = common::MakeTokenCharClasses("\x8C\x9C\xAA\xBA\xB2\xB3");

}  // namespace fr
