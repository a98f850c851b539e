// The French character-class tables of the normaliser, in a file of their own: the engines that
// borrow them link nothing else of French.
#include "lang/french/norm_char_classes.h"

#include "lang/french/norm_tables.h"

namespace fr {

constinit const std::array<int32_t, 256> LangCharClasses = MakeLangCharClasses(true);
// The ordinal indicators are letters, and so are the superscript two and three of the square and
// cubic units (m², cm³), which stay in one word with them.
constinit const std::array<int32_t, 256> TokenCharClasses = MakeTokenCharClasses("\x8C\x9C\xAA\xBA\xB2\xB3");

}  // namespace fr
