// French readings that depend on the exception dictionary and the junctions: spelled letters by
// their names, the number word huit and its liaisons, and emphasis on a word that the
// morphology looks up again after taking off its ending.
#include <gtest/gtest.h>

#include <string>

#include "lang/french/french_module.h"
#include "pipeline/engine_context.h"
#include "support/pipeline_runner.h"
#include "word_stage_fixture.h"

namespace fr {
namespace {

using vlmr::NodeKind;
using vlmr::SegmentNode;
using vlmr::test::RunResult;
using vlmr::test::TestEngine;

bool HoldProsody(vlmr::EngineContext&) { return false; }

// The French engine with stage 3 held, so that what stage 2 hands on stays in the stage-3 span.
const vlmr::LanguageModule& WordsOnly() {
  static const vlmr::LanguageModule m = [] {
    vlmr::LanguageModule x = Module();
    x.RunProsodyStage = HoldProsody;
    return x;
  }();
  return m;
}

// Word boundaries and phonemes handed on by stage 2, a stressed phoneme followed by its level.
std::string Phonemes(const std::string& text) {
  TestEngine engine(WordsOnly(), 11025);
  EXPECT_EQ(engine.Feed(text), static_cast<int>(text.size()));
  const RunResult run = engine.RunToEnd(20000, true);
  EXPECT_TRUE(run.finished) << text;
  std::string out;
  const vlmr::StageCursor& s3 = engine.ctx().Cursor(vlmr::STAGE_3);
  for (const SegmentNode* n = s3.first; n != nullptr; n = n == s3.last ? nullptr : n->next) {
    if (n->Kind() != NodeKind::Phonetic) continue;
    const uint8_t c = n->symbol;
    if (!(c == '&' || c == '%' || c == '@' || c == '|' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) continue;
    out += static_cast<char>(c);
    if (n->Stress() != 0) out += static_cast<char>('0' + n->Stress());
  }
  return out;
}

struct ReadingCase {
  const char* name;
  const char* text;      // Windows-1252
  const char* phonemes;  // French in this engine's alphabet (e = open e, b = nasal a, h = glide of huit)
};

class FrenchReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(FrenchReading, PhonemesWithStress) {
  EXPECT_EQ(Phonemes(GetParam().text), GetParam().phonemes) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    French, FrenchReading,
    ::testing::Values(
        // A word without a vowel is spelled: be, ce, de, effe, ge.
        ReadingCase{"SpelledLetters", "bcdfg", "&BE2&SE2&DE2&e2F&JE2"},
        // A sigle of capitals: esse, enne, ce, effe; w is double ve, x iks, z zede.
        ReadingCase{"Sigle", "SNCF", "&e2S&e2N&SE2&e2F"},
        ReadingCase{"LettersWXZ", "w x z", "&DUBL@VE2&I2KS&Ze2D"},
        ReadingCase{"Initial", "J. Dupont", "&JI2&DUPc2"},
        // huit's own t links before a vowel and goes before a consonant.
        ReadingCase{"HuitEnfants", "huit enfants", "&hI2&TbFb2"},
        ReadingCase{"HuitLivres", "huit livres", "&hI2&LI2VR"},
        ReadingCase{"DixSeptHasOneS", "dix-sept", "&DISe2T"},
        // The number word before huit still links: dix-huit is "diz-huit".
        ReadingCase{"DixHuitLinks", "dix huit", "&DI2&ZhI2T"}),
    [](const auto& info) { return std::string(info.param.name); });

// Emphasis on a word that is found in the dictionary only after its plural s is taken off.
class EmphasisOnAStem : public test::FrenchWordFixture {};

TEST_F(EmphasisOnAStem, KeepsLevelThree) {
  Add(NodeKind::Letter, '&');
  Add(NodeKind::Letter, '~');
  for (char c : std::string("PETITS")) Add(NodeKind::Letter, static_cast<uint8_t>(c));
  Add(NodeKind::Letter, '&');
  Add(NodeKind::Letter, '`');
  for (char c : std::string("CHATS")) Add(NodeKind::Letter, static_cast<uint8_t>(c));
  AddEnd();
  RunStage2();
  EXPECT_EQ(Stage3Phonemes(), "&P@TI3&CA1");
}

}  // namespace
}  // namespace fr
