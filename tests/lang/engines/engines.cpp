#include "engines.h"

#include <stdexcept>

#include "../french/french_texts.h"
#include "../german/german_texts.h"
#include "../italian/italian_texts.h"
#include "../spanish/spanish_texts.h"
#include "lang/french/french_module.h"
#include "lang/french/voices.h"
#include "lang/german/german_module.h"
#include "lang/german/voices.h"
#include "lang/italian/italian_module.h"
#include "lang/italian/voices.h"
#include "lang/spanish/spanish_module.h"
#include "lang/spanish/voices.h"

namespace vlmr::test {

const std::vector<Engine>& Engines() {
  // The female voices are 8 and 9, as the mode table says (the German engine offers the first
  // nine, so voice 8 only); their base pitch: French 194 Hz, German 152, Italian and Spanish 208.
  static const std::vector<Engine> engines = {
      {"fr", &fr::Module, fr::kVoiceCount, 8, fr::test::kParagraph},
      {"de", &de::Module, de::kVoiceCount, 8, de::test::kParagraph},
      {"it", &it::Module, it::kVoiceCount, 8, it::test::kParagraph},
      {"es", &es::Module, es::kVoiceCount, 8, es::test::kParagraph},
  };
  return engines;
}

const Engine& EngineFor(const std::string& code) {
  for (const Engine& e : Engines()) {
    if (code == e.code) return e;
  }
  throw std::invalid_argument("no engine for " + code);
}

}  // namespace vlmr::test
