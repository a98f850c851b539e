// Placeholder until the dictionary generator lands.
#include "lang/german/dictionaries.h"

namespace de {

const GermanDictionaries& BuiltInDictionaries() {
  static const GermanDictionaries kEmpty{};
  return kEmpty;
}

}  // namespace de
