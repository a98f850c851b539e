// The German conditions and actions on their own: the character classes, and a small program
// run on the German handler table for what the German program itself does not use (the A bits,
// the bit actions, the payload that carries a word class).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lang/german/alphabet.h"
#include "lang/german/stage1.h"
#include "pipeline/engine_context.h"
#include "pipeline/rings.h"
#include "support/stub_language.h"

namespace {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

TEST(GermanCharClass, FoldedUmlautsAndSharpSAreLetters) {
  struct Case {
    int cls;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {4, "AZ[\\]az{|}~'", "@^_`0 .-\x7f"},
      {5, "0123456789", "aA/:"},
      {6, "az{|}~", "AZ[\\]^'"},
      {7, "AZ[\\]", "az{|}~^@"},
      {14, "\x01\x1f", " a"},
      {19, ".", ",a"},
      {3, "", "aA.0 "},  // no such class
  };
  for (const Case& c : cases) {
    for (const char* p = c.in; *p != 0; ++p) EXPECT_TRUE(de::TestCharClass(c.cls, static_cast<uint8_t>(*p))) << c.cls << *p;
    for (const char* p = c.out; *p != 0; ++p) EXPECT_FALSE(de::TestCharClass(c.cls, static_cast<uint8_t>(*p))) << c.cls << *p;
  }
  EXPECT_FALSE(de::TestCharClass(4, 0xC4));
}

// A hand-assembled program on the German handlers:
//   0: if A bit 6 (operand 22): insert "P"        6: if A bit 7 (23): insert "Q"
//  12: variable 5 |= 12, then &= ~4              20: if variable 5 & 8: insert "R"
//  27: if variable 5 & 4: insert "S"
//  34: if the word list matches: its payload, delete, yield; else delete
//  41: jump to 34
constexpr uint8_t kMicroCode[] = {
    2,  22,   0x30, 1, 0x00, 0x00,                 // 0
    2,  23,   0x30, 1, 0x00, 0x02,                 // 6
    15, 0x60, 23,   5, 0x0C, 24,   5, 0x04,        // 12
    19, 5,    0x08, 0x30, 1, 0x00, 0x04,           // 20
    19, 5,    0x04, 0x30, 1, 0x00, 0x06,           // 27
    12, 0,    0x31, 5, 12, 17, 12,                 // 34
    15, 0x20, 0x80, 34,                            // 41
};
constexpr char kMicroPool[] = "P\0Q\0R\0S";
constexpr const char* kMicroList[] = {"x\0c&AB", "y\0&CD", "z\0" "0&EF", nullptr};
constexpr const char* const* kMicroLists[] = {kMicroList};

TEST(GermanStage1Ops, ABitsBitActionsAndAWordClassInAPayload) {
  const vlmr::TextRuleProgram program = {
      kMicroCode,         sizeof kMicroCode, kMicroPool, sizeof kMicroPool, de::SymbolSet.data(),
      de::NBitMasks,      kMicroLists,       1,
  };
  vlmr::TextRuleOps ops = de::TextRuleTable();
  ops.program = &program;
  vlmr::LanguageModule module = vlmr::test::StubLanguageWithVoices(9);
  module.FoldAccent = de::FoldAccent;
  module.PronounceableSymbols = de::PronounceableSymbols.data();
  module.PhoneticFeatureTable = de::PhoneticFeatureTable.data();
  module.phoneticFeaturePlanes = de::kFeaturePlanes;
  module.textRules = &ops;
  auto ctx = std::make_unique<EngineContext>(module);
  vlmr::SetEngineDefaults(*ctx);
  for (auto& c : ctx->pool.cursors) c.aBits = 64;  // A bit 6 on, A bit 7 off

  for (char c : std::string("xyz")) vlmr::PutParseChar(*ctx, static_cast<uint8_t>(c));
  for (int i = 0; i < 20; ++i) {
    vlmr::ReadInputSymbols(*ctx);
    vlmr::RunTextRuleMachine(*ctx, ops);
  }
  EXPECT_EQ(vlmr::TextRuleState(*ctx).variables[5], 8);

  std::string seen;
  std::string classes;
  const vlmr::StageCursor& s2 = ctx->pool.cursors[vlmr::STAGE_2];
  for (const SegmentNode* n = s2.first; n != nullptr; n = n == s2.last ? nullptr : n->next) {
    ASSERT_EQ(n->Kind(), NodeKind::Phonetic);
    seen += static_cast<char>(n->symbol);
    if (n->symbol == '&') classes += std::to_string(n->second) + " ";
  }
  // "c&AB" inserts the boundary with word class 3; a payload starting "0&" is plain symbols
  // (the 0, no phoneme, is pruned).
  EXPECT_EQ(seen, "PR&AB&CD&EF");
  EXPECT_EQ(classes, "3 0 0 ");
}

}  // namespace
