// The table of engines that the shared tests run over.
#include <gtest/gtest.h>

#include "engines.h"

namespace vlmr::test {
namespace {

TEST(Engines, EveryLanguageHasItsModuleVoicesAndParagraph) {
  ASSERT_EQ(Engines().size(), EngineCodes().size());
  for (const std::string& code : EngineCodes()) {
    const Engine& e = EngineFor(code);
    EXPECT_EQ(code, e.code);
    EXPECT_GE(e.voiceCount, 9);
    EXPECT_LT(e.femaleVoice, e.voiceCount);
    EXPECT_GT(std::string(e.paragraph).size(), 600u);
  }
  EXPECT_THROW(EngineFor("en"), std::invalid_argument);
}

}  // namespace
}  // namespace vlmr::test
